/*
 * Paints the surface, the accent strip and the border by hand, in that order, while the layout's
 * left margin keeps the content off the strip.
 */
#include "presentation/widgets/ui/ui_tarjeta_acento.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"

namespace {
constexpr int kFranja = 4;
}

UiTarjetaAcento::UiTarjetaAcento(const QColor& acento, QWidget* parent, int radio)
    : QFrame(parent), acento_(acento), radio_(radio) {
    layout_ = new QVBoxLayout(this);
    // The content starts right of the strip.
    layout_->setContentsMargins(kFranja, 0, 0, 0);
    layout_->setSpacing(0);
}

void UiTarjetaAcento::setAcento(const QColor& acento) {
    acento_ = acento;
    update();
}

void UiTarjetaAcento::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forma;
    forma.addRoundedRect(r, radio_, radio_);
    p.fillPath(forma, t.surface);
    p.save();
    // The clip rounds the strip's left corners to match the card. It is lifted before the border
    // is drawn, or the outer half of that stroke would be cut off.
    p.setClipPath(forma);
    p.fillRect(QRectF(r.left(), r.top(), kFranja, r.height()), acento_);
    p.restore();
    p.setPen(QPen(t.border, 1));
    p.drawPath(forma);
}
