#pragma once
// The courier chips of the deliveries tab: "Todos", one per courier and
// "Sin repartidor", each with its count and the courier's own colours.

#include <QtCore/QStringList>
#include <QtWidgets/QScrollArea>

#include <functional>

class PedidosProvider;
class QHBoxLayout;

class PedidosRepartidoresFilterRow : public QScrollArea {
    Q_OBJECT
public:
    // repartidores: the business's frequent couriers, in their order.
    PedidosRepartidoresFilterRow(PedidosProvider& pedidos, std::function<QStringList()> repartidores,
                                 QWidget* parent = nullptr);
    void render();

private:
    PedidosProvider& pedidos_;
    std::function<QStringList()> repartidores_;
    QHBoxLayout* fila_ = nullptr;
    QString firma_;
};
