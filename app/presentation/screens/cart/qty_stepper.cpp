#include "presentation/screens/cart/qty_stepper.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/screens/cart/stepper_btn.h"

namespace {
// The quantity's column and a 2-pixel gap to each button.
constexpr int kEntreBotones = 2 + 24 + 2;
}

QtyStepper::QtyStepper(int qty, bool puedeCrecer, std::function<void()> onDec, std::function<void()> onInc,
                       int buttonSize, int iconSize, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("QtyStepper"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    dec_ = new StepperBtn(StepperBtn::Icono::menos, std::move(onDec), false, true, buttonSize, iconSize, this);
    dec_->setObjectName(QStringLiteral("stepperDec"));
    fuente_ = AppTheme::current().font(14, QFont::Bold);
    inc_ = new StepperBtn(StepperBtn::Icono::mas, std::move(onInc), true, true, buttonSize, iconSize, this);
    inc_->setObjectName(QStringLiteral("stepperInc"));
    row->addWidget(dec_);
    row->addSpacing(kEntreBotones);
    row->addWidget(inc_);
    setState(qty, puedeCrecer);
}

void QtyStepper::setState(int qty, bool puedeCrecer) {
    dec_->setIcono(qty == 1 ? StepperBtn::Icono::basura : StepperBtn::Icono::menos);
    const QString texto = QString::number(qty);
    if (texto != qty_) {
        qty_ = texto;
        update(QRect(dec_->geometry().right() + 1, 0, inc_->geometry().left() - dec_->geometry().right() - 1, height()));
    }
    inc_->setEnabled(puedeCrecer);
    inc_->update();
}

void QtyStepper::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(fuente_);
    p.setPen(QPen(palette().brush(QPalette::WindowText), p.pen().widthF()));
    const QRect entre(dec_->geometry().right() + 1, 0, inc_->geometry().left() - dec_->geometry().right() - 1, height());
    p.drawText(entre, int(Qt::AlignCenter) | Qt::TextForceLeftToRight, qty_);
}
