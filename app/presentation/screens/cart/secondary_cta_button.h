#pragma once
// The outlined second button of the action footer: an optional icon before
// the label. A tap gives a light pulse, then runs the action.

#include "presentation/widgets/ui/ui_boton.h"

#include <functional>

class SecondaryCtaButton : public UiBoton {
    Q_OBJECT
public:
    SecondaryCtaButton(const QString& label, const QString& iconSymbol, std::function<void()> action, int height,
                       QWidget* parent = nullptr);
    QString iconSymbol() const { return icon_; }

private:
    QString icon_;
};
