/*
 * Gets the customer for a charge from a flow set in CobroSeams or, without one, from the
 * identification dialog, and returns nothing when no customer results.
 */
#include "presentation/screens/cobro/cobro_identificar_cliente.h"

#include "presentation/providers/cobro/cobro_seams.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/pos/identificar_cliente/modal_identificar_cliente.h"

namespace CobroIdentificarCliente {

// The identification dialog writes the customer into the ticket; the charge reads it back.
QCoro::Task<std::optional<ClienteCobro>> identificar(QWidget* pantalla) {
    // A flow that is set wins and needs no container from the shell.
    if (const CobroSeams::IdentificarCliente& flujo = CobroSeams::identificarCliente())
        co_return co_await flujo(pantalla);
    AppContainer* c = ShellRoutes::container();
    if (!c) co_return std::nullopt;
    const std::optional<ClienteIdentificadoResult> r = co_await ModalIdentificarCliente::show(pantalla, *c);
    if (!r) co_return std::nullopt;
    // The values are matched by position, so they must follow the field order of ClienteCobro.
    co_return ClienteCobro{r->idCliente, r->nombre, r->telefono};
}

}  // namespace CobroIdentificarCliente
