#include "presentation/widgets/ui/ui_columna_centrada.h"

#include <QtWidgets/QHBoxLayout>

UiColumnaCentrada::UiColumnaCentrada(QWidget* contenido, int anchoMaximo, QWidget* parent)
    : QWidget(parent), contenido_(contenido) {
    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(0, 0, 0, 0);
    fila_->addStretch(0);
    fila_->addWidget(contenido_, 1);
    fila_->addStretch(0);
    if (anchoMaximo > 0) setAnchoMaximo(anchoMaximo);
}

void UiColumnaCentrada::setAnchoMaximo(int ancho) {
    const bool limitada = ancho > 0;
    contenido_->setMaximumWidth(limitada ? ancho : QWIDGETSIZE_MAX);
    fila_->setStretch(0, limitada ? 1 : 0);
    fila_->setStretch(2, limitada ? 1 : 0);
}
