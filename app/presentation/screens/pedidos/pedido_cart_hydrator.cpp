/*
 * Turns a saved order and its line drafts into one cart load and hands it to the point-of-sale
 * cart. The card's entry reads the order first and then runs the same path that can be called
 * directly with lines already loaded. Role and lines are checked before the cart is replaced, so a
 * refusal leaves the current cart as it was.
 */
#include "presentation/screens/pedidos/pedido_cart_hydrator.h"

#include "core/di/app_container.h"
#include "domain/errors/error_text.h"
#include "domain/entities/venta_para_editar.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/pos/lineas_pedido_abierto.h"
#include "presentation/utils/acting_role.h"
#include "core/platform/haptics.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

bool PedidoCartHydrator::hidratarParaEditar(AppContainer& c, const QMap<QString, DetalleVentaDraft>& drafts,
                                            const Venta& venta) {
    Haptics::medium();
    const std::optional<UserRole> rol = ActingRole::of(c.get<ActiveEmpleadoProvider>(), c.get<ProfileProvider>());
    if (!(ActingRole::esAdministrador(rol) || (rol && *rol == UserRole::cajero))) {
        FloatingMessages::error(u"No tienes permisos para editar pedidos."_s);
        return false;
    }
    // The lines in the order's own order (the map is keyed by line id), any other after them.
    QList<DetalleVentaDraft> lineas;
    // A working copy: take() removes each draft as it is placed, so none is added twice. With
    // order lines A, B and drafts A, B, C the result is A, B, C; an order line without a draft is
    // skipped.
    QMap<QString, DetalleVentaDraft> resto = drafts;
    for (const DetalleVenta& d : venta.detalles)
        if (resto.contains(d.idDetalle)) lineas << resto.take(d.idDetalle);
    lineas << resto.values();
    const CartProvider::CargaVenta carga =
        LineasPedidoAbierto::carga(venta, c.get<CatalogoProvider>().productos(), lineas);
    if (carga.items.isEmpty()) {
        FloatingMessages::error(u"No se pudo cargar el pedido (sin productos)."_s);
        return false;
    }
    c.get<CartProvider>().cargarDesdeVenta(carga);
    FloatingMessages::success(u"Pedido #"_s + venta.folio + u" cargado en Punto de Venta"_s, FloatingMessages::kShortMs);
    // Comes last, since it drops the screens above the first one.
    if (Navigator* nav = Navigator::navigatorKey()) nav->popToFirst();
    return true;
}

QCoro::Task<bool> PedidoCartHydrator::editarDesdeTarjeta(AppContainer& c, Venta venta) {
    std::optional<VentaParaEditar> datos;
    try {
        const QString id = venta.idVenta;
        datos = co_await c.get<VentasRepository>().getVentaParaEditar(id);
    } catch (const std::exception& e) {
        FloatingMessages::error(u"Error al cargar pedido para editar: "_s + errorText(e));
        co_return false;
    }
    // The header is the card's order; the lines are the ones just read.
    if (datos) venta.detalles = datos->venta.detalles;
    // When the read finds nothing, the card's own lines stay and the drafts are empty; the shared
    // path then decides whether there is anything to load.
    co_return hidratarParaEditar(c, datos ? datos->drafts : QMap<QString, DetalleVentaDraft>{}, venta);
}
