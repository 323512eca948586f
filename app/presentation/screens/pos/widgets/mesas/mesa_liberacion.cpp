/*
 * Runs the dialogs and provider calls that take an order off a table or free a table without one.
 * Each flow asks first, then changes the data through PedidosProvider or MesasProvider, and only
 * after that closes the occupied-table sheet. The sheet can disappear during a wait, so the flows
 * hold it in a QPointer and test it before closing it. Releases and moves close it with the shared
 * CLEAR value, while an unassignment closes it without a result. A failed change of the order or
 * table leaves the sheet open.
 */
#include "presentation/screens/pos/widgets/mesas/mesa_liberacion.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include "core/di/app_container.h"
#include "core/utils/formato.h"
#include "core/theme/app_palette.h"
#include "domain/entities/registro_actividad.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/caja_devolucion_adapter.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"
#include "presentation/screens/pos/widgets/mesas/mesa_ocupada_modal_sheet.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pos/widgets/mesas/sin_mesas_libres.h"
#include "presentation/utils/devolucion_caja.h"
#include "presentation/widgets/pos/identificar_cliente/modal_identificar_cliente.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace mesa_liberacion {

namespace {

// The result that mostrarResumenMesaOcupada passes on to the floor-plan page once the sheet has
// closed.
const QString kClear = QStringLiteral("CLEAR");

void log(const QString& linea) { qWarning().noquote() << linea; }

struct Actor {
    std::optional<QString> id;
    QString nombre;
    std::optional<UserRole> rol;
    bool admin = false;
};

// The active employee comes before the profile for id, name and role. The name also skips empty
// values, so an employee without a name falls to the profile's and at last to "Cajero"; id and
// role stay unset when neither source exists.
Actor actorDe(AppContainer& c) {
    const auto& empleado = c.get<ActiveEmpleadoProvider>().empleadoActivo();
    const auto& perfil = c.get<ProfileProvider>().profile();
    Actor a;
    if (empleado) a.id = empleado->id;
    else if (perfil) a.id = perfil->id;
    if (empleado && !empleado->nombre.isEmpty()) a.nombre = empleado->nombre;
    else if (perfil && !perfil->nombre.isEmpty()) a.nombre = perfil->nombre;
    else a.nombre = u"Cajero"_s;
    if (empleado) a.rol = empleado->rol;
    else if (perfil) a.rol = perfil->rol;
    a.admin = a.rol && a.rol->esAdministrador();
    return a;
}

// The row order is a contract with mostrarOpcionesLiberarMesa, which decides by index: cancel,
// force, transfer with an order, and force alone without one. A new row must be added in both
// places.
HojaOpcionesMesa hojaMotivos(const Mesa& mesa, bool conPedido) {
    HojaOpcionesMesa hoja{.titulo = u"Liberar "_s + mesa.nombre,
                          .texto = u"Selecciona el motivo o acción para liberar la mesa:"_s,
                          .botonCerrar = true};
    if (conPedido)
        hoja.opciones.append({.titulo = u"Pedido Cancelado"_s, .subtitulo = u"Cancela el pedido y libera la mesa."_s,
                              .color = AppPalette::kRed500});
    hoja.opciones.append({.titulo = u"El cliente se fue (Fuga / Forzar Libre)"_s,
                          .subtitulo = u"Libera la mesa manualmente sin alterar el pedido."_s,
                          .color = AppPalette::kAmber700});
    if (conPedido)
        hoja.opciones.append({.titulo = u"Cambio de Mesa / Transferir"_s,
                              .subtitulo = u"Transfiere todo el pedido activo a otra mesa libre."_s});
    return hoja;
}

// Works on the copy of the sale taken before the cancellation, so monto is the total as it stood
// then; what had been paid goes apart into the JSON details.
RegistroActividad registroCancelacion(const Mesa& mesa, const Venta& venta, const Actor& actor, const QString& negocio,
                                      bool pagada, double montoPagado) {
    RegistroActividad r;
    r.idNegocio = negocio;
    r.tipoEvento = u"cancelacion_pedido"_s;
    r.titulo = u"Cancelación Pedido #"_s + venta.folio + u" ("_s + mesa.nombre + u")"_s;
    r.descripcion = u"Liberación de mesa con cancelación de pedido"_s;
    r.monto = venta.total;
    r.detallesJson = QJsonObject{{u"id_mesa"_s, mesa.id},
                                 {u"nombre_mesa"_s, mesa.nombre},
                                 {u"era_pagada"_s, pagada},
                                 {u"monto_pagado"_s, montoPagado}};
    r.idUsuarioSolicitante = actor.id;
    r.nombreSolicitante = actor.nombre;
    if (actor.rol) r.rolSolicitante = actor.rol->name();
    r.metodoAutorizacion = actor.admin ? u"admin_directo"_s : u"sistema"_s;
    r.folio = venta.folio;
    r.idVenta = venta.idVenta;
    r.idCorte = venta.idCorte;
    // An administrator is written both as requester and as authoriser; for anyone else the
    // authoriser fields are left untouched.
    if (actor.admin) {
        r.idAdminAutorizador = actor.id;
        r.nombreAdminAutorizador = actor.nombre;
    }
    return r;
}

// Asks, cancels, records the activity, books the refund and closes, in that order. The
// cancellation comes first since the rest must not happen for an order that is still alive; a
// failure there ends the flow. The sheet may be gone by the end, and the record and refund are
// still attempted because they do not depend on it.
QCoro::Task<> cancelarConReembolso(QPointer<MesaOcupadaModalSheet> hoja, AppContainer& c, Mesa mesa, Venta venta) {
    const bool pagada = venta.estadoVenta == EstadoVenta::pagada;
    const double monto = venta.montoPagado;
    // Both parts are needed: a paid sale with montoPagado 0 has nothing to give back and gets the
    // plain question and no cash entry.
    const bool reembolsa = pagada && monto > 0;
    const bool si = co_await DialogoConfirmacionMesa::preguntar(
        hoja, u"¿Cancelar Pedido?"_s,
        reembolsa ? u"Esta venta ya está pagada. Al cancelar deberás reembolsar "_s + Formato::dinero(monto) +
                        u" en efectivo al cliente y se registrará en el corte de caja."_s
                  : u"Esta acción cancelará permanentemente el pedido en el sistema."_s,
        u"Volver"_s, reembolsa ? u"Sí, cancelar y reembolsar"_s : u"Sí, Cancelar"_s, DialogoConfirmacionMesa::Tono::peligro);
    if (!si) co_return;
    const Actor actor = actorDe(c);
    try {
        co_await c.get<PedidosProvider>().cancelarVenta(venta.idVenta);
    } catch (const std::exception& e) {
        log(u"[MesaOcupadaModal] No se canceló el pedido: "_s + errorText(e));
        co_return;
    }
    const auto& perfil = c.get<ProfileProvider>().profile();
    // The record needs a business id; without one it is skipped and the refund goes on.
    if (perfil && perfil->idNegocio && !perfil->idNegocio->isEmpty()) {
        try {
            co_await c.get<RegistroActividadProvider>().registrarEvento(
                registroCancelacion(mesa, venta, actor, *perfil->idNegocio, pagada, monto));
        } catch (const std::exception& e) {
            // A failed record is only logged, so it does not hold back the refund below.
            log(u"[MesaOcupadaModal] Error al asentar registro_actividad: "_s + errorText(e));
        }
    }
    if (reembolsa) {
        AvisoDevolucion aviso = [](const QString& texto, int ms) { FloatingMessages::warning(texto, ms); };
        co_await registrarDevolucionEnCaja(cajaDevolucionDe(c.get<CortesCajaProvider>()), aviso, venta, monto);
    }
    if (hoja) hoja->cerrarYDevolver(kClear);
}

// With an order the table is freed by moving the sale to no table, which leaves the sale itself
// uncancelled; without one there is only the table to release.
QCoro::Task<> forzarLiberacion(QPointer<MesaOcupadaModalSheet> hoja, AppContainer& c, Mesa mesa,
                               std::optional<Venta> venta) {
    const bool si = co_await DialogoConfirmacionMesa::preguntar(
        hoja, u"¿Forzar liberación?"_s,
        u"La mesa volverá a estar libre. La venta activa asociada no se cancelará, pero se desvinculará de la mesa."_s,
        u"Cancelar"_s, u"Liberar"_s, DialogoConfirmacionMesa::Tono::aviso);
    if (!si) co_return;
    try {
        if (venta) co_await c.get<PedidosProvider>().transferirVentaMesa(venta->idVenta, std::nullopt);
        else co_await c.get<MesasProvider>().liberarMesa(mesa.id);
    } catch (const std::exception& e) {
        log(u"[MesaOcupadaModal] No se liberó la mesa: "_s + errorText(e));
        co_return;
    }
    if (hoja) hoja->cerrarYDevolver(kClear);
}

// An unset value becomes an empty string, so callers need only isEmpty.
QString recortado(const std::optional<QString>& v) { return v ? v->trimmed() : QString(); }

}  // namespace

