#include "presentation/widgets/ui/ui_columna_desplazable.h"

#include <QtWidgets/QVBoxLayout>

#include "presentation/widgets/ui/ui_columna_centrada.h"

UiColumnaDesplazable::UiColumnaDesplazable(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    contenido_ = new QWidget;
    columna_ = new QVBoxLayout(contenido_);
    columna_->setContentsMargins(16, 16, 16, 24);
    columna_->setSpacing(12);
    marco_ = new UiColumnaCentrada(contenido_, 0, this);
    setWidget(marco_);
}

void UiColumnaDesplazable::setAnchoMaximo(int ancho) { marco_->setAnchoMaximo(ancho); }
