/*
 * Opens the occupied-table sheet for a table and acts on how it ended. The table's order is looked
 * up among the provider's sales and handed to the sheet, which is then shown until it closes. A
 * stored result closes the floor-plan page with it; otherwise a requested order detail is pushed
 * as a new screen.
 */
#include "presentation/screens/pos/widgets/mesas/mesa_ocupada_modal.h"

#include <QtCore/QPointer>

#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pos/selector_mesas_page.h"
#include "presentation/screens/pos/widgets/mesas/mesa_ocupada_modal_sheet.h"
#include "presentation/screens/pos/widgets/mesas/ocupacion_mesa.h"
#include "presentation/screens/pedidos/pedido_detalle_screen.h"

using namespace Qt::StringLiterals;

QCoro::Task<> MesaOcupadaModal::mostrarResumenMesaOcupada(SelectorMesasPage* pagina, AppContainer& container,
                                                          Mesa mesa) {
    QPointer<SelectorMesasPage> page(pagina);
    const std::optional<Venta> pedido = ocupacion_mesa::pedidoDeMesa(container.get<PedidosProvider>().ventas(), mesa.id);
    auto* hoja = new MesaOcupadaModalSheet(container, mesa, pedido);
    QPointer<MesaOcupadaModalSheet> viva(hoja);
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = 520;
    opciones.sheetHeightFactor = 0.6;
    opciones.sheetMinFactor = 0.35;
    opciones.sheetMaxFactor = 0.92;
    co_await presentAdaptive(pagina, hoja, opciones);
    // Page and sheet may both be destroyed during the wait, so each is reached through its
    // QPointer.
    if (!viva) co_return;
    const std::optional<QVariant> resultado = viva->resultadoPagina();
    const std::optional<QString> detalle = viva->detallePedido();
    if (!page) co_return;
    // A result wins over a detail request and ends the method here.
    if (resultado) {
        page->cerrarCon(*resultado);
        co_return;
    }
    if (detalle) Navigator::navigatorKey()->push(new PedidoDetalleScreen(container, *detalle));
}
