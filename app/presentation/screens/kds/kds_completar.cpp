/*
 * Runs two actions on a ticket as coroutines: marking it ready, and handing it over to a courier
 * or at the counter. A hand-over claims the order for this device, reads the sale afresh, settles
 * a pending payment, and only then changes the order's status; the claim is released at the end.
 * Arguments are taken by value so that they live in the coroutine across waits, and the card is a
 * QPointer because it can vanish during any of them. The texts that vary between callers travel in
 * Textos.
 */
#include "presentation/screens/kds/kds_completar.h"

#include <QtCore/QDebug>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/caja/validar_caja_para_cobro.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/kds/widgets/dialogo_aviso_kds.h"
#include "presentation/screens/kds/widgets/dialogo_tarifa_repartidor.h"
#include "presentation/screens/pedidos/dialogo_cobro_repartidor.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

bool esEnvio(TipoEntrega t) { return t == TipoEntrega::llevar || t == TipoEntrega::domicilio; }

// Who holds a hand-over, as another device is told.
QString nombreDelDispositivo(AppContainer& c) {
    // The first name that isn't empty wins: active employee, then profile, then a fixed text, so
    // the result is never empty.
    if (const auto& e = c.get<ActiveEmpleadoProvider>().empleadoActivo(); e && !e->nombre.isEmpty()) return e->nombre;
    if (const auto& p = c.get<ProfileProvider>().profile(); p && !p->nombre.isEmpty()) return p->nombre;
    return u"Otro dispositivo"_s;
}

}  // namespace

// These are prefixes: the error text is appended directly, hence the space at the end of each.
KdsCompletar::Textos KdsCompletar::telefono() {
    return {u"No se pudo completar en cocina: "_s, u"No se pudo procesar el pedido: "_s,
            u"[KDS] Error al imprimir ticket de caja en entrega: "_s};
}

KdsCompletar::Textos KdsCompletar::tablet() {
    return {u"Error: "_s, u"Error: "_s, u"[TabletKDS] Error al imprimir ticket de caja: "_s};
}

QCoro::Task<> KdsCompletar::cocina(KdsContexto ctx, TicketKds ticket, QPointer<QWidget> tarjeta, Textos textos) {
    Haptics::medium();
    try {
        // Both conditions are needed: a cook without a filter marks the whole ticket, like anyone
        // else.
        if (ctx.esCocinero && ctx.filtro) {
            // Only the cook's own lines; the sale is "preparado" once the whole ticket is.
            for (const ItemKds& i : ticket.items) {
                if (i.preparado) continue;
                const QString idDetalle = i.id;
                // One write per line, awaited in turn. If the third of four fails, the loop stops
                // and the first two stay marked.
                co_await ctx.ventas->marcarItemListo(idDetalle, ctx.idNegocio, ticket.id);
            }
        } else {
            co_await ctx.ventas->marcarTicketListo(ctx.idNegocio, ticket.id);
        }
    } catch (const std::exception& e) {
        // The card may be gone after the waits; the error is shown only while it still exists.
        if (tarjeta) FloatingMessages::error(textos.errorCocina + errorText(e));
    }
}

QCoro::Task<> KdsCompletar::empaque(KdsContexto ctx, TicketKds ticket, QPointer<QWidget> tarjeta, Textos textos) {
    Haptics::medium();
    AppContainer& c = *ctx.c;
    // One device at a time hands an order over (a second one would pay the courier twice).
    const QString dispositivo = c.get<PrintersProvider>().deviceId();
    const QString nombre = nombreDelDispositivo(c);
    // A value is the name of the device already holding the order; no value means this device now
    // holds it. The call stands before the try because there is nothing to release until it
    // succeeds.
    const std::optional<QString> otro = co_await ctx.ventas->reclamarEntregaKds(ctx.idNegocio, ticket.id, dispositivo, nombre);
    if (otro) {
        FloatingMessages::warning(avisoOtroDispositivo(*otro));
        co_return;
    }
    try {
        // Only domicilio goes to the courier path; every other type, llevar included, is handed
        // over at the counter.
        if (ticket.tipoEntrega == TipoEntrega::domicilio) co_await entregarARepartidor(ctx, ticket, tarjeta);
        else co_await entregarEnMostrador(ctx, ticket, tarjeta, textos);
    } catch (const std::exception& e) {
        if (tarjeta) FloatingMessages::error(textos.errorEmpaque + errorText(e));
    }
    // Reached after success, after an early return inside either path and after a caught error. It
    // must stay behind the catch, or a failed hand-over would keep the order claimed.
    co_await ctx.ventas->liberarEntregaKds(ctx.idNegocio, ticket.id, dispositivo);
}

