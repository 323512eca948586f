/*
 * Gathers the side effects of a charge (kitchen orders, receipt, refreshes) into one
 * ServiciosCobro for a front end. The static accessors return references to shared functions that
 * a feature's wiring can replace for the whole process. The lambdas built by servicios read those
 * functions when they run, so a replacement made later still takes effect. Widgets and providers
 * are held through QPointer, so an action that outlives them finds null instead of a dangling
 * pointer.
 */
#include "presentation/providers/cobro/cobro_seams.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QtCore/QDebug>

#include "core/di/app_container.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/reportes/dashboard_provider.h"

using namespace Qt::StringLiterals;

namespace {

// The parameters are taken by value so they live in the coroutine while it waits. Errors are not
// caught here: they reach the caller that awaits the receipt.
QCoro::Task<> imprimirRecibo(QPointer<PrintersProvider> printers, QPointer<QWidget> pantalla, Venta venta) {
    if (!printers) co_return;
    co_await printers->printCashierTicket(pantalla.data(), std::move(venta));
}

// Kitchen orders through the printer registry; started, not awaited.
QCoro::Task<> imprimirComandasEnCocina(QPointer<PrintersProvider> printers, QPointer<QWidget> pantalla, Venta venta) {
    if (!printers) co_return;
    // The caller drops this task, so an exception leaving it would reach nobody; it is logged here
    // instead.
    try {
        co_await printers->printKitchenTickets(pantalla.data(), std::move(venta), false);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[PrintersProvider] Error al imprimir comandas: "_s + errorText(e);
    }
}

}  // namespace

CobroSeams::ImprimirComandas& CobroSeams::imprimirComandas() {
    static ImprimirComandas f;  // empty: the printer registry's kitchen routing
    return f;
}

CobroSeams::IdentificarCliente& CobroSeams::identificarCliente() {
    static IdentificarCliente f;  // empty: the charge screens open the identification dialog
    return f;
}

// Starts as a function that does nothing. The caller in servicios still tests it, since an empty
// function may be assigned through the reference.
std::function<void()>& CobroSeams::refrescarPedidos() {
    static std::function<void()> f = [] {};
    return f;
}

std::function<void()>& CobroSeams::refrescarTablero() {
    static std::function<void()> f = [] {};
    return f;
}

std::function<void(const QString&)>& CobroSeams::recargarCartera() {
    static std::function<void(const QString&)> f = [](const QString&) {};
    return f;
}

ServiciosCobro CobroSeams::servicios(AppContainer& container, QWidget* pantalla) {
    ServiciosCobro s;
    QPointer<QWidget> ctx(pantalla);
    // The printers provider falls back to get() when find() returns nothing. The orders, dashboard
    // and credit providers below have no such fallback: if absent now, they stay null in this
    // bundle and their refresh is skipped.
    QPointer<PrintersProvider> printers(container.find<PrintersProvider>() ? container.find<PrintersProvider>()
                                                                           : &container.get<PrintersProvider>());
    // A replacement takes the place of the printer registry here, whereas in the refreshes below
    // the replaceable function and the provider both run.
    s.imprimirComandas = [printers, ctx](const Venta& v) {
        if (imprimirComandas()) imprimirComandas()(ctx.data(), v);
        else imprimirComandasEnCocina(printers, ctx, v);
    };
    // Returns the task instead of dropping it, so the charge can wait for the receipt and catch
    // its failure.
    s.imprimirRecibo = [printers, ctx](Venta v) { return imprimirRecibo(printers, ctx, std::move(v)); };
    QPointer<PedidosProvider> pedidos(container.find<PedidosProvider>());
    s.refrescarPedidos = [pedidos] {
        if (refrescarPedidos()) refrescarPedidos()();
        if (pedidos) pedidos->refresh();
    };
    QPointer<DashboardProvider> tablero(container.has<DashboardProvider>() ? &container.get<DashboardProvider>() : nullptr);
    s.refrescarTablero = [tablero] {
        if (refrescarTablero()) refrescarTablero()();
        if (tablero) tablero->refresh();
    };
    QPointer<CreditosProvider> creditos(container.find<CreditosProvider>());
    s.recargarCartera = [creditos](const QString& id) {
        if (recargarCartera()) recargarCartera()(id);
        if (creditos) creditos->cargarCartera(id);
    };
    return s;
}
