#pragma once
// What the staff owe: the portfolio total, how many have a balance, loans and consumption.

#include "presentation/widgets/ui/ui_superficie.h"

class CreditosProvider;
class QLabel;

class CreditosKpiHeader : public UiSuperficie {
    Q_OBJECT
public:
    explicit CreditosKpiHeader(CreditosProvider& creditos, QWidget* parent = nullptr);
    void render();

private:
    CreditosProvider& creditos_;
    QLabel* total_;
    QLabel* conSaldo_;
    QLabel* prestamos_;
    QLabel* consumos_;
};