QCoro::Task<> KdsCompletar::entregarARepartidor(KdsContexto ctx, TicketKds ticket, QPointer<QWidget> tarjeta) {
    AppContainer& c = *ctx.c;
    VentasRepository& ventas = *ctx.ventas;
    // Courier and payment state are decided from this fresh read, since the ticket is a copy taken
    // earlier.
    const VentaParaEditar leida = co_await ventas.getVentaParaEditar(ticket.id);
    const Venta& venta = leida.venta;
    if (!venta.idRepartidor || venta.idRepartidor->isEmpty()) {
        if (tarjeta)
            co_await DialogoAvisoKds::avisar(tarjeta, u"Entrega no disponible"_s,
                                             u"No se puede marcar como \"Entregado\" porque este pedido aún no tiene un "
                                             "repartidor asignado en el sistema."_s);
        co_return;
    }
    // A sale that isn't pending payment skips the charge and goes straight to being marked on its
    // way.
    if (venta.estadoVenta == EstadoVenta::pendientePago) {
        // The courier pays the order in cash into the user's own session, else the first open one.
        const CortesCajaProvider& cortes = c.get<CortesCajaProvider>();
        std::optional<CorteCaja> corte = cortes.cortePropio();
        if (!corte && !cortes.cortesActivos().isEmpty()) corte = cortes.cortesActivos().first();
        if (!corte) {
            if (tarjeta)
                co_await DialogoAvisoKds::avisar(tarjeta, u"Turno de caja cerrado"_s,
                                                 u"No hay ningún turno de caja abierto en el negocio. Abre la caja primero "
                                                 "para poder recibir el cobro del repartidor."_s);
            co_return;
        }
        const QString idVenta = venta.idVenta;
        const double total = co_await ventas.obtenerTotalPos(idVenta);
        // The dialog needs the card as its parent, so without it the order stays unpaid and
        // unmarked.
        if (!tarjeta) co_return;
        const std::optional<DialogoCobroRepartidor::Cobro> cobro =
            co_await DialogoCobroRepartidor::exemptionWrapperShowDialog(c, tarjeta, venta, total);
        // A cancelled dialog leaves the order as it was.
        if (!cobro) co_return;
        const std::optional<QString> idCorte = corte->idCorte;
        const MetodoPago efectivo = MetodoPago::efectivo;
        const std::optional<QString> sinCupon;
        const std::optional<double> sinTotal;
        const std::optional<CobroPedidoExtra> sinExtra;
        // Charged before the order is marked: if this throws, marcarEnCamino isn't reached and the
        // sale isn't sent out unpaid.
        co_await ventas.cobrarPedido(idCorte, idVenta, efectivo, cobro->cambio, cobro->montoRecibido, 0.0, 0.0, sinCupon,
                                     sinTotal, sinExtra);
    }
    co_await ventas.marcarEnCamino(ctx.idNegocio, ticket.id);
    // The list is refreshed only while the card exists; the message appears either way.
    if (tarjeta) co_await c.get<PedidosProvider>().refresh();
    FloatingMessages::success(u"Pedido entregado a repartidor y en camino."_s, FloatingMessages::kLongMs);
}

QCoro::Task<> KdsCompletar::entregarEnMostrador(KdsContexto ctx, TicketKds ticket, QPointer<QWidget> tarjeta,
                                                Textos textos) {
    AppContainer& c = *ctx.c;
    VentasRepository& ventas = *ctx.ventas;
    VentaParaEditar leida = co_await ventas.getVentaParaEditar(ticket.id);
    bool cobradoAqui = false;
    if (leida.venta.estadoVenta == EstadoVenta::pendientePago) {
        if (!tarjeta) co_return;
        const bool caja = co_await validarCajaParaCobro(c, tarjeta);
        if (!caja || !tarjeta) co_return;
        const AperturaCobro apertura{.venta = leida.venta, .desdeKds = true};
        co_await CobroDialog::show(tarjeta, c, apertura);
        // The dialog's outcome isn't taken from its return; the sale is read again, and its state
        // tells whether it was paid.
        leida = co_await ventas.getVentaParaEditar(ticket.id);
        if (leida.venta.estadoVenta == EstadoVenta::pendientePago) co_return;  // the charge was abandoned
        // A sale charged here skips both the courier fee question and the ticket printing below,
        // which are for sales paid earlier.
        cobradoAqui = true;
    }
    const Venta& venta = leida.venta;
    // Asks only about a fee on an order already paid without cash: llevar paid by card with
    // shipping of 30 asks, the same order paid in cash or with shipping of 0 doesn't.
    if (!cobradoAqui && venta.metodoPago &&
        (*venta.metodoPago == MetodoPago::tarjeta || *venta.metodoPago == MetodoPago::transferencia) &&
        venta.costoEnvio > 0 && esEnvio(venta.tipoEntrega)) {
        if (!tarjeta) co_return;
        const QString metodo = *venta.metodoPago == MetodoPago::tarjeta ? u"Tarjeta"_s : u"Transferencia"_s;
        const bool si = co_await DialogoTarifaRepartidor::preguntar(tarjeta, venta.folio, metodo, venta.costoEnvio);
        // Answering no ends the hand-over before the order is marked delivered.
        if (!si) co_return;
    }
    if (!cobradoAqui && esEnvio(venta.tipoEntrega) && tarjeta) {
        // Printing has its own catch, so a printer error is only logged and the order is still
        // marked delivered.
        try {
            DraftsPorDetalle drafts;
            for (auto it = leida.drafts.cbegin(); it != leida.drafts.cend(); ++it) drafts.insert(it.key(), it.value());
            co_await c.get<PrintersProvider>().printCashierTicket(tarjeta, venta, drafts);
        } catch (const std::exception& e) {
            qWarning().noquote() << textos.logImpresion + errorText(e);
        }
    }
    const std::optional<QString> sinRepartidor;
    co_await ventas.marcarEntregado(ctx.idNegocio, ticket.id, sinRepartidor);
    // Tests the ticket's subtype text, not the tipoEntrega that chose this path, so an order
    // handed over at the counter can still bring up the fee reminder.
    if (ticket.subTipoEntrega == u"domicilio"_s)
        FloatingMessages::info(u"Pedido entregado a reparto interno. Pagar tarifa de envío al repartidor: "_s +
                               Money::format(venta.costoEnvio));
}
