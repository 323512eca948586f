#pragma once
// The tab chips of the orders list with their counters, and the service-kind
// menu ("Giro") for businesses that also wash cars or cut hair.

#include <QtCore/QHash>
#include <QtWidgets/QScrollArea>

#include "presentation/providers/pedidos/pedidos_tab.h"

class PedidosChip;
class PedidosProvider;

class PedidosTabsRow : public QScrollArea {
    Q_OBJECT
public:
    explicit PedidosTabsRow(PedidosProvider& pedidos, QWidget* parent = nullptr);
    void render();
    PedidosChip* chip(PedidosTab tab) const { return chips_.value(int(tab)); }

private:
    void llenarMenu();

    PedidosProvider& pedidos_;
    QHash<int, PedidosChip*> chips_;
    PedidosChip* giro_ = nullptr;
    QWidget* separador_ = nullptr;
};
