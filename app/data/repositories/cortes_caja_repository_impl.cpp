/*
 * Opens and closes cash register sessions through server functions, and reads sessions, movements
 * and tips from the back end. When the transport fails on an opening or a close, the operation is
 * written to a JSON queue in the device preferences, and sincronizarCortesPendientes replays it
 * later. A request that may have reached the server is looked up by its own id instead of being
 * queued, so one operation is not recorded twice. A close first runs prepararCierre, which syncs a
 * queued opening and checks for unsent sales. Entries the server refuses for good move to a
 * separate list together with their error text.
 */
#include "data/repositories/cortes_caja_repository_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimeZone>
#include <QtCore/QUuid>

#include <algorithm>

#include "backendkit/backend_client.h"
#include "backendkit/backend_request_error.h"
#include "backendkit/backend_unreachable_error.h"
#include "backendkit/row_stream.h"
#include "core/storage/device_preferences.h"
#include "core/utils/clock.h"
#include "core/utils/time_limit.h"
#include "data/models/corte_caja_model.h"
#include "data/models/deuda_propina_model.h"
#include "data/models/json_text.h"
#include "data/models/movimiento_caja_model.h"
#include "data/models/movimiento_propina_historial_model.h"
#include "data/models/row_reader.h"
#include "data/datasources/remote/backend_failure.h"
#include "data/datasources/remote/row_stream_source.h"
#include "domain/errors/error_text.h"
#include "domain/errors/state_exception.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;
using backendkit::BackendRequestError;
using backendkit::BackendUnreachableError;

namespace {


QString clave(const char* c) { return QString::fromLatin1(c); }

// An entry without "_sync_action" counts as an opening, so the default here decides how the replay
// and the queue lookups treat it.
QString accionDe(const QJsonObject& entrada) {
    const QString a = JsonText::of(entrada.value(u"_sync_action"_s));
    return a.isEmpty() ? u"crear"_s : a;
}

// The column map of a queued entry: everything but the keys starting with "_".
QJsonObject columnas(const QJsonObject& entrada) {
    // Underscore keys such as "_sync_action", "_id_negocio" and "_error" belong to the queue, not
    // to the session, and must not reach the row model.
    QJsonObject out;
    for (auto it = entrada.begin(); it != entrada.end(); ++it)
        if (!it.key().startsWith(u'_')) out.insert(it.key(), it.value());
    return out;
}

// Takes a number sent as JSON number or as text: 12.5 and "12.5" both give 12.5. A missing key,
// null, another type or text that is not a number gives 0.
double numeroDe(const QJsonObject& o, const QString& k) {
    const QJsonValue v = o.value(k);
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

// Whether a failed request may still have been applied by the server: it went
// unanswered in time, or the server failed while handling it.
bool puedeHaberLlegado(std::exception_ptr e) {
    // Rethrowing is how the stored exception's type is recovered; the answer decides whether
    // abrirCaja and cerrarCaja ask the server what happened or may go on to the offline path.
    try {
        std::rethrow_exception(e);
    } catch (const BackendUnreachableError& u) {
        // Other reasons for being unreachable count as never delivered, which is what lets an
        // opening or close be queued without risking a second one.
        return u.reason() == backendkit::UnreachableReason::Timeout;
    } catch (const BackendRequestError& r) {
        return r.isServerFailure();
    } catch (const TiempoAgotado&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The one session a register function answers.
QCoro::Task<CorteCaja> corteDeRpc(backendkit::BackendClient& client, QString funcion, QJsonObject args) {
    // A reply that is not an array turns into an empty one, so it raises the same "no existe"
    // error as an empty result. Only the first row is read.
    const QJsonValue r = co_await client.rpc(funcion, args);
    const QJsonArray rows = r.toArray();
    if (rows.isEmpty() || !rows.first().isObject())
        throw StateException(u"Corte de caja "_s + JsonText::of(args.value(u"p_id_corte"_s)) + u" no existe"_s);
    co_return CorteCajaModel::fromJson(rows.first().toObject());
}

// The close function's arguments of a queued close: its moment and the totals the
// device counted (the server sums its own).
QJsonObject argumentosCierre(const QJsonObject& e) {
    // Works on both kinds of queued close: an opening that was closed offline and a plain "cerrar"
    // entry keep these values under the same keys. A key the entry lacks is left out of the call
    // rather than sent as null.
    QJsonObject args{{u"p_id_corte"_s, e.value(u"id_corte"_s)}};
    for (const auto& [clave, arg] : {std::pair{u"fecha_cierre"_s, u"p_fecha_cierre"_s},
                                     std::pair{u"total_efectivo"_s, u"p_total_efectivo"_s},
                                     std::pair{u"total_tarjeta"_s, u"p_total_tarjeta"_s},
                                     std::pair{u"total_transferencia"_s, u"p_total_transferencia"_s},
                                     std::pair{u"auditoria"_s, u"p_auditoria"_s}})
        if (e.contains(clave)) args.insert(arg, e.value(clave));
    return args;
}

// A "cerrar" entry for a session whose opening was just sent.
QJsonObject cierreEncolado(const QJsonObject& e) {
    // The business moves from "id_negocio" to "_id_negocio", because that is where the replay
    // looks for it in a "cerrar" entry. The opening's user, float and date are dropped, since the
    // server holds the session by then.
    QJsonObject c{{u"id_corte"_s, e.value(u"id_corte"_s)}, {u"_id_negocio"_s, e.value(u"id_negocio"_s)},
                  {u"estado"_s, u"cerrada"_s}, {u"_sync_action"_s, u"cerrar"_s}};
    for (const QString& k : {u"fecha_cierre"_s, u"total_efectivo"_s, u"total_tarjeta"_s, u"total_transferencia"_s,
                             u"auditoria"_s})
        if (e.contains(k)) c.insert(k, e.value(k));
    return c;
}

// True means that sending the entry again cannot help and it may leave the queue. Status 400 or
// 409 gives true; status 500, a timeout, or code 42501 with status 403 gives false, and the entry
// stays.
bool esRechazoDefinitivo(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const BackendRequestError& r) {
        // A refusal of rights depends on who acts now: the entry waits for one who may.
        if (r.code() == u"42501"_s) return false;
        return r.status() >= 400 && r.status() < 500;
    } catch (...) {
        return false;
    }
}

// The query is built inside the lambda, so every call of it starts a new listen. The strings are
// captured by value but the client only as a pointer, so the client must outlive the stream. The
// map turns a batch of rows into the list that is emitted.
template <typename T, typename Map>
Stream<QList<T>> escucharTabla(backendkit::BackendClient* client, QString tabla, QString clavePrimaria,
                               QString columna, QString valor, Map map) {
    return streamDeFilas<QList<T>>(
        [=] { return client->from(tabla).stream({clavePrimaria}).eq(columna, valor).listen(); }, map);
}

}  // namespace

CortesCajaRepositoryImpl::CortesCajaRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs)
    : client_(client), prefs_(prefs) {}

// Queue -------------------------------------------------------------------

QJsonArray CortesCajaRepositoryImpl::getCortesPendientes() const {
    // An absent or blank value is a normal empty queue. Text that does not parse, or parses to
    // something other than a list, is logged and also read as empty, so callers never have to
    // handle a parse error.
    const auto texto = prefs_.getString(clave(kClaveCola));
    if (!texto || texto->trimmed().isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Error parseando cortes pendientes: "_s +
                (error.error != QJsonParseError::NoError ? error.errorString() : u"no es una lista"_s));
        return {};
    }
    return doc.array();
}

