#include "presentation/providers/cobro/cobro_seams.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QtCore/QDebug>

#include "core/di/app_container.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/pos/identificar_cliente/modal_identificar_cliente.h"

using namespace Qt::StringLiterals;

namespace {

// The identification dialog writes the customer into the ticket; the charge reads it back.
QCoro::Task<std::optional<ClienteCobro>> identificarEnDialogo(QWidget* pantalla) {
    AppContainer* c = ShellRoutes::container();
    if (!c) co_return std::nullopt;
    const std::optional<ClienteIdentificadoResult> r = co_await ModalIdentificarCliente::show(pantalla, *c);
    if (!r) co_return std::nullopt;
    co_return ClienteCobro{r->idCliente, r->nombre, r->telefono};
}

QCoro::Task<> imprimirRecibo(QPointer<PrintersProvider> printers, QPointer<QWidget> pantalla, Venta venta) {
    if (!printers) co_return;
    co_await printers->printCashierTicket(pantalla.data(), std::move(venta));
}

// Kitchen orders through the printer registry; started, not awaited.
QCoro::Task<> imprimirComandasEnCocina(QPointer<PrintersProvider> printers, QPointer<QWidget> pantalla, Venta venta) {
    if (!printers) co_return;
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
    static IdentificarCliente f = identificarEnDialogo;
    return f;
}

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
    QPointer<PrintersProvider> printers(container.find<PrintersProvider>() ? container.find<PrintersProvider>()
                                                                           : &container.get<PrintersProvider>());
    s.imprimirComandas = [printers, ctx](const Venta& v) {
        if (imprimirComandas()) imprimirComandas()(ctx.data(), v);
        else imprimirComandasEnCocina(printers, ctx, v);
    };
    s.imprimirRecibo = [printers, ctx](Venta v) { return imprimirRecibo(printers, ctx, std::move(v)); };
    s.refrescarPedidos = [] {
        if (refrescarPedidos()) refrescarPedidos()();
    };
    s.refrescarTablero = [] {
        if (refrescarTablero()) refrescarTablero()();
    };
    s.recargarCartera = [](const QString& id) {
        if (recargarCartera()) recargarCartera()(id);
    };
    return s;
}
