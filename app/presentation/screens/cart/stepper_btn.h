#pragma once
// One round button of the quantity stepper: minus, plus or trash, drawn in the
// primary blue when primary and enabled, otherwise in neutral grey. A disabled
// button ignores taps.

#include <QtWidgets/QAbstractButton>

#include <functional>

class StepperBtn : public QAbstractButton {
    Q_OBJECT
public:
    enum class Icono { menos, mas, basura };

    StepperBtn(Icono icono, std::function<void()> action, bool primary, bool enabled, int size = 30,
               int iconSize = 16, QWidget* parent = nullptr);

    void setIcono(Icono icono);
    Icono icono() const { return icono_; }
    bool primary() const { return primary_; }
    // The colour it is drawn in (for its state).
    QColor tinta() const;

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icono icono_;
    bool primary_;
    int size_;
    int iconSize_;
};