// Keeps the order of mesas, since the transfer sheet uses a row's index to pick from this list.
QList<Mesa> candidatasTransferencia(const QList<Mesa>& mesas, const QString& idMesaActual) {
    QList<Mesa> out;
    for (const Mesa& m : mesas)
        if (m.activa && m.estatus == MesaEstatus::libre && m.id != idMesaActual) out.append(m);
    return out;
}

QCoro::Task<> mostrarOpcionesLiberarMesa(MesaOcupadaModalSheet* hojaMesa, AppContainer& c, Mesa mesa,
                                         std::optional<Venta> venta) {
    QPointer<MesaOcupadaModalSheet> hoja(hojaMesa);
    const std::optional<int> elegido = co_await hojaMotivos(mesa, venta.has_value()).mostrar(hojaMesa);
    if (!hoja || !elegido) co_return;
    const int i = venta ? *elegido : *elegido + 1;  // without an order only the forced release is offered
    // Both dereferences of venta hold: without an order the sheet has one row, so 0 becomes 1 and
    // neither this branch nor the transfer is reached.
    if (i == 0) co_await cancelarConReembolso(hoja, c, mesa, *venta);
    else if (i == 1) co_await forzarLiberacion(hoja, c, mesa, venta);
    else if (hoja) co_await mostrarDialogoTransferirPedido(hoja, c, mesa, *venta);
}

