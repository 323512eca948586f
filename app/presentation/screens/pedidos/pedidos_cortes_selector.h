#pragma once
// The day's cash-register session chips: "Todos los cortes" and one chip per
// session, each with its count; nothing for fleets or a day without sessions.

#include "presentation/screens/pedidos/pedidos_fila_chips.h"

class PedidosProvider;

class PedidosCortesSelector : public PedidosFilaChips {
    Q_OBJECT
public:
    explicit PedidosCortesSelector(PedidosProvider& pedidos, QWidget* parent = nullptr);
    void render(int filtradas);

private:
    PedidosProvider& pedidos_;
};
