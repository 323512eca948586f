/*
 * Nests the column's content in a centring frame, and that frame in the scroll area.
 */
#include "presentation/widgets/ui/ui_columna_desplazable.h"

#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/breakpoints.h"
#include "presentation/widgets/ui/ui_columna_centrada.h"

UiColumnaDesplazable::UiColumnaDesplazable(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contenido_ = new QWidget;
    columna_ = new QVBoxLayout(contenido_);
    columna_->setContentsMargins(16, 16, 16, 24);
    columna_->setSpacing(12);
    marco_ = new UiColumnaCentrada(contenido_, 0, this);
    // Ignoring the width hint lets the frame shrink to the viewport; otherwise wide content would
    // be cut off, as there is no horizontal scroll bar.
    marco_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWidget(marco_);
}

void UiColumnaDesplazable::setAnchoMaximo(int ancho) { marco_->setAnchoMaximo(ancho); }

void UiColumnaDesplazable::setAnchoSegunVentana() {
    // From here each resize sets the limit again, replacing one given through setAnchoMaximo.
    segunVentana_ = true;
    setAnchoMaximo(Breakpoints::isWide(width()) ? 720 : 0);
}

void UiColumnaDesplazable::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (segunVentana_) setAnchoMaximo(Breakpoints::isWide(width()) ? 720 : 0);
}
