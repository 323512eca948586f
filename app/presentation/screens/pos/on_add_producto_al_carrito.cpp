/*
 * Takes a tapped product through the dialogs it needs and then adds it to the cart. A car-wash
 * product first needs a vehicle in the cart; after that, products sold by "pza" go to the
 * configurator and all others to the bulk quantity dialog. Cancelling a dialog ends the flow with
 * no line added. The dialogs come in as functions, so the flow can run with others than the
 * application's own.
 */
#include "presentation/screens/pos/on_add_producto_al_carrito.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cmath>

#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/pos/modal_granel.h"
#include "presentation/screens/pos/mostrar_modificadores_bottom_sheet.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pos/identificar_cliente/modal_identificar_cliente.h"

namespace {

QCoro::Task<std::optional<ConfiguracionPedido>> configuradorDisponible(QWidget* context, Producto producto,
                                                                       QList<OpcionPersonalizacion> preseleccionadas) {
    ModificadoresOpciones opciones;
    opciones.opcionesPreseleccionadas = std::move(preseleccionadas);
    co_return co_await mostrarModificadoresBottomSheet(context, carritoDeLaApp(), std::move(producto),
                                                       std::move(opciones));
}

QCoro::Task<std::optional<double>> granelDisponible(QWidget* context, Producto producto) {
    co_return co_await ModalGranel::show(context, std::move(producto));
}

// The car-wash gate: the identification dialog with its vehicle section.
QCoro::Task<> identificacionDisponible(QWidget* context) {
    AppContainer* c = ShellRoutes::container();
    // Without a container no dialog opens, the cart still has no vehicle, and the caller goes on
    // to its warning.
    if (!c) co_return;
    ModalIdentificarCliente::Opciones o;
    o.forzarAutolavado = true;
    co_await ModalIdentificarCliente::show(context, *c, o);
}

}  // namespace

AddProductoDialogos AddProductoDialogos::disponibles() {
    AddProductoDialogos d;
    d.configurador = configuradorDisponible;
    d.granel = granelDisponible;
    d.identificarCliente = identificacionDisponible;
    return d;
}

// True when no variant and no group is active, so also for a product with neither. An active group
// counts even if it has no options.
bool AddProductoDialogos::sinNadaQueElegir(const Producto& producto) {
    for (const ProductoVariante& v : producto.variantes)
        if (v.activo) return false;
    for (const GrupoPersonalizacion& g : producto.gruposPersonalizacion)
        if (g.activo) return false;
    return true;
}

// The tolerance absorbs floating-point noise: 50.0005 against 50 gives none, 45 against 50 gives
// 45.
std::optional<double> precioAjustado(double precioFinal, double precioBase) {
    if (std::abs(precioFinal - precioBase) > 0.001) return precioFinal;
    return std::nullopt;
}

QCoro::Task<> onAddProductoAlCarrito(QWidget* context, CartProvider& cart, PreciosProgramadosProvider& precios,
                                     Producto producto, QList<OpcionPersonalizacion> opcionesPreseleccionadas,
                                     AddProductoDialogos dialogos) {
    // The widget can be destroyed during a wait, so it is tracked here. `cart` and `precios` are
    // plain references and must outlive the whole coroutine.
    QPointer<QWidget> mounted(context);
    if (producto.esAutolavado() && !cart.state().vehiculo) {
        if (dialogos.identificarCliente) co_await dialogos.identificarCliente(context);
        // The dialog returns nothing, so the cart is read again to learn whether a vehicle was
        // identified.
        if (!cart.state().vehiculo) {
            if (mounted) FloatingMessages::warning(kMensajeAutolavadoSinVehiculo, FloatingMessages::kShortMs);
            co_return;
        }
    }
    // The next dialogs take the raw `context`, which would dangle if the widget had gone. A null
    // context stops here too.
    if (!mounted) co_return;

    if (producto.unidadMedida == QLatin1String("pza")) {
        if (!dialogos.configurador) co_return;
        const std::optional<ConfiguracionPedido> config =
            co_await dialogos.configurador(context, producto, opcionesPreseleccionadas);
        if (!config) co_return;
        const double final = precios.calcularPrecioFinal(config->producto, config->variante);
        // The base must be that of the chosen variant. With a product at 50 and a variant at 80, a
        // final price of 80 is no adjustment; measured against 50 it would wrongly count as one.
        const double base = config->variante ? config->variante->precio : config->producto.precioBase;
        cart.addConfiguracion(config->producto, config->opciones, config->cantidad, config->variante, config->nota,
                              std::nullopt, precioAjustado(final, base));
        co_return;
    }

    if (!dialogos.granel) co_return;
    const std::optional<double> cantidad = co_await dialogos.granel(context, producto);
    if (!cantidad) co_return;
    const double final = precios.calcularPrecioFinal(producto, std::nullopt);
    // A bulk line is always one unit with the entered amount passed apart, where the "pza" route
    // passes none.
    cart.addConfiguracion(producto, {}, 1, std::nullopt, std::nullopt, *cantidad,
                          precioAjustado(final, producto.precioBase));
}
