/*
 * Builds kitchen tickets from sales and keeps them, the hand-over claims, the cancellation
 * requests and the administrators' alerts under one branch per business. One-shot operations are
 * coroutines on a path made by negocioRuta; claims, decisions and republishing run as
 * transactions, whose update function can return none to abort. Live reads go the other way:
 * escuchar turns a database listener into a Stream of parsed values. Ticket lists are also shared
 * through tickets_, one entry per business, while every call for cancellation requests makes its
 * own stream.
 */
#include "data/datasources/kds_realtime_data_source.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>

#include <algorithm>

#include "core/platform/identity/database_reference.h"
#include "core/platform/identity/database_transaction_result.h"
#include "core/platform/identity/database_value_listener.h"
#include "core/platform/identity/identity_exception.h"
#include "core/platform/identity/realtime_database.h"
#include "core/utils/clock.h"
#include "data/models/row_reader.h"
#include "data/models/solicitud_cancelacion_model.h"

using namespace Qt::StringLiterals;

namespace {

// Business n1 with the rest kds/v1 gives negocios/n1/kds/v1. The ids go in as they are, so an id
// must hold no slash or the path gains a level.
QString negocioRuta(const QString& idNegocio, const QString& resto) {
    return u"negocios/"_s + idNegocio + u'/' + resto;
}

// Blank text counts as missing, which lets callers chain fallbacks: "  " gives none, " Mesa 4 "
// gives "Mesa 4".
std::optional<QString> trimmedOrNone(const std::optional<QString>& s) {
    if (!s) return std::nullopt;
    const QString t = s->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// A live node as a stream of parsed values.
template <typename T, typename Parse>
Stream<T> escuchar(RealtimeDatabase* db, QString path, Parse parse) {
    // Decided before any subscription, so the lambda below can use db without a check.
    if (!db) return Stream<T>();
    // The subscription opens when the stream runs this function with a listener, and the function
    // it returns ends it. path and parse are captured by value because escuchar may have returned
    // long before.
    return Stream<T>([db, path, parse](typename Stream<T>::ListenerPtr l) -> std::function<void()> {
        // release() hands the object over to the shared pointer; the copy held by the cancel
        // function below keeps it alive after this lambda returns.
        auto listener = std::shared_ptr<DatabaseValueListener>(db->ref(path).onValue().release());
        // The listener is also the context object, so both connections end with it. The slots
        // capture l and not listener: holding the shared pointer there would form a cycle and the
        // object would never be freed.
        QObject::connect(listener.get(), &DatabaseValueListener::value, listener.get(),
                         [l, parse](const QVariant& v) { l->data(parse(v)); });
        QObject::connect(listener.get(), &DatabaseValueListener::error, listener.get(),
                         [l](const QString& code, const QString& message) {
                             l->error(std::make_exception_ptr(IdentityException(code, message)));
                         });
        return [listener]() mutable { listener->cancel(); };
    });
}

}  // namespace

QString KdsRealtimeDataSource::rutaTicket(const QString& idNegocio, const QString& idVenta) {
    return negocioRuta(idNegocio, u"kds/"_s + idVenta);
}

QJsonObject KdsRealtimeDataSource::ticketDe(const Lineas& items, const Venta& venta,
                                            const std::optional<Meta>& metaItems, bool prioridad) {
    KdsTicketPayload::Args a;
    a.folio = venta.folio;
    a.tipoEntrega = venta.tipoEntrega;
    // The table name wins whenever it is present, even if blank; the id stands in only when there
    // is no name.
    a.mesa = venta.nombreMesa ? venta.nombreMesa : venta.idMesa;
    // A blank display name falls through to the phone, and if that is blank too the field stays
    // none.
    a.nombreCliente = trimmedOrNone(venta.nombreClienteMostrador);
    if (!a.nombreCliente) a.nombreCliente = trimmedOrNone(venta.telefonoCliente);
    a.idUsuario = venta.idUsuario;
    // A sale without a valid creation time is stamped with the present, so each rebuild of its
    // ticket gets a new time.
    a.createdAt = venta.creadoEn.isValid() ? venta.creadoEn : Clock::now();
    a.prioridad = prioridad;
    a.origenVenta = venta.origenVenta;
    a.agendadoPara = venta.agendadoPara;
    a.subTipoEntrega = venta.subTipoEntrega;
    a.items = items;
    a.metaItems = metaItems;
    return KdsTicketPayload::fromDraft(a);
}

// set replaces the whole node, so marks made since the last publication, such as preparado or
// entregado, survive only if the new payload carries them. republicarTicket is the way to build on
// the node as it stands.
QCoro::Task<> KdsRealtimeDataSource::publicarTicket(Lineas items, Venta venta, std::optional<Meta> metaItems,
                                                    bool prioridad) {
    if (!db_) co_return;
    const QVariant nodo = ticketDe(items, venta, metaItems, prioridad).toVariantMap();
    co_await db_->ref(rutaTicket(venta.idNegocio, venta.idVenta)).set(nodo);
}

QCoro::Task<std::optional<QJsonObject>> KdsRealtimeDataSource::getTicketRaw(QString idNegocio, QString idVenta) {
    if (!db_) co_return std::nullopt;
    const QVariant v = co_await db_->ref(rutaTicket(idNegocio, idVenta)).get();
    if (v.typeId() != QMetaType::QVariantMap) co_return std::nullopt;
    co_return QJsonObject::fromVariantMap(v.toMap());
}

// Removes only the node under kds. A claim under kds_entregas is a separate node and is not
// touched here.
QCoro::Task<> KdsRealtimeDataSource::eliminarTicket(QString idNegocio, QString idVenta) {
    if (!db_) co_return;
    co_await db_->ref(rutaTicket(idNegocio, idVenta)).remove();
}

QCoro::Task<> KdsRealtimeDataSource::marcarEntregado(QString idNegocio, QString idVenta) {
    if (!db_) co_return;
    const DatabaseReference ticket = db_->ref(rutaTicket(idNegocio, idVenta));
    const QVariant folio = co_await ticket.child(u"folio"_s).get();
    // update on a missing path would create it, leaving a node with just the two delivery keys for
    // a ticket already removed. folio serves as the sign that the ticket exists, and reading that
    // one child avoids fetching the whole ticket.
    if (folio.isNull()) co_return;
    const QVariantMap cambios{{u"entregado"_s, true}, {u"entregadoAt"_s, qlonglong(Clock::nowMs())}};
    co_await ticket.update(cambios);
}

QCoro::Task<> KdsRealtimeDataSource::marcarItemListo(QString idDetalle, QString idNegocio, QString idVenta) {
    if (!db_) co_return;
    const DatabaseReference ticket = db_->ref(rutaTicket(idNegocio, idVenta));
    const QVariant folio = co_await ticket.child(u"folio"_s).get();
    // Without this test the set below would build items/<idDetalle>/preparado under a removed
    // ticket. It looks at the ticket and not at the line, so idDetalle must be one of the ticket's
    // lines.
    if (folio.isNull()) co_return;
    co_await ticket.child(u"items/"_s + idDetalle + u"/preparado"_s).set(true);
}

QCoro::Task<> KdsRealtimeDataSource::marcarTodosItemsListos(QString idNegocio, QString idVenta) {
    if (!db_) co_return;
    const DatabaseReference ticket = db_->ref(rutaTicket(idNegocio, idVenta));
    const QVariant items = co_await ticket.child(u"items"_s).get();
    if (items.typeId() != QMetaType::QVariantMap) co_return;
    QVariantMap cambios;
    const QVariantMap mapa = items.toMap();
    // Each key is a path relative to the ticket: lines a and b give items/a/preparado and
    // items/b/preparado, written by one update that leaves the lines' other fields alone. Writing
    // items as a whole would overwrite those fields.
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) cambios.insert(u"items/"_s + it.key() + u"/preparado"_s, true);
    if (cambios.isEmpty()) co_return;
    co_await ticket.update(cambios);
}

