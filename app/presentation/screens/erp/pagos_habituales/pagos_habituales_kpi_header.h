#pragma once
// The monthly commitment of the active expense templates and the due counters, over
// every template whatever the filters.

#include "presentation/widgets/ui/ui_superficie.h"

class PagosHabitualesProvider;
class QLabel;

class PagosHabitualesKpiHeader : public UiSuperficie {
    Q_OBJECT
public:
    explicit PagosHabitualesKpiHeader(PagosHabitualesProvider& pagos, QWidget* parent = nullptr);
    void render();

private:
    PagosHabitualesProvider& pagos_;
    QLabel* activos_;
    QLabel* total_;
    QLabel* vencidos_;
    QLabel* porVencer_;
    QLabel* alDia_;
};
