/*
 * Paints a two-state switch from on_ alone: a click emits toggleRequested with the opposite value,
 * and the picture changes when setOn() is called.
 */
#include "presentation/widgets/toggle_switch.h"

#include <QtGui/QPainter>

#include "core/theme/app_theme.h"

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(46, 28);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { emit toggleRequested(!on_); });
}

// Emits nothing, so an owner can call it from its toggleRequested handler without a loop.
void ToggleSwitch::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintar(p, rect(), on_);
}

void ToggleSwitch::pintar(QPainter& p, const QRect& area, bool on) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(area).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(AppTheme::kPrimaryBlue) : AppTheme::withAlpha(AppTheme::kMuted, 0.35));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // For 46 × 28 the track is 44 × 22 and the knob 18 wide, at x = 25 when on and 3 when off.
    const double d = track.height() - 4;
    const double x = on ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    p.restore();
}
