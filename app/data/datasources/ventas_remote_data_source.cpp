/*
 * Reads and writes a business's sales through one back-end client: filtered table queries for
 * lists, server functions for the writes that touch money, and models that turn JSON rows into
 * entities. Creating, editing, changing the tip and sending one sale to credit first write and
 * then read the sale back through `fetchVenta`, so the caller gets the stored state. Server
 * refusals are recognised by their message text, and several writes turn them into domain
 * exceptions. Secondary work, such as redeeming loyalty points, is logged when it fails so that
 * the main write still stands. Day windows and opening hours use a fixed UTC−6 clock, while agenda
 * dates use the device's zone.
 */
#include "data/datasources/ventas_remote_data_source.h"

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimeZone>

#include <algorithm>

#include "backendkit/backend_client.h"
#include "backendkit/backend_request_error.h"
#include "backendkit/row_stream.h"
#include "core/utils/clock.h"
#include "core/utils/instante_iso.h"
#include "data/datasources/venta_creada_sin_lectura.h"
#include "data/datasources/remote/row_stream_source.h"
#include "data/models/detalle_venta_model.h"
#include "data/models/estadistica_tiempo_lavado_model.h"
#include "data/models/json_text.h"
#include "data/models/movimiento_caja_model.h"
#include "data/models/row_reader.h"
#include "data/models/venta_model.h"
#include "domain/errors/format_exception.h"
#include "domain/errors/pedido_ya_atendido_exception.h"
#include "domain/errors/state_exception.h"
#include "domain/errors/venta_no_cancelable_exception.h"
#include "domain/errors/venta_no_encontrada_exception.h"
#include "domain/errors/venta_no_entregable_exception.h"
#include "domain/errors/venta_rechazada_exception.h"
#include "domain/errors/venta_ya_cobrada_exception.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;
using backendkit::BackendRequestError;

// The column lists below are built by concatenation from this one. Strings at namespace scope in
// one source file are initialised in the order they are defined, so this must stay above the lists
// that extend it; moved below, they would be joined to a string that is still empty.
const QString VentasRemoteDataSource::kSelectVenta =
    u"*, mesas(nombre_mesa), clientes(nombre_completo, telefono), direcciones_cliente(calle_numero, colonia, "
    "referencias, latitud, longitud, link_maps, nombre_destinatario, telefono_destinatario)"_s;
// Adds the lines in the same request, which suits lists of sales. `fetchVenta` uses the shorter
// list instead and asks for the lines apart, because it wants them sorted by `orden`.
const QString VentasRemoteDataSource::kSelectVentaConLineas = kSelectVenta + u", detalles_venta(*)"_s;

namespace {

// The name after `!` picks the foreign key column to follow, so the courier is joined through
// `id_repartidor` and the operator through `id_operador`.
const QString kSelectFlotilla = VentasRemoteDataSource::kSelectVentaConLineas +
                                u", repartidor:profiles!id_repartidor(display_name, telefono), "
                                "operador:operadores_flotilla!id_operador(nombre)"_s;
// `!inner` drops agenda rows that have no sale joined to them, so `getVentasAgendadas` can build a
// sale from the nested `ventas` object of the rows it receives.
const QString kSelectCitas =
    u"*, ventas!inner(*, mesas(nombre_mesa), clientes(nombre_completo, telefono), detalles_venta(*))"_s;
const QString kSelectPendientes = u"*, mesas(nombre_mesa), clientes(nombre_completo, telefono), detalles_venta(*)"_s;
// Joins the current catalogue prices next to the stored line, which lets
// `fetchVentaConItemsExpandidos` compare what was charged with what the catalogue says now.
const QString kSelectLineasEdicion =
    u"*, productos(nombre, id_categoria, precio_base), producto_variantes(nombre_variante, precio)"_s;
// The null test is needed because in SQL a null compared with `neq` is not true: with the second
// condition alone, unpaid sales that have no payment method yet would vanish from the lists.
const QString kNoCredito = u"metodo_pago.is.null,metodo_pago.neq.credito"_s;

QString err(const std::exception& e) { return QString::fromUtf8(e.what()); }



// Blank (none or only spaces) as null, anything else trimmed.
QJsonValue trimmedOrNull(const std::optional<QString>& v) {
    if (!v || v->trimmed().isEmpty()) return QJsonValue(QJsonValue::Null);
    return v->trimmed();
}

bool blank(const std::optional<QString>& v) { return !v || v->trimmed().isEmpty(); }

// A reply that is a list is replaced by its first element, which must be a map.
QJsonObject primerMapa(const QJsonValue& reply, const QString& funcion) {
    QJsonValue v = reply;
    if (v.isNull() || v.isUndefined()) throw StateException(funcion + u" devolvió null"_s);
    // An empty list counts as null and raises the same StateException. A list whose first element
    // is null gets past this block and fails the map check below with a FormatException.
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        if (a.isEmpty()) throw StateException(funcion + u" devolvió null"_s);
        v = a.first();
    }
    if (!v.isObject()) throw FormatException(funcion + u" devolvió una respuesta que no es un mapa"_s);
    return v.toObject();
}

// Takes a JSON number or a numeric text, since amounts may arrive as either: 12.5 and "12.5" both
// give 12.5. Null, a missing key, a boolean or text that does not parse gives `porDefecto`, so
// this does not throw.
double numero(const QJsonValue& v, double porDefecto = 0) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok) return d;
    }
    return porDefecto;
}

// Pads with a zero on the left: 7 becomes "07", 12 stays "12".
QString dosDigitos(int n) { return QString::number(n).rightJustified(2, u'0'); }
QString fechaTexto(const QDate& d) {
    return QString::number(d.year()).rightJustified(4, u'0') + u'-' + dosDigitos(d.month()) + u'-' + dosDigitos(d.day());
}
// The seconds are dropped and written as zero, so 09:05:42 becomes "09:05:00". Agenda slots are
// therefore stored to the minute.
QString horaTexto(const QTime& t) { return dosDigitos(t.hour()) + u':' + dosDigitos(t.minute()) + u":00"_s; }

// Local date-time of a date text, "T" and a time text; none when it does not parse.
std::optional<QDateTime> fechaHoraLocal(const QString& fecha, const QString& hora) {
    return RowReader::parseIsoLocal(fecha + u'T' + hora);
}

QString isoLocalSinZona(const QDateTime& dt) { return InstanteIso::escribir(dt.toLocalTime()); }

QList<DetalleVenta> lineasDe(const QJsonArray& rows) {
    QList<DetalleVenta> out;
    for (const QJsonValue& r : rows) out.append(DetalleVentaModel::fromJson(r.toObject()));
    return out;
}

// Unit prices by line id, as the charge functions take them.
QJsonObject preciosJson(const QHash<QString, double>& precios) {
    QJsonObject out;
    for (auto it = precios.cbegin(); it != precios.cend(); ++it) out.insert(it.key(), it.value());
    return out;
}

// The charge function's arguments.
QJsonObject cobroArgs(const VentasRemoteDataSource::Cobro& c) {
    // Shared by `cobrarPedido` and `sincronizarVentas`, so a charge sent from the queue carries
    // the same arguments as a direct one. The expected total is what was received less the change:
    // 200 received with 35 of change gives 165. It is held at zero when the change is larger than
    // the amount received.
    QJsonObject args{
        {u"p_id_venta"_s, c.idVenta},
        {u"p_metodo_pago"_s, c.metodoPago.toDb()},
        {u"p_monto_recibido"_s, c.montoRecibido},
        {u"p_id_corte"_s, JsonText::orNull(c.idCorte)},
        {u"p_id_cupon"_s, JsonText::orNull(c.idCupon)},
        {u"p_total_esperado"_s, std::max(c.montoRecibido - c.cambio, 0.0)},
        {u"p_id_cobro"_s, JsonText::orNull(c.idCobro)},
    };
    // Prices and additional sales are left out when empty, not sent as an empty map or list, so
    // the function sees these arguments only when there is something in them.
    if (!c.precios.isEmpty()) args.insert(u"p_precios"_s, preciosJson(c.precios));
    if (!c.idsVentasAdicionales.isEmpty())
        args.insert(u"p_ids_ventas_adicionales"_s, QJsonArray::fromStringList(c.idsVentasAdicionales));
    return args;
}

}  // namespace