// Lists the free tables and moves the order to the chosen one. candidatas is a copy made before
// the wait, so the row index still points to the table shown even if the provider's state changes
// meanwhile.
QCoro::Task<> mostrarDialogoTransferirPedido(MesaOcupadaModalSheet* hojaMesa, AppContainer& c, Mesa mesa, Venta venta) {
    QPointer<MesaOcupadaModalSheet> hoja(hojaMesa);
    const MesasState& estado = c.get<MesasProvider>().state();
    const QList<Mesa> candidatas = candidatasTransferencia(estado.mesas, mesa.id);
    if (candidatas.isEmpty()) {
        co_await sin_mesas_libres::avisar(hojaMesa, u"No hay mesas disponibles libres para transferir el pedido."_s);
        co_return;
    }
    HojaOpcionesMesa lista{.titulo = u"Transferir a..."_s,
                           .texto = u"Selecciona la mesa libre para transferir el pedido de la "_s + mesa.nombre + u":"_s,
                           .botonCerrar = true};
    for (const Mesa& m : candidatas)
        lista.opciones.append({.titulo = m.nombre, .subtitulo = estado.nombreArea(m.idArea), .flecha = true});
    const std::optional<int> elegido = co_await lista.mostrar(hojaMesa);
    if (!hoja || !elegido) co_return;
    const Mesa destino = candidatas.at(*elegido);
    try {
        co_await c.get<PedidosProvider>().transferirVentaMesa(venta.idVenta, destino.id);
    } catch (const std::exception& e) {
        if (hoja) FloatingMessages::error(u"Error al transferir mesa: "_s + errorText(e));
        co_return;
    }
    if (!hoja) co_return;
    FloatingMessages::success(u"Pedido transferido a "_s + destino.nombre + u" exitosamente."_s);
    hoja->cerrarYDevolver(kClear);
}

