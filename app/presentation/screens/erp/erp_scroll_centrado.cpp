/*
 * Lays out a scrolled page as a row of stretch, column, stretch. The constructor builds that row
 * once, and each resize then changes only the column's width limits and the two stretches, so a
 * wide window centres the column and a narrow one gives it everything.
 */
#include "presentation/screens/erp/erp_scroll_centrado.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "presentation/navigation/breakpoints.h"

using namespace Qt::StringLiterals;

ErpScrollCentrado::ErpScrollCentrado(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* fondo = new QWidget(this);
    fondo->setObjectName(u"erpFondo"_s);
    fondo->setProperty("page", true);
    // The column takes the window's width: on a phone the cards shrink instead of running off.
    fondo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* fila = new QHBoxLayout(fondo);
    fila->setContentsMargins(0, 0, 0, 0);
    columna_ = new QWidget(fondo);
    columna_->setObjectName(u"erpColumna"_s);
    layout_ = new QVBoxLayout(columna_);
    layout_->setContentsMargins(16, 14, 16, 16);
    layout_->setSpacing(12);
    fila->addStretch(0);
    fila->addWidget(columna_, 1);
    fila->addStretch(0);
    setWidget(fondo);
}

void ErpScrollCentrado::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    const bool ancho = Breakpoints::isWide(width());
    // With all three stretches at 1 the column would get only a share of the row, so its minimum
    // holds it at 720; a 1200 px viewport leaves 240 on each side. The viewport caps the minimum,
    // since it can be narrower than the widget.
    columna_->setMinimumWidth(ancho ? std::min(720, viewport()->width()) : 0);
    columna_->setMaximumWidth(ancho ? 720 : QWIDGETSIZE_MAX);
    auto* fila = static_cast<QHBoxLayout*>(widget()->layout());
    fila->setStretch(0, ancho ? 1 : 0);
    fila->setStretch(2, ancho ? 1 : 0);
}