// The day runs from 06:00 UTC to 06:00 UTC of the next day, because 21600 seconds are the six
// hours of a UTC−6 midnight. For the 10th that is 06:00 UTC on the 10th up to 06:00 UTC on the
// 11th. Callers filter with `gte` and `lt`, so a sale made exactly at the boundary belongs to one
// day and not to two.
std::pair<QDateTime, QDateTime> VentasRemoteDataSource::ventanaDia(QDate dia) {
    const QDateTime inicio = QDateTime(dia, QTime(0, 0), Qt::UTC).addSecs(21600);
    return {inicio, inicio.addSecs(86400)};
}

// Keeps the order of the rows. The array is taken by value so that the coroutine owns its copy
// while it runs. An exception while reading one row ends the whole list; no partial list is
// returned.
QCoro::Task<QList<Venta>> VentasRemoteDataSource::leerVentas(QJsonArray rows) {
    QList<Venta> out;
    for (const QJsonValue& r : rows) out.append(VentaModel::fromJson(r.toObject()));
    co_return out;
}

// Writes -------------------------------------------------------------------

QCoro::Task<Venta> VentasRemoteDataSource::fetchVenta(QString idVenta) {
    // The sale and its lines come from two separate requests, so a change made between them can
    // show in the lines and not in the totals.
    const QJsonObject row = co_await client_.from(u"ventas"_s).select(kSelectVenta).eq(u"id_venta"_s, idVenta).single();
    const QJsonArray lineas =
        co_await client_.from(u"detalles_venta"_s).select(u"*"_s).eq(u"id_venta"_s, idVenta).order(u"orden"_s);
    co_return VentaModel::fromJson(row, lineasDe(lineas));
}

// Sends the queue as one batch and gives back one result per answer, holding either the stored
// sale or the error for that sale. A refused sale does not throw; exceptions are left for a
// failure of the request as a whole or a reply of the wrong shape.
QCoro::Task<QList<VentasRemoteDataSource::VentaEnviada>> VentasRemoteDataSource::sincronizarVentas(
    QList<VentaEnCola> ventas) {
    QJsonArray lote;
    for (const VentaEnCola& v : ventas) {
        QJsonObject e{{u"id_venta"_s, v.idVenta}};
        // An entry may carry the order, its charge or both: a sale made and paid offline has both,
        // while a charge for an order the server already knows has only `cobro`.
        if (v.draft) e.insert(u"pedido"_s, VentaModel::draftToRpcArgs(*v.draft));
        if (v.cobro) e.insert(u"cobro"_s, cobroArgs(*v.cobro));
        lote.append(e);
    }
    const QJsonObject args{{u"p_ventas"_s, lote}};
    const QJsonValue reply = co_await client_.rpc(u"fn_sincronizar_ventas"_s, args);
    if (!reply.isArray()) throw FormatException(u"fn_sincronizar_ventas devolvió una respuesta que no es una lista"_s);
    QList<VentaEnviada> out;
    for (const QJsonValue& r : reply.toArray()) {
        const QJsonObject o = r.toObject();
        VentaEnviada e;
        // The id is taken from the answer itself, so the caller should pair results with its queue
        // by `idVenta` and not by position.
        e.idVenta = JsonText::of(o.value(u"id_venta"_s));
        if (o.value(u"error"_s).isObject()) {
            const QJsonObject f = o.value(u"error"_s).toObject();
            // The server's message, code, details and hint are rebuilt as an error value, so one
            // refused sale does not hide the results of the others and the caller can decide for
            // each whether to keep it queued.
            e.error.emplace(f.value(u"message"_s).toString(), f.value(u"code"_s).toString(),
                            f.value(u"details"_s).toString(), f.value(u"hint"_s).toString(), 400);
        } else {
            e.venta = VentaModel::fromJson(o.value(u"venta"_s).toObject());
        }
        out.append(std::move(e));
    }
    co_return out;
}

// Works in a fixed order: create the sale, book its agenda slot, read it back, redeem points. Once
// the create function has answered, the sale exists, so later steps either log their failure,
// cancel the sale or report it as created but unread.
QCoro::Task<Venta> VentasRemoteDataSource::crearPedido(VentaDraft draft, QString idVenta) {
    QJsonObject args = VentaModel::draftToRpcArgs(draft);
    // The id is chosen by the caller and not by the server, so the caller knows which sale it
    // asked for even if the answer is lost.
    args.insert(u"p_id_venta"_s, idVenta);
    const QJsonValue reply = co_await client_.rpc(u"fn_crear_pedido"_s, args);
    const QJsonObject creada = primerMapa(reply, u"fn_crear_pedido"_s);
    // The steps below use the id from the answer, not the `idVenta` argument, so they act on the
    // row the server says it created.
    const QString id = JsonText::of(creada.value(u"id_venta"_s));

    if (draft.tipoEntrega == TipoEntrega::agendar && draft.agendadoPara) {
        // The agenda keeps a date and a time without zone, so the instant is first converted to
        // the device's zone. On a UTC−6 device, 01:30 UTC on the 11th is booked as the 10th at
        // 19:30:00.
        const QDateTime local = draft.agendadoPara->toLocalTime();
        const QJsonObject cita{
            {u"id_venta"_s, id},
            {u"id_negocio"_s, draft.idNegocio},
            {u"id_cliente"_s, JsonText::orNull(draft.idCliente)},
            {u"nombre_cliente"_s, draft.nombreClienteMostrador.value_or(u"Cliente Mostrador"_s)},
            {u"telefono_cliente"_s, JsonText::orNull(draft.telefonoCliente)},
            {u"fecha_servicio"_s, fechaTexto(local.date())},
            {u"hora_servicio"_s, horaTexto(local.time())},
            {u"modalidad"_s, u"presencial_local"_s},
            {u"estado_cita"_s, u"confirmada"_s},
        };
        // The handler can only record that the slot is full, because C++ does not allow `co_await`
        // inside a catch block. The cancelling call therefore waits until the try statement is
        // over.
        bool sinCupo = false;
        try {
            co_await client_.from(u"citas_agenda"_s).insert(cita);
        } catch (const BackendRequestError& e) {
            // A full slot is the one failure that undoes the sale. Other failures are logged and
            // the sale goes on without an agenda row; `getVentasAgendadas` can still list it
            // through the `agendado_para` of the sale itself.
            if (e.message().contains(u"CAPACIDAD_AGOTADA"_s))
                sinCupo = true;
            else
                Registro::advertencia(u"[VentasRemoteDataSource] Error al insertar cita en citas_agenda: "_s + err(e));
        } catch (const std::exception& e) {
            Registro::advertencia(u"[VentasRemoteDataSource] Error no fatal al insertar cita en citas_agenda: "_s + err(e));
        }
        if (sinCupo) {
            // The sale stays cancelled in the back end; a failure here is raised instead.
            const QJsonObject args{{u"p_id_venta"_s, id}};
            // The cancellation has to finish before the refusal is raised. Otherwise the caller
            // would be told that there is no room while an active sale remained in the back end.
            co_await client_.rpc(u"fn_cancelar_pedido_sin_cupo"_s, args);
            throw VentaRechazadaException::sinCupoAgenda();
        }
    }

    // Holds the outcome of the read until the end. A failed read is not raised at once, because
    // the points still have to be redeemed for a sale that already exists.
    std::optional<Venta> leida;
    bool releida = true;
    std::string causa;
    try {
        leida = co_await fetchVenta(id);
    } catch (const std::exception& e) {
        causa = e.what();
    }
    if (!leida) {
        // Created all the same: the answer of the create function stands in for the read.
        QList<DetalleVenta> lineas;
        for (const DetalleVentaDraft& d : draft.detalles) {
            DetalleVenta l;
            l.idDetalle = d.idDetalle.value_or(QString());
            l.idVenta = id;
            l.idProducto = d.idProducto;
            l.idVariante = d.idVariante;
            l.opciones = d.opciones;
            l.cantidad = d.cantidad;
            l.precioUnitario = d.precioUnitario;
            l.subtotal = d.subtotal;
            l.notasCocina = d.notas;
            lineas.append(l);
        }
        leida = VentaModel::fromJson(creada, lineas);
        releida = false;
    }
    Venta venta = *leida;

    // Points are redeemed only for a known customer and a positive amount. This comes after the
    // sale because the redemption refers to its id and the text below needs its folio. A failure
    // is logged and the sale is still returned.
    if (draft.puntosCanjeados > 0 && !blank(draft.idCliente)) {
        try {
            const QJsonObject canje{{u"p_id_negocio"_s, draft.idNegocio},
                                    {u"p_id_cliente"_s, draft.idCliente->trimmed()},
                                    {u"p_puntos_a_canjear"_s, draft.puntosCanjeados},
                                    {u"p_id_venta"_s, id}};
            co_await client_.rpc(u"fn_canjear_puntos_cliente"_s, canje);
            const QString concepto = (draft.esRedondeoConPuntos ? u"Redondeo de cuenta folio #"_s
                                                                : u"Canje de puntos en compra folio #"_s) +
                                     venta.folio;
            const QJsonObject cambio{{u"concepto"_s, concepto}};
            // Filters by sale and by type `canje`, so other point movements of the same sale, such
            // as points earned, keep their own text.
            co_await client_.from(u"movimientos_puntos_fidelidad"_s)
                .update(cambio)
                .eq(u"id_venta"_s, id)
                .eq(u"tipo"_s, u"canje"_s);
        } catch (const std::exception& e) {
            Registro::advertencia(u"[VentasRemoteDataSource] Error al descontar puntos de fidelidad: "_s + err(e));
        }
    }
    // The flag is set on the object that is handed back, whether it came from the read or was
    // rebuilt, so the caller sees it in both cases.
    if (draft.esRedondeoConPuntos) venta = venta.copyWith({.esRedondeoConPuntos = true});
    // Raised last, when the points step has already run. The exception carries the sale together
    // with the reason the read failed, which lets the caller treat it as created and not send it
    // again.
    if (!releida) throw VentaCreadaSinLectura(venta, causa);
    co_return venta;
}

