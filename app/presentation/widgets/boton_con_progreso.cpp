/*
 * Keeps a hidden progress bar in the middle of a push button and swaps it with the text when the
 * busy state changes.
 */
#include "presentation/widgets/boton_con_progreso.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QProgressBar>

using namespace Qt::StringLiterals;

BotonConProgreso::BotonConProgreso(const QString& texto, QWidget* parent, std::optional<QMargins> margenesFila)
    : QPushButton(texto, parent) {
    auto* fila = new QHBoxLayout(this);
    if (margenesFila) fila->setContentsMargins(*margenesFila);
    progreso_ = new QProgressBar(this);
    // A range of 0 to 0 puts QProgressBar in its indeterminate state, moving without a percentage.
    progreso_->setRange(0, 0);
    progreso_->setTextVisible(false);
    progreso_->setFixedWidth(60);
    progreso_->setProperty("onPrimary", true);
    fila->addWidget(progreso_, 0, Qt::AlignCenter);
    progreso_->hide();
}

void BotonConProgreso::setOcupado(bool ocupado, const QString& texto) {
    setEnabled(!ocupado);
    // texto is ignored while busy, so the caller passes it again when the work ends.
    setText(ocupado ? QString() : texto);
    progreso_->setVisible(ocupado);
}
