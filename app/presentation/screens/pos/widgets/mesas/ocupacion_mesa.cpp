/*
 * Decides whether a table is occupied and which order stands for it. esPedidoActivo is the one
 * test of an open order; pedidosActivos filters with it and keeps the input order, so "first" in
 * pedidoDeMesa and resumen means first in the caller's list.
 */
#include "presentation/screens/pos/widgets/mesas/ocupacion_mesa.h"

namespace ocupacion_mesa {

bool esPedidoActivo(const Venta& v, const QString& idMesa) {
    // An empty table id matches nothing, not even an order whose own id is empty.
    if (!v.idMesa || *v.idMesa != idMesa || idMesa.isEmpty()) return false;
    if (v.estadoVenta == EstadoVenta::cancelada) return false;
    // Paid but undelivered, or delivered but unpaid, still holds the table.
    return !(v.estadoVenta == EstadoVenta::pagada && v.estadoPedido == EstadoPedido::entregado);
}

QList<Venta> pedidosActivos(const QList<Venta>& pedidos, const QString& idMesa) {
    QList<Venta> out;
    for (const Venta& v : pedidos)
        if (esPedidoActivo(v, idMesa)) out.append(v);
    return out;
}

namespace {
std::optional<Venta> primeroCon(const QList<Venta>& activos, EstadoVenta estado) {
    for (const Venta& v : activos)
        if (v.estadoVenta == estado) return v;
    return std::nullopt;
}
}  // namespace

std::optional<Venta> pedidoDeMesa(const QList<Venta>& pedidos, const QString& idMesa) {
    const QList<Venta> activos = pedidosActivos(pedidos, idMesa);
    if (auto v = primeroCon(activos, EstadoVenta::pendientePago)) return v;
    if (auto v = primeroCon(activos, EstadoVenta::pagada)) return v;
    if (!activos.isEmpty()) return activos.first();
    return std::nullopt;
}

ResumenMesa resumen(const Mesa& mesa, const QList<Venta>& pedidos, const CarritoEnMesa& carrito) {
    ResumenMesa r;
    const QList<Venta> activos = pedidosActivos(pedidos, mesa.id);
    if (mesa.estatus == MesaEstatus::ocupada || !activos.isEmpty()) r.estado = EstadoMostradoMesa::ocupada;
    else if (mesa.estatus == MesaEstatus::porLimpiar) r.estado = EstadoMostradoMesa::porLimpiar;
    if (r.estado != EstadoMostradoMesa::ocupada) return r;
    // The ticket being built wins over saved orders, so its unsaved changes show.
    if (carrito.mesaId && *carrito.mesaId == mesa.id) {
        r.monto = carrito.total;
        r.unidades = carrito.unidades;
        return r;
    }
    std::optional<Venta> v = primeroCon(activos, EstadoVenta::pendientePago);
    if (!v) v = primeroCon(activos, EstadoVenta::pagada);
    // An occupied table without such an order keeps its amount and units unset, which differs from
    // 0.
    if (!v) return r;
    int unidades = 0;
    for (const DetalleVenta& d : v->detalles) unidades += d.cantidad;
    r.monto = v->total;
    r.unidades = unidades;
    return r;
}

}  // namespace ocupacion_mesa