// Replaces the whole stored queue, so a caller must pass the entries it wants to keep as well as
// the new ones.
QCoro::Task<> CortesCajaRepositoryImpl::guardarCortesPendientes(QJsonArray cola) {
    co_await prefs_.setString(clave(kClaveCola), QString::fromUtf8(QJsonDocument(cola).toJson(QJsonDocument::Compact)));
}

// Appends to what was set aside before, so earlier refusals survive. Stored text that is not a
// list is replaced by a new list.
QCoro::Task<> CortesCajaRepositoryImpl::apartar(QList<QJsonObject> entradas) {
    if (entradas.isEmpty()) co_return;
    QJsonArray aparte;
    if (const auto t = prefs_.getString(clave(kClaveDescartados))) {
        const QJsonDocument doc = QJsonDocument::fromJson(t->toUtf8());
        if (doc.isArray()) aparte = doc.array();
    }
    for (const QJsonObject& e : entradas) aparte.append(e);
    co_await prefs_.setString(clave(kClaveDescartados),
                              QString::fromUtf8(QJsonDocument(aparte).toJson(QJsonDocument::Compact)));
}

// Gives the sessions of one business that were opened offline and are still open. "cerrar" entries
// are left out because they describe a session the server already knows, and openings with state
// "cerrada" because they were closed on the device.
QList<CorteCaja> CortesCajaRepositoryImpl::cortesEncolados(const QString& idNegocio) const {
    QList<CorteCaja> out;
    for (const QJsonValue& v : getCortesPendientes()) {
        const QJsonObject e = v.toObject();
        if (accionDe(e) != u"crear"_s || JsonText::of(e.value(u"id_negocio"_s)) != idNegocio) continue;
        if (JsonText::of(e.value(u"estado"_s)) == u"cerrada"_s) continue;
        try {
            // One entry the model cannot read is logged and skipped; the others are still
            // returned.
            out.append(CorteCajaModel::fromJson(columnas(e)));
        } catch (const std::exception& ex) {
            Registro::advertencia(u"[CortesCajaRepositoryImpl] Error parseando cortes pendientes: "_s + errorText(ex));
        }
    }
    return out;
}

// Also true for a session both opened and closed offline: closing changes "estado" but leaves the
// action at "crear", and the server still lacks the session.
bool CortesCajaRepositoryImpl::tieneAperturaEncolada(const QString& idCorte) const {
    for (const QJsonValue& v : getCortesPendientes()) {
        const QJsonObject e = v.toObject();
        if (JsonText::of(e.value(u"id_corte"_s)) == idCorte && accionDe(e) == u"crear"_s) return true;
    }
    return false;
}

// Opening and closing ------------------------------------------------------

void CortesCajaRepositoryImpl::exigirDerechoSinConexion(const QString& idNegocio, const QString& accion) const {
    // With no check installed, working offline is allowed. A returned text means refusal, and it
    // is thrown with code 42501 and status 403 so that callers can handle it like a refusal of
    // rights by the server.
    if (!rechazoSinConexion_) return;
    if (const std::optional<QString> texto = rechazoSinConexion_(idNegocio, accion))
        throw backendkit::BackendRequestError(*texto, u"42501"_s, QString(), QString(), 403);
}

