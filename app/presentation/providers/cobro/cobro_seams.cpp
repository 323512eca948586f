#include "presentation/providers/cobro/cobro_seams.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/shell/proximamente_screen.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<std::optional<ClienteCobro>> identificarEnPlaceholder(QWidget* pantalla) {
    Q_UNUSED(pantalla);
    auto* page = new ProximamenteScreen(u"ModalIdentificarCliente"_s, u"Identificar Cliente"_s);
    co_await Navigator::navigatorKey()->pushForResult(page);
    co_return std::nullopt;
}

QCoro::Task<> imprimirRecibo(QPointer<PrintersProvider> printers, QPointer<QWidget> pantalla, Venta venta) {
    if (!printers) co_return;
    co_await printers->printCashierTicket(pantalla.data(), std::move(venta));
}

}  // namespace

CobroSeams::ImprimirComandas& CobroSeams::imprimirComandas() {
    static ImprimirComandas f = [](QWidget*, const Venta&) {};
    return f;
}

CobroSeams::IdentificarCliente& CobroSeams::identificarCliente() {
    static IdentificarCliente f = identificarEnPlaceholder;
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
    s.imprimirComandas = [ctx](const Venta& v) {
        if (imprimirComandas()) imprimirComandas()(ctx.data(), v);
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
