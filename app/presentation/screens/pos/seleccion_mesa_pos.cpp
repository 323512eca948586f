/*
 * Opens the table plan, waits for the value it closes with and applies that value to the cart or
 * to a charge. abrirPlano needs a loaded business and passes the result to aplicar, which tests
 * its kinds in turn and acts on the first that fits. Both are coroutines: the host can be
 * destroyed during a wait, so a QPointer watches it, and the container, held by reference, must
 * outlive them.
 */
#include "presentation/screens/pos/seleccion_mesa_pos.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/cobro/cobro_state.h"
#include "presentation/screens/caja/validar_caja_para_cobro.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/cobro/cobro_screen.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/screens/mesas/mesa_selection.h"
#include "presentation/screens/pos/lineas_pedido_abierto.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"

QCoro::Task<> SeleccionMesaPos::abrirPlano(QWidget* host, AppContainer& container) {
    const auto& p = container.get<ProfileProvider>().profile();
    if (!p || !p->idNegocio || p->idNegocio->isEmpty()) {
        FloatingMessages::error(QStringLiteral("Error: Negocio no cargado"), FloatingMessages::kLongMs);
        co_return;
    }
    QPointer<QWidget> self(host);
    QWidget* plano = ShellRoutes::create(QStringLiteral("SelectorMesasScreen"));
    const QVariant seleccion = co_await Navigator::navigatorKey()->pushForResult(plano);
    // The plan stays open as long as the user likes, and the host may be gone by the time it
    // closes.
    if (!self) co_return;
    co_await aplicar(host, container, seleccion);
}

// The selection is taken by value so that it lives in the coroutine's frame across the waits.
QCoro::Task<> SeleccionMesaPos::aplicar(QWidget* host, AppContainer& container_, QVariant seleccion) {
    CartProvider& cart = container_.get<CartProvider>();
    if (mesaSelectionEsClear(seleccion)) {
        cart.setMesa(std::nullopt);
        co_return;
    }
    if (mesaSelectionEsCobrar(seleccion)) {
        const Mesa mesa = *mesaDeCobrar(seleccion);
        std::optional<Venta> venta = ventaDeAction(seleccion);
        QPointer<QWidget> self(host);
        // Without an order there is nothing to charge directly: the cart is bound to the table and
        // the user charges from there.
        if (!venta) {
            cart.setMesa(mesa.nombre, mesa.id);
            if (self)
                FloatingMessages::info(QStringLiteral("Mesa lista para cobrar — abre el carrito y presiona Cobrar"),
                                       FloatingMessages::kLongMs);
            co_return;
        }
        // The table's order is charged into an open register, as every charge is.
        if (!co_await validarCajaParaCobro(container_, host) || !self) co_return;
        AperturaCobro apertura;
        apertura.venta = std::move(venta);
        // A phone charges on the full-screen page, a wide window in the dialog.
        const QWidget* ventana = host->window();
        // The window's width decides, not the host's, as the host may fill only part of it.
        if (!Breakpoints::isWide(ventana ? ventana->width() : host->width())) {
            co_await Navigator::navigatorKey()->pushForResult(new CobroScreen(container_, std::move(apertura)));
            co_return;
        }
        co_await CobroDialog::show(host, container_, std::move(apertura));
        co_return;
    }
    if (mesaSelectionEsAgregarMas(seleccion)) {
        const Mesa mesa = *mesaDeCobrar(seleccion);
        const std::optional<Venta> venta = ventaDeAction(seleccion);
        const std::optional<QList<DetalleVentaDraft>> items = itemsDeAction(seleccion);
        // If the order or its items are missing, the cart is only bound to the table and no lines
        // are loaded.
        if (!venta || !items) {
            cart.setMesa(mesa.nombre, mesa.id);
            co_return;
        }
        CartProvider::CargaVenta carga =
            LineasPedidoAbierto::carga(*venta, container_.get<CatalogoProvider>().productos(), *items);
        // Set after the lines are built and before the load, so the ticket is bound to the table
        // chosen on the plan.
        carga.modality = OrderModality::local;
        carga.mesa = mesa.nombre;
        carga.mesaId = mesa.id;
        cart.cargarDesdeVenta(carga);
        FloatingMessages::info(QStringLiteral("Pedido cargado. Agrega los nuevos productos."), FloatingMessages::kLongMs);
        co_return;
    }
    // A selection that holds no free table leaves the cart as it was.
    if (const std::optional<Mesa> libre = mesaLibreDe(seleccion)) cart.setMesa(libre->nombre, libre->id);
}
