/*
 * Carries sale operations to three places: the back end, which decides, the kitchen tree, and the
 * local store with its offline queue. Most operations call the back end first and let its refusal
 * reach the caller, then update the ticket and the day's cached list as best effort, so a failure
 * there is logged or dropped. Creating and charging have a second path: when the back end cannot
 * take them, the sale or payment is queued locally and the pending count refreshed. Sale and
 * charge ids are made here before the first attempt, so a queued copy carries the same id as the
 * request that failed. Today's history and the reading for an edit also fall back on local data.
 */
#include "data/repositories/ventas_repository_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <algorithm>
#include <chrono>
#include <typeinfo>

#include "backendkit/backend_request_error.h"
#include "backendkit/backend_unreachable_error.h"
#include "core/utils/clock.h"
#include "core/utils/time_limit.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "data/datasources/remote/backend_failure.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/datasources/venta_creada_sin_lectura.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "data/models/cobro_encolado_model.h"
#include "data/models/detalle_venta_model.h"
#include "data/models/json_text.h"
#include "data/models/local/offline_draft_format.h"
#include "data/models/venta_model.h"
#include "data/services/sync_manager.h"
#include "domain/errors/empleado_fuera_de_turno_exception.h"
#include "domain/errors/error_text.h"
#include "domain/errors/format_exception.h"
#include "domain/errors/state_exception.h"
#include "domain/errors/venta_no_encontrada_exception.h"
#include "domain/errors/venta_rechazada_exception.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;
using backendkit::BackendRequestError;
using backendkit::BackendUnreachableError;

namespace {

// The wait allowed for kitchen calls run under TimeLimit, so that a slow tree does not hold up a
// sale the back end has already settled.
constexpr std::chrono::seconds kLimiteKds{3};


// A random UUID as 36 characters of text, used for sales, their lines and charges alike.
QString nuevoId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// For log lines only: typeid on the caught reference gives the dynamic type, but its text depends
// on the compiler. Something thrown that is no std::exception gives "?". The pointer must not be
// null.
QString tipoDe(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromLatin1(typeid(ex).name());
    } catch (...) {
        return u"?"_s;
    }
}

