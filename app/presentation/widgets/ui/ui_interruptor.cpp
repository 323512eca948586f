/*
 * Paints a two-state switch by hand and splits a tap into a request signal and an optional change
 * of state.
 */
#include "presentation/widgets/ui/ui_interruptor.h"

#include <QtGui/QPainter>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

UiInterruptor::UiInterruptor(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(46, 28);
}

// QAbstractButton calls this on a click, so a setChecked from code emits no cambioPedido. The
// signal goes out first, and its receivers still see the old state.
void UiInterruptor::nextCheckState() {
    emit cambioPedido(!isChecked());
    if (mueveSolo_) setChecked(!isChecked());
}

void UiInterruptor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& t = AppTheme::current();
    const bool on = isChecked();
    QColor pista = on ? t.primary : QColor::fromRgba(t.isDark() ? AppPalette::kSlate600 : AppPalette::kSlate300);
    if (!isEnabled()) pista.setAlphaF(0.45f);
    const QRectF r(1, 3, width() - 2, height() - 6);
    p.setPen(Qt::NoPen);
    p.setBrush(pista);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // At 46 by 28 the track is 22 high and the knob 18, with 2 px around it: x is 3 when off and
    // 25 when on.
    const double d = r.height() - 4;
    const double x = on ? r.right() - 2 - d : r.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, r.top() + 2, d, d));
}
