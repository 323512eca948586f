#pragma once
// The order moves the floor plan makes, each followed by a refresh of the day's
// orders: a move to another table (or off any table, keeping the order alive
// under a customer) and a cancellation with the reason "Liberación de mesa".
// Failures reach the caller.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

class AppContainer;

namespace mesa_pedidos {

struct Cliente {
    std::optional<QString> id, nombre, telefono;
};

QCoro::Task<> transferirVentaMesa(AppContainer& c, QString idVenta, std::optional<QString> idMesa,
                                  Cliente cliente = {});
QCoro::Task<> cancelarVenta(AppContainer& c, QString idVenta);

}  // namespace mesa_pedidos
