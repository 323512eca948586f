/*
 * Paints a rounded track across the whole widget and over it a coloured fill as long as the
 * fraction.
 */
#include "presentation/screens/erp/graficos/erp_barra_fraccion.h"

#include <QtGui/QPainter>

#include <algorithm>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

// Fractions outside 0 to 1 are clamped: 1.3 fills the bar.
ErpBarraFraccion::ErpBarraFraccion(double fraccion, QColor color, int alto, QWidget* parent)
    : QWidget(parent), fraccion_(std::clamp(fraccion, 0.0, 1.0)), color_(std::move(color)) {
    setFixedHeight(alto);
}

void ErpBarraFraccion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    p.setBrush(AppTheme::withAlpha(AppPalette::kSlate600, 0.4));
    p.drawRoundedRect(rect(), r, r);
    if (fraccion_ <= 0) return;
    p.setBrush(color_);
    // Never narrower than the height, so the round ends fit: at 100 by 8 px, 0.02 draws 8 px, not
    // 2.
    p.drawRoundedRect(QRectF(0, 0, std::max(height() * 1.0, width() * fraccion_), height()), r, r);
}
