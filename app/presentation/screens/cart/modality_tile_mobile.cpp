#include "presentation/screens/cart/modality_tile_mobile.h"

#include <QtCore/QEvent>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_theme.h"

namespace {

QColor mezcla(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace

ModalityTileMobile::ModalityTileMobile(OrderModality modality, QRgb color, QString title, QString subtitle,
                                       QWidget* parent)
    : QAbstractButton(parent), modality_(modality), color_(color), title_(std::move(title)),
      subtitle_(std::move(subtitle)) {
    setObjectName(QStringLiteral("modalityTile_") + OrderModalities::name(modality));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setText(title_);
    anim_ = new QVariantAnimation(this);
    anim_->setDuration(180);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
}

void ModalityTileMobile::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    anim_->stop();
    if (!isVisible()) {
        t_ = selected ? 1 : 0;
        update();
        return;
    }
    anim_->setStartValue(t_);
    anim_->setEndValue(selected ? 1.0 : 0.0);
    anim_->start();
}

QColor ModalityTileMobile::restingFill() const {
    if (!isEnabled()) return AppTheme::withAlpha(AppTheme::kMuted, 0.08);
    return selected_ ? AppTheme::withAlpha(color_, 0.08) : QColor(Qt::white);
}

void ModalityTileMobile::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void ModalityTileMobile::paintIcon(QPainter& p, OrderModality modality, const QRectF& b, const QColor& ink) {
    p.save();
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = b.center();
    switch (modality) {
    case OrderModality::local:  // a plate between fork and knife
        p.drawEllipse(c, 5.0, 5.0);
        p.drawLine(QPointF(c.x() - 9, c.y() - 6), QPointF(c.x() - 9, c.y() + 7));
        p.drawLine(QPointF(c.x() + 9, c.y() - 6), QPointF(c.x() + 9, c.y() + 7));
        p.drawLine(QPointF(c.x() - 10.5, c.y() - 6), QPointF(c.x() - 10.5, c.y() - 2));
        p.drawLine(QPointF(c.x() - 7.5, c.y() - 6), QPointF(c.x() - 7.5, c.y() - 2));
        break;
    case OrderModality::llevar: {  // a bag with a handle
        QPainterPath bag;
        bag.addRoundedRect(QRectF(c.x() - 7, c.y() - 3, 14, 11), 2, 2);
        p.drawPath(bag);
        p.drawArc(QRectF(c.x() - 4, c.y() - 8, 8, 9), 0, 180 * 16);
        break;
    }
    case OrderModality::agendar:
    case OrderModality::domicilio:  // a calendar
        p.drawRoundedRect(QRectF(c.x() - 8, c.y() - 6, 16, 14), 2, 2);
        p.drawLine(QPointF(c.x() - 8, c.y() - 2), QPointF(c.x() + 8, c.y() - 2));
        p.drawLine(QPointF(c.x() - 4, c.y() - 9), QPointF(c.x() - 4, c.y() - 5));
        p.drawLine(QPointF(c.x() + 4, c.y() - 9), QPointF(c.x() + 4, c.y() - 5));
        break;
    }
    p.restore();
}

void ModalityTileMobile::paintEvent(QPaintEvent*) {
    const AppTheme& th = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    if (!enabled) p.setOpacity(0.45);
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QColor grey(AppTheme::kMuted);
    QColor fill, border, ink, square;
    if (!enabled) {
        fill = AppTheme::withAlpha(AppTheme::kMuted, 0.08);
        border = AppTheme::withAlpha(AppTheme::kMuted, 0.25);
        ink = grey;
        square = AppTheme::withAlpha(AppTheme::kMuted, 0.12);
    } else {
        fill = mezcla(QColor(Qt::white), AppTheme::withAlpha(color_, 0.08), t_);
        border = mezcla(QColor::fromRgba(AppTheme::kHairline), AppTheme::withAlpha(color_, 0.55), t_);
        ink = mezcla(grey, QColor(color_), t_);
        square = mezcla(AppTheme::withAlpha(AppTheme::kMuted, 0.10), AppTheme::withAlpha(color_, 0.18), t_);
    }
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    p.fillPath(path, fill);
    p.setPen(QPen(border, t_ > 0.5 && enabled ? 1.5 : 1.0));
    p.drawPath(path);

    const QRectF iconBox(box.left() + 10, box.top() + 10, 32, 32);
    QPainterPath sq;
    sq.addRoundedRect(iconBox, 9, 9);
    p.fillPath(sq, square);
    paintIcon(p, modality_, iconBox, ink);
    if (selected_ && enabled) {
        const QPointF c(box.right() - 18, box.top() + 26);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(color_));
        p.drawEllipse(c, 9.0, 9.0);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(c + QPointF(-4, 0), c + QPointF(-1, 3));
        p.drawLine(c + QPointF(-1, 3), c + QPointF(4, -3));
    }
    const QRectF texts(box.left() + 10, iconBox.bottom() + 8, box.width() - 20, box.bottom() - iconBox.bottom() - 14);
    p.setPen(enabled ? QColor(AppTheme::kInk) : grey);
    p.setFont(th.font(13, QFont::Bold));
    const QFontMetrics tm(p.font());
    p.drawText(QRectF(texts.left(), texts.top(), texts.width(), tm.height()), Qt::AlignLeft | Qt::AlignTop,
               tm.elidedText(title_, Qt::ElideRight, int(texts.width())));
    p.setPen(grey);
    p.setFont(th.font(11));
    p.drawText(QRectF(texts.left(), texts.top() + tm.height() + 2, texts.width(), texts.height() - tm.height() - 2),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle_);
}
