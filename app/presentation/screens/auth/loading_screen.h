#pragma once
// The wait of the start (profile, business, acting employee, register check): the
// logo, a spinner and a message that changes every 1400 ms in a fixed cycle.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QLabel;
class QTimer;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

class LoadingScreen : public QWidget {
    Q_OBJECT
public:
    static const QStringList& mensajes();
    static constexpr int kIntervaloMs = 1400;

    explicit LoadingScreen(QWidget* parent = nullptr);

    int indice() const { return indice_; }
    QString mensajeActual() const;

private:
    void siguiente();

    int indice_ = 0;
    QLabel* mensaje_;
    QTimer* timer_;
    QGraphicsOpacityEffect* opacidad_;
};