QCoro::Task<VentasRemoteDataSource::EditarResultado> VentasRemoteDataSource::editarPedido(VentaDraft draft,
                                                                                          QString idVenta) {
    // The complete set of lines is sent, not the differences from the stored ones. The optional
    // fields are sent as null when empty, so the function receives a full picture of the order and
    // can tell a cleared value from an absent argument.
    QJsonArray detalles;
    for (const DetalleVentaDraft& d : draft.detalles) detalles.append(DetalleVentaModel::draftToJson(d));
    QJsonObject args{
        {u"p_id_venta"_s, idVenta},
        {u"p_subtotal"_s, draft.subtotal},
        {u"p_total"_s, draft.total},
        {u"p_costo_envio"_s, draft.costoEnvio},
        {u"p_detalles"_s, detalles},
        {u"p_tipo_entrega"_s, draft.tipoEntrega.toDb()},
        {u"p_sub_tipo_entrega"_s, JsonText::orNull(draft.subTipoEntrega)},
        {u"p_id_cliente"_s, trimmedOrNull(draft.idCliente)},
        {u"p_id_direccion"_s, trimmedOrNull(draft.idDireccion)},
        {u"p_direccion_entrega_snapshot"_s, trimmedOrNull(draft.direccionEntregaSnapshot)},
        {u"p_nombre_cliente_mostrador"_s, trimmedOrNull(draft.nombreClienteMostrador)},
        {u"p_id_mesa"_s, trimmedOrNull(draft.idMesa)},
        {u"p_id_vehiculo_cliente"_s, trimmedOrNull(draft.idVehiculoCliente)},
        // In UTC with its zone, as creation sends it: a zone-less text would be read in the server's zone.
        {u"p_agendado_para"_s,
         draft.agendadoPara ? QJsonValue(RowReader::toIsoUtc(*draft.agendadoPara)) : QJsonValue(QJsonValue::Null)},
        {u"p_cargo_extra"_s, draft.cargoExtra},
        {u"p_cargo_extra_porcentaje"_s, draft.cargoExtraPorcentaje},
        {u"p_cargo_extra_concepto"_s, JsonText::orNull(draft.cargoExtraConcepto)},
        {u"p_vehiculo_snapshot"_s,
         draft.vehiculoSnapshot ? QJsonValue(*draft.vehiculoSnapshot) : QJsonValue(QJsonValue::Null)},
        {u"p_numero_tapetes"_s, draft.numeroTapetes},
        {u"p_observaciones_recepcion"_s, JsonText::orNull(draft.observacionesRecepcion)},
        {u"p_propina"_s, draft.propina},
    };
    // The one argument that is left out when absent instead of being sent as null.
    if (draft.auditoria) args.insert(u"p_auditoria"_s, *draft.auditoria);
    const QJsonValue reply = co_await client_.rpc(u"fn_editar_pedido"_s, args);
    const QJsonObject r = primerMapa(reply, u"fn_editar_pedido"_s);
    EditarResultado out;
    // Missing fields read as "no new charge needed" and as zero amounts, so an answer without them
    // does not fail.
    out.requiereRecobro = r.value(u"requiere_recobro"_s).toBool(false);
    out.totalAnterior = numero(r.value(u"total_anterior"_s));
    out.montoDevolver = numero(r.value(u"monto_devolver"_s));
    // The answer of the function holds just the figures about charging again, so the sale is read
    // afresh. An exception from this read does not mean that the edit was refused.
    out.venta = co_await fetchVenta(idVenta);
    co_return out;
}

QCoro::Task<> VentasRemoteDataSource::cobrarPedido(Cobro c) {
    // The server takes the amount due from the sale's rows, the coupon's discount
    // deducted; what the cashier saw (received less change) must match it, or the
    // charge is refused.
    const QJsonObject args = cobroArgs(c);
    try {
        co_await client_.rpc(u"fn_cobrar_pedido"_s, args);
    } catch (const BackendRequestError& e) {
        // The refusals are told apart by fragments of the server's message. The fragments must
        // match the wording used there: a reworded message would reach the caller as the plain
        // request error through the `throw` below.
        if (e.message().contains(u"no existe"_s)) throw VentaNoEncontradaException(c.idVenta);
        if (e.message().contains(u"no está en pendiente_pago"_s)) throw VentaYaCobradaException(c.idVenta);
        throw;
    }
}

QCoro::Task<> VentasRemoteDataSource::cobrarSeleccionItems(QString idVenta, QStringList idsDetalle,
                                                           MetodoPago metodoPago, double montoRecibido, double cambio,
                                                           std::optional<QString> idCorte,
                                                           std::optional<QString> idCobro,
                                                           QHash<QString, double> precios) {
    // Charges the chosen lines of a sale and leaves the rest alone. The expected total covers just
    // those lines: 100 received with 20 of change means 80, which is the amount the cashier saw
    // for the selection.
    QJsonObject args{
        {u"p_id_venta"_s, idVenta},
        {u"p_ids_detalle"_s, QJsonArray::fromStringList(idsDetalle)},
        {u"p_metodo_pago"_s, metodoPago.toDb()},
        {u"p_monto_recibido"_s, montoRecibido},
        {u"p_id_corte"_s, JsonText::orNull(idCorte)},
        {u"p_total_esperado"_s, std::max(montoRecibido - cambio, 0.0)},
        {u"p_id_cobro"_s, JsonText::orNull(idCobro)},
    };
    // Prices are keyed by line id and sent only when the caller has some to impose.
    if (!precios.isEmpty()) args.insert(u"p_precios"_s, preciosJson(precios));
    try {
        co_await client_.rpc(u"fn_cobrar_seleccion_items"_s, args);
    } catch (const BackendRequestError& e) {
        if (e.message().contains(u"no existe"_s)) throw VentaNoEncontradaException(idVenta);
        if (e.message().contains(u"no está en pendiente_pago"_s)) throw VentaYaCobradaException(idVenta);
        throw;
    }
}

