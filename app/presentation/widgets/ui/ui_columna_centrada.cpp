#include "presentation/widgets/ui/ui_columna_centrada.h"

#include <QtWidgets/QHBoxLayout>

UiColumnaCentrada::UiColumnaCentrada(QWidget* contenido, int anchoMaximo, QWidget* parent)
    : QWidget(parent), contenido_(contenido) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addStretch(0);
    fila->addWidget(contenido_, 1);
    fila->addStretch(0);
    if (anchoMaximo > 0) setAnchoMaximo(anchoMaximo);
}

// The margins share what the content leaves; a stretch on them would take a share of
// the content's own width (a third each) before it reached its limit.
void UiColumnaCentrada::setAnchoMaximo(int ancho) { contenido_->setMaximumWidth(ancho > 0 ? ancho : QWIDGETSIZE_MAX); }
