#pragma once
// Stops a signed-in person who may not use the point of sale: why, and a way to sign
// the device out.

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPushButton;

class AccessDeniedScreen : public QWidget {
    Q_OBJECT
public:
    // cerrarSesion: ends the device's session (the guard then shows sign-in).
    AccessDeniedScreen(QString mensaje, std::function<void()> cerrarSesion, QWidget* parent = nullptr);

    QPushButton* botonCerrarSesion() const { return cerrar_; }

private:
    QPushButton* cerrar_;
};
