#pragma once
// The average wash time of the period the business measures, with its number
// of washes; administrators change the period from its menu.

#include "presentation/widgets/ui/ui_superficie.h"

#include <functional>

#include "domain/enums/periodo_medicion_lavado.h"

class PedidosProvider;
class QLabel;
class QToolButton;

class PedidosTiempoLavadoIndicator : public UiSuperficie {
    Q_OBJECT
public:
    // elegirPeriodo: stores the business's period (administrators only).
    PedidosTiempoLavadoIndicator(PedidosProvider& pedidos, std::function<void(PeriodoMedicionLavado)> elegirPeriodo,
                                 QWidget* parent = nullptr);
    void render(PeriodoMedicionLavado periodo, bool esAdmin);
    static QString etiqueta(PeriodoMedicionLavado p);
    QToolButton* periodo() const { return periodo_; }

private:
    PedidosProvider& pedidos_;
    std::function<void(PeriodoMedicionLavado)> elegir_;
    QLabel* texto_ = nullptr;
    QToolButton* periodo_ = nullptr;
};
