/*
 * Paints a round button with a minus or plus stroke and runs whichever action setEstado() gave it
 * last. The active flag sets only the colours; whether a tap does something depends on the action
 * alone.
 */
#include "presentation/screens/pos/mini_step_btn.h"

#include <QtGui/QPainter>

#include "core/theme/app_palette.h"

MiniStepBtn::MiniStepBtn(const QString& symbol, QColor accent, QWidget* parent)
    : QAbstractButton(parent), accent_(accent) {
    setText(symbol);
    setCursor(Qt::PointingHandCursor);
    // A tap leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(28, 28);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action may hand this button a new one: run a copy.
        const std::function<void()> accion = accion_;
        if (accion) accion();
    });
}

void MiniStepBtn::setEstado(bool activo, std::function<void()> accion) {
    activo_ = activo;
    accion_ = std::move(accion);
    update();
}

void MiniStepBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gris(0xCB, 0xD5, 0xE1);
    const QColor fondo = activo_ ? accent_ : QColor(AppPalette::kSlate100);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setPen(QPen(activo_ ? QColor(Qt::white) : gris, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(rect()).center();
    // Both signs share the horizontal stroke; "+" adds the vertical one, and any other text shows
    // as a minus.
    p.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() + 5, c.y()));
    if (text() == QLatin1String("+")) p.drawLine(QPointF(c.x(), c.y() - 5), QPointF(c.x(), c.y() + 5));
}
