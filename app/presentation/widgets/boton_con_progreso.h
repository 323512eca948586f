#pragma once
// A save button that, while its work runs, is disabled, loses its text and
// shows a small busy bar in its middle.

#include <QtCore/QMargins>

#include <optional>
#include <QtWidgets/QPushButton>

class QProgressBar;

class BotonConProgreso : public QPushButton {
    Q_OBJECT
public:
    // margenesFila: the margins of the row that centres the bar (none: the style's).
    BotonConProgreso(const QString& texto, QWidget* parent, std::optional<QMargins> margenesFila = std::nullopt);

    // Busy: no text and the bar; else texto.
    void setOcupado(bool ocupado, const QString& texto);
    QProgressBar* progreso() const { return progreso_; }

private:
    QProgressBar* progreso_;
};