QCoro::Task<CorteCaja> CortesCajaRepositoryImpl::abrirCaja(bool esSuperAdmin, double fondoInicial, QString idNegocio,
                                                           QString idUsuario) {
    // Attempts are tracked per business and cashier, so two cashiers opening at the same time do
    // not share an id.
    const QString cajero = idNegocio + u'|' + idUsuario;
    // The id is created once and kept until the outcome is known. If the first try times out and
    // the cashier tries again, the second call sends the same id, and the server can recognise the
    // opening instead of making another.
    if (!idsApertura_.contains(cajero)) idsApertura_.insert(cajero, QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::exception_ptr fallo;
    try {
        const QJsonObject args{{u"p_id_negocio"_s, idNegocio},       {u"p_id_usuario"_s, idUsuario},
                               {u"p_fondo_inicial"_s, fondoInicial}, {u"p_es_superadmin"_s, esSuperAdmin},
                               {u"p_id_corte"_s, idsApertura_.value(cajero)}};
        CorteCaja abierta = co_await corteDeRpc(client_, u"fn_abrir_corte_caja"_s, args);
        // The outcome is known, so the id is spent. It must be gone before the recursive call
        // below, which would otherwise send the id of the closed session again.
        idsApertura_.remove(cajero);
        // The id named an opening that landed earlier and was closed since: open anew.
        if (abierta.estado == CorteCajaEstado::cerrada)
            co_return co_await abrirCaja(esSuperAdmin, fondoInicial, idNegocio, idUsuario);
        co_return abierta;
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is stored and dealt
        // with after the block.
        fallo = std::current_exception();
    }
    // This test comes before the offline path on purpose: an opening that may have been applied
    // must not be queued as well.
    if (puedeHaberLlegado(fallo)) {
        // The opening may have been applied, or may still be running: the server says which.
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Apertura sin respuesta, consultando la apertura: "_s +
                errorText(fallo));
        std::optional<QJsonObject> fila;
        try {
            // Asks for the exact id that was sent, so another open session of the same cashier is
            // not mistaken for this one.
            fila = co_await leerCorte(idsApertura_.value(cajero));
        } catch (const std::exception& e) {
            Registro::advertencia(u"[CortesCajaRepositoryImpl] No se pudo consultar la caja tras la apertura: "_s + errorText(e));
        }
        if (fila && JsonText::of(fila->value(u"estado"_s)) == u"abierta"_s) {
            idsApertura_.remove(cajero);
            co_return CorteCajaModel::fromJson(*fila);
        }
        // No open session was found, or the lookup failed too. The id stays in idsApertura_, so
        // the next try repeats this opening rather than starting a second one.
        throw StateException(QString::fromUtf8(kAperturaSinConfirmar));
    }
    // An answer from the server, such as a refusal, goes to the caller unchanged; only a transport
    // failure leads to the offline opening.
    if (!esFalloDeTransporte(fallo)) std::rethrow_exception(fallo);
    // The server cannot check rights now, so the device does, before anything is written to the
    // queue.
    exigirDerechoSinConexion(idNegocio, u"abrir_caja"_s);
    Registro::advertencia(u"[CortesCajaRepositoryImpl] Fallo remoto en abrirCaja, abriendo caja en modo offline: "_s +
            errorText(fallo));
    CorteCaja c;
    // The id of this opening, so a send of it that still lands is the same session.
    c.idCorte = idsApertura_.take(cajero);
    c.idNegocio = idNegocio;
    c.idUsuario = idUsuario;
    c.fondoInicial = fondoInicial;
    c.esSuperadmin = esSuperAdmin;
    // The device's clock sets the opening moment. The replay sends it as "p_fecha_apertura", so
    // the session keeps this time and not the time of the sync.
    c.fechaApertura = Clock::now().toUTC();
    // The keys without underscore are the session's columns: cortesEncolados builds the session
    // from them, and the replay copies them into the arguments of the open function.
    QJsonObject entrada{{u"id_corte"_s, c.idCorte},
                        {u"id_negocio"_s, idNegocio},
                        {u"id_usuario"_s, idUsuario},
                        {u"fondo_inicial"_s, fondoInicial},
                        {u"fecha_apertura"_s, RowReader::toIsoUtc(c.fechaApertura)},
                        {u"estado"_s, u"abierta"_s},
                        {u"es_superadmin"_s, esSuperAdmin},
                        {u"_sync_action"_s, u"crear"_s}};
    // The queue is read only now, after the network calls, so entries added while they were
    // waiting are not overwritten.
    QJsonArray cola = getCortesPendientes();
    cola.append(entrada);
    co_await guardarCortesPendientes(cola);
    co_return c;
}