QCoro::Task<> VentasRemoteDataSource::cancelarPedido(QString idVenta, std::optional<QString> motivo) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta}, {u"p_motivo"_s, JsonText::orNull(motivo)}};
    // The cancellation of the sale decides the result. Once it has gone through, nothing below can
    // turn it into a failure for the caller.
    try {
        co_await client_.rpc(u"fn_cancelar_pedido"_s, args);
    } catch (const BackendRequestError& e) {
        if (e.message().contains(u"no existe"_s)) throw VentaNoEncontradaException(idVenta);
        if (e.message().contains(u"ya está cancelada"_s)) throw VentaNoCancelableException(idVenta);
        throw;
    }
    // Reached only after the sale was cancelled. A sale without an appointment simply matches no
    // row, and an error here is swallowed because the sale itself is already in its final state.
    try {
        const QJsonObject cita{{u"estado_cita"_s, u"cancelada"_s}};
        co_await client_.from(u"citas_agenda"_s).update(cita).eq(u"id_venta"_s, idVenta);
    } catch (const std::exception&) {
    }
}

QCoro::Task<> VentasRemoteDataSource::marcarEntregado(QString idVenta, std::optional<QString> nombreRepartidor) {
    QJsonObject args{{u"p_id_venta"_s, idVenta}};
    // A blank name is left out, so the function is not handed an empty courier name.
    if (!blank(nombreRepartidor)) args.insert(u"p_nombre_repartidor"_s, nombreRepartidor->trimmed());
    try {
        co_await client_.rpc(u"fn_marcar_entregado"_s, args);
    } catch (const BackendRequestError& e) {
        if (e.message().contains(u"no existe"_s)) throw VentaNoEncontradaException(idVenta);
        // Delivery is refused for a cancelled sale. The fragment differs from the "ya está
        // cancelada" of `cancelarPedido`, since each function words its refusal in its own way.
        if (e.message().contains(u"está cancelada"_s)) throw VentaNoEntregableException(idVenta);
        throw;
    }
}

namespace {
// The loser of two devices deciding one incoming order.
[[noreturn]] void relanzarDecisionPedido(const BackendRequestError& e, const QString& idVenta) {
    // Shared by accepting and rejecting, so that a device that comes second gets the same
    // exception whichever decision it tried to make. The function does not return, so its callers
    // need nothing after the call.
    if (e.message().contains(u"ya fue atendido"_s)) throw PedidoYaAtendidoException();
    if (e.message().contains(u"no existe"_s)) throw VentaNoEncontradaException(idVenta);
    // Takes the error by reference and raises a copy of it, so unrecognised failures keep their
    // type for the caller.
    throw e;
}
}  // namespace

QCoro::Task<> VentasRemoteDataSource::aceptarPedido(QString idVenta, bool esAnticipoReserva, bool esTransferencia,
                                                    std::optional<QString> idCorte,
                                                    std::optional<double> montoAnticipo, double total) {
    // One server transaction: the state guard, the payment and the session's movements.
    const QJsonObject args{{u"p_id_venta"_s, idVenta},
                           {u"p_id_corte"_s, JsonText::orNull(idCorte)},
                           {u"p_es_transferencia"_s, esTransferencia},
                           {u"p_total"_s, total},
                           {u"p_es_anticipo"_s, esAnticipoReserva},
                           {u"p_monto_anticipo"_s, JsonText::orNull(montoAnticipo)}};
    // A refusal from the state guard arrives as a request error and is translated in the handler.
    // Other kinds of exception pass through untouched.
    try {
        co_await client_.rpc(u"fn_aceptar_pedido"_s, args);
    } catch (const BackendRequestError& e) {
        relanzarDecisionPedido(e, idVenta);
    }
}

QCoro::Task<> VentasRemoteDataSource::rechazarPedido(QString idVenta, std::optional<QString> motivo) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta}, {u"p_motivo"_s, JsonText::orNull(motivo)}};
    try {
        co_await client_.rpc(u"fn_rechazar_pedido"_s, args);
    } catch (const BackendRequestError& e) {
        relanzarDecisionPedido(e, idVenta);
    }
}

// Queries ------------------------------------------------------------------

QCoro::Task<QList<Venta>> VentasRemoteDataSource::getHistorialPaginado(QString idNegocio, QDate dia, int pageSize,
                                                                       int offset) {
    const auto [inicio, fin] = ventanaDia(dia);
    // `range` takes both ends as included, hence the −1: offset 20 with a page size of 20 asks for
    // rows 20 to 39. Without it, the last row of one page would appear again as the first of the
    // next.
    const QJsonArray rows = co_await client_.from(u"ventas"_s)
                                .select(kSelectVentaConLineas)
                                .eq(u"id_negocio"_s, idNegocio)
                                .gte(u"creado_en"_s, RowReader::toIsoUtc(inicio))
                                .lt(u"creado_en"_s, RowReader::toIsoUtc(fin))
                                .order(u"creado_en"_s, false)
                                .range(offset, offset + pageSize - 1);
    QList<Venta> pagina = co_await leerVentas(rows);
    // Unpaid sales from earlier days are added only to the first page of today, by the device's
    // date. On later pages they would be repeated. The first page can therefore hold more than
    // `pageSize` sales, so its length is no measure of how many rows the day has.
    if (!(dia == Clock::now().date() && offset == 0)) co_return pagina;
    try {
        // Carries over what is still owed at the counter: unpaid, created before today's window,
        // not on credit and not a scheduled order. This query has no page limit.
        const QJsonArray previas = co_await client_.from(u"ventas"_s)
                                       .select(kSelectVentaConLineas)
                                       .eq(u"id_negocio"_s, idNegocio)
                                       .lt(u"creado_en"_s, RowReader::toIsoUtc(inicio))
                                       .eq(u"estado_venta"_s, u"pendiente_pago"_s)
                                       .or_(kNoCredito)
                                       .neq(u"tipo_entrega"_s, u"agendar"_s)
                                       .order(u"creado_en"_s, false);
        const QList<Venta> arrastradas = co_await leerVentas(previas);
        QHash<QString, int> vistas;
        for (int i = 0; i < pagina.size(); ++i) vistas.insert(pagina[i].idVenta, i);
        for (const Venta& v : arrastradas) {
            // A sale already on the page is kept as it is and not added a second time.
            if (!vistas.contains(v.idVenta)) {
                vistas.insert(v.idVenta, int(pagina.size()));
                pagina.append(v);
            }
        }
        // Puts the newest first again after the append. The sort is stable, so sales created at
        // the same instant keep the order in which they were joined.
        std::stable_sort(pagina.begin(), pagina.end(),
                         [](const Venta& a, const Venta& b) { return a.creadoEn > b.creadoEn; });
    } catch (const std::exception& e) {
        // The page is changed only after the second query has been read in full, so a failed read
        // leaves today's sales intact and they are still returned.
        Registro::advertencia(u"[VentasRemoteDataSource] Error al arrastrar pendientes previos: "_s + err(e));
    }
    co_return pagina;
}