// Detaches an order that goes on without a table, so it needs a name or phone to be known by. What
// the sale holds is used after a confirmation; when both are blank the customer is asked for.
// Dismissing either dialog changes nothing.
QCoro::Task<> desasignarPedidoDeMesa(MesaOcupadaModalSheet* hojaMesa, AppContainer& c, Mesa mesa, Venta venta) {
    QPointer<MesaOcupadaModalSheet> hoja(hojaMesa);
    // A set nombreClienteMostrador is taken before the recipient's name, and the phone follows the
    // same pattern.
    const QString nombre =
        venta.nombreClienteMostrador ? recortado(venta.nombreClienteMostrador) : recortado(venta.nombreDestinatario);
    const QString telefono =
        venta.telefonoCliente ? recortado(venta.telefonoCliente) : recortado(venta.telefonoDestinatario);
    struct {
        std::optional<QString> id, nombre, telefono;
    } cliente;
    if (!nombre.isEmpty() || !telefono.isEmpty()) {
        // The name stands for the order when there is one; with only a phone, the question quotes
        // the phone.
        const QString etiqueta = !nombre.isEmpty() ? nombre : telefono;
        const bool si = co_await DialogoConfirmacionMesa::preguntar(
            hojaMesa, u"¿Desasignar mesa?"_s,
            u"El pedido continuará activo en el Centro de Pedidos a nombre de \""_s + etiqueta + u"\" y la mesa \""_s +
                mesa.nombre + u"\" quedará disponible."_s,
            u"Cancelar"_s, u"Desasignar"_s);
        if (!hoja || !si) co_return;
        cliente = {venta.idCliente, nombre, telefono};
    } else {
        ModalIdentificarCliente::Opciones opciones;
        opciones.actualizarCartProvider = false;
        opciones.titulo = u"Identificar Pedido ("_s + mesa.nombre + u")"_s;
        opciones.subtitulo =
            u"Para desasignar la mesa y mantener el pedido activo en el Centro de Pedidos, identifica al cliente:"_s;
        opciones.textoBotonConfirmar = u"Confirmar y Desasignar"_s;
        const std::optional<ClienteIdentificadoResult> r = co_await ModalIdentificarCliente::show(hojaMesa, c, opciones);
        if (!hoja || !r) co_return;
        cliente = {r->idCliente, r->nombre, r->telefono};
    }
    try {
        // The sale leaves the table, taking the customer along, before the table is released. If
        // the first call throws, the second is not reached; either failure is logged and the sheet
        // stays open.
        co_await c.get<PedidosProvider>().transferirVentaMesa(venta.idVenta, std::nullopt, cliente.id, cliente.nombre,
                                                                cliente.telefono);
        co_await c.get<MesasProvider>().liberarMesa(mesa.id);
    } catch (const std::exception& e) {
        log(u"[MesaOcupadaModal] No se desasignó la mesa: "_s + errorText(e));
        co_return;
    }
    if (!hoja) co_return;
    // cerrar instead of cerrarYDevolver: no result is set, so the floor-plan page stays open.
    hoja->cerrar();
    FloatingMessages::success(u"Mesa \""_s + mesa.nombre + u"\" desasignada. Pedido disponible en Centro de Pedidos."_s);
}

}  // namespace mesa_liberacion
