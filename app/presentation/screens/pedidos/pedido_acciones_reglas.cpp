/*
 * Works out the buttons of an order's action bar from its state, its balance and the acting role,
 * without touching any widget. barra() tests the cases that take over the whole bar first
 * (cancelled, returned, customer did not come out, split in progress) and returns from each, so
 * their order is their priority. An ordinary order then gets one primary choice and a secondary
 * row built up by independent tests. estilo() gives the look of a button and depends on nothing
 * but the button.
 */
#include "presentation/screens/pedidos/pedido_acciones_reglas.h"

#include "presentation/providers/pedidos/pedidos_tab.h"
#include "presentation/screens/pedidos/pedidos_card.h"

using namespace Qt::StringLiterals;

PedidoAccionesReglas::Barra PedidoAccionesReglas::barra(const Venta& v, const std::optional<UserRole>& rol,
                                                         bool modoDivision, double totalSeleccionado) {
    Barra b;
    const bool admin = rol && rol->esAdministrador();
    const bool cajero = rol && *rol == UserRole::cajero;
    const bool mesero = rol && *rol == UserRole::mesero;
    const bool cancelada = v.estadoVenta == EstadoVenta::cancelada;
    const bool pendiente = v.estadoVenta == EstadoVenta::pendientePago;
    const bool pagada = v.estadoVenta == EstadoVenta::pagada;
    const bool entregado = v.estadoPedido == EstadoPedido::entregado;
    const QString reporte = v.reporteRepartidor.value_or(QString());
    const bool noSalio = reporte == u"cliente_no_salio"_s;
    // A total of 250 with 100 paid leaves 150. An overpaid order gives 0, not a negative balance.
    const double saldo = std::max(v.total - v.montoPagado, 0.0);
    // The one-cent margin keeps a rounding remainder such as 0.004 from showing as a debt.
    const bool saldoCredito = v.metodoPago == MetodoPago::credito && saldo > 0.01;

    if (cancelada) {
        b.aviso = u"Pedido cancelado — sin acciones disponibles."_s;
        return b;
    }
    if (reporte == u"devolucion_confirmada"_s) {
        b.aviso = u"Devolución física confirmada — Pedido cancelado."_s;
        return b;
    }
    // A waiter skips this branch and goes on to the ordinary rules, where the charging and
    // delivery buttons stay closed to that role.
    if (noSalio && !mesero) {
        b.primaria = {{Boton::confirmarDevolucion, u"Confirmar Devolución"_s},
                      {Boton::cargarARepartidor, u"Cargar a Repartidor"_s}};
        return b;
    }
    if (modoDivision) {
        // The third value is the enabled flag: with 0 selected the button is shown but cannot be
        // pressed.
        b.primaria = {{Boton::cobrarSeleccion, u"Cobrar Selección ("_s + PedidosCard::money(totalSeleccionado) + u")"_s,
                       totalSeleccionado > 0},
                      {Boton::cancelarDivision, u"Cancelar División"_s}};
        return b;
    }
    const bool puedeCobrar = !mesero && !noSalio && (pendiente || saldoCredito);
    // A cash home delivery still unpaid is handed to the courier first. This test comes before
    // puedeCobrar, which would also hold, so such an order shows "Entregar a repartidor" and no
    // "Cobrar".
    const bool puedeEntregarARepartidor = !mesero && !entregado && !noSalio && v.tipoEntrega == TipoEntrega::domicilio &&
                                          v.metodoPago == MetodoPago::efectivo && pendiente;
    if (puedeEntregarARepartidor) {
        b.primaria = {{Boton::entregarARepartidor, u"Entregar a repartidor"_s}};
    } else if (puedeCobrar) {
        // The credit test comes first, so a scheduled order sold on credit shows the balance due
        // and not "Registrar Abono". Both labels carry the same Boton.
        if (saldoCredito)
            b.primaria = {{Boton::registrarAbono, u"Cobrar Crédito ("_s + PedidosCard::money(saldo) + u")"_s}};
        else if (v.tipoEntrega == TipoEntrega::agendar)
            b.primaria = {{Boton::registrarAbono, u"Registrar Abono"_s}};
        else {
            b.primaria = {{Boton::cobrar, u"Cobrar"_s}};
            // Orders that came in as "mandado" can be charged but not split.
            if (v.origenVenta.value_or(QString()) != u"mandado"_s) b.primaria.append({Boton::dividir, u"Dividir"_s});
        }
    }
    if (pendiente) b.secundaria.append({Boton::precuenta, u"Precuenta"_s});
    if (!mesero && !entregado && !noSalio && !PedidosTabX::tieneVehiculo(v) && pagada)
        b.secundaria.append({Boton::marcarEntregado, u"Marcar entregado"_s});
    // An absent role passes neither test and gets no edit or cancel button.
    if (admin || cajero) {
        b.secundaria.append({Boton::editar, u"Editar"_s});
        if (!noSalio) b.secundaria.append({Boton::cancelar, u"Cancelar"_s});
    }
    return b;
}

PedidoAccionesReglas::Estilo PedidoAccionesReglas::estilo(Boton b) {
    switch (b) {
    case Boton::confirmarDevolucion:
    case Boton::cobrarSeleccion:
    case Boton::cobrar:
    case Boton::registrarAbono: return {Color::verde, true};
    case Boton::entregarARepartidor: return {Color::azul, true};
    case Boton::dividir:
    case Boton::marcarEntregado: return {Color::azul, false};
    case Boton::precuenta: return {Color::grisOscuro, false};
    case Boton::editar: return {Color::ambar, false};
    case Boton::cargarARepartidor:
    case Boton::cancelarDivision:
    // These three share the outlined red returned after the switch.
    case Boton::cancelar: break;
    }
    return {Color::rojo, false};
}