QCoro::Task<QList<Venta>> VentasRemoteDataSource::getHistorialPaginadoFlotilla(QString idFlotilla, QDate dia,
                                                                               std::optional<QString> idOperador,
                                                                               int pageSize, int offset) {
    const auto [inicio, fin] = ventanaDia(dia);
    auto q = client_.from(u"ventas"_s)
                 .select(kSelectFlotilla)
                 .eq(u"id_flotilla"_s, idFlotilla)
                 .gte(u"creado_en"_s, RowReader::toIsoUtc(inicio))
                 .lt(u"creado_en"_s, RowReader::toIsoUtc(fin));
    // A missing or empty operator id means the whole fleet. The filter is added before the order
    // and the range, so paging counts only that operator's sales.
    if (idOperador && !idOperador->isEmpty()) q = q.eq(u"id_operador"_s, *idOperador);
    const QJsonArray rows = co_await q.order(u"creado_en"_s, false).range(offset, offset + pageSize - 1);
    co_return co_await leerVentas(rows);
}

QCoro::Task<QList<Venta>> VentasRemoteDataSource::getVentasAgendadas(QString idNegocio, QDate mes) {
    // The first of the month at midnight in the device's zone; `addMonths` also carries December
    // over into January.
    const QDateTime inicio(QDate(mes.year(), mes.month(), 1), QTime(0, 0));
    const QDateTime siguiente = inicio.addMonths(1);
    // Used for its date alone, as the included upper end for the agenda's date column. In a
    // leap-year February it falls on the 29th. The sales query uses the excluded `siguiente`
    // instead, because it compares instants.
    const QDateTime fin = siguiente.addSecs(-1);
    const QStringList tipos{u"agendar"_s, u"servicio"_s};
    const QStringList descartados{u"cancelado"_s, u"rechazado"_s};
    // Read outside the try block on purpose to be the base result: if this query fails the error
    // is raised, while a failure of the agenda below falls back to these sales.
    const QJsonArray ventasRows = co_await client_.from(u"ventas"_s)
                                      .select(kSelectVentaConLineas)
                                      .eq(u"id_negocio"_s, idNegocio)
                                      .in(u"tipo_entrega"_s, tipos)
                                      .neq(u"estado_venta"_s, u"cancelada"_s)
                                      .notIn(u"estado_pedido"_s, descartados)
                                      .gte(u"agendado_para"_s, RowReader::toIsoUtc(inicio))
                                      .lt(u"agendado_para"_s, RowReader::toIsoUtc(siguiente))
                                      .order(u"agendado_para"_s);
    const QList<Venta> porVenta = co_await leerVentas(ventasRows);
    try {
        const QJsonArray citas = co_await client_.from(u"citas_agenda"_s)
                                     .select(kSelectCitas)
                                     .eq(u"id_negocio"_s, idNegocio)
                                     .neq(u"estado_cita"_s, u"cancelada"_s)
                                     .gte(u"fecha_servicio"_s, fechaTexto(inicio.date()))
                                     .lte(u"fecha_servicio"_s, fechaTexto(fin.date()));
        QList<Venta> out;
        QHash<QString, int> idx;
        for (const QJsonValue& c : citas) {
            const QJsonObject cita = c.toObject();
            QJsonObject venta = cita.value(u"ventas"_s).toObject();
            const auto fh = fechaHoraLocal(JsonText::of(cita.value(u"fecha_servicio"_s)),
                                           JsonText::of(cita.value(u"hora_servicio"_s)));
            // The agenda entry decides the time shown and replaces the `agendado_para` stored in
            // the sale. When its date and time do not parse, the current instant is used, so the
            // entry still gets a place in the list.
            venta.insert(u"agendado_para"_s, isoLocalSinZona(fh.value_or(Clock::now())));
            // The sale's own phone and name come first. The appointment's values fill in only what
            // is empty.
            if (JsonText::of(venta.value(u"telefono_cliente"_s)).isEmpty())
                venta.insert(u"telefono_cliente"_s, cita.value(u"telefono_cliente"_s));
            if (JsonText::of(venta.value(u"nombre_cliente_mostrador"_s)).isEmpty())
                venta.insert(u"nombre_cliente_mostrador"_s, cita.value(u"nombre_cliente"_s));
            const Venta v = VentaModel::fromJson(venta);
            // With two agenda rows for one sale, the later row replaces the earlier one in its
            // position, so a sale appears once in the list.
            if (idx.contains(v.idVenta)) {
                out[idx.value(v.idVenta)] = v;
            } else {
                idx.insert(v.idVenta, int(out.size()));
                out.append(v);
            }
        }
        // Adds the scheduled sales for which the agenda returned nothing, for example when
        // `crearPedido` could not insert the appointment. A sale found in both sources keeps its
        // agenda version.
        for (const Venta& v : porVenta) {
            if (!idx.contains(v.idVenta)) {
                idx.insert(v.idVenta, int(out.size()));
                out.append(v);
            }
        }
        // Earliest first, with undated sales at the end. Two undated sales compare as equal, which
        // `stable_sort` requires: the first test must answer false even when both lack a date.
        std::stable_sort(out.begin(), out.end(), [](const Venta& a, const Venta& b) {
            if (!a.agendadoPara) return false;
            if (!b.agendadoPara) return true;
            return *a.agendadoPara < *b.agendadoPara;
        });
        co_return out;
    } catch (const std::exception& e) {
        Registro::advertencia(u"Error en getVentasAgendadas híbrido: "_s + err(e));
    }
    // Reached only when the agenda part failed. The sales then show the time stored in their own
    // row.
    co_return porVenta;
}

