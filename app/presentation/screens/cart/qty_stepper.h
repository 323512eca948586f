#pragma once
// The shared quantity stepper: decrease (a trash at 1), the quantity, increase
// (primary, enabled only while the line may grow). Updated in place; the
// quantity is painted between the buttons.

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>

class StepperBtn;

class QtyStepper : public QWidget {
    Q_OBJECT
public:
    QtyStepper(int qty, bool puedeCrecer, std::function<void()> onDec, std::function<void()> onInc,
               int buttonSize = 30, int iconSize = 16, QWidget* parent = nullptr);

    void setState(int qty, bool puedeCrecer);

    StepperBtn* decBtn() const { return dec_; }
    StepperBtn* incBtn() const { return inc_; }
    QString qtyText() const { return qty_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StepperBtn* dec_;
    QString qty_;
    QFont fuente_;
    StepperBtn* inc_;
};