QCoro::Task<> KdsRealtimeDataSource::actualizarAgendadoPara(QDateTime fecha, QString idNegocio, QString idVenta) {
    if (!db_) co_return;
    try {
        const QVariantMap cambios{{u"agendadoPara"_s, RowReader::toIsoUtc(fecha)}};
        co_await db_->ref(rutaTicket(idNegocio, idVenta)).update(cambios);
    } catch (const std::exception& e) {
        // The exception stops here, so a caller awaiting this task cannot tell a failed write from
        // a good one except by the log.
        qWarning().noquote() << u"[KDS] Error al actualizar agendadoPara en ticket: "_s + QString::fromUtf8(e.what());
    }
}

// nodo can run more than once in one call, each time on a newer value, so it must depend only on
// its argument and have no side effects. Its result replaces the whole node, and this update never
// aborts: whatever should survive has to be copied from the argument.
QCoro::Task<> KdsRealtimeDataSource::republicarTicket(QString idNegocio, QString idVenta, NodoEditado nodo) {
    if (!db_) co_return;
    const DatabaseReference ref = db_->ref(rutaTicket(idNegocio, idVenta));
    const DatabaseReference::TransactionUpdate escribir = [nodo](const QVariant& actual) -> std::optional<QVariant> {
        std::optional<QJsonObject> previo;
        if (actual.typeId() == QMetaType::QVariantMap) previo = QJsonObject::fromVariantMap(actual.toMap());
        return nodo(previo).toVariantMap();
    };
    co_await ref.runTransaction(escribir);
}