// Loads a sale for editing and returns two views of its lines: details for display and drafts
// keyed by line id. It also works out what the lines cost at today's catalogue prices, which feeds
// the missing totals at the end.
QCoro::Task<std::pair<Venta, VentasRemoteDataSource::LineasEditables>>
VentasRemoteDataSource::fetchVentaConItemsExpandidos(QString idVenta) {
    QJsonObject row = co_await client_.from(u"ventas"_s).select(kSelectVenta).eq(u"id_venta"_s, idVenta).single();
    const QString tipo = JsonText::of(row.value(u"tipo_entrega"_s));
    // Only these two delivery types can have an agenda entry, so the others save a request. The
    // lookup is a refinement: if it fails, the sale opens with its own stored time.
    if (tipo == u"servicio"_s || tipo == u"agendar"_s) {
        try {
            const auto cita = co_await client_.from(u"citas_agenda"_s)
                                  .select(u"fecha_servicio, hora_servicio, telefono_cliente"_s)
                                  .eq(u"id_venta"_s, idVenta)
                                  .limit(1)
                                  .maybeSingle();
            if (cita) {
                const auto f = JsonText::opt(cita->value(u"fecha_servicio"_s));
                const auto h = JsonText::opt(cita->value(u"hora_servicio"_s));
                // Both parts are needed to make an instant. If either is missing or they do not
                // parse, the `agendado_para` of the sale stays as it was; unlike in
                // `getVentasAgendadas`, the current time is not put in its place.
                if (f && h) {
                    if (const auto fh = fechaHoraLocal(*f, *h)) row.insert(u"agendado_para"_s, isoLocalSinZona(*fh));
                }
                if (const auto tel = JsonText::opt(cita->value(u"telefono_cliente"_s)))
                    row.insert(u"telefono_cliente"_s, *tel);
            }
        } catch (const std::exception& e) {
            Registro::advertencia(u"Error al consultar cita en fetchVentaConItemsExpandidos: "_s + err(e));
        }
    }
    const QJsonArray lineas = co_await client_.from(u"detalles_venta"_s)
                                  .select(kSelectLineasEdicion)
                                  .eq(u"id_venta"_s, idVenta)
                                  .order(u"orden"_s);
    QList<DetalleVenta> detalles;
    LineasEditables drafts;
    double sumaPos = 0;
    for (const QJsonValue& lv : lineas) {
        const QJsonObject l = lv.toObject();
        DetalleVenta d = DetalleVentaModel::fromJson(l);
        const QJsonObject prod = l.value(u"productos"_s).toObject();
        const QJsonObject var = l.value(u"producto_variantes"_s).toObject();
        std::optional<double> unidadCatalogo;
        // The variant's price wins over the product's base price. When neither is there, as with a
        // deleted product, the value stays empty and the price stored in the line is used instead.
        if (d.idVariante && var.contains(u"precio"_s) && !var.value(u"precio"_s).isNull())
            unidadCatalogo = numero(var.value(u"precio"_s));
        else if (prod.contains(u"precio_base"_s) && !prod.value(u"precio_base"_s).isNull())
            unidadCatalogo = numero(prod.value(u"precio_base"_s));
        double unidad = d.precioUnitario;
        // Options are added only on top of a catalogue price. A variant at 80 with options of 10
        // and 5 gives 95 per unit, and two units give a `subtotalPos` of 190. Without a catalogue
        // price, `precioUnitario` is taken as it stands.
        if (unidadCatalogo) {
            unidad = *unidadCatalogo;
            for (const QJsonObject& o : d.opciones) {
                // Options come with one of two price keys. If `precio_adicional` is present it is
                // used even when null, which counts as zero; `precioExtra` is read only in its
                // absence.
                unidad += o.contains(u"precio_adicional"_s) ? numero(o.value(u"precio_adicional"_s))
                                                             : numero(o.value(u"precioExtra"_s));
            }
        }
        d.subtotalPos = unidad * d.cantidad;
        sumaPos += *d.subtotalPos;
        detalles.append(d);

        DetalleVentaDraft dr;
        dr.idDetalle = d.idDetalle;
        dr.idProducto = d.idProducto.value_or(QString());
        dr.idCategoria = JsonText::opt(prod.value(u"id_categoria"_s));
        dr.idVariante = d.idVariante;
        dr.opciones = d.opciones;
        dr.cantidad = d.cantidad;
        // The draft carries both prices: these fields hold what the sale recorded, while
        // `precioOriginal` and `costoOriginal` further down hold the catalogue-based figures.
        // Mixing them would change the amount of an order that was merely opened.
        dr.precioUnitario = d.precioUnitario;
        dr.subtotal = d.subtotal;
        dr.notas = d.notasCocina;
        dr.pesoGramos = d.pesoGramos;
        dr.unidadMedida = d.unidadMedida;
        // The line outlives its product, so a missing product gets a label and the line can still
        // be shown and edited.
        dr.nombreProducto = JsonText::opt(prod.value(u"nombre"_s)).value_or(u"(producto eliminado)"_s);
        dr.nombreVariante = JsonText::opt(var.value(u"nombre_variante"_s));
        dr.precioOriginal = unidad;
        dr.costoOriginal = unidad * d.cantidad;
        drafts.insert(d.idDetalle, dr);
    }
    // Fills the total from the catalogue sum only for `b2c` orders that have none stored. A stored
    // value, zero included, is kept.
    if ((row.value(u"total_pos"_s).isNull() || row.value(u"total_pos"_s).isUndefined()) &&
        JsonText::of(row.value(u"origen_venta"_s)) == u"b2c"_s)
        row.insert(u"total_pos"_s, sumaPos);
    const double subtotal = numero(row.value(u"subtotal"_s));
    // For other sales without a stored total the subtotal stands in. The difference below is then
    // zero and no markup is invented.
    const double totalPos = row.value(u"total_pos"_s).isNull() || row.value(u"total_pos"_s).isUndefined()
                                ? subtotal
                                : numero(row.value(u"total_pos"_s));
    const double markup = numero(row.value(u"ganancia_markup"_s));
    // A positive stored markup is respected. Otherwise it is the gap between the two totals: a
    // subtotal of 230 against 190 gives 40. The value goes into the row before the model reads it,
    // so the entity is built once with the final figures.
    if (markup <= 0 && subtotal > totalPos) row.insert(u"ganancia_markup"_s, subtotal - totalPos);
    co_return std::make_pair(VentaModel::fromJson(row, detalles), drafts);
}

QCoro::Task<QList<Venta>> VentasRemoteDataSource::getVentasPendientesDePago(QString idNegocio) {
    // Oldest first, and with no date limit, so old debts stay visible. Scheduled orders are
    // included here, unlike in the carry-over of `getHistorialPaginado`.
    const QJsonArray rows = co_await client_.from(u"ventas"_s)
                                .select(kSelectPendientes)
                                .eq(u"id_negocio"_s, idNegocio)
                                .eq(u"estado_venta"_s, u"pendiente_pago"_s)
                                .or_(kNoCredito)
                                .order(u"creado_en"_s);
    co_return co_await leerVentas(rows);
}

QCoro::Task<QList<Venta>> VentasRemoteDataSource::getPedidosEntrantes(QString idNegocio) {
    // Orders from the `b2c` channel that nobody has accepted or rejected yet, newest first. The
    // select has no joins, so these sales come without lines or customer data.
    const QJsonArray rows = co_await client_.from(u"ventas"_s)
                                .select(u"*"_s)
                                .eq(u"id_negocio"_s, idNegocio)
                                .eq(u"origen_venta"_s, u"b2c"_s)
                                .eq(u"estado_pedido"_s, u"recibido"_s)
                                .order(u"creado_en"_s, false);
    co_return co_await leerVentas(rows);
}

Stream<QList<Venta>> VentasRemoteDataSource::streamPedidosEntrantes(QString idNegocio) {
    // The opening function captures this pointer and not the data source, because it runs later,
    // when someone listens. The client must therefore outlive the stream; this object need not.
    backendkit::BackendClient* client = &client_;
    return streamDeFilas<QList<Venta>>(
        [client, idNegocio] {
            // The row stream is narrowed by business alone, so changes to its other sales arrive
            // too and are sorted out in the function below.
            return client->from(u"ventas"_s).stream({u"id_venta"_s}).eq(u"id_negocio"_s, idNegocio).listen();
        },
        [](const QJsonArray& rows) {
            QList<Venta> out;
            for (const QJsonValue& r : rows) {
                const QJsonObject o = r.toObject();
                // The same two conditions as `getPedidosEntrantes`, applied to each row set. An
                // order that stops being `recibido` is thus missing from the next list, and when
                // none is left an empty list is sent.
                if (JsonText::of(o.value(u"origen_venta"_s)) == u"b2c"_s &&
                    JsonText::of(o.value(u"estado_pedido"_s)) == u"recibido"_s)
                    out.append(VentaModel::fromJson(o));
            }
            return out;
        });
}

QCoro::Task<EstadisticaTiempoLavado> VentasRemoteDataSource::getEstadisticasTiempoLavado(QString idNegocio) {
    // Statistics are optional for the caller: a failed request or an answer that is not a map ends
    // in the model of an empty object below, not in an exception.
    try {
        const QJsonObject args{{u"p_id_negocio"_s, idNegocio}};
        const QJsonValue r = co_await client_.rpc(u"fn_estadisticas_tiempo_lavado"_s, args);
        if (r.isObject()) co_return EstadisticaTiempoLavadoModel::fromJson(r.toObject());
    } catch (const std::exception& e) {
        Registro::advertencia(u"[VentasRemoteDataSource] Error en getEstadisticasTiempoLavado: "_s + err(e));
    }
    co_return EstadisticaTiempoLavadoModel::fromJson(QJsonObject());
}

QCoro::Task<double> VentasRemoteDataSource::obtenerTotalPos(QString idVenta) {
    // Here a failure is raised, unlike in the statistics above, because the caller needs to tell
    // an unknown total from a real zero. Null is the exception and means 0.
    try {
        const QJsonObject args{{u"p_id_venta"_s, idVenta}};
        const QJsonValue r = co_await client_.rpc(u"fn_obtener_total_pos"_s, args);
        if (r.isNull() || r.isUndefined()) co_return 0.0;
        // Stricter than `numero`: a numeric text such as "120.5" is refused, not converted.
        if (!r.isDouble()) throw FormatException(u"la respuesta no es un número"_s);
        co_return r.toDouble();
    } catch (const std::exception& e) {
        throw StateException(u"Error al obtener total POS del pedido: "_s + err(e));
    }
}

