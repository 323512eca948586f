#pragma once
// The filled main button of the action footer: an optional leading icon, the
// label and a fixed trailing chevron. A tap gives a medium pulse, then runs
// the action. Never disabled.

#include "presentation/widgets/ui/ui_boton.h"

#include <functional>

class PrimaryCtaButton : public UiBoton {
    Q_OBJECT
public:
    PrimaryCtaButton(const QString& label, const QString& iconSymbol, std::function<void()> action, int height,
                     QWidget* parent = nullptr);
    QString iconSymbol() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
};
