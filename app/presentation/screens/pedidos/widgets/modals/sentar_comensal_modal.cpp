/*
 * Leads from a reservation to a seated guest with a ticket ready to fill. The first step settles
 * the table, by confirming the assigned one or by offering the free ones, and the second prepares
 * the cart, writes the seated state and returns to the first page. Tables are read once at the
 * start, so the names and the choice rest on that snapshot. The calling widget is checked after
 * waits because it may close meanwhile.
 */
#include "presentation/screens/pedidos/widgets/modals/sentar_comensal_modal.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/di/app_container.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/reservaciones/reservaciones_provider.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"
#include "presentation/screens/pos/widgets/mesas/sin_mesas_libres.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace sentar_comensal {

// Keeps the order of the input and returns an empty list when no table qualifies.
QList<Mesa> mesasLibres(const QList<Mesa>& mesas) {
    QList<Mesa> out;
    for (const Mesa& m : mesas)
        if (m.activa && m.estatus == MesaEstatus::libre) out.append(m);
    return out;
}

QCoro::Task<> mostrarSentarComensalModal(QWidget* context, AppContainer& c, Reservacion reservacion) {
    QPointer<QWidget> ctx(context);
    const MesasState estado = c.get<MesasProvider>().state();
    // A missing id, an empty id and an id of no known table all fall through to the list below.
    if (reservacion.idMesa && !reservacion.idMesa->isEmpty())
        if (const std::optional<Mesa> asignada = estado.mesa(*reservacion.idMesa)) {
            const bool si = co_await DialogoConfirmacionMesa::preguntar(
                context, u"Sentar Comensal"_s,
                u"¿Deseas sentar al cliente en la mesa asignada \""_s + asignada->nombre + u"\"?"_s, u"Cancelar"_s,
                u"Sí, sentar"_s);
            // Answering no ends the action here; it does not go on to the list of free tables.
            if (ctx && si) co_await sentarComensalEnMesa(context, c, reservacion, *asignada);
            co_return;
        }
    const QList<Mesa> libres = mesasLibres(estado.mesas);
    if (libres.isEmpty()) {
        co_await sin_mesas_libres::avisar(
            context, u"No hay mesas disponibles libres para sentar al comensal. Por favor, libera una mesa primero."_s);
        co_return;
    }
    HojaOpcionesMesa hoja{.titulo = u"Seleccionar Mesa"_s,
                          .texto = u"Selecciona la mesa donde se sentará el cliente para iniciar el pedido."_s,
                          .botonCerrar = true,
                          .anchoMaximo = 560};
    // One option per free table, in the same order, so the chosen index can be used directly on
    // libres.
    for (const Mesa& m : libres) hoja.opciones.append({.titulo = m.nombre, .subtitulo = estado.nombreArea(m.idArea), .flecha = true});
    const std::optional<int> elegida = co_await hoja.mostrar(context);
    if (!ctx || !elegida) co_return;
    co_await sentarComensalEnMesa(context, c, reservacion, libres.at(*elegida));
}

// Reservation and table come by value, so they last through the write whatever happens to the
// caller's copies.
QCoro::Task<> sentarComensalEnMesa(QWidget* context, AppContainer& c, Reservacion reservacion, Mesa mesa) {
    QPointer<QWidget> ctx(context);
    CartProvider& cart = c.get<CartProvider>();
    // Clearing must come first: after the setters it would wipe the modality, table and customer
    // they put in.
    cart.clear();
    cart.setModality(OrderModality::local);
    cart.setMesa(mesa.nombre, mesa.id);
    cart.setClienteYDireccion(reservacion.idCliente, reservacion.nombreCliente, reservacion.telefonoCliente,
                              std::nullopt, std::nullopt);
    try {
        // State and table go in one call, so a guest who chose a free table is recorded at that
        // one and not at the table once assigned.
        co_await c.get<ReservacionesProvider>().actualizarEstatus(reservacion.id, EstatusReservacion::sentada, mesa.id);
    } catch (const std::exception& e) {
        if (ctx) FloatingMessages::error(u"Error al sentar comensal: "_s + errorText(e));
        co_return;
    }
    // With the calling widget gone the seating still stands, but there is no notice and the
    // navigation is left alone.
    if (!ctx) co_return;
    FloatingMessages::success(u"Comensal sentado en "_s + mesa.nombre + u". Carrito enlazado."_s);
    Navigator::navigatorKey()->popToFirst();
}

}  // namespace sentar_comensal