// State changes ------------------------------------------------------------

QCoro::Task<> VentasRemoteDataSource::actualizarEstadoPedido(QString idVenta, QString estadoPedido) {
    const QJsonObject cambio{{u"estado_pedido"_s, estadoPedido}};
    // A direct write to the row, with the state text as given. No check of the current state is
    // made here, in contrast to `aceptarPedido` and `rechazarPedido`, whose functions guard it.
    co_await client_.from(u"ventas"_s).update(cambio).eq(u"id_venta"_s, idVenta);
}

QCoro::Task<> VentasRemoteDataSource::confirmarDevolucionPedido(QString idVenta) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta}};
    co_await client_.rpc(u"fn_confirmar_devolucion_pedido"_s, args);
}

QCoro::Task<> VentasRemoteDataSource::avanzarFaseLavado(QString idVenta, QString fase) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta}, {u"p_fase"_s, fase}};
    co_await client_.rpc(u"fn_avanzar_fase_lavado"_s, args);
}

QCoro::Task<> VentasRemoteDataSource::transferirPedidoMesa(QString idVenta, std::optional<QString> idMesa,
                                                           std::optional<QString> idCliente,
                                                           std::optional<QString> nombreCliente,
                                                           std::optional<QString> telefonoCliente) {
    // One server transaction: the old table is freed only when no unpaid order stays on it.
    const QJsonObject args{{u"p_id_venta"_s, idVenta},
                           {u"p_id_mesa_destino"_s, JsonText::orNull(idMesa)},
                           {u"p_id_cliente"_s, trimmedOrNull(idCliente)},
                           {u"p_nombre_cliente"_s, trimmedOrNull(nombreCliente)},
                           {u"p_telefono_cliente"_s, trimmedOrNull(telefonoCliente)}};
    // A null destination is sent as such, so the caller can also leave the order without a table.
    // Blank customer fields go as null and not as empty text.
    co_await client_.rpc(u"fn_transferir_pedido_mesa"_s, args);
}

QCoro::Task<Venta> VentasRemoteDataSource::actualizarPropinaVenta(QString idVenta, double propina, double nuevoTotal,
                                                                std::optional<QString> idBeneficiario) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta},
                           {u"p_propina"_s, propina},
                           {u"p_nuevo_total"_s, nuevoTotal},
                           {u"p_id_beneficiario"_s, trimmedOrNull(idBeneficiario)}};
    // The caller supplies both the tip and the resulting total; nothing is added up here. The sale
    // is read back afterwards because the function's answer is not used.
    co_await client_.rpc(u"fn_actualizar_propina_venta"_s, args);
    co_return co_await fetchVenta(idVenta);
}

QCoro::Task<> VentasRemoteDataSource::actualizarMetodoPagoVenta(QString idVenta, MetodoPago metodoPago) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta}, {u"p_metodo_pago"_s, metodoPago.toDb()}};
    co_await client_.rpc(u"fn_cambiar_metodo_pago_venta"_s, args);
}

QCoro::Task<> VentasRemoteDataSource::asignarRepartidorLocal(QString idVenta, QString nombreRepartidor) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta}, {u"p_nombre_repartidor"_s, nombreRepartidor.trimmed()}};
    co_await client_.rpc(u"fn_asignar_repartidor_local"_s, args);
}

QCoro::Task<> VentasRemoteDataSource::actualizarLinksMandado(QString idVenta, std::optional<QString> linkOrigen,
                                                             std::optional<QString> linkDestino) {
    // An absent link leaves its column alone, while a link given as empty text is written and so
    // clears it.
    QJsonObject cambios;
    if (linkOrigen) cambios.insert(u"link_origen"_s, *linkOrigen);
    if (linkDestino) cambios.insert(u"link_destino"_s, *linkDestino);
    // With neither link given there is nothing to write, and no request is made.
    if (cambios.isEmpty()) co_return;
    co_await client_.from(u"ventas"_s).update(cambios).eq(u"id_venta"_s, idVenta);
}

QCoro::Task<> VentasRemoteDataSource::reprogramarCita(QString idVenta, QDateTime nuevaFecha) {
    // The agenda entry and the order move together, or neither does (a full slot refuses both).
    const QDateTime local = nuevaFecha.toLocalTime();
    // Sends one moment in two forms: the UTC instant for the order, and the device's local date
    // and time for the agenda. Both must come from `nuevaFecha`, or the order and its appointment
    // would disagree.
    const QJsonObject args{{u"p_id_venta"_s, idVenta},
                           {u"p_agendado_para"_s, RowReader::toIsoUtc(nuevaFecha)},
                           {u"p_fecha"_s, fechaTexto(local.date())},
                           {u"p_hora"_s, horaTexto(local.time())}};
    co_await client_.rpc(u"fn_reprogramar_cita"_s, args);
}

QCoro::Task<> VentasRemoteDataSource::registrarAbonoVenta(QString idCorte, QString idVenta, QString metodoPago,
                                                          double monto, QHash<QString, double> precios,
                                                          QString idCobro, std::optional<double> totalEsperado,
                                                          bool abonoServicio) {
    // `metodoPago` is already the stored text here, while the charge methods above receive the
    // type and convert it. An empty session id becomes null, meaning that the payment has no cash
    // session.
    QJsonObject args{{u"p_id_venta"_s, idVenta},
                     {u"p_monto_recibido"_s, monto},
                     {u"p_metodo_pago"_s, metodoPago},
                     {u"p_id_corte"_s, idCorte.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(idCorte)},
                     {u"p_id_cobro"_s, idCobro}};
    // Sent whenever it has a value, zero included. The function then has a figure to compare with;
    // without one, no expectation is stated.
    if (totalEsperado) args.insert(u"p_total_esperado"_s, *totalEsperado);
    if (!precios.isEmpty()) args.insert(u"p_precios"_s, preciosJson(precios));
    if (abonoServicio) args.insert(u"p_origen"_s, u"servicio"_s);
    co_await client_.rpc(u"fn_registrar_abono_venta"_s, args);
}

QCoro::Task<QList<MovimientoCaja>> VentasRemoteDataSource::getAbonosPorVenta(QString idNegocio, QString idVenta) {
    // Only money coming in counts as a payment, so movements of other types tied to the sale are
    // filtered out. Oldest first gives the payments in the order they were made.
    const QJsonArray rows = co_await client_.from(u"movimientos_caja"_s)
                                .select(u"*"_s)
                                .eq(u"id_negocio"_s, idNegocio)
                                .eq(u"id_venta"_s, idVenta)
                                .eq(u"tipo"_s, u"entrada"_s)
                                .order(u"creado_en"_s);
    QList<MovimientoCaja> out;
    for (const QJsonValue& r : rows) out.append(MovimientoCajaModel::fromJson(r.toObject()));
    co_return out;
}

QCoro::Task<bool> VentasRemoteDataSource::registrarAbonoCreditoVenta(QString idVenta, double monto,
                                                                     MetodoPago metodoPago, QString idCorte,
                                                                     QString idCobro) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta},
                           {u"p_monto"_s, monto},
                           {u"p_metodo_pago"_s, metodoPago.toDb()},
                           {u"p_id_corte"_s, idCorte.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(idCorte)},
                           {u"p_id_cobro"_s, idCobro}};
    const QJsonValue r = co_await client_.rpc(u"fn_registrar_abono_credito_venta"_s, args);
    // Tells whether this payment settled the debt. An answer that is not a map, or has no boolean
    // under that key, reads as false: the debt is taken as still open.
    co_return r.toObject().value(u"liquidada"_s).toBool();
}

QCoro::Task<> VentasRemoteDataSource::guardarFotoVehiculo(QString idVenta, QString fotoUrl) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta}, {u"p_foto_url"_s, fotoUrl}};
    co_await client_.rpc(u"fn_guardar_foto_vehiculo"_s, args);
}

