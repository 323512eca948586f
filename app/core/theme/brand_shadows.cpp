/*
 * Builds the glow's colour, offset and blur as a plain value, then copies them onto a new effect.
 */
#include "core/theme/brand_shadows.h"

#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QWidget>

#include "core/theme/app_theme.h"

ShadowSpec BrandShadows::glowPrimary(double opacity) {
    return ShadowSpec{AppTheme::withAlpha(AppTheme::kPrimaryBlue, opacity), QPointF(0, 8), 22};
}

QGraphicsDropShadowEffect* BrandShadows::apply(QWidget* widget, const ShadowSpec& shadow) {
    auto* effect = new QGraphicsDropShadowEffect(widget);
    effect->setColor(shadow.color);
    effect->setOffset(shadow.offset);
    effect->setBlurRadius(shadow.blur);
    // The widget takes ownership and deletes its previous effect, so an earlier returned pointer
    // dangles.
    widget->setGraphicsEffect(effect);
    return effect;
}
