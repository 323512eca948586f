#pragma once
// The courier chips of the deliveries tab: "Todos", one per courier and
// "Sin repartidor", each with its count and the courier's own colours.

#include <QtCore/QStringList>
#include "presentation/screens/pedidos/pedidos_fila_chips.h"

#include <functional>

class PedidosProvider;

class PedidosRepartidoresFilterRow : public PedidosFilaChips {
    Q_OBJECT
public:
    // repartidores: the business's frequent couriers, in their order.
    PedidosRepartidoresFilterRow(PedidosProvider& pedidos, std::function<QStringList()> repartidores,
                                 QWidget* parent = nullptr);
    void render();

private:
    PedidosProvider& pedidos_;
    std::function<QStringList()> repartidores_;
};