// The three totals matter only offline, where they are queued and returned. The online call sends
// no totals, because the server sums its own; it gets just the session, the close id and the audit
// data if there is any.
QCoro::Task<CorteCaja> CortesCajaRepositoryImpl::cerrarCaja(QString idCorte, double totalEfectivo,
                                                            double totalTarjeta, double totalTransferencia,
                                                            std::optional<QJsonObject> auditoria) {
    // Throws when the opening or its sales are still on the device after a sync, so nothing below
    // runs for such a session.
    co_await prepararCierre(idCorte);
    // As with an opening, the close keeps one id across tries. It is also compared with the stored
    // row below to tell this close from another one.
    if (!idsCierre_.contains(idCorte)) idsCierre_.insert(idCorte, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString idCierre = idsCierre_.value(idCorte);
    std::exception_ptr fallo;
    try {
        QJsonObject args{{u"p_id_corte"_s, idCorte}, {u"p_id_cierre"_s, idCierre}};
        if (auditoria) args.insert(u"p_auditoria"_s, *auditoria);
        CorteCaja cerrada = co_await corteDeRpc(client_, u"fn_cerrar_corte_caja"_s, args);
        idsCierre_.remove(idCorte);
        co_return cerrada;
    } catch (...) {
        // Stored here and handled below, since the follow-up lookup needs co_await.
        fallo = std::current_exception();
    }
    if (puedeHaberLlegado(fallo)) {
        // The close may have been applied, or may still be running: the server says which.
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Cierre sin respuesta, consultando el corte: "_s + errorText(fallo));
        std::optional<QJsonObject> fila;
        try {
            fila = co_await leerCorte(idCorte);
        } catch (const std::exception& e) {
            Registro::advertencia(u"[CortesCajaRepositoryImpl] No se pudo consultar el corte tras el cierre: "_s + errorText(e));
        }
        // Being closed is not enough: the row must carry this close's id. If another device closed
        // the session with its own id, the result is not reported as ours and the call ends in the
        // error below.
        if (fila && JsonText::of(fila->value(u"estado"_s)) == u"cerrada"_s &&
            JsonText::of(fila->value(u"id_cierre"_s)) == idCierre) {
            idsCierre_.remove(idCorte);
            co_return CorteCajaModel::fromJson(*fila);
        }
        // idsCierre_ still holds the id, so a later try sends the same close and can be matched
        // with one that landed in the meantime.
        throw StateException(QString::fromUtf8(kCierreSinConfirmar));
    }
    if (!esFalloDeTransporte(fallo)) std::rethrow_exception(fallo);
    QJsonArray cola = getCortesPendientes();
    // The session's business is not an argument, so it is looked up in the queue. It stays empty
    // when no entry for the session has "id_negocio", and the rights check then receives an empty
    // id.
    QString negocio;
    for (const QJsonValue& v : cola)
        if (JsonText::of(v.toObject().value(u"id_corte"_s)) == idCorte)
            negocio = JsonText::of(v.toObject().value(u"id_negocio"_s));
    exigirDerechoSinConexion(negocio, u"cerrar_caja"_s);
    Registro::advertencia(u"[CortesCajaRepositoryImpl] Fallo remoto en cerrarCaja, registrando cierre offline: "_s +
            errorText(fallo));
    // One moment is used for the queued entry and the returned session, so the two agree.
    const QDateTime cierre = Clock::now().toUTC();
    bool encontrada = false;
    // A session that already has an entry is updated in place, so closing twice offline leaves one
    // entry with the latest totals. The entry keeps its action: a "crear" entry marked "cerrada"
    // is later sent as an opening followed by a close.
    for (int i = 0; i < cola.size(); ++i) {
        QJsonObject e = cola.at(i).toObject();
        if (JsonText::of(e.value(u"id_corte"_s)) != idCorte) continue;
        e.insert(u"fecha_cierre"_s, RowReader::toIsoUtc(cierre));
        e.insert(u"total_efectivo"_s, totalEfectivo);
        e.insert(u"total_tarjeta"_s, totalTarjeta);
        e.insert(u"total_transferencia"_s, totalTransferencia);
        if (auditoria) e.insert(u"auditoria"_s, *auditoria);
        e.insert(u"estado"_s, u"cerrada"_s);
        cola.replace(i, e);
        encontrada = true;
        break;
    }
    // With no entry in the queue the opening is already on the server, so a "cerrar" entry with
    // just the close data is enough.
    if (!encontrada) {
        cola.append(QJsonObject{{u"id_corte"_s, idCorte},
                                {u"fecha_cierre"_s, RowReader::toIsoUtc(cierre)},
                                {u"total_efectivo"_s, totalEfectivo},
                                {u"total_tarjeta"_s, totalTarjeta},
                                {u"total_transferencia"_s, totalTransferencia},
                                {u"estado"_s, u"cerrada"_s},
                                {u"_sync_action"_s, u"cerrar"_s}});
    }
    co_await guardarCortesPendientes(cola);
    // Built from the arguments alone, without reading the server: business, user and opening float
    // are not filled in here.
    CorteCaja c;
    c.idCorte = idCorte;
    c.fechaApertura = Clock::now();
    c.fechaCierre = cierre;
    c.totalEfectivo = totalEfectivo;
    c.totalTarjeta = totalTarjeta;
    c.totalTransferencia = totalTransferencia;
    c.estado = CorteCajaEstado::cerrada;
    co_return c;
}

// An empty result means that the session is not visible on the server, while a failed request
// throws. Callers that ask after a lost answer therefore wrap this in their own try block.
QCoro::Task<std::optional<QJsonObject>> CortesCajaRepositoryImpl::leerCorte(QString idCorte) {
    const QJsonArray rows = co_await client_.from(u"cortes_caja"_s).select().eq(u"id_corte"_s, idCorte);
    if (rows.isEmpty() || !rows.first().isObject()) co_return std::nullopt;
    co_return rows.first().toObject();
}

// Returns at once when nothing is pending, syncs one time otherwise, and refuses the close if that
// was not enough. Without a ventasPendientes_ hook, no sales count as waiting.
QCoro::Task<> CortesCajaRepositoryImpl::prepararCierre(QString idCorte) {
    // A session the back end does not hold yet, or whose sales are still on the
    // device, would close with figures that miss them: sync first.
    bool ventasEnCola = ventasPendientes_ ? co_await ventasPendientes_(idCorte) : false;
    if (!tieneAperturaEncolada(idCorte) && !ventasEnCola) co_return;
    co_await sincronizarCortesPendientes();
    // Asked again because the first answer predates the sync, and the close may go on only if
    // nothing is left now.
    ventasEnCola = ventasPendientes_ ? co_await ventasPendientes_(idCorte) : false;
    if (tieneAperturaEncolada(idCorte) || ventasEnCola) throw StateException(QString::fromLatin1(kSinSincronizar));
}

// Works on a copy of the queue and sorts each entry it handles: sent, opening sent with its close
// put off, set aside, or left waiting. The stored queue is rewritten once at the end, so if the
// run is cut short the entries are sent again next time.
QCoro::Task<> CortesCajaRepositoryImpl::sincronizarCortesPendientes() {
    const QJsonArray cola = getCortesPendientes();
    if (cola.isEmpty()) co_return;
    Registro::advertencia(u"[CortesCajaRepositoryImpl] Iniciando sincronización de "_s + QString::number(cola.size()) +
            u" cortes pendientes..."_s);
    QSet<QString> enviados;
    QList<QJsonObject> cierresDiferidos;
    QList<QJsonObject> apartados;
    QSet<QString> idsApartados;
    for (const QJsonValue& v : cola) {
        const QJsonObject e = v.toObject();
        const QString id = JsonText::of(e.value(u"id_corte"_s));
        // An entry without an id cannot be sent or matched. It is passed over here and kept when
        // the queue is rewritten.
        if (id.isEmpty()) continue;
        const QString accion = accionDe(e);
        // Only the signed-in business's entries; the rest wait for their own session.
        const QString negocio = JsonText::of(e.value(accion == u"crear"_s ? u"id_negocio"_s : u"_id_negocio"_s));
        // An entry that names no business is not held back by this check; neither is any entry
        // when no puedeEnviar_ hook is set.
        if (!negocio.isEmpty() && puedeEnviar_ && !puedeEnviar_(negocio)) continue;
        std::exception_ptr fallo;
        try {
            if (accion == u"crear"_s) {
                // A session already sent is answered as stored, never reopened.
                const QJsonObject args{{u"p_id_corte"_s, id},
                                       {u"p_id_negocio"_s, e.value(u"id_negocio"_s)},
                                       {u"p_id_usuario"_s, e.value(u"id_usuario"_s)},
                                       {u"p_fondo_inicial"_s, e.value(u"fondo_inicial"_s)},
                                       {u"p_es_superadmin"_s, e.value(u"es_superadmin"_s)},
                                       {u"p_fecha_apertura"_s, e.value(u"fecha_apertura"_s)}};
                // The device made this id when it opened the session, so sending the entry again
                // after a lost answer names the same session.
                co_await client_.rpc(u"fn_abrir_corte_caja"_s, args);
                Registro::advertencia(u"[CortesCajaRepositoryImpl] Corte creado/sincronizado en Supabase: "_s + id);
                // The session was opened and closed offline, so one entry stands for two calls. If
                // the close fails after the opening went through, the entry stays whole and both
                // calls are repeated next time.
                if (JsonText::of(e.value(u"estado"_s)) == u"cerrada"_s) {
                    // Its offline sales replay after this queue: the close waits for them.
                    if (ventasPendientes_ && co_await ventasPendientes_(id)) {
                        // The opening is done, so its id still goes into "enviados" and the
                        // original entry is removed; this shorter one takes its place.
                        cierresDiferidos.append(cierreEncolado(e));
                    } else {
                        const QJsonValue cerrado = co_await client_.rpc(u"fn_cerrar_corte_caja"_s, argumentosCierre(e));
                        Registro::advertencia(u"[CortesCajaRepositoryImpl] Corte cerrado/sincronizado en Supabase: "_s + id);
                        // Comes after the close was accepted. A failed request in there is logged
                        // and not thrown, so it does not put the finished close back in the queue.
                        co_await contabilizarCierre(cerrado);
                    }
                }
            } else if (accion == u"cerrar"_s) {
                if (ventasPendientes_ && co_await ventasPendientes_(id)) continue;  // waits for its sales
                // Sends the totals counted on the device at the offline close, along with its
                // moment.
                const QJsonValue cerrado = co_await client_.rpc(u"fn_cerrar_corte_caja"_s, argumentosCierre(e));
                Registro::advertencia(u"[CortesCajaRepositoryImpl] Corte cerrado/sincronizado en Supabase: "_s + id);
                co_await contabilizarCierre(cerrado);
            }
            enviados.insert(id);
        } catch (...) {
            fallo = std::current_exception();
        }
        if (!fallo) continue;
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Error sincronizando corte "_s + id + u": "_s + errorText(fallo));
        // For example, with A, B and C queued and B timing out, A is removed while B and C stay in
        // order. A refusal with code 42501 stops the run here as well, since it is not final.
        if (!esRechazoDefinitivo(fallo)) break;  // unreachable: the rest would fail alike
        // A close of a session the token cannot see may belong to another business: it waits.
        if (accion == u"cerrar"_s && errorText(fallo).contains(u"no existe"_s)) continue;
        // The entry is copied with the reason under an underscore key, which columnas would leave
        // out if the entry were read as a session.
        QJsonObject aparte = e;
        aparte.insert(u"_error"_s, errorText(fallo));
        apartados.append(aparte);
        idsApartados.insert(id);
    }
    // Nothing was sent or refused, so the stored queue is still right and is not rewritten.
    if (enviados.isEmpty() && apartados.isEmpty()) co_return;
    // The refused entries are saved before the queue drops them. If the app stops in between, an
    // entry is in both places rather than in neither.
    co_await apartar(apartados);
    // Re-read: an entry queued while the replay ran stays.
    QJsonArray restantes;
    // Closes put off go to the front. If A was opened but waits for its sales, B was refused and C
    // was not reached, the new queue is A's close followed by C.
    for (const QJsonObject& c : cierresDiferidos) restantes.append(c);
    int quitados = 0;
    for (const QJsonValue& v : getCortesPendientes()) {
        const QString id = JsonText::of(v.toObject().value(u"id_corte"_s));
        if (enviados.contains(id) || idsApartados.contains(id)) {
            ++quitados;
            continue;
        }
        restantes.append(v);
    }
    co_await guardarCortesPendientes(restantes);
    Registro::advertencia(u"[CortesCajaRepositoryImpl] "_s + QString::number(enviados.size()) +
            u" cortes sincronizados exitosamente. Restantes: "_s + QString::number(restantes.size()));
}

// Passes a closed session on to the accounting function. It is a separate step after the close, so
// a failure here leaves the session closed.
QCoro::Task<> CortesCajaRepositoryImpl::contabilizarCierre(QJsonValue cerrado) {
    const QJsonArray filas = cerrado.toArray();
    // The function's answer may be a list of rows or a single object. An empty list, or a value of
    // another type, becomes an empty object and ends at the check below.
    const QJsonObject c = !cerrado.isArray() ? cerrado.toObject() : filas.isEmpty() ? QJsonObject() : filas.first().toObject();
    const QString idCorte = JsonText::of(c.value(u"id_corte"_s)), idNegocio = JsonText::of(c.value(u"id_negocio"_s));
    if (idCorte.isEmpty() || idNegocio.isEmpty()) co_return;
    try {
        const QJsonObject args{{u"p_id_corte"_s, idCorte}, {u"p_id_negocio"_s, idNegocio},
                               {u"p_id_usuario"_s, c.value(u"id_usuario"_s)}};
        co_await client_.rpc(u"fn_erp_procesar_corte_caja"_s, args);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CorteCaja] Error no bloqueante al registrar ingreso en ERP: "_s + errorText(e));
    }
}

