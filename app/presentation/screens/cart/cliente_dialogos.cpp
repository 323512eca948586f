/*
 * Supplies the standard customer dialogs as three coroutines. Each one asks for the app container
 * when it is called, not when the set is built, and ends without a dialog if there is none;
 * otherwise it finishes when its dialog does.
 */
#include "presentation/screens/cart/cliente_dialogos.h"

#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/pos/identificar_cliente/modal_identificar_cliente.h"
#include "presentation/widgets/pos/selector_cliente_sheet.h"
#include "presentation/widgets/pos/selector_vehiculo_modal.h"

ClienteDialogos ClienteDialogos::porDefecto() {
    ClienteDialogos d;
    // These lambdas capture nothing: a coroutine lambda's captures live in the lambda object, not
    // in the coroutine frame, so they would be lost if it went away during the await.
    d.identificarCliente = [](QWidget* context, bool pedirDireccion) -> QCoro::Task<> {
        AppContainer* c = ShellRoutes::container();
        if (!c) co_return;
        ModalIdentificarCliente::Opciones o;
        o.pedirDireccion = pedirDireccion;
        co_await ModalIdentificarCliente::show(context, *c, o);
    };
    d.selectorCliente = [](QWidget* context) -> QCoro::Task<> {
        AppContainer* c = ShellRoutes::container();
        if (!c) co_return;
        co_await SelectorClienteSheet::show(context, *c);
    };
    d.selectorVehiculo = [](QWidget* context, std::optional<QString> idCliente,
                            std::optional<QString> telefono) -> QCoro::Task<> {
        AppContainer* c = ShellRoutes::container();
        if (!c) co_return;
        co_await SelectorVehiculoModal::show(context, *c, std::move(idCliente), std::move(telefono));
    };
    return d;
}
