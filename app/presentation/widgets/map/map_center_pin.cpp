#include "presentation/widgets/map/map_center_pin.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

MapCenterPin::MapCenterPin(QColor color, QWidget* parent)
    : QWidget(parent), color_(color), animation_(new QVariantAnimation(this)), spinner_(new QTimer(this)) {
    // Taller than the picture so the raised head (above its top) is not clipped.
    setFixedSize(kWidth, kHeight + 40);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    animation_->setDuration(180);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        lift_ = v.toDouble();
        update();
    });
    spinner_->setInterval(60);
    connect(spinner_, &QTimer::timeout, this, [this] {
        spinnerAngle_ = (spinnerAngle_ + 30) % 360;
        update();
    });
}

void MapCenterPin::setLifted(bool lifted) {
    if (lifted == lifted_) return;
    lifted_ = lifted;
    animation_->stop();
    animation_->setStartValue(lift_);
    animation_->setEndValue(lifted ? 1.0 : 0.0);
    animation_->start();
}

void MapCenterPin::setLoading(bool loading) {
    if (loading == loading_) return;
    loading_ = loading;
    if (loading) spinner_->start();
    else spinner_->stop();
    update();
}

void MapCenterPin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = width() / 2.0;
    const double centre = height() / 2.0;  // the map's centre in this picture

    // Ground shadow, its top edge 3 px above the centre.
    const double sw = 18 - 8 * lift_, sh = 6 - 3 * lift_;
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(0.35 - 0.17 * lift_);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawRoundedRect(QRectF(cx - sw / 2, centre - 3, sw, sh), sh / 2, sh / 2);

    // Head (42) and tip (12 × 7) end exactly at the centre at rest, which puts
    // their top 4 px above the picture's top; lifted they rise 12 px.
    const double top = centre - 49 - 12 * lift_;
    QColor glow = color_;
    glow.setAlphaF(0.35);
    p.setBrush(glow);
    p.drawEllipse(QRectF(cx - 23, top + 1, 46, 46));
    p.setBrush(color_);
    p.setPen(QPen(Qt::white, 2.5));
    p.drawEllipse(QRectF(cx - 21, top, 42, 42));
    QPainterPath tip;
    tip.moveTo(cx - 6, top + 42);
    tip.lineTo(cx + 6, top + 42);
    tip.lineTo(cx, top + 49);
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.drawPath(tip);

    const QPointF headCentre(cx, top + 21);
    if (loading_) {
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(headCentre.x() - 8, headCentre.y() - 8, 16, 16), -spinnerAngle_ * 16, 270 * 16);
    } else {
        p.setBrush(Qt::white);
        p.drawEllipse(headCentre, 5, 5);
    }
}