// Reads --------------------------------------------------------------------

QCoro::Task<std::optional<CorteCaja>> CortesCajaRepositoryImpl::getCorteActivo(QString idNegocio, QString idUsuario) {
    // No open session and a failed read both give an empty result; only the log tells them apart.
    // Sessions that exist just in the queue are not looked at here.
    try {
        const auto row = co_await client_.from(u"cortes_caja"_s)
                             .select()
                             .eq(u"id_negocio"_s, idNegocio)
                             .eq(u"id_usuario"_s, idUsuario)
                             .eq(u"estado"_s, u"abierta"_s)
                             .maybeSingle();
        if (!row) co_return std::nullopt;
        co_return CorteCajaModel::fromJson(*row);
    } catch (const std::exception& e) {
        Registro::advertencia(u"ERROR en getCorteActivo remoto: "_s + errorText(e));
    }
    co_return std::nullopt;
}

// Looks in the business's employees first and asks the general profiles only for the ids still
// without a name. A failure in either lookup is logged and the names found so far are returned, so
// an id may be absent from the map.
QCoro::Task<QMap<QString, QString>> CortesCajaRepositoryImpl::obtenerNombresUsuarios(QString idNegocio,
                                                                                      QSet<QString> ids) {
    QMap<QString, QString> nombres;
    if (ids.isEmpty()) co_return nombres;
    try {
        const QJsonArray rows = co_await client_.from(u"empleados_negocio"_s)
                                    .select(u"id, nombre_pos"_s)
                                    .eq(u"id_negocio"_s, idNegocio)
                                    .in(u"id"_s, QStringList(ids.begin(), ids.end()));
        for (const QJsonValue& v : rows) {
            const QString id = JsonText::of(v.toObject().value(u"id"_s));
            const QString n = JsonText::of(v.toObject().value(u"nombre_pos"_s)).trimmed();
            // A blank name counts as not found. An employee whose "nombre_pos" is only spaces is
            // therefore looked up again in the profiles.
            if (!id.isEmpty() && !n.isEmpty()) nombres.insert(id, n);
        }
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaRepository] Error buscando nombres en empleados_negocio: "_s + errorText(e));
    }
    QStringList faltan;
    for (const QString& id : ids)
        if (!nombres.contains(id)) faltan.append(id);
    // Skips the second request when the employees gave every name.
    if (faltan.isEmpty()) co_return nombres;
    try {
        const QJsonArray rows = co_await client_.from(u"profiles"_s).select(u"id, display_name"_s).in(u"id"_s, faltan);
        for (const QJsonValue& v : rows) {
            const QString id = JsonText::of(v.toObject().value(u"id"_s));
            const QString n = JsonText::of(v.toObject().value(u"display_name"_s)).trimmed();
            if (!id.isEmpty() && !n.isEmpty()) nombres.insert(id, n);
        }
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaRepository] Error buscando nombres en profiles: "_s + errorText(e));
    }
    co_return nombres;
}

