/*
 * Draws a round button and its symbol by hand, with no image files. The state picks the colours: a
 * primary, enabled button is a solid disc with a white symbol, the others a faint grey disc.
 * Symbol coordinates are fractions of half the icon size around the centre, so they scale with it.
 */
#include "presentation/screens/cart/stepper_btn.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_theme.h"

StepperBtn::StepperBtn(Icono icono, std::function<void()> action, bool primary, bool enabled, int size, int iconSize,
                       QWidget* parent)
    : QAbstractButton(parent), icono_(icono), primary_(primary), size_(size), iconSize_(iconSize) {
    setFixedSize(size, size);
    setEnabled(enabled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // An empty action is never connected, so a click does nothing here.
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void StepperBtn::setIcono(Icono icono) {
    if (icono_ == icono) return;
    icono_ = icono;
    update();
}

// The trash symbol does not follow this colour: `paintEvent` draws it in red while enabled.
QColor StepperBtn::tinta() const {
    return primary_ && isEnabled() ? QColor(AppTheme::kPrimaryBlue) : QColor(AppTheme::kMuted);
}

void StepperBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = tinta();
    // Half a pixel in on each side: a button of 30 gets a box of 29 and a radius of 14.5, a full
    // circle inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool lleno = primary_ && isEnabled();
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (lleno) {
        p.fillPath(path, ink);
    } else {
        p.fillPath(path, AppTheme::withAlpha(AppTheme::kMuted, isEnabled() ? 0.10 : 0.06));
    }
    const QColor stroke = lleno ? QColor(Qt::white) : (isEnabled() ? ink : AppTheme::withAlpha(AppTheme::kMuted, 0.5));
    const QPointF c = box.center();
    // For an icon size of 16 this is 8, so the minus reaches 5.6 to each side of the centre.
    const double h = iconSize_ / 2.0;
    p.setPen(QPen(stroke, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (icono_) {
    case Icono::menos: p.drawLine(QPointF(c.x() - h * 0.7, c.y()), QPointF(c.x() + h * 0.7, c.y())); break;
    case Icono::mas:
        p.drawLine(QPointF(c.x() - h * 0.7, c.y()), QPointF(c.x() + h * 0.7, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - h * 0.7), QPointF(c.x(), c.y() + h * 0.7));
        break;
    // Lid, handle, an open-topped can and one line down its middle, with a thinner pen than the
    // other symbols.
    case Icono::basura: {
        const QColor red = isEnabled() ? QColor(AppTheme::kDanger) : stroke;
        p.setPen(QPen(red, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(c.x() - h * 0.75, c.y() - h * 0.45), QPointF(c.x() + h * 0.75, c.y() - h * 0.45));
        p.drawLine(QPointF(c.x() - h * 0.25, c.y() - h * 0.7), QPointF(c.x() + h * 0.25, c.y() - h * 0.7));
        QPainterPath can;
        can.moveTo(c.x() - h * 0.55, c.y() - h * 0.45);
        can.lineTo(c.x() - h * 0.42, c.y() + h * 0.8);
        can.lineTo(c.x() + h * 0.42, c.y() + h * 0.8);
        can.lineTo(c.x() + h * 0.55, c.y() - h * 0.45);
        p.drawPath(can);
        p.drawLine(QPointF(c.x(), c.y() - h * 0.15), QPointF(c.x(), c.y() + h * 0.5));
        break;
    }
    }
}