// Rethrowing is the way to learn the type held in an exception_ptr. The pointer must not be null,
// so cobrarPedido calls this only once a failure has been stored.
bool esVentaNoEncontrada(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const VentaNoEncontradaException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Blank text and "{}" both mean that the row keeps no draft. cobrarPedido uses this to recognise a
// sale still waiting to be sent, getVentaParaEditar to choose which stored form to rebuild from.
bool tieneDraft(const VentaCache& row) {
    const QString d = row.draftJson.trimmed();
    return !d.isEmpty() && d != u"{}"_s;
}

QString compacto(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Keeps the draft's order and leaves out lines without an id, since the ticket is keyed by line
// id. crearPedido therefore fills in the missing ids before calling this.
QList<QPair<QString, DetalleVentaDraft>> lineasPorId(const QList<DetalleVentaDraft>& detalles) {
    QList<QPair<QString, DetalleVentaDraft>> out;
    for (const DetalleVentaDraft& d : detalles) {
        if (d.idDetalle) out.append({*d.idDetalle, d});
    }
    return out;
}

// Product, variant, sorted option names and note: the same dish for the kitchen.
QString firmaCocina(const DetalleVentaDraft& d);

// Each edited line's flags by signature matching against the ticket found
// (none: every old line counts as prepared; a line missing from the node, or a
// node without lines, as pending); priority when none was found and a line is new.
std::pair<KdsRealtimeDataSource::Meta, bool> metaTrasEdicion(const std::optional<QJsonObject>& ticket,
                                                             const QList<DetalleVenta>& antes,
                                                             const QMap<QString, DetalleVentaDraft>& borradores,
                                                             const QList<QPair<QString, DetalleVentaDraft>>& lineas) {
    // One list of prepared flags per signature, in the order of the old lines. Two equal dishes,
    // the first prepared and the second not, give {true, false}; if the edit has three of them,
    // they come out prepared, pending, and added.
    QHash<QString, QList<bool>> flags;
    const QJsonObject items = ticket ? ticket->value(u"items"_s).toObject() : QJsonObject();
    for (const DetalleVenta& l : antes) {
        const auto it = borradores.constFind(l.idDetalle);
        // An old line without an expanded draft has no signature to compare, so it leaves no flag
        // behind.
        if (it == borradores.constEnd()) continue;
        const bool preparado = !ticket ? true : items.value(l.idDetalle).toObject().value(u"preparado"_s).toBool(false);
        flags[firmaCocina(*it)].append(preparado);
    }
    KdsRealtimeDataSource::Meta meta;
    bool algunoAgregado = false;
    for (const auto& [id, d] : lineas) {
        // For an unknown signature operator[] creates an empty list, which sends the line to the
        // branch for added ones. takeFirst uses the flag up, so one old line answers for a single
        // edited line.
        QList<bool>& quedan = flags[firmaCocina(d)];
        if (!quedan.isEmpty()) {
            meta.insert(id, {.esAgregado = false, .preparado = quedan.takeFirst()});
        } else {
            meta.insert(id, {.esAgregado = true, .preparado = false});
            algunoAgregado = true;
        }
    }
    return {meta, !ticket && algunoAgregado};
}

// The names are sorted so that the order in which options were picked does not matter; quantity
// and price take no part. Product p1 without variant or note, with Queso and Cebolla, gives
// "p1|null|Cebolla,Queso|null".
QString firmaCocina(const DetalleVentaDraft& d) {
    QStringList nombres;
    for (const QJsonObject& o : d.opciones) nombres << JsonText::of(o.value(u"nombre"_s));
    nombres.sort();
    return d.idProducto + u'|' + d.idVariante.value_or(u"null"_s) + u'|' + nombres.join(u',') + u'|' +
           d.notas.value_or(u"null"_s);
}

// Builds the sale line shown for a sale that exists only as a draft, both when it is queued and
// when it is reopened for editing. The draft's notes become the kitchen notes, and a missing line
// id becomes an empty string.
DetalleVenta lineaDe(const DetalleVentaDraft& d, const QString& idVenta) {
    DetalleVenta l;
    l.idDetalle = d.idDetalle.value_or(QString());
    l.idVenta = idVenta;
    l.idProducto = d.idProducto;
    l.idVariante = d.idVariante;
    l.opciones = d.opciones;
    l.cantidad = d.cantidad;
    l.precioUnitario = d.precioUnitario;
    l.subtotal = d.subtotal;
    l.notasCocina = d.notas;
    return l;
}

}  // namespace

// The preference reader may be empty: autor and esModoKdsImpresora test it before calling it and
// then do without the stored setting.
VentasRepositoryImpl::VentasRepositoryImpl(VentasRemoteDataSource& remote, KdsRealtimeDataSource& kds,
                                           VentasLocalDataSource& local, SyncManager& sync,
                                           LeerPreferencia preferencias)
    : remote_(remote), kds_(kds), local_(local), sync_(sync), preferencias_(std::move(preferencias)) {}

// The upper bound is exclusive, so the number runs from 1000 to 9999, as in OFF-4821. It is a
// label for people; the sale is identified by idVenta.
QString VentasRepositoryImpl::folioOffline() {
    return u"OFF-"_s + QString::number(QRandomGenerator::global()->bounded(1000, 10000));
}

// The employee active on this device takes precedence over the one in the draft, so the sale is
// signed by whoever is working now. Without a reader or a stored value the draft's user stays.
QString VentasRepositoryImpl::autor(const VentaDraft& draft) const {
    if (preferencias_) {
        if (const auto activo = preferencias_(u"active_empleado_id"_s)) return *activo;
    }
    return draft.idUsuario;
}

// True only when the stored switches of the business hold modo_kds equal to "impresora". Missing,
// unreadable or different settings give false, which leads the callers to publish the ticket in
// the ordinary way.
bool VentasRepositoryImpl::esModoKdsImpresora(const QString& idNegocio) const {
    if (!preferencias_) return false;
    try {
        const auto texto = preferencias_(u"modulos_"_s + idNegocio);
        if (!texto) return false;
        // Parsed first as a plain object, for example {"modo_kds":"impresora"}; the document is
        // replaced below if that text turns out to be wrapped in a JSON string.
        QJsonDocument doc = QJsonDocument::fromJson(texto->toUtf8());
        if (!doc.isObject()) {
            // The switches may themselves be stored as JSON text.
            QJsonParseError e{};
            // The text is put between brackets because a bare string is not reliably accepted as a
            // whole document. As the single element of an array it can be parsed, unescaped, and
            // then parsed again as the object it contains.
            const QJsonDocument envuelto = QJsonDocument::fromJson(u"["_s.toUtf8() + texto->toUtf8() + "]", &e);
            if (envuelto.isArray() && envuelto.array().first().isString())
                doc = QJsonDocument::fromJson(envuelto.array().first().toString().toUtf8());
        }
        return doc.isObject() && doc.object().value(u"modo_kds"_s).toString() == u"impresora"_s;
    } catch (...) {
        // The reader is supplied from outside and may throw; a setting that cannot be read must
        // not stop an order that has already been created or accepted.
        return false;
    }
}

// Shared last step of crearPedido and aceptarPedido. In printer mode a local order gets no ticket
// at all, and an order of another delivery type gets one whose lines are already prepared;
// otherwise the ticket goes out without flags of its own.
QCoro::Task<> VentasRepositoryImpl::publicarSegunModo(QList<QPair<QString, DetalleVentaDraft>> lineas, Venta venta,
                                                      QString logPrefijo) {
    const bool impresora = esModoKdsImpresora(venta.idNegocio);
    if (impresora && venta.tipoEntrega == TipoEntrega::local) co_return;
    std::optional<KdsRealtimeDataSource::Meta> meta;
    // The flags are set line by line by id, so a line missing from the list would also lack its
    // mark in the ticket.
    if (impresora) {
        KdsRealtimeDataSource::Meta m;
        for (const auto& [id, _] : lineas) m.insert(id, {.esAgregado = false, .preparado = true});
        meta = m;
    }
    // The back end already holds the sale at this point. A failed or late publication is logged
    // and swallowed, because raising it would make the caller believe that the order itself had
    // failed.
    try {
        co_await TimeLimit::run(kds_.publicarTicket(lineas, venta, meta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(logPrefijo + venta.idVenta + u": "_s + errorText(e));
    }
}

// Creating and editing -------------------------------------------------------

QCoro::Task<Venta> VentasRepositoryImpl::crearPedido(VentaDraft draft) {
    // The id is fixed before the first attempt and used again by the offline queue. If the request
    // arrived but its answer was lost, the queued copy still names the same sale.
    const QString idVenta = nuevoId();
    VentaDraft copia = draft;
    for (DetalleVentaDraft& d : copia.detalles) {
        // Ids already present are kept. The others are made here so that the back end, the queued
        // copy and the kitchen ticket refer to a line by the same id.
        if (!d.idDetalle) d.idDetalle = nuevoId();
    }
    copia.idUsuario = autor(draft);

    std::optional<Venta> venta;
    // The failure is stored and handled after the try block because co_await is not allowed inside
    // a catch handler, and queuing needs to await.
    std::exception_ptr fallo;
    try {
        venta = co_await remote_.crearPedido(copia, idVenta);
    } catch (const VentaRechazadaException&) {
        // A refusal for a business reason goes back to the caller and is not queued, as the same
        // order would meet the same rule later.
        throw;
    } catch (const BackendRequestError& e) {
        // P0001 is PostgreSQL's code for an error raised by a database function. It is turned into
        // the domain's own refusal, keeping just the message, so callers need not know the back
        // end's codes.
        if (e.code() == u"P0001"_s) {
            Registro::advertencia(u"[VentasRepository] Pedido rechazado por regla de negocio: "_s + e.message());
            throw VentaRechazadaException(e.message());
        }
        // A refusal of rights: the same token would be refused again on replay.
        if (e.code() == u"42501"_s) throw;
        // Back-end errors with other codes end in the offline queue, like the transport failures
        // caught further down.
        fallo = std::current_exception();
    } catch (const VentaCreadaSinLectura& e) {
        // The back end holds the sale; it is not queued a second time.
        Registro::advertencia(u"[VentasRepository] Venta creada sin poder releerla: "_s + QString::fromUtf8(e.what()));
        // The sale carried by the exception stands in for the one that could not be read back, and
        // the flow goes on as after an ordinary success: cached, then published.
        venta = e.venta;
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo) {
        Registro::advertencia(u"[VentasRepository] Fallo remoto ("_s + tipoDe(fallo) +
                u") en crearPedido, guardando localmente (Offline): "_s + errorText(fallo) + u"\n"_s + tipoDe(fallo));
        // The completed copy is queued, not the caller's draft, since it holds the line ids and
        // the author. The kitchen publication below is not reached on this path.
        co_return co_await encolarPedidoOffline(idVenta, copia);
    }

    // The order exists by now, so a failed local copy is just logged; raising it would invite the
    // caller to create the order again.
    try {
        co_await local_.saveHistorialDiaCache(copia.idNegocio, QList<Venta>() << *venta);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[VentasRepository] Error guardando historial local de la venta creada: "_s + errorText(e));
    }
    // The lines come from the copy because the original draft may lack ids, and lineasPorId would
    // then drop those lines.
    co_await publicarSegunModo(lineasPorId(copia.detalles), *venta, u"[KDS] fallo best-effort al publicar ticket "_s);
    co_return *venta;
}

// Stores the order twice over: the draft as JSON text, from which it can be sent or reopened, and
// a Venta that can be shown at once. The same Venta is returned, so the caller sees an order much
// as if it had been created online.
QCoro::Task<Venta> VentasRepositoryImpl::encolarPedidoOffline(QString idVenta, VentaDraft draft) {
    const QString folio = folioOffline();
    // The table's name is needed just for display. If it is not cached, or the lookup fails, the
    // order is queued without it.
    std::optional<QString> nombreMesa;
    if (draft.idMesa && !draft.idMesa->isEmpty()) {
        try {
            const auto mesa = co_await local_.getMesaCacheById(*draft.idMesa);
            if (mesa) nombreMesa = mesa->nombre;
        } catch (const std::exception& e) {
            Registro::advertencia(u"[VentasRepository] Error buscando mesa local: "_s + errorText(e));
        }
    }
    Venta v;
    v.idVenta = idVenta;
    v.folio = folio;
    v.idNegocio = draft.idNegocio;
    v.idUsuario = draft.idUsuario;
    v.tipoEntrega = draft.tipoEntrega;
    v.subtotal = draft.subtotal;
    v.costoEnvio = draft.costoEnvio;
    v.total = draft.total;
    // No server has answered yet, so the starting states are set by hand: payment pending and
    // order received.
    v.estadoVenta = EstadoVenta::pendientePago;
    v.estadoPedido = EstadoPedido::recibido;
    v.idCliente = draft.idCliente;
    v.idDireccion = draft.idDireccion;
    v.direccionEntregaSnapshot = draft.direccionEntregaSnapshot;
    v.idMesa = draft.idMesa;
    v.personas = draft.personas;
    v.nombreClienteMostrador = draft.nombreClienteMostrador;
    v.telefonoCliente = draft.telefonoCliente;
    v.origenVenta = draft.origenVenta;
    v.agendadoPara = draft.agendadoPara;
    v.idVehiculoCliente = draft.idVehiculoCliente;
    v.vehiculoSnapshot = draft.vehiculoSnapshot;
    v.numeroTapetes = draft.numeroTapetes;
    v.observacionesRecepcion = draft.observacionesRecepcion;
    v.nombreMesa = nombreMesa;
    // The device's clock stamps the sale; getHistorialPaginado later uses this date to place the
    // pending sale in its day.
    v.creadoEn = Clock::now();
    for (const DetalleVentaDraft& d : draft.detalles) v.detalles.append(lineaDe(d, idVenta));

    // A failure here reaches the caller, as the order would then be stored nowhere. The count is
    // refreshed afterwards so that it includes the new row.
    co_await local_.queueVentaNueva(compacto(draftToMap(draft)), v);
    co_await sync_.updatePendingCount();
    co_return v;
}

// The order of steps matters: refuse unsent sales, look at the kitchen node, read the old lines,
// apply the edit, pair the new lines with the draft, and then update ticket and cache. Up to the
// edit a failure other than the kitchen's reaches the caller; after it the order is changed, and
// ticket and cache failures are logged.
QCoro::Task<EditarPedidoResultado> VentasRepositoryImpl::editarPedido(VentaDraft draft, QString idNegocio,
                                                                      QString idVenta) {
    const auto row = co_await local_.getVentaCacheById(idVenta);
    // A sale still in the queue is unknown to the back end, so there is nothing there to edit. No
    // local row at all is no obstacle: the sale may simply not be cached on this device.
    if (row && !row->isSynced) {
        // The message shows the first four characters, so an id starting 3f9a appears as #3f9a; a
        // shorter id is replaced by OFF.
        const QString corto = idVenta.size() >= 4 ? idVenta.left(4) : u"OFF"_s;
        throw StateException(u"Este pedido (#"_s + corto +
                             u") fue creado offline y aún no se ha sincronizado con el servidor. Sincroniza los "
                             "pedidos pendientes antes de editarlo."_s);
    }

    std::optional<QJsonObject> ticket;
    // Separates a node that could not be read from one that does not exist. An absent node still
    // goes through republicarTicket below, while an unreadable one is written over.
    bool ilegible = false;
    try {
        ticket = co_await TimeLimit::run(kds_.getTicketRaw(idNegocio, idVenta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al obtener ticket previo "_s + idVenta + u": "_s + errorText(e));
        ticket.reset();
        ilegible = true;
    }

    // This must be read before the edit: afterwards the back end returns the new lines, and the
    // old signatures needed to carry over the prepared marks would be gone.
    const auto [previa, previos] = co_await remote_.fetchVentaConItemsExpandidos(idVenta);

    VentaDraft copia = draft;
    copia.idUsuario = autor(draft);
    // If the back end refuses, the exception leaves from here and neither the ticket nor the
    // cached sale has been touched.
    const VentasRemoteDataSource::EditarResultado r = co_await remote_.editarPedido(copia, idVenta);

    // Returned lines pair with the draft's by line id; new lines (no id yet) by
    // position among the returned lines no draft line claimed.
    QList<QPair<QString, DetalleVentaDraft>> lineas;
    // Position of each returned line by its id. Together with tomada, which marks the returned
    // lines already claimed, it keeps two draft lines from being paired with the same one.
    QHash<QString, int> porId;
    for (int i = 0; i < r.venta.detalles.size(); ++i) porId.insert(r.venta.detalles[i].idDetalle, i);
    QList<bool> tomada(r.venta.detalles.size(), false);
    QList<std::optional<int>> pareja(copia.detalles.size());
    // First pass, for lines that already had an id. It has to finish before new lines are placed,
    // since these may take only what is left over.
    for (int j = 0; j < copia.detalles.size(); ++j) {
        const auto& id = copia.detalles[j].idDetalle;
        if (id && porId.contains(*id) && !tomada[porId.value(*id)]) {
            pareja[j] = porId.value(*id);
            tomada[*pareja[j]] = true;
        }
    }
    // Second pass. With draft ids a, none, b, none and returned lines b, x, a, y, the first pass
    // pairs a with position 2 and b with 0; the new lines then take 1 and 3, that is x and y.
    int libre = 0;
    for (int j = 0; j < copia.detalles.size(); ++j) {
        // A draft line whose id did not come back is skipped as well: it stays unpaired and is
        // left out of the ticket, not matched by chance to a new line.
        if (pareja[j] || copia.detalles[j].idDetalle) continue;
        while (libre < tomada.size() && tomada[libre]) ++libre;
        // Fewer lines came back than the draft holds; the remaining new lines have no id to be
        // published under.
        if (libre >= tomada.size()) break;
        pareja[j] = libre;
        tomada[libre] = true;
    }
    // Joins the back end's line id with the draft's content, in the order of the draft.
    for (int j = 0; j < copia.detalles.size(); ++j)
        if (pareja[j]) lineas.append({r.venta.detalles[*pareja[j]].idDetalle, copia.detalles[j]});

    // The business given by the caller is used when the returned sale does not carry one, since
    // the printer switch is looked up by that id.
    const bool impresora = esModoKdsImpresora(r.venta.idNegocio.isEmpty() ? idNegocio : r.venta.idNegocio);
    if (!(impresora && r.venta.tipoEntrega == TipoEntrega::local)) {
        // The node as found decides each line's flags, so that a mark another device
        // wrote since the read above is kept; after a 412, the node found then.
        const QList<DetalleVenta> antes = previa.detalles;
        // A named copy for the callback below; capturing the structured binding itself is not
        // allowed before C++20.
        const QMap<QString, DetalleVentaDraft> borradores = previos;
        const Venta editada = r.venta;
        // Computes the whole ticket from whatever node it is handed, or from none. Everything is
        // captured by value, so it can run again on a newer node without depending on this
        // coroutine's locals.
        const KdsRealtimeDataSource::NodoEditado nodo = [antes, borradores, lineas, editada](
                                                            const std::optional<QJsonObject>& actual) {
            const auto [meta, prioridad] = metaTrasEdicion(actual, antes, borradores, lineas);
            return KdsRealtimeDataSource::ticketDe(lineas, editada, meta, prioridad);
        };
        try {
            if (ilegible) {
                // An unreadable node: published over whatever it holds.
                const auto [meta, prioridad] = metaTrasEdicion(std::nullopt, antes, borradores, lineas);
                co_await TimeLimit::run(kds_.publicarTicket(lineas, r.venta, meta, prioridad), kLimiteKds);
            } else {
                // The callback is passed, not a finished ticket, so that the flags are worked out
                // from the node present at the time of writing.
                co_await TimeLimit::run(kds_.republicarTicket(idNegocio, idVenta, nodo), kLimiteKds);
            }
        } catch (const std::exception& e) {
            Registro::advertencia(u"[KDS] fallo best-effort al republicar ticket editado "_s + idVenta + u": "_s + errorText(e));
        }
    }

    // The edit is applied: a failed local copy must not report it as failed.
    try {
        co_await local_.saveHistorialDiaCache(idNegocio, QList<Venta>() << r.venta);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[VentasRepository] Error guardando historial local del pedido editado: "_s + errorText(e));
    }
    // Whether the customer must be charged again, and how much is to be returned, are the back
    // end's figures passed on unchanged.
    co_return EditarPedidoResultado{.venta = r.venta, .requiereRecobro = r.requiereRecobro,
                                    .montoDevolver = r.montoDevolver};
}

// Charging, cancelling, accepting, delivering --------------------------------

QCoro::Task<> VentasRepositoryImpl::cobrarPedido(std::optional<QString> idCorte, QString idVenta,
                                                 MetodoPago metodoPago, double cambio, double montoRecibido,
                                                 double redondeo, double descuento, std::optional<QString> idCupon,
                                                 std::optional<double> total,
                                                 std::optional<CobroPedidoExtra> extra) {
    Q_UNUSED(redondeo);
    const CobroPedidoExtra adicional = extra.value_or(CobroPedidoExtra{});
    // One id per confirmation: a repeat of this charge (retry, replay) is applied once.
    const QString idCobro = nuevoId();
    const VentasRemoteDataSource::Cobro cobro{.idVenta = idVenta,
                                              .metodoPago = metodoPago,
                                              .montoRecibido = montoRecibido,
                                              .redondeo = 0,
                                              .cambio = cambio,
                                              .idCorte = idCorte,
                                              .idCupon = idCupon,
                                              .descuento = descuento,
                                              .total = total,
                                              .idCobro = idCobro,
                                              .precios = adicional.precios,
                                              .idsVentasAdicionales = adicional.idsVentasAdicionales};
    // The stored failure and the flag together tell where the sequence stopped: with cobrado false
    // the charge itself failed, with cobrado true the money was taken and a later step of freeing
    // the table failed.
    std::exception_ptr fallo;
    bool cobrado = false;
    try {
        co_await remote_.cobrarPedido(cobro);
        cobrado = true;
        // Passing no table frees the one the sale occupied, first on the back end and then in the
        // local copy.
        co_await remote_.transferirPedidoMesa(idVenta, std::nullopt);
        co_await local_.actualizarMesaVentaLocal(idVenta, std::nullopt);
    } catch (...) {
        fallo = std::current_exception();
    }

    if (fallo) {
        // A charge is queued after a transport failure, or when it went through but the table was
        // not freed. In that second case the queued copy has the same idCobro, so the payment is
        // not applied twice.
        bool encolar = cobrado || esFalloDeTransporte(fallo);
        if (!encolar && esVentaNoEncontrada(fallo)) {
            // The back end does not know a sale that is still waiting in the offline queue.
            const auto row = co_await local_.getVentaCacheById(idVenta);
            // All three conditions are needed: a local row, not yet synced, with a draft. The
            // payment then waits in the queue along with its sale; otherwise the sale is really
            // missing and the failure is raised.
            encolar = row && !row->isSynced && tieneDraft(*row);
        }
        if (!encolar) std::rethrow_exception(fallo);
        Registro::advertencia(u"[VentasRepository] Fallo remoto en cobrarPedido, encolando pago offline: "_s + errorText(fallo));
        // The idCobro of the failed attempt is handed over; a fresh one here would make the queued
        // payment look like a second charge.
        co_await encolarCobro(idVenta, metodoPago, cambio, montoRecibido, descuento, idCorte, idCupon, total, idCobro,
                              adicional);
        // The sale is not marked as delivered on this path, as that step needs a back end that has
        // taken the charge.
        co_return;
    }

    // A local order without a vehicle ends with its payment, so it is marked delivered here. One
    // with a vehicle or its snapshot keeps its state. The charge is already done, so a failure is
    // logged and the call still succeeds.
    try {
        const Venta v = co_await remote_.fetchVenta(idVenta);
        if (v.tipoEntrega == TipoEntrega::local && !v.vehiculoSnapshot && !v.idVehiculoCliente)
            co_await remote_.marcarEntregado(idVenta);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[VentasRepository] error marcando pedido local como entregado tras cobro: "_s + errorText(e));
    }
}

// Writes the payment in two forms: the full charge as text for the queue, with its id, prices and
// additional sales, and a short PagoLocal for the local sale. The pending count is refreshed after
// the write so that it includes this payment.
QCoro::Task<> VentasRepositoryImpl::encolarCobro(QString idVenta, MetodoPago metodoPago, double cambio,
                                                 double montoRecibido, double descuento,
                                                 std::optional<QString> idCorte, std::optional<QString> idCupon,
                                                 std::optional<double> total, QString idCobro,
                                                 CobroPedidoExtra extra) {
    const CobroEncolado c{.metodoPago = metodoPago,
                          .montoRecibido = montoRecibido,
                          .redondeo = 0,
                          .cambio = cambio,
                          .idCorte = idCorte,
                          .idCupon = idCupon,
                          .descuento = descuento,
                          .total = total,
                          .idCobro = idCobro,
                          .precios = extra.precios,
                          .idsVentasAdicionales = extra.idsVentasAdicionales};
    const VentasLocalDataSource::PagoLocal pago{
        .metodoPago = metodoPago, .montoRecibido = montoRecibido, .cambio = cambio, .total = total};
    co_await local_.queueCobro(CobroEncoladoModel::toText(c), idVenta, pago);
    co_await sync_.updatePendingCount();
}

// Charges some lines of a sale. Unlike cobrarPedido it has no offline path: a failure reaches the
// caller and nothing is queued. Prices are sent empty when no extra data is given.
QCoro::Task<> VentasRepositoryImpl::cobrarSeleccionItems(double cambio, std::optional<QString> idCorte,
                                                         QString idVenta, QStringList idsDetalle,
                                                         MetodoPago metodoPago, double montoRecibido,
                                                         double redondeo, std::optional<CobroPedidoExtra> extra) {
    Q_UNUSED(redondeo);
    const QHash<QString, double> precios = extra ? extra->precios : QHash<QString, double>();
    const std::optional<QString> idCobro = nuevoId();
    co_await remote_.cobrarSeleccionItems(idVenta, idsDetalle, metodoPago, montoRecibido, cambio, idCorte, idCobro,
                                          precios);
}

// Takes one of three ways: a sale never sent is deleted locally, one the back end knows is
// cancelled there, and one that is known only to this device is cleared from the local store.
QCoro::Task<> VentasRepositoryImpl::cancelarPedido(QString idNegocio, QString idVenta,
                                                   std::optional<QString> motivo) {
    const auto row = co_await local_.getVentaCacheById(idVenta);
    // The back end has not received this sale, so asking it to cancel would fail. Deleting the row
    // also takes the order out of the waiting sales.
    if (row && !row->isSynced) {
        co_await local_.eliminarVentaLocal(idVenta);
        try {
            co_await TimeLimit::run(kds_.eliminarTicket(idNegocio, idVenta), kLimiteKds);
        } catch (...) {
        }
        // The row is gone from the waiting sales, so the count shown for them has to be worked out
        // again.
        co_await sync_.updatePendingCount();
        co_return;
    }
    // The decision is carried out of the handler in a flag, since the local deletion has to be
    // awaited and co_await is not allowed inside a catch.
    bool soloLocal = false;
    try {
        co_await remote_.cancelarPedido(idVenta, motivo);
    } catch (const VentaNoEncontradaException&) {
        // Neither side knows the sale, so there is nothing to cancel and the caller is told. With
        // a local row, that row is a leftover which can be removed.
        if (!row) throw;
        soloLocal = true;
    }
    if (soloLocal) {
        co_await local_.eliminarVentaLocal(idVenta);
        co_await sync_.updatePendingCount();
        co_return;
    }
    // The cancellation stands whatever happens to the ticket, so a failed removal is logged and
    // not raised.
    try {
        co_await TimeLimit::run(kds_.eliminarTicket(idNegocio, idVenta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al limpiar ticket cancelado "_s + idVenta + u": "_s + errorText(e));
    }
}

QCoro::Task<> VentasRepositoryImpl::aceptarPedido(bool esAnticipoReserva, bool esTransferencia,
                                                  std::optional<QString> idCorte, QString idNegocio, QString idVenta,
                                                  std::optional<double> montoAnticipo, double total) {
    Q_UNUSED(idNegocio);
    // Only the device whose acceptance won publishes the ticket: a refusal raises here.
    co_await remote_.aceptarPedido(idVenta, esAnticipoReserva, esTransferencia, idCorte, montoAnticipo, total);
    // Held in an optional so that the value can be assigned inside the try block and unpacked
    // after it.
    std::optional<std::pair<Venta, VentasRemoteDataSource::LineasEditables>> leida;
    try {
        leida = co_await remote_.fetchVentaConItemsExpandidos(idVenta);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al leer pedido aceptado "_s + idVenta + u": "_s + errorText(e));
        // The order is accepted already. Without its lines no ticket can be built, so the call
        // ends normally, leaving a log entry.
        co_return;
    }
    const auto& [venta, drafts] = *leida;
    QList<QPair<QString, DetalleVentaDraft>> lineas;
    for (const DetalleVenta& l : venta.detalles) {
        // The sale gives the order of the lines and the drafts their full content. A line without
        // a draft is left out, as there is nothing to print for it.
        const auto it = drafts.constFind(l.idDetalle);
        if (it != drafts.constEnd()) lineas.append({l.idDetalle, *it});
    }
    co_await publicarSegunModo(lineas, venta, u"[KDS] fallo best-effort al publicar ticket aceptado "_s);
}

// The refusal is recorded on the back end first; if that raises, the ticket stays where it is.
// Failing to remove the ticket afterwards does not undo the refusal.
QCoro::Task<> VentasRepositoryImpl::rechazarPedido(QString idNegocio, QString idVenta,
                                                   std::optional<QString> motivo) {
    co_await remote_.rechazarPedido(idVenta, motivo);
    try {
        co_await TimeLimit::run(kds_.eliminarTicket(idNegocio, idVenta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al limpiar ticket rechazado "_s + idVenta + u": "_s + errorText(e));
    }
}

QCoro::Task<> VentasRepositoryImpl::marcarEntregado(QString idNegocio, QString idVenta,
                                                    std::optional<QString> nombreRepartidor) {
    // The back end first: when it refuses, neither the day's history nor the ticket changes.
    co_await remote_.marcarEntregado(idVenta, nombreRepartidor);
    // The cached list is changed before the ticket, so the day's history shows the delivery even
    // if the kitchen tree does not answer.
    co_await marcarEstadoEnHistorial(idNegocio, idVenta, EstadoPedido::entregado, u"marcarEntregado"_s);
    try {
        co_await TimeLimit::run(kds_.marcarEntregado(idNegocio, idVenta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al marcar entregado ticket "_s + idVenta + u": "_s + errorText(e));
    }
}

// Finds the sale in today's cached list and saves a copy that differs in its order state alone. A
// sale that is not in the list leaves the cache as it is. Errors are logged under the name given
// in operacion, since the back end has already accepted the change.
QCoro::Task<> VentasRepositoryImpl::marcarEstadoEnHistorial(QString idNegocio, QString idVenta, EstadoPedido estado,
                                                            QString operacion) {
    try {
        const QList<Venta> dia = co_await local_.getHistorialDiaCache(idNegocio);
        for (const Venta& v : dia) {
            if (v.idVenta == idVenta) {
                const QList<Venta> cambiado{v.copyWith({.estadoPedido = estado})};
                co_await local_.saveHistorialDiaCache(idNegocio, cambiado);
                break;
            }
        }
    } catch (const std::exception& e) {
        Registro::advertencia(u"[VentasRepository] Error en actualización local "_s + operacion + u": "_s + errorText(e));
    }
}

// Order state operations -------------------------------------------------------

QCoro::Task<> VentasRepositoryImpl::marcarEnCamino(QString idNegocio, QString idVenta) {
    // The back end takes the state as this exact text, while the cached sale uses the enum value;
    // the two must be kept in step.
    co_await remote_.actualizarEstadoPedido(idVenta, u"en camino"_s);
    co_await marcarEstadoEnHistorial(idNegocio, idVenta, EstadoPedido::enCamino, u"marcarEnCamino"_s);
    try {
        // For the kitchen an order on its way is finished, so its ticket gets the same mark as a
        // delivered one.
        co_await TimeLimit::run(kds_.marcarEntregado(idNegocio, idVenta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al marcar en camino ticket "_s + idVenta + u": "_s + errorText(e));
    }
}

// Marks a whole order as ready: the back end first, then the lines of the ticket. marcarItemListo
// works the other way round, deriving the order's state from its lines.
QCoro::Task<> VentasRepositoryImpl::marcarTicketListo(QString idNegocio, QString idVenta) {
    co_await remote_.actualizarEstadoPedido(idVenta, u"preparado"_s);
    try {
        co_await TimeLimit::run(kds_.marcarTodosItemsListos(idNegocio, idVenta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al marcar todos los items listos "_s + idVenta + u": "_s + errorText(e));
    }
}

// Marks one line in the kitchen tree, reads the ticket again and, once no line is pending, moves
// the order to "preparado". With two of three lines ready the back end is not called; the third
// triggers it. The whole sequence is best effort, so a back-end refusal is logged here too.
QCoro::Task<> VentasRepositoryImpl::marcarItemListo(QString idDetalle, QString idNegocio, QString idVenta) {
    try {
        co_await TimeLimit::run(kds_.marcarItemListo(idDetalle, idNegocio, idVenta), kLimiteKds);
        // The ticket is read after the mark so that it contains this line and also the marks made
        // meanwhile on other devices.
        const auto ticket = co_await kds_.getTicketRaw(idNegocio, idVenta);
        if (ticket && ticket->value(u"items"_s).isObject()) {
            const QJsonObject items = ticket->value(u"items"_s).toObject();
            // The test for an empty list is needed because all_of is true for no elements, which
            // would declare an order without lines ready. An entry that is not an object counts as
            // pending.
            const bool todos = !items.isEmpty() && std::all_of(items.begin(), items.end(), [](const QJsonValue& v) {
                                   return v.isObject() && v.toObject().value(u"preparado"_s).toBool(false);
                               });
            if (todos) co_await remote_.actualizarEstadoPedido(idVenta, u"preparado"_s);
        }
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al marcar item listo "_s + idDetalle + u": "_s + errorText(e));
    }
}

// Puts an order back in the kitchen: its state returns to "recibido" and a ticket is built again
// from the lines on the back end. Changing the state and reading the lines raise their failures;
// only the publication is best effort.
QCoro::Task<> VentasRepositoryImpl::regresarPedidoAKds(QString idVenta) {
    co_await remote_.actualizarEstadoPedido(idVenta, u"recibido"_s);
    const auto [venta, drafts] = co_await remote_.fetchVentaConItemsExpandidos(idVenta);
    QList<QPair<QString, DetalleVentaDraft>> lineas;
    for (const DetalleVenta& l : venta.detalles) {
        const auto it = drafts.constFind(l.idDetalle);
        if (it != drafts.constEnd()) lineas.append({l.idDetalle, *it});
    }
    // Published without flags from the earlier ticket, because the order is starting its way
    // through the kitchen again.
    try {
        co_await TimeLimit::run(kds_.publicarTicket(lineas, venta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al republicar ticket devuelto "_s + idVenta + u": "_s + errorText(e));
    }
}

QCoro::Task<std::optional<QString>> VentasRepositoryImpl::reclamarEntregaKds(QString idNegocio, QString idVenta,
                                                                             QString dispositivo, QString nombre) {
    // An unreachable tree does not stop the counter: the hand-over goes on uncoordinated.
    try {
        std::optional<QString> otro =
            co_await TimeLimit::run(kds_.reclamarEntrega(idNegocio, idVenta, dispositivo, nombre), kLimiteKds);
        // An empty result is what lets the caller go on, and a failed claim ends in the same empty
        // result below. A caller therefore cannot tell the two apart except through the log.
        co_return otro;
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al reclamar la entrega "_s + idVenta + u": "_s + errorText(e));
    }
    co_return std::nullopt;
}

// The counterpart of reclamarEntregaKds, for the same device. A failure is logged and does not
// reach the caller.
QCoro::Task<> VentasRepositoryImpl::liberarEntregaKds(QString idNegocio, QString idVenta, QString dispositivo) {
    try {
        co_await TimeLimit::run(kds_.liberarEntrega(idNegocio, idVenta, dispositivo), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al liberar la entrega "_s + idVenta + u": "_s + errorText(e));
    }
}

// The return is confirmed on the back end before the ticket is removed, so a refusal leaves the
// kitchen's view unchanged.
QCoro::Task<> VentasRepositoryImpl::confirmarDevolucionPedido(QString idNegocio, QString idVenta) {
    co_await remote_.confirmarDevolucionPedido(idVenta);
    try {
        co_await TimeLimit::run(kds_.eliminarTicket(idNegocio, idVenta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[KDS] fallo best-effort al limpiar ticket devuelto "_s + idVenta + u": "_s + errorText(e));
    }
}

QCoro::Task<> VentasRepositoryImpl::registrarAbonoVenta(QString estadoVenta, QString idCorte, QString idVenta,
                                                        QString metodoPago, double monto,
                                                        std::optional<CobroPedidoExtra> extra) {
    Q_UNUSED(estadoVenta);  // the server decides the payment state
    const CobroPedidoExtra datos = extra.value_or(CobroPedidoExtra{});
    // A caller that repeats a payment should pass the same idCobro in extra; without one a new id
    // is made here and the call stands as a payment of its own.
    co_await remote_.registrarAbonoVenta(idCorte, idVenta, metodoPago, monto, datos.precios,
                                         datos.idCobro.value_or(nuevoId()), datos.totalEsperado,
                                         datos.abonoServicio);
}

QCoro::Task<QList<MovimientoCaja>> VentasRepositoryImpl::getAbonosPorVenta(QString idNegocio, QString idVenta) {
    co_return co_await remote_.getAbonosPorVenta(idNegocio, idVenta);
}

// Here the caller provides the idCobro, in contrast to cobrarPedido, and so can keep it across
// retries. The result is the back end's answer, passed on as it is.
QCoro::Task<bool> VentasRepositoryImpl::registrarAbonoCreditoVenta(QString idVenta, double monto,
                                                                   MetodoPago metodoPago, QString idCorte,
                                                                   QString idCobro) {
    co_return co_await remote_.registrarAbonoCreditoVenta(idVenta, monto, metodoPago, idCorte, idCobro);
}

QCoro::Task<> VentasRepositoryImpl::guardarFotoVehiculo(QString idVenta, QString fotoUrl) {
    co_await remote_.guardarFotoVehiculo(idVenta, fotoUrl);
}

QCoro::Task<Venta> VentasRepositoryImpl::mandarVentaACredito(std::optional<QString> idCliente, QString idCorte,
                                                             QString idVenta, std::optional<QString> nombre,
                                                             std::optional<QString> telefono,
                                                           std::optional<CobroPedidoExtra> extra) {
    // Of the extra data just the prices are used here; without it an empty table of prices is
    // sent.
    const QHash<QString, double> precios = extra ? extra->precios : QHash<QString, double>();
    co_return co_await remote_.mandarVentaACredito(idCliente, idCorte, idVenta, nombre, telefono, precios);
}

QCoro::Task<> VentasRepositoryImpl::mandarVentasPendientesACredito(QString idCorte, QStringList idsVenta) {
    co_await remote_.mandarVentasPendientesACredito(idCorte, idsVenta);
}

// Asks the back end directly and has no local fallback, so a caller must be ready for its
// failures; an empty list means that nothing is pending.
QCoro::Task<QList<Venta>> VentasRepositoryImpl::getVentasPendientesDePago(QString idNegocio) {
    co_return co_await remote_.getVentasPendientesDePago(idNegocio);
}

QCoro::Task<> VentasRepositoryImpl::actualizarMetodoPagoVenta(QString idVenta, MetodoPago metodoPago) {
    co_await remote_.actualizarMetodoPagoVenta(idVenta, metodoPago);
}

QCoro::Task<Venta> VentasRepositoryImpl::actualizarPropinaVenta(QString idVenta, double propina, double nuevoTotal,
                                                              std::optional<QString> idBeneficiario) {
    co_return co_await remote_.actualizarPropinaVenta(idVenta, propina, nuevoTotal, std::move(idBeneficiario));
}

QCoro::Task<> VentasRepositoryImpl::actualizarLinksMandado(QString idVenta, std::optional<QString> linkOrigen,
                                                           std::optional<QString> linkDestino) {
    co_await remote_.actualizarLinksMandado(idVenta, linkOrigen, linkDestino);
}

QCoro::Task<> VentasRepositoryImpl::asignarRepartidorLocal(QString idVenta, QString nombreRepartidor) {
    co_await remote_.asignarRepartidorLocal(idVenta, nombreRepartidor);
}

QCoro::Task<> VentasRepositoryImpl::avanzarFaseLavado(QString idVenta, QString fase) {
    co_await remote_.avanzarFaseLavado(idVenta, fase);
}

// The back end moves the sale first; the local copy follows only if that succeeded, and receives
// the table but not the customer's data. An empty table id takes the sale off its table.
QCoro::Task<> VentasRepositoryImpl::transferirPedidoMesa(std::optional<QString> idCliente,
                                                         std::optional<QString> idMesa, QString idVenta,
                                                         std::optional<QString> nombreCliente,
                                                         std::optional<QString> telefonoCliente) {
    co_await remote_.transferirPedidoMesa(idVenta, idMesa, idCliente, nombreCliente, telefonoCliente);
    co_await local_.actualizarMesaVentaLocal(idVenta, idMesa);
}

QCoro::Task<> VentasRepositoryImpl::reprogramarCita(QString idNegocio, QString idVenta, QDateTime nuevaFecha) {
    co_await remote_.reprogramarCita(idVenta, nuevaFecha);
    // The new date already counts on the back end. The date on the ticket is secondary, so a
    // failure to change it is dropped without a log entry.
    try {
        co_await kds_.actualizarAgendadoPara(nuevaFecha, idNegocio, idVenta);
    } catch (...) {
    }
}

// Reads ------------------------------------------------------------------------

QCoro::Task<QList<Venta>> VentasRepositoryImpl::getHistorialPaginado(QString idNegocio, QDate dia, int pageSize,
                                                                     int offset) {
    // The day is compared with the device's clock. Just today has a local copy and waiting sales
    // to add, so this decides both the fallback and the merge.
    const bool esHoy = dia == Clock::now().date();
    // Adds the waiting sales of the given day and sorts newest first. A page with A at 10:00 and B
    // at 9:00, plus pending B and C at 9:30, gives A, C, B, with B appearing once.
    auto agregarPendientes = [](QList<Venta> base, const QList<Venta>& pendientes, QDate fecha) {
        QSet<QString> ids;
        for (const Venta& v : base) ids.insert(v.idVenta);
        for (const Venta& v : pendientes) {
            // The creation time is turned into local time before its date is taken: 02:00 UTC on
            // the 5th is still the 4th at UTC-6. The id test drops a sale that is already in the
            // list.
            if (v.creadoEn.toLocalTime().date() == fecha && !ids.contains(v.idVenta)) {
                ids.insert(v.idVenta);
                base.append(v);
            }
        }
        std::stable_sort(base.begin(), base.end(), [](const Venta& a, const Venta& b) { return a.creadoEn > b.creadoEn; });
        return base;
    };
    std::optional<QList<Venta>> pagina;
    std::exception_ptr fallo;
    try {
        pagina = co_await remote_.getHistorialPaginado(idNegocio, dia, pageSize, offset);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo) {
        Registro::advertencia(u"[VentasRepository] Fallo remoto en getHistorialPaginado: "_s + errorText(fallo));
        // Other days are not kept locally, so their failure goes to the caller; an empty list
        // would look like a day without sales.
        if (!esHoy) std::rethrow_exception(fallo);
        Registro::advertencia(u"[VentasRepository] Es hoy, usando caché local de ventas del día."_s);
        const QList<Venta> cache = co_await local_.getHistorialDiaCache(idNegocio);
        const QList<Venta> pendientes = co_await local_.getUnsyncedVentasEntities(idNegocio);
        co_return agregarPendientes(cache, pendientes, dia);
    }
    // Only the first page of today is stored, and it is what the fallback above reads when the
    // back end cannot be reached.
    if (esHoy && offset == 0) co_await local_.saveHistorialDiaCache(idNegocio, *pagina);
    if (esHoy) {
        // Sales still in the queue are unknown to the back end and so missing from its answer;
        // they are added for the screen after the page has been stored, which keeps them out of
        // the cached page.
        const QList<Venta> pendientes = co_await local_.getUnsyncedVentasEntities(idNegocio);
        if (!pendientes.isEmpty()) co_return agregarPendientes(*pagina, pendientes, dia);
    }
    co_return *pagina;
}

QCoro::Task<QList<Venta>> VentasRepositoryImpl::getHistorialPaginadoFlotilla(QString idFlotilla, QDate dia,
                                                                             std::optional<QString> idOperador,
                                                                             int pageSize, int offset) {
    try {
        co_return co_await remote_.getHistorialPaginadoFlotilla(idFlotilla, dia, idOperador, pageSize, offset);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[VentasRepository] Fallo en getHistorialPaginadoFlotilla: "_s + errorText(e));
        // A bare throw passes on the original exception with its own type; the handler is there
        // for the log entry.
        throw;
    }
}

QCoro::Task<QList<Venta>> VentasRepositoryImpl::getVentasAgendadas(QString idNegocio, QDate mes) {
    co_return co_await remote_.getVentasAgendadas(idNegocio, mes);
}

// Tries the back end, then the offline queue, then the cached sale. A local row is rebuilt from
// its draft if it has one, otherwise from its stored history text. If nothing usable is found, the
// caller gets the back end's failure, not a local one.
QCoro::Task<VentaParaEditar> VentasRepositoryImpl::getVentaParaEditar(QString idVenta) {
    std::exception_ptr fallo;
    try {
        auto [venta, drafts] = co_await remote_.fetchVentaConItemsExpandidos(idVenta);
        co_return VentaParaEditar{.venta = venta, .drafts = drafts};
    } catch (...) {
        fallo = std::current_exception();
    }
    Registro::advertencia(u"[VentasRepository] Error al obtener venta remota, consultando caché local: "_s + errorText(fallo));
    std::optional<VentaCache> row;
    // The queue is searched before the cache because a sale that was never sent exists only on
    // this device, with its draft.
    const QList<VentaCache> cola = co_await local_.getUnsyncedVentas();
    for (const VentaCache& r : cola) {
        if (r.idVenta == idVenta) {
            row = r;
            break;
        }
    }
    if (!row) row = co_await local_.getVentaCacheById(idVenta);
    // Without a local row the first failure decides: "no rows" becomes the domain's not-found
    // exception, and other failures go on with their own type, including those that are not a
    // BackendRequestError.
    if (!row) {
        // The back end has no such sale: say so, not the wire's own words.
        try {
            std::rethrow_exception(fallo);
        } catch (const backendkit::BackendRequestError& e) {
            if (e.isNoRows()) throw VentaNoEncontradaException(idVenta);
            throw;
        }
    }
    // Stays empty when the row holds neither a draft nor a stored sale, or when decoding fails;
    // the check at the end relies on that.
    std::optional<VentaParaEditar> out;
    try {
        // The draft is preferred because it keeps the lines as they were entered, ready to be
        // edited, whereas the history text needs its product names looked up again.
        if (tieneDraft(*row)) {
            const VentaDraft draft = draftFromMap(QJsonDocument::fromJson(row->draftJson.toUtf8()).object());
            QString folio = u"OFF-"_s + (idVenta.size() >= 4 ? idVenta.left(4).toUpper() : u"0000"_s);
            if (row->ventaJson) {
                const QJsonDocument h = QJsonDocument::fromJson(row->ventaJson->toUtf8());
                const QString f = h.isObject() ? JsonText::of(h.object().value(u"folio"_s)) : QString();
                if (!f.isEmpty()) folio = f;
            }
            VentaParaEditar e;
            Venta& v = e.venta;
            v.idVenta = idVenta;
            v.folio = folio;
            v.idNegocio = draft.idNegocio;
            v.idUsuario = draft.idUsuario;
            v.tipoEntrega = draft.tipoEntrega;
            v.subtotal = draft.subtotal;
            v.costoEnvio = draft.costoEnvio;
            v.total = draft.total;
            v.idCliente = draft.idCliente;
            v.idDireccion = draft.idDireccion;
            v.direccionEntregaSnapshot = draft.direccionEntregaSnapshot;
            v.idMesa = draft.idMesa;
            v.nombreClienteMostrador = draft.nombreClienteMostrador;
            v.telefonoCliente = draft.telefonoCliente;
            v.idVehiculoCliente = draft.idVehiculoCliente;
            v.vehiculoSnapshot = draft.vehiculoSnapshot;
            v.numeroTapetes = draft.numeroTapetes;
            v.observacionesRecepcion = draft.observacionesRecepcion;
            v.creadoEn = Clock::now();
            for (const DetalleVentaDraft& d : draft.detalles) {
                v.detalles.append(lineaDe(d, idVenta));
                // The sale gets every line of the draft, but the drafts table is keyed by line id
                // and can take only those that have one.
                if (d.idDetalle) e.drafts.insert(*d.idDetalle, d);
            }
            out = e;
        } else if (row->ventaJson && !row->ventaJson->isEmpty()) {
            VentaParaEditar e;
            e.venta = VentasLocalDataSource::ventaFromHistorial(*row->ventaJson);
            for (const DetalleVenta& l : e.venta.detalles) {
                // The stored sale line is not used as a source of names, so product and variant
                // names are resolved from the local store for the editor to show.
                const NombresProducto n =
                    co_await local_.resolverNombresProducto(l.idProducto.value_or(QString()), l.idVariante);
                DetalleVentaDraft d;
                d.idProducto = l.idProducto.value_or(QString());
                d.idVariante = l.idVariante;
                d.opciones = l.opciones;
                d.cantidad = l.cantidad;
                d.precioUnitario = l.precioUnitario;
                d.subtotal = l.subtotal;
                d.notas = l.notasCocina;
                d.nombreProducto = n.nombreProducto;
                d.nombreVariante = n.nombreVariante;
                // Keyed by the sale line's id, the same key by which the lines of a remote reading
                // are found.
                e.drafts.insert(l.idDetalle, d);
            }
            out = e;
        }
    } catch (const std::exception& e) {
        // A row that cannot be decoded is treated like a missing one: the reason goes to the log,
        // and the caller gets the back end's failure below.
        Registro::advertencia(u"[VentasRepository] Error decodificando venta local: "_s + errorText(e) + u"\n"_s +
                QString::fromLatin1(typeid(e).name()));
    }
    if (!out) std::rethrow_exception(fallo);
    co_return *out;
}

QCoro::Task<QList<Venta>> VentasRepositoryImpl::getPedidosEntrantes(QString idNegocio) {
    co_return co_await remote_.getPedidosEntrantes(idNegocio);
}

Stream<QList<Venta>> VentasRepositoryImpl::streamPedidosEntrantes(QString idNegocio) {
    return remote_.streamPedidosEntrantes(idNegocio);
}

QCoro::Task<double> VentasRepositoryImpl::obtenerTotalPos(QString idVenta) {
    co_return co_await remote_.obtenerTotalPos(idVenta);
}

QCoro::Task<EstadisticaTiempoLavado> VentasRepositoryImpl::getEstadisticasTiempoLavado(QString idNegocio) {
    co_return co_await remote_.getEstadisticasTiempoLavado(idNegocio);
}

// Tickets come live from the kitchen tree, while streamPedidosEntrantes follows the back end.
Stream<QList<TicketKds>> VentasRepositoryImpl::streamKds(QString idNegocio) { return kds_.stream(idNegocio); }

Stream<QList<SolicitudCancelacion>> VentasRepositoryImpl::streamSolicitudesCancelacion(QString idNegocio) {
    return kds_.streamSolicitudesCancelacion(idNegocio);
}

QCoro::Task<> VentasRepositoryImpl::actualizarEstadoSolicitudCancelacion(QDateTime fechaRespuesta, QString metodo,
                                                                         QString nombreAdmin, QString idAdmin,
                                                                         QString nuevoEstado, QString idNegocio,
                                                                         QString idSolicitud,
                                                                         std::optional<QString> motivoRechazo) {
    Q_UNUSED(metodo);
    // The data source takes these values in another order than this method's parameters. Many are
    // plain strings, so the compiler would not notice two of them swapped.
    co_await kds_.actualizarEstadoSolicitudCancelacion(fechaRespuesta, nombreAdmin, idAdmin, nuevoEstado, idNegocio,
                                                       idSolicitud, motivoRechazo);
}

// Unlike actualizarEstadoSolicitudCancelacion this returns a result: true when this device's
// decision is the one that counted. A caller should act on the request only after a true.
QCoro::Task<bool> VentasRepositoryImpl::reclamarDecisionSolicitud(QDateTime fechaRespuesta, QString nombreAdmin,
                                                                  QString idAdmin, QString nuevoEstado,
                                                                  QString idNegocio, QString idSolicitud,
                                                                  std::optional<QString> motivoRechazo) {
    const bool ganada = co_await kds_.reclamarDecisionSolicitud(fechaRespuesta, nombreAdmin, idAdmin, nuevoEstado,
                                                                idNegocio, idSolicitud, motivoRechazo);
    co_return ganada;
}

QCoro::Task<> VentasRepositoryImpl::eliminarSolicitudCancelacion(QString idNegocio, QString idSolicitud) {
    co_await kds_.eliminarSolicitudCancelacion(idNegocio, idSolicitud);
}

QCoro::Task<> VentasRepositoryImpl::emitirAlertaAdminInformativa(QString idAutorizador, QString nombreAutorizador,
                                                                 QString idNegocio, QString motivo, QString tipo,
                                                                 double monto, QString titulo,
                                                                 std::optional<QString> folio,
                                                                 std::optional<QJsonObject> metadata) {
    // The order of the arguments differs from that of the parameters, with several strings side by
    // side; check both lists when adding or moving one.
    co_await kds_.emitirAlertaAdminInformativa(idAutorizador, nombreAutorizador, folio, idNegocio, metadata, monto,
                                               motivo, tipo, titulo);
}

// Authorisation PIN --------------------------------------------------------------

namespace {

// Minutes since midnight: "08:30" and "08:30:00" both give 510, as anything after the minutes is
// ignored. Text without two numeric parts, such as "8", raises a FormatException.
int minutosDe(const QString& hora) {
    const QStringList p = hora.trimmed().split(u':');
    bool okH = false, okM = false;
    const int h = p.value(0).toInt(&okH);
    const int m = p.value(1).toInt(&okM);
    if (p.size() < 2 || !okH || !okM) throw FormatException(u"hora de turno inválida: "_s + hora);
    return h * 60 + m;
}

// A shift across midnight is off only when now is both before the start and after the end.
bool fueraDeTurno(int inicio, int fin, int ahora) {
    // Both ends belong to the shift: from 9:00 to 17:00, that is 540 to 1020, minute 1020 is on
    // and 1021 is off.
    if (fin > inicio) return ahora < inicio || ahora > fin;
    // From 22:00 to 6:00, that is 1320 to 360, noon at 720 is off, while 23:00 and 5:00 are on.
    // With equal start and end no minute meets both conditions, so the shift covers the whole day.
    return ahora < inicio && ahora > fin;
}

}  // namespace

// Gives the name of the person behind the PIN. Being off shift is passed on so that the caller can
// say so; other failures are logged and give the same empty result as a PIN that is not accepted.
QCoro::Task<std::optional<QString>> VentasRepositoryImpl::verificarPinAutorizacion(QString idNegocio, QString pin) {
    std::optional<AutorizadorConfirmado> a;
    try {
        a = co_await confirmarPinAutorizador(idNegocio, pin, std::nullopt);
    } catch (const EmpleadoFueraDeTurnoException&) {
        throw;
    } catch (const std::exception& e) {
        Registro::advertencia(u"Error en verificarPinAutorizacion: "_s + errorText(e));
        co_return std::nullopt;
    }
    if (!a) co_return std::nullopt;
    co_return a->nombre;
}

// Checks in a fixed order: the PIN, the person's own id, access, working hours and finally the
// role. Off shift raises an exception, while an unknown PIN or an unsuitable role gives an empty
// result. Because hours come before the role, someone off shift gets the exception whatever the
// role.
QCoro::Task<std::optional<VentasRepositoryImpl::AutorizadorConfirmado>> VentasRepositoryImpl::confirmarPinAutorizador(
    QString idNegocio, QString pin, std::optional<QString> idPropio) {
    const auto a = co_await remote_.buscarAutorizadorPin(idNegocio, pin);
    if (!a) co_return std::nullopt;
    // When the caller names its own id and the PIN belongs to it, the person is confirming
    // themselves, and neither shift nor role is examined. verificarPinAutorizacion passes no id,
    // so this does not apply there.
    if (idPropio && !idPropio->isEmpty() && a->id == *idPropio) co_return AutorizadorConfirmado{a->id, a->nombre, a->idAutorizacion};
    // Only an access state explicitly set to false blocks the person; one that is not set counts
    // as allowed and leaves the decision to the hours.
    bool fueraTurno = a->estadoAcceso && !*a->estadoAcceso;
    if (!fueraTurno && a->restringirFueraHorario) {
        // Someone restricted to working hours but without a complete shift is measured by the
        // store: they count as off shift while it is closed.
        if (!a->horaInicio || !a->horaFin) {
            fueraTurno = !(co_await remote_.verificarTiendaAbierta(idNegocio));
        } else {
            const QTime t = Clock::now().time();
            // The present time is put in the same unit as the shift, so 14:05 becomes 845. An
            // unreadable hour raises a FormatException from here.
            fueraTurno = fueraDeTurno(minutosDe(*a->horaInicio), minutosDe(*a->horaFin), t.hour() * 60 + t.minute());
        }
    }
    if (fueraTurno) throw EmpleadoFueraDeTurnoException();
    static const QStringList kRoles{u"admin"_s, u"super_admin"_s, u"cajero"_s};
    // A profile, a role and its presence in the list are all required. The result is the same as
    // for an unknown PIN, so the caller does not learn which condition failed.
    if (!a->tienePerfil || !a->rol || !kRoles.contains(*a->rol)) co_return std::nullopt;
    co_return AutorizadorConfirmado{a->id, a->nombre, a->idAutorizacion};
}