// Collects the distinct user ids first, so a list of sessions needs one name lookup and not one
// per session. The order of the rows is kept.
QCoro::Task<QList<CorteCaja>> CortesCajaRepositoryImpl::conNombres(QString idNegocio, QJsonArray rows) {
    QList<CorteCaja> cortes;
    QSet<QString> ids;
    for (const QJsonValue& v : rows) {
        cortes.append(CorteCajaModel::fromJson(v.toObject()));
        if (!cortes.last().idUsuario.isEmpty()) ids.insert(cortes.last().idUsuario);
    }
    const QMap<QString, QString> nombres = co_await obtenerNombresUsuarios(idNegocio, ids);
    // A session whose user has no known name is returned as it was read.
    for (CorteCaja& c : cortes)
        if (nombres.contains(c.idUsuario)) c = c.copyWith(nombres.value(c.idUsuario));
    co_return cortes;
}

QCoro::Task<QList<CorteCaja>> CortesCajaRepositoryImpl::getCortesDelDia(QDate dia, QString idNegocio,
                                                                        std::optional<QString> idUsuario) {
    try {
        // The day is the device's local day, converted to UTC for the comparison. At UTC-6, 10
        // March runs from 06:00:00 UTC that day to 05:59:59 UTC on 11 March.
        const QDateTime inicio(dia, QTime(0, 0, 0), Qt::LocalTime);
        const QDateTime fin(dia, QTime(23, 59, 59), Qt::LocalTime);
        auto q = client_.from(u"cortes_caja"_s)
                     .select()
                     .eq(u"id_negocio"_s, idNegocio)
                     .gte(u"fecha_apertura"_s, RowReader::toIsoUtc(inicio.toUTC()))
                     .lte(u"fecha_apertura"_s, RowReader::toIsoUtc(fin.toUTC()));
        // An empty user id means the same as none: the sessions of all users of the business.
        if (idUsuario && !idUsuario->isEmpty()) q = q.eq(u"id_usuario"_s, *idUsuario);
        const QJsonArray rows = co_await q.order(u"fecha_apertura"_s, true);
        co_return co_await conNombres(idNegocio, rows);
    } catch (const std::exception& e) {
        // A failed read is logged and looks to the caller like a day without sessions.
        Registro::advertencia(u"[CortesCajaRepository] Error en getCortesDelDia: "_s + errorText(e));
    }
    co_return QList<CorteCaja>{};
}

