#pragma once
// The flows that end a table's use from the occupied-table sheet: the reasons
// sheet (cancel the order with a cash refund when it was paid, force the table
// free, move the order), the move to another free table, and the unassignment
// that keeps the order alive in the orders centre under a customer's name.

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/mesa.h"
#include "domain/entities/venta.h"

class AppContainer;
class MesaOcupadaModalSheet;

namespace mesa_liberacion {

QCoro::Task<> mostrarOpcionesLiberarMesa(MesaOcupadaModalSheet* hoja, AppContainer& c, Mesa mesa,
                                         std::optional<Venta> venta);
QCoro::Task<> mostrarDialogoTransferirPedido(MesaOcupadaModalSheet* hoja, AppContainer& c, Mesa mesa, Venta venta);
QCoro::Task<> desasignarPedidoDeMesa(MesaOcupadaModalSheet* hoja, AppContainer& c, Mesa mesa, Venta venta);

// The free tables an order can move to: active, stored free, not this one.
QList<Mesa> candidatasTransferencia(const QList<Mesa>& mesas, const QString& idMesaActual);

}  // namespace mesa_liberacion
