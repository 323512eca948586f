/*
 * Draws a rounded box in the given colours and has QLabel write its text on top.
 */
#include "presentation/screens/cart/cta_hint.h"

#include <QtGui/QPainter>

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

CtaHint::CtaHint(QColor background, QColor border, QColor textColor, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(QStringLiteral("CtaHint"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMinimumHeight(48);
    setFont(AppTheme::current().font(13, QFont::DemiBold));
    setContentsMargins(14, 10, 14, 10);
    setColors(background, border, textColor);
}

void CtaHint::setColors(QColor background, QColor border, QColor textColor) {
    // Unchanged colours skip the restyling and the repaint.
    if (text_ == textColor && fondo_ == background && borde_ == border) return;
    text_ = textColor;
    fondo_ = background;
    borde_ = border;
    UiEstilo::colorTexto(this, textColor);
    update();
}

void CtaHint::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QLabel opens its own on the same widget.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An invalid border colour means no frame.
        p.setPen(borde_.isValid() ? QPen(borde_, 1) : Qt::NoPen);
        p.setBrush(fondo_);
        // The half-pixel inset keeps the one-pixel line inside the widget and sharp.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
    QLabel::paintEvent(event);
}