QCoro::Task<QList<CorteCaja>> CortesCajaRepositoryImpl::getHistorialCortes(std::optional<QDateTime> desde,
                                                                           std::optional<QDateTime> hasta,
                                                                           QString idNegocio,
                                                                           std::optional<QString> idUsuario,
                                                                           int pageSize, int offset) {
    try {
        auto q = client_.from(u"cortes_caja"_s).select().eq(u"id_negocio"_s, idNegocio);
        if (idUsuario && !idUsuario->isEmpty()) q = q.eq(u"id_usuario"_s, *idUsuario);
        // Both limits are optional, inclusive and applied to the opening date, so a session opened
        // before "desde" is left out even if it closed after it.
        if (desde) q = q.gte(u"fecha_apertura"_s, RowReader::toIsoUtc(desde->toUTC()));
        if (hasta) q = q.lte(u"fecha_apertura"_s, RowReader::toIsoUtc(hasta->toUTC()));
        // The range includes both ends, hence the minus one: offset 40 with a page size of 20 asks
        // for rows 40 to 59.
        const QJsonArray rows = co_await q.order(u"fecha_apertura"_s, false).range(offset, offset + pageSize - 1);
        co_return co_await conNombres(idNegocio, rows);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaRepository] Error en getHistorialCortes: "_s + errorText(e));
    }
    co_return QList<CorteCaja>{};
}

// Unlike the list reads, this has no catch of its own: a failure to read the session, its totals
// or its movements reaches the caller, so a partial detail is not returned. Only a missing name is
// tolerated.
QCoro::Task<DetalleCorteCompleto> CortesCajaRepositoryImpl::getDetalleCorteCompleto(QString idCorte) {
    const QJsonObject row =
        co_await client_.from(u"cortes_caja"_s).select().eq(u"id_corte"_s, idCorte).single();
    DetalleCorteCompleto d;
    d.corte = CorteCajaModel::fromJson(row);
    QSet<QString> ids;
    ids.insert(d.corte.idUsuario);
    const QMap<QString, QString> nombres = co_await obtenerNombresUsuarios(d.corte.idNegocio, ids);
    if (nombres.contains(d.corte.idUsuario)) d.corte = d.corte.copyWith(nombres.value(d.corte.idUsuario));
    d.totales = co_await getTotalesVentasCorte(idCorte);
    d.movimientos = co_await getMovimientos(idCorte);
    co_return d;
}

QCoro::Task<TotalesVentasCorte> CortesCajaRepositoryImpl::getTotalesVentasCorte(QString idCorte) {
    try {
        const QJsonObject args{{u"p_id_corte"_s, idCorte}};
        const QJsonValue r = co_await client_.rpc(u"fn_totales_corte"_s, args);
        // An answer that is not an object becomes an empty one, and every total then reads as 0.
        const QJsonObject o = r.toObject();
        TotalesVentasCorte t;
        t.count = static_cast<int>(numeroDe(o, u"count"_s));
        t.digital = numeroDe(o, u"digital"_s);
        t.efectivo = numeroDe(o, u"efectivo"_s);
        t.tarjeta = numeroDe(o, u"tarjeta"_s);
        t.transferencia = numeroDe(o, u"transferencia"_s);
        co_return t;
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Error al obtener totales de ventas del corte ("_s + idCorte + u"): "_s +
                errorText(e));
        // Thrown again so that the caller can tell unknown totals from a session without sales.
        throw;
    }
}

QCoro::Task<QList<MovimientoCaja>> CortesCajaRepositoryImpl::getMovimientos(QString idCorte) {
    try {
        const QJsonArray rows = co_await client_.from(u"movimientos_caja"_s)
                                    .select()
                                    .eq(u"id_corte"_s, idCorte)
                                    .order(u"creado_en"_s, false);
        QList<MovimientoCaja> out;
        for (const QJsonValue& v : rows) out.append(MovimientoCajaModel::fromJson(v.toObject()));
        co_return out;
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Error al obtener movimientos del corte ("_s + idCorte + u"): "_s +
                errorText(e));
        // An empty list would look like a session without movements, so the failure is passed on.
        throw;
    }
}