// The check and the write form one transaction, so two devices claiming at the same moment cannot
// both win.
QCoro::Task<std::optional<QString>> KdsRealtimeDataSource::reclamarEntrega(QString idNegocio, QString idVenta,
                                                                            QString dispositivo, QString nombre) {
    if (!db_) co_return std::nullopt;
    // Read once, before the transaction, so a repeated update compares and stores the same
    // instant.
    const qint64 ahora = Clock::nowMs();
    const DatabaseReference ref = db_->ref(negocioRuta(idNegocio, u"kds_entregas/"_s + idVenta));
    // Named, not a temporary of the awaited call: its captures must be destroyed once.
    const DatabaseReference::TransactionUpdate reclamar = [dispositivo, nombre, ahora](const QVariant& actual)
        -> std::optional<QVariant> {
        // A missing node gives an empty map, hence an empty holder, and the claim goes through.
        const QVariantMap m = actual.toMap();
        const QString otro = m.value(u"dispositivo"_s).toString();
        // The limit is 120000 ms. With another device holding since 1000000, a claim at 1090000
        // finds 90000 elapsed and aborts; at 1120000 the difference is no longer below the limit
        // and the claim changes hands. The holder itself is not refused, and claiming again renews
        // en.
        if (!otro.isEmpty() && otro != dispositivo && ahora - m.value(u"en"_s).toLongLong() < kEntregaVigenteMs)
            return std::nullopt;
        return QVariantMap{{u"dispositivo"_s, dispositivo}, {u"nombre"_s, nombre}, {u"en"_s, ahora}};
    };
    const DatabaseTransactionResult r = co_await ref.runTransaction(reclamar);
    if (r.committed) co_return std::nullopt;
    // Reached only after an abort. A holder stored without nombre gives an empty string, which is
    // still a value and still means refused, so callers must test for none and not for empty text.
    co_return r.snapshot.toMap().value(u"nombre"_s).toString();
}

QCoro::Task<> KdsRealtimeDataSource::liberarEntrega(QString idNegocio, QString idVenta, QString dispositivo) {
    if (!db_) co_return;
    const DatabaseReference ref = db_->ref(negocioRuta(idNegocio, u"kds_entregas/"_s + idVenta));
    const DatabaseReference::TransactionUpdate liberar = [dispositivo](const QVariant& actual) -> std::optional<QVariant> {
        // Without this test a slow device would drop the claim of the one that took over after the
        // limit ran out.
        if (actual.toMap().value(u"dispositivo"_s).toString() != dispositivo) return std::nullopt;
        // An empty value is written as null, which deletes the node, whereas none aborts and
        // leaves it; the two are not interchangeable.
        return QVariant();
    };
    co_await ref.runTransaction(liberar);
}

