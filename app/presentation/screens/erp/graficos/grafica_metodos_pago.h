#pragma once
// The split of the charts' expenses by payment method.

#include "presentation/widgets/ui/ui_superficie.h"

class ErpGraficosProvider;
class QVBoxLayout;

class GraficaMetodosPago : public UiSuperficie {
    Q_OBJECT
public:
    explicit GraficaMetodosPago(QWidget* parent = nullptr);
    void mostrar(const ErpGraficosProvider& g);
    // "$50.00 (33.3%)".
    static QString montoYPorcentaje(double monto, double total);

private:
    QVBoxLayout* filas_ = nullptr;
};
