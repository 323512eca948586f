/*
 * Moves or cancels an order through VentasRepository and then refreshes PedidosProvider. The
 * repository call is awaited directly, so an exception from it reaches the caller and skips the
 * refresh; the refresh itself goes through sinAviso.
 */
#include "presentation/screens/pos/widgets/mesas/mesa_pedidos.h"

#include "core/di/app_container.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"

using namespace Qt::StringLiterals;

namespace mesa_pedidos {

QCoro::Task<> transferirVentaMesa(AppContainer& c, QString idVenta, std::optional<QString> idMesa, Cliente cliente) {
    co_await c.get<VentasRepository>().transferirPedidoMesa(cliente.id, idMesa, idVenta, cliente.nombre,
                                                             cliente.telefono);
    co_await tareas_plano::sinAviso(c.get<PedidosProvider>().refresh(), u"[MesasProvider] No se refrescaron los pedidos: "_s);
}

QCoro::Task<> cancelarVenta(AppContainer& c, QString idVenta) {
    const std::optional<QString> negocio = c.get<ProfileProvider>().idNegocioActivo();
    // Without an active business the coroutine ends normally with nothing cancelled and no
    // refresh, so a normal return does not prove a cancellation.
    if (!negocio) co_return;
    co_await c.get<VentasRepository>().cancelarPedido(*negocio, idVenta, u"Liberación de mesa"_s);
    co_await tareas_plano::sinAviso(c.get<PedidosProvider>().refresh(), u"[MesasProvider] No se refrescaron los pedidos: "_s);
}

}  // namespace mesa_pedidos