Stream<QList<TicketKds>> KdsRealtimeDataSource::stream(QString idNegocio) {
    if (!db_) return Stream<QList<TicketKds>>();
    // operator[] adds an empty pointer for a business asked for the first time, and the next line
    // fills it. The entry then stays in the map, so later calls reuse it instead of opening a
    // second subscription.
    auto& compartido = tickets_[idNegocio];
    if (!compartido) compartido = std::make_shared<SharedStream<QList<TicketKds>>>(escucharTickets(idNegocio));
    return compartido->stream();
}

// Every event carries the business's whole kds node and the list is rebuilt from it. A missing
// node gives an empty list, which is how listeners see the last ticket go.
Stream<QList<TicketKds>> KdsRealtimeDataSource::escucharTickets(const QString& idNegocio) const {
    return escuchar<QList<TicketKds>>(db_, negocioRuta(idNegocio, u"kds"_s), [](const QVariant& v) {
        QList<TicketKds> out;
        const QVariantMap mapa = v.toMap();
        for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
            if (it.value().typeId() != QMetaType::QVariantMap) continue;
            const QJsonObject nodo = QJsonObject::fromVariantMap(it.value().toMap());
            // Partial nodes are left out before parsing, for instance one that holds only the keys
            // of a late update.
            if (!nodo.contains(u"folio"_s) || !nodo.contains(u"items"_s)) continue;
            // One ticket that cannot be parsed is logged and dropped; letting the exception out
            // would cost the listeners the whole list.
            try {
                out.append(KdsTicketPayload::toTicket(it.key(), nodo));
            } catch (const std::exception& e) {
                qWarning().noquote() << u"[KDS] Error al parsear ticket "_s + it.key() + u": "_s +
                                            QString::fromUtf8(e.what());
            }
        }
        // The map runs by sale id, not by time. The sort puts the oldest first and is stable, so
        // tickets with the same createdAt keep their id order and do not swap places between
        // events.
        std::stable_sort(out.begin(), out.end(),
                         [](const TicketKds& a, const TicketKds& b) { return a.createdAt < b.createdAt; });
        return out;
    });
}

// Needs no check of db_, since escuchar itself returns the empty stream.
Stream<QList<SolicitudCancelacion>> KdsRealtimeDataSource::streamSolicitudesCancelacion(QString idNegocio) {
    return escuchar<QList<SolicitudCancelacion>>(db_, negocioRuta(idNegocio, u"solicitudes_cancelacion"_s),
                                                 &SolicitudCancelacionModel::listFromNode);
}

// Writes the decision whatever estado holds now, so a second call overrides the first;
// reclamarDecisionSolicitud is the form that lets the first answer stand.
QCoro::Task<> KdsRealtimeDataSource::actualizarEstadoSolicitudCancelacion(QDateTime fechaRespuesta,
                                                                          QString nombreAdmin, QString idAdmin,
                                                                          QString nuevoEstado, QString idNegocio,
                                                                          QString idSolicitud,
                                                                          std::optional<QString> motivoRechazo) {
    if (!db_) co_return;
    QVariantMap cambios{{u"estado"_s, nuevoEstado},
                        {u"autorizadoPor"_s, nombreAdmin},
                        {u"autorizadoPorId"_s, idAdmin},
                        {u"autorizadoMetodo"_s, u"remoto"_s},
                        {u"autorizadoEn"_s, qlonglong(fechaRespuesta.toMSecsSinceEpoch())}};
    // With no reason the key is left out rather than cleared, and update keeps a motivoRechazo
    // already in the node.
    if (motivoRechazo && !motivoRechazo->isEmpty()) cambios.insert(u"motivoRechazo"_s, *motivoRechazo);
    co_await db_->ref(negocioRuta(idNegocio, u"solicitudes_cancelacion/"_s + idSolicitud)).update(cambios);
}

