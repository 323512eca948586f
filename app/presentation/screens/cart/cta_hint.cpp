#include "presentation/screens/cart/cta_hint.h"

#include "core/theme/app_theme.h"

CtaHint::CtaHint(QColor background, QColor border, QColor textColor, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(QStringLiteral("CtaHint"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMinimumHeight(48);
    setFont(AppTheme::current().font(13, QFont::DemiBold));
    setColors(background, border, textColor);
}

void CtaHint::setColors(QColor background, QColor border, QColor textColor) {
    text_ = textColor;
    setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 14px; color: %3;"
                                 " padding: 10px 14px; }")
                      .arg(AppTheme::css(background), AppTheme::css(border), AppTheme::css(textColor)));
}
