#include "presentation/screens/cart/qty_stepper.h"

#include <QtWidgets/QHBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/screens/cart/stepper_btn.h"
#include "presentation/screens/cart/texto_fila.h"

QtyStepper::QtyStepper(int qty, bool puedeCrecer, std::function<void()> onDec, std::function<void()> onInc,
                       int buttonSize, int iconSize, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("QtyStepper"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    dec_ = new StepperBtn(StepperBtn::Icono::menos, std::move(onDec), false, true, buttonSize, iconSize, this);
    dec_->setObjectName(QStringLiteral("stepperDec"));
    qty_ = new TextoFila(this);
    qty_->setObjectName(QStringLiteral("stepperQty"));
    qty_->setFixedWidth(24);
    qty_->setAlignment(Qt::AlignCenter);
    qty_->setFont(AppTheme::current().font(14, QFont::Bold));
    inc_ = new StepperBtn(StepperBtn::Icono::mas, std::move(onInc), true, true, buttonSize, iconSize, this);
    inc_->setObjectName(QStringLiteral("stepperInc"));
    row->addWidget(dec_);
    row->addWidget(qty_);
    row->addWidget(inc_);
    setState(qty, puedeCrecer);
}

void QtyStepper::setState(int qty, bool puedeCrecer) {
    dec_->setIcono(qty == 1 ? StepperBtn::Icono::basura : StepperBtn::Icono::menos);
    qty_->setText(QString::number(qty));
    inc_->setEnabled(puedeCrecer);
    inc_->update();
}

QString QtyStepper::qtyText() const { return qty_->text(); }
