/*
 * Builds the configurator's input, picks the dialog or the sheet by the available width, waits for
 * it to close and hands back its result. The view is created here without a parent and passed to
 * presentAdaptive, after which it is reached only through a guarded pointer.
 */
#include "presentation/screens/pos/mostrar_modificadores_bottom_sheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "core/di/app_container.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/screens/pos/modificadores_dialog_desktop.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/pos/modificadores_sheet.h"
#include "presentation/screens/shell/shell_routes.h"

namespace {

// Prefers the navigator's view, then the window holding `context`; 1280 × 800 serves when there is
// neither.
QSize tamanoVentana(const QWidget* context) {
    Navigator* nav = Navigator::navigatorKey();
    if (nav->exists()) return nav->view()->size();
    if (context) return context->window()->size();
    return {1280, 800};
}

}  // namespace

QCoro::Task<std::optional<ConfiguracionPedido>> mostrarModificadoresBottomSheet(QWidget* context, CartProvider* cart,
                                                                                Producto producto,
                                                                                ModificadoresOpciones opciones) {
    ConfiguradorState::Entrada entrada;
    entrada.producto = std::move(producto);
    entrada.inicial = std::move(opciones.inicial);
    entrada.unidadesLinea = opciones.unidadesLinea;
    entrada.opcionesPreseleccionadas = std::move(opciones.opcionesPreseleccionadas);

    AdaptiveOptions presentacion;
    ModificadoresView* vista = nullptr;
    if (Breakpoints::isWide(adaptiveWidth(context))) {
        const QSize ventana = tamanoVentana(context);
        vista = new ModificadoresDialogDesktop(std::move(entrada), cart, ventana);
        presentacion.dialogMaxWidth = 1040;
    } else {
        vista = new ModificadoresSheet(std::move(entrada), cart);
        // Opens at 88 % of the height whatever its content; the handle drags it between 50 % and 95 %.
        presentacion.sheetHeightFactor = 0.88;
        // With 800 pixels of height, it opens at 704 and drags between 400 and 760.
        presentacion.sheetMinFactor = 0.5;
        presentacion.sheetMaxFactor = 0.95;
    }
    // The view may be destroyed while this coroutine is suspended; the pointer then turns null and
    // the answer is none, as for a cancel.
    QPointer<ModificadoresView> guard(vista);
    co_await presentAdaptive(context, vista, presentacion);
    // The view is deleted later, not yet: read its result now.
    if (!guard) co_return std::nullopt;
    // Returns a copy, which stays valid after the view is deleted.
    co_return guard->resultado();
}

// The container keeps ownership; callers must not delete the cart.
CartProvider* carritoDeLaApp() {
    AppContainer* c = ShellRoutes::container();
    return c ? &c->get<CartProvider>() : nullptr;
}
