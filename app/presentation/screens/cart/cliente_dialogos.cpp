#include "presentation/screens/cart/cliente_dialogos.h"

#include "presentation/screens/shell/shell_routes.h"

ClienteDialogos ClienteDialogos::porDefecto() {
    ClienteDialogos d;
    d.identificarCliente = [](QWidget*, bool) -> QCoro::Task<> {
        co_await ShellRoutes::showSheet(QStringLiteral("ModalIdentificarCliente"));
    };
    d.selectorCliente = [](QWidget*) -> QCoro::Task<> {
        co_await ShellRoutes::showSheet(QStringLiteral("SelectorClienteSheet"));
    };
    d.selectorVehiculo = [](QWidget*, std::optional<QString>, std::optional<QString>) -> QCoro::Task<> {
        co_await ShellRoutes::showSheet(QStringLiteral("SelectorVehiculoModal"));
    };
    return d;
}