// Movements have no offline queue: a failed request goes straight to the caller and nothing is
// stored on the device.
QCoro::Task<MovimientoCaja> CortesCajaRepositoryImpl::registrarMovimiento(NuevoMovimiento m) {
    // An empty text is sent as null, the same as an absent one, so the server does not get empty
    // ids or subtypes.
    auto orNull = [](const std::optional<QString>& v) {
        return v && !v->isEmpty() ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
    };
    // A refund without method went back in cash; any other kind defaults to transfer.
    const QString metodo = m.metodoPago && !m.metodoPago->isEmpty()
                               ? *m.metodoPago
                               : (m.tipo == TipoMovimientoCaja::reembolso ? u"efectivo"_s : u"transferencia"_s);
    QJsonObject args{{u"p_id_corte"_s, m.idCorte},
                           {u"p_id_negocio"_s, m.idNegocio},
                           {u"p_id_usuario"_s, m.idUsuario},
                           {u"p_monto"_s, m.monto},
                           {u"p_tipo"_s, m.tipo.toDb()},
                           {u"p_concepto"_s, m.concepto},
                           {u"p_subtipo_salida"_s, orNull(m.subtipoSalida)},
                           {u"p_id_proveedor"_s, orNull(m.idProveedor)},
                           {u"p_metodo_pago"_s, metodo},
                           {u"p_id_venta"_s, orNull(m.idVenta)}};
    // Added only when present; without it the argument is missing from the call, not null.
    if (m.auditoria) args.insert(u"p_auditoria"_s, *m.auditoria);
    const QJsonValue r = co_await client_.rpc(u"fn_registrar_movimiento_caja"_s, args);
    const QJsonArray rows = r.toArray();
    // The server answers with the stored row, so an empty answer is treated as a movement that was
    // not recorded.
    if (rows.isEmpty()) throw StateException(u"El movimiento no se registró."_s);
    co_return MovimientoCajaModel::fromJson(rows.first().toObject());
}

Stream<QList<CorteCaja>> CortesCajaRepositoryImpl::streamCortesActivos(QString idNegocio) {
    // The listen filters by business only, and the state is checked in the map. When a session's
    // row changes to "cerrada", it is missing from the next list emitted.
    return escucharTabla<CorteCaja>(&client_, u"cortes_caja"_s, u"id_corte"_s, u"id_negocio"_s, idNegocio,
                                    [](const QJsonArray& rows) {
                                        QList<CorteCaja> out;
                                        for (const QJsonValue& v : rows) {
                                            const QJsonObject o = v.toObject();
                                            if (JsonText::of(o.value(u"estado"_s)) == u"abierta"_s)
                                                out.append(CorteCajaModel::fromJson(o));
                                        }
                                        return out;
                                    });
}

Stream<QList<MovimientoCaja>> CortesCajaRepositoryImpl::streamMovimientos(QString idCorte) {
    // Follows one session's rows and builds the whole list anew from each batch, so a listener can
    // replace what it had.
    return escucharTabla<MovimientoCaja>(&client_, u"movimientos_caja"_s, u"id_movimiento"_s, u"id_corte"_s, idCorte,
                                         [](const QJsonArray& rows) {
                                             QList<MovimientoCaja> out;
                                             for (const QJsonValue& v : rows)
                                                 out.append(MovimientoCajaModel::fromJson(v.toObject()));
                                             return out;
                                         });
}

// Tips ---------------------------------------------------------------------

QCoro::Task<std::optional<DeudaPropina>> CortesCajaRepositoryImpl::obtenerDeudaPropinasEmpleado(QString idNegocio,
                                                                                                 QString idUsuario) {
    try {
        const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_id_usuario"_s, idUsuario}};
        const QJsonValue r = co_await client_.rpc(u"fn_obtener_deuda_propinas"_s, args);
        // One employee was asked for, so only the first row counts. An empty answer gives no
        // value, which differs from a failed request, since that throws.
        if (r.isArray() && !r.toArray().isEmpty()) co_return DeudaPropinaModel::fromJson(r.toArray().first().toObject());
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Error al obtener deuda de propinas del empleado "_s + idUsuario + u": "_s +
                errorText(e));
        throw;  // the holder keeps the amount it had
    }
    co_return std::nullopt;
}

QCoro::Task<QList<DeudaPropina>> CortesCajaRepositoryImpl::obtenerDeudasPropinasNegocio(QString idNegocio) {
    QList<DeudaPropina> out;
    try {
        // Calls the same function as the single employee's debt, with a null user in place of an
        // id, and reads every row it returns.
        const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_id_usuario"_s, QJsonValue(QJsonValue::Null)}};
        const QJsonValue r = co_await client_.rpc(u"fn_obtener_deuda_propinas"_s, args);
        for (const QJsonValue& v : r.toArray()) out.append(DeudaPropinaModel::fromJson(v.toObject()));
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Error al obtener deudas de propinas del negocio "_s + idNegocio + u": "_s +
                errorText(e));
        // Rows may already have been added when a later one fails to parse. Clearing them avoids
        // showing a part of the debts as if it were all of them.
        out.clear();
    }
    co_return out;
}

QCoro::Task<QList<MovimientoPropinaHistorial>> CortesCajaRepositoryImpl::obtenerHistorialPropinasEmpleado(
    QString idNegocio, QString idUsuario) {
    QList<MovimientoPropinaHistorial> out;
    try {
        // Asks for at most 50 entries; there is no paging to reach older ones.
        const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_id_usuario"_s, idUsuario}, {u"p_limite"_s, 50}};
        const QJsonValue r = co_await client_.rpc(u"fn_obtener_historial_propinas_empleado"_s, args);
        for (const QJsonValue& v : r.toArray()) out.append(MovimientoPropinaHistorialModel::fromJson(v.toObject()));
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CortesCajaRepositoryImpl] Error al obtener historial de propinas del empleado "_s + idUsuario +
                u": "_s + errorText(e));
        // As with the business's debts, a history cut short by an error is returned empty and not
        // in part.
        out.clear();
    }
    co_return out;
}
