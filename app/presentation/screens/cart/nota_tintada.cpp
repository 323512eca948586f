#include "presentation/screens/cart/nota_tintada.h"

#include <QtGui/QPainter>

#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"

NotaTintada::NotaTintada(QRgb color, QWidget* parent) : QLabel(parent), color_(0) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setContentsMargins(AppTokens::kSpaceM, 10, AppTokens::kSpaceM, 10);
    UiEstilo::fuente(this, AppTokens::kTextLabel);
    setColor(color);
}

void NotaTintada::setColor(QRgb color) {
    if (color == color_) return;
    color_ = color;
    UiEstilo::colorTexto(this, QColor::fromRgba(color));
    update();
}

void NotaTintada::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::withAlpha(color_, 0.25), 1));
        p.setBrush(AppTheme::withAlpha(color_, 0.08));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppTokens::kRadiusM, AppTokens::kRadiusM);
    }
    QLabel::paintEvent(event);
}
