#include "presentation/screens/cart/modality_tile.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

ModalityTile::ModalityTile(OrderModality modality, QRgb color, const QString& objectName, const QString& text,
                           QWidget* parent)
    : QAbstractButton(parent), modality_(modality), color_(color) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setText(text);
    anim_ = new QVariantAnimation(this);
    anim_->setDuration(180);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
}

void ModalityTile::setSelected(bool selected) {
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

QColor ModalityTile::mezcla(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

void ModalityTile::paintIcon(QPainter& p, OrderModality modality, const QRectF& b, const QColor& ink) {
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