QCoro::Task<Venta> VentasRemoteDataSource::mandarVentaACredito(std::optional<QString> idCliente, QString idCorte,
                                                               QString idVenta, std::optional<QString> nombre,
                                                               std::optional<QString> telefono,
                                                               QHash<QString, double> precios) {
    // Optional arguments are left out when empty, not sent as null, so the function applies its
    // own defaults for the session, the customer and the prices.
    QJsonObject args{{u"p_id_venta"_s, idVenta}};
    if (!idCorte.isEmpty()) args.insert(u"p_id_corte"_s, idCorte);
    if (idCliente && !idCliente->isEmpty()) args.insert(u"p_id_cliente"_s, *idCliente);
    if (!blank(nombre)) args.insert(u"p_nombre_cliente"_s, nombre->trimmed());
    if (!blank(telefono)) args.insert(u"p_telefono_cliente"_s, telefono->trimmed());
    if (!precios.isEmpty()) args.insert(u"p_precios"_s, preciosJson(precios));
    // The ledger's credit-granted entry is written by the function, with the device's local date.
    args.insert(u"p_fecha"_s, isoLocalSinZona(Clock::now()));
    co_await client_.rpc(u"fn_mandar_venta_a_credito"_s, args);
    // The sale now has a different payment state, and the answer of the function is not used, so
    // the stored row is read again for the caller.
    const Venta venta = co_await fetchVenta(idVenta);
    co_return venta;
}

QCoro::Task<> VentasRemoteDataSource::mandarVentasPendientesACredito(QString idCorte, QStringList idsVenta) {
    // An empty selection is a finished job, not an error, and makes no request.
    if (idsVenta.isEmpty()) co_return;
    QJsonObject args{{u"p_ids_ventas"_s, QJsonArray::fromStringList(idsVenta)}};
    if (!idCorte.isEmpty()) args.insert(u"p_id_corte"_s, idCorte);
    // The ids go in a single call and not in a loop over the sales, so the caller gets one outcome
    // for the group.
    co_await client_.rpc(u"fn_mandar_ventas_pendientes_a_credito"_s, args);
}

// Authorisation PIN ----------------------------------------------------------

QCoro::Task<std::optional<AutorizadorPin>> VentasRemoteDataSource::buscarAutorizadorPin(QString idNegocio,
                                                                                         QString pin) {
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_pin"_s, pin}};
    const QJsonValue r = co_await client_.rpc(u"fn_verificar_pin_autorizacion"_s, args);
    // An answer that is not a map means that the PIN matched nobody. A failed request is raised
    // instead, so the caller can tell a wrong PIN from a lost connection.
    if (!r.isObject()) co_return std::nullopt;
    const QJsonObject o = r.toObject();
    AutorizadorPin a;
    a.id = o.value(u"id"_s).toString();
    a.nombre = JsonText::opt(o.value(u"nombre"_s)).value_or(u"Empleado"_s);
    a.rol = JsonText::opt(o.value(u"rol"_s));
    a.tienePerfil = o.value(u"tiene_perfil"_s).toBool(false);
    // Set only when the server sends a real boolean. With null or a missing key the field keeps
    // its initial value, so "not stated" is not mistaken for "access denied".
    if (o.value(u"estado_acceso"_s).isBool()) a.estadoAcceso = o.value(u"estado_acceso"_s).toBool();
    a.restringirFueraHorario = o.value(u"restringir_fuera_horario"_s).toBool(false);
    // The hours and the restriction flag are passed on as received. This method does not compare
    // them with the clock; that decision is left to whoever uses the result.
    a.horaInicio = JsonText::opt(o.value(u"hora_inicio"_s));
    a.horaFin = JsonText::opt(o.value(u"hora_fin"_s));
    a.idAutorizacion = JsonText::opt(o.value(u"id_autorizacion"_s));
    co_return a;
}

namespace {

// Only the first ten characters are parsed, so a plain date and a timestamp give the same day. A
// missing or malformed date raises, because skipping it could show a closed shop as open.
QDate diaDe(const QJsonValue& v) {
    const QString t = JsonText::of(v).trimmed();
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) throw FormatException(u"fecha de excepción inválida: "_s + t);
    return d;
}

// Seconds since midnight: "09:30" gives 34200 and "09:30:15.5" gives 34215, with the fraction cut
// off. The seconds are optional, which is why `okS` starts as true. "24:00" gives 86400, later
// than any time of day, so it works as a closing hour.
int segundosDe(const QString& hora) {
    const QStringList p = hora.trimmed().split(u':');
    bool okH = false, okM = false, okS = true;
    if (p.size() < 2) throw FormatException(u"hora inválida: "_s + hora);
    const int h = p[0].toInt(&okH);
    const int m = p[1].toInt(&okM);
    const int s = p.size() > 2 ? int(p[2].toDouble(&okS)) : 0;
    if (!okH || !okM || !okS) throw FormatException(u"hora inválida: "_s + hora);
    return h * 3600 + m * 60 + s;
}

}  // namespace

// Decides from its arguments alone, without clock or network, so it can be tested with fixed data.
// `ref` must already hold the business's wall-clock time. Exceptions are checked before the weekly
// hours because a closed day overrides the regular schedule.
bool VentasRemoteDataSource::tiendaAbiertaEn(const QDateTime& ref, const QJsonArray& excepciones,
                                             const QJsonArray& horarios) {
    const QDate hoy = ref.date();
    for (const QJsonValue& ev : excepciones) {
        const QJsonObject e = ev.toObject();
        // Only an explicit false skips the entry. If the flag is null or missing, the exception
        // counts as a closure.
        if (e.value(u"esta_cerrado"_s).isBool() && !e.value(u"esta_cerrado"_s).toBool()) continue;
        // Both ends are included, so an exception with the same start and end date closes that one
        // day.
        if (hoy >= diaDe(e.value(u"fecha_inicio"_s)) && hoy <= diaDe(e.value(u"fecha_fin"_s))) return false;
    }
    const int ahora = ref.time().hour() * 3600 + ref.time().minute() * 60 + ref.time().second();
    for (const QJsonValue& hv : horarios) {
        const QJsonObject h = hv.toObject();
        // Qt numbers the days from 1 for Monday to 7 for Sunday, and the rows must use the same
        // numbering. The default of −1 matches no day, so a row without a day is passed over.
        if (int(numero(h.value(u"dia_semana"_s), -1)) != hoy.dayOfWeek()) continue;
        const int abre = segundosDe(JsonText::of(h.value(u"hora_apertura"_s)));
        const int cierra = segundosDe(JsonText::of(h.value(u"hora_cierre"_s)));
        // Both limits count as open: with hours from 09:00 to 18:00 the shop is open at 18:00:00
        // and closed at 18:00:01. Other rows of the same day are still tried, which allows split
        // shifts such as a morning and an evening.
        if (abre <= ahora && ahora <= cierra) return true;
    }
    // A day without a matching row is a closed day, so a business with no schedule at all is
    // reported as closed.
    return false;
}

QCoro::Task<bool> VentasRemoteDataSource::verificarTiendaAbierta(QString idNegocio) {
    // The business's wall clock is UTC−6, whatever the device's zone.
    const QDateTime utc = Clock::now().toUTC().addSecs(-6 * 3600);
    // The digits are the business's local time although the object is marked as UTC. That is
    // enough because `tiendaAbiertaEn` reads only the date and the time of day; it must not be
    // compared with real instants.
    const QDateTime ref(utc.date(), utc.time(), Qt::UTC);
    // A failure in either read is raised and not answered as "closed", so a network problem does
    // not look like a shop outside its hours.
    const QJsonArray excepciones =
        co_await client_.from(u"excepciones_horario"_s).select(u"*"_s).eq(u"id_negocio"_s, idNegocio);
    const QJsonArray horarios = co_await client_.from(u"horarios"_s).select(u"*"_s).eq(u"id_negocio"_s, idNegocio);
    co_return tiendaAbiertaEn(ref, excepciones, horarios);
}
