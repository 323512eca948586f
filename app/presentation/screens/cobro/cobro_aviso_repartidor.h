#pragma once
// The amber notice to the cashier when a courier collects part of a digital
// payment: hidden without a text.

#include <optional>

#include "presentation/widgets/ui/ui_superficie.h"

class QLabel;

class CobroAvisoRepartidor : public UiSuperficie {
    Q_OBJECT
public:
    explicit CobroAvisoRepartidor(QWidget* parent = nullptr);

    void mostrar(const std::optional<QString>& aviso);

private:
    QLabel* texto_;
};