QCoro::Task<bool> KdsRealtimeDataSource::reclamarDecisionSolicitud(QDateTime fechaRespuesta, QString nombreAdmin,
                                                                   QString idAdmin, QString nuevoEstado,
                                                                   QString idNegocio, QString idSolicitud,
                                                                   std::optional<QString> motivoRechazo) {
    if (!db_) co_return true;
    // The decision keys, built once; the update only merges them into a pending node.
    QVariantMap decision{{u"estado"_s, nuevoEstado},
                         {u"autorizadoPor"_s, nombreAdmin},
                         {u"autorizadoPorId"_s, idAdmin},
                         {u"autorizadoMetodo"_s, u"remoto"_s},
                         {u"autorizadoEn"_s, qlonglong(fechaRespuesta.toMSecsSinceEpoch())}};
    if (motivoRechazo && !motivoRechazo->isEmpty()) decision.insert(u"motivoRechazo"_s, *motivoRechazo);
    const DatabaseReference nodoRef = db_->ref(negocioRuta(idNegocio, u"solicitudes_cancelacion/"_s + idSolicitud));
    // A named update, not a temporary inside the awaited call.
    DatabaseReference::TransactionUpdate actualizar = [decision](const QVariant& actual) -> std::optional<QVariant> {
        // A request that has been removed is not brought back: the update aborts and the caller
        // gets false.
        if (actual.typeId() != QMetaType::QVariantMap) return std::nullopt;
        QVariantMap nodo = actual.toMap();
        const QVariant estado = nodo.value(u"estado"_s);
        // A missing or null estado counts as pending. When two administrators answer together, the
        // later update sees the estado written by the earlier one and aborts unless that is still
        // "pendiente".
        if (estado.isValid() && !estado.isNull() && estado.toString() != u"pendiente"_s) return std::nullopt;
        // Overwrites the decision keys and keeps the request's other fields. The transaction
        // replaces the whole node, so returning decision alone would lose them.
        nodo.insert(decision);
        return QVariant(nodo);
    };
    const DatabaseTransactionResult r = co_await nodoRef.runTransaction(std::move(actualizar));
    co_return r.committed;
}

QCoro::Task<> KdsRealtimeDataSource::eliminarSolicitudCancelacion(QString idNegocio, QString idSolicitud) {
    if (!db_) co_return;
    co_await db_->ref(negocioRuta(idNegocio, u"solicitudes_cancelacion/"_s + idSolicitud)).remove();
}

QCoro::Task<> KdsRealtimeDataSource::emitirAlertaAdminInformativa(QString cajeroId, QString cajeroNombre,
                                                                  std::optional<QString> folio, QString idNegocio,
                                                                  std::optional<QJsonObject> metadata, double monto,
                                                                  QString motivo, QString tipo, QString titulo) {
    if (!db_) co_return;
    try {
        // push is awaited first because the alert stores the new child's key in idAlerta.
        const DatabaseReference ref = co_await db_->ref(negocioRuta(idNegocio, u"alertas_admin"_s)).push();
        QVariantMap alerta{{u"idAlerta"_s, ref.key()},
                           {u"tipo"_s, tipo},
                           {u"titulo"_s, titulo},
                           {u"cajeroNombre"_s, cajeroNombre},
                           {u"cajeroId"_s, cajeroId},
                           {u"monto"_s, monto},
                           {u"folio"_s, folio.value_or(QString())},
                           {u"motivo"_s, motivo},
                           {u"timestamp"_s, qlonglong(Clock::nowMs())}};
        // An absent metadata leaves its key out, unlike folio, which is then written as an empty
        // string.
        if (metadata) alerta.insert(u"metadata"_s, metadata->toVariantMap());
        co_await ref.set(alerta);
    } catch (const std::exception& e) {
        // Covers both push and set, so a failed alert does not interrupt the caller.
        qWarning().noquote() << u"[KdsRealtimeDataSource] Error emitiendo alerta admin: "_s + QString::fromUtf8(e.what());
    }
}
