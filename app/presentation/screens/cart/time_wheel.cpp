/*
 * Keeps one fractional position, pos_, and derives both the chosen row and the drawing from it.
 * Dragging, the scroll wheel, the arrow keys and the animation all go through setPos(), which
 * clamps, repaints and signals a change of row. Releasing the pointer starts a short glide to a
 * whole row; a press or a jump stops it first, so that two sources do not move the wheel at once.
 */
#include "presentation/screens/cart/time_wheel.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>

#include <cmath>

#include "core/theme/app_theme.h"

namespace {
constexpr double kDiameterRatio = 1.2;
constexpr double kPerspective = 0.005;
}  // namespace

TimeWheel::TimeWheel(QStringList items, QWidget* parent) : QWidget(parent), items_(std::move(items)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setMinimumHeight(3 * kItemHeight);
    anim_ = new QVariantAnimation(this);
    anim_->setDuration(120);
    anim_->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setPos(v.toDouble()); });
}

int TimeWheel::currentIndex() const {
    // An empty wheel has no row; -1 also makes currentText() return an empty string.
    if (items_.isEmpty()) return -1;
    return qBound(0, int(std::lround(pos_)), int(items_.size()) - 1);
}

void TimeWheel::jumpTo(int index) {
    if (items_.isEmpty()) return;
    anim_->stop();
    setPos(qBound(0, index, int(items_.size()) - 1));
}

void TimeWheel::setPos(double pos) {
    const int before = currentIndex();
    // The range runs from the first to the last row; with no items, qMax turns the upper bound of
    // -1 into 0, since qBound needs its minimum not above its maximum.
    pos_ = qBound(0.0, pos, double(qMax(0, int(items_.size()) - 1)));
    update();
    // Only a change of the rounded row is signalled: moving from 2.4 to 2.6 emits 3, going on to
    // 3.0 emits nothing.
    if (currentIndex() != before) emit currentIndexChanged(currentIndex());
}

void TimeWheel::snap() {
    anim_->stop();
    anim_->setStartValue(pos_);
    // Converted to double like the start value, because the animation interpolates only between
    // values of one type.
    anim_->setEndValue(double(currentIndex()));
    anim_->start();
}

void TimeWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& t = AppTheme::current();
    const double cy = height() / 2.0;
    // The chosen row's band.
    const QRectF band(2, cy - kBandHeight / 2.0, width() - 4, kBandHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10));
    p.drawRoundedRect(band, 10, 10);
    // Rows on a cylinder: the angle of a row follows its distance from the centre.
    const double radius = height() * kDiameterRatio / 2.0;
    for (int i = 0; i < items_.size(); ++i) {
        const double arc = (i - pos_) * kItemHeight;
        const double angle = arc / radius;
        if (std::abs(angle) >= 1.2) continue;  // rows at the rim are not drawn
        const double y = cy + radius * std::sin(angle);
        const double scaleY = std::cos(angle);
        const double depth = 1.0 / (1.0 + kPerspective * radius * (1 - std::cos(angle)));
        const bool chosen = i == currentIndex();
        QFont f = t.font(chosen ? 22 : 20, chosen ? QFont::Bold : QFont::Medium);
        p.setFont(f);
        p.save();
        // The origin moves to the row's centre, so the scaling shrinks the text in place and the
        // text rectangle is centred on zero.
        p.translate(width() / 2.0, y);
        p.scale(depth, scaleY * depth);
        QColor ink(chosen ? AppTheme::kPrimaryBlue : AppTheme::kMuted);
        ink.setAlphaF(chosen ? 1.0 : qMax(0.15, scaleY * 0.8));
        p.setPen(ink);
        p.drawText(QRectF(-width() / 2.0, -kItemHeight / 2.0, width(), kItemHeight), Qt::AlignCenter, items_[i]);
        p.restore();
    }
}

void TimeWheel::mousePressEvent(QMouseEvent* event) {
    anim_->stop();
    dragging_ = true;
    pressY_ = int(event->position().y());
    pressPos_ = pos_;
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void TimeWheel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    // Measured from the press, not from the last move, so errors do not add up. Dragging down 60
    // pixels from row 5 gives 3.5: the rows follow the pointer and earlier ones come into view.
    setPos(pressPos_ - (event->position().y() - pressY_) / kItemHeight);
}

void TimeWheel::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    // A tap without a drag picks the row under the pointer.
    if (std::abs(event->position().y() - pressY_) < 4) {
        // At a height of 200, a tap at 145 is 1.125 rows below the centre and moves one row on; a
        // tap at 110 is 0.25 rows away and stays.
        const double rows = (event->position().y() - height() / 2.0) / kItemHeight;
        if (std::abs(rows) >= 0.5) setPos(pos_ + std::round(rows));
    }
    snap();
}

void TimeWheel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler would pass this on to mousePressEvent(); leaving it out keeps the double
    // click from starting a drag here.
    event->accept();
    emit doubleClicked();
}

void TimeWheel::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    // A wheel notch is 120 units and positive when turned away from the user, which goes back: 240
    // at row 5 gives row 3. jumpTo() clamps at both ends.
    if (steps != 0) jumpTo(currentIndex() - steps);
    event->accept();
}

void TimeWheel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) jumpTo(currentIndex() - 1);
    else if (event->key() == Qt::Key_Down) jumpTo(currentIndex() + 1);
    else QWidget::keyPressEvent(event);
}
