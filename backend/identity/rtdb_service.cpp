/*
 * Serves a JSON tree over HTTP, with event streams for listeners, from a copy in memory (tree_)
 * backed by the table rtdb.hojas. A write is checked in write(), turned into Ops, queued by
 * persist() and stored by pumpPersistence(), which then calls commit() to change tree_ and notify
 * listeners. Changes of other gateways arrive as database notifications and pass through the same
 * queue as rereads. Requests wait in ready() until load() has run. Device-link nodes under qr_auth
 * use the queue too but stay out of the database.
 */
#include "backend/identity/rtdb_service.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/http_stream.h"
#include "backend/gateway/http/pg_connection.h"
#include "backend/identity/account_service.h"
#include "backend/identity/business_access.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/qr_session_service.h"

#include <QCoro/QCoroSignal>

#include <coroutine>
#include <utility>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QSet>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>

namespace identity {

namespace {
const QString kMount = QStringLiteral("/rtdb");

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Any JSON text, scalars included.
std::optional<QJsonValue> parseJsonValue(const QByteArray& text) {
    QJsonParseError err{};
    // The brackets let a bare scalar through the document parser: 5 is read as [5]. The size test
    // refuses an empty body, which gives [], and a text such as 1,2, which gives two elements.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return doc.array().at(0);
}

// The reverse of parseJsonValue: the value is written as a one-element array and the outer
// brackets are cut off.
QByteArray jsonText(const QJsonValue& v) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

gateway::HttpResponse rtdbError(int status, const QString& message) {
    return gateway::HttpResponse::json(status, QJsonObject{{"error", message}});
}

bool tooDeep(const RtdbPath& path, const QJsonValue& value) {
    // The sum matters because a short path can carry a deep value: both count toward the same
    // limit.
    return path.size() > kMaxRtdbDepth || path.size() + rtdbValueDepth(value) > kMaxRtdbDepth;
}

const QString kTooDeep = QStringLiteral("Datos no válidos: más de %1 niveles de profundidad").arg(kMaxRtdbDepth);

// base must be a prefix of path; callers check that first. For base negocios/5 and path
// negocios/5/mesas/2 the result is /mesas/2, and for equal paths it is a single slash.
QString relativePath(const RtdbPath& base, const RtdbPath& path) {
    return u'/' + joinRtdbPath(path.mid(base.size()));
}

// True when one path lies on or above the other: a/b overlaps a/b/c but not a/c.
bool overlaps(const RtdbPath& a, const RtdbPath& b) { return isPrefixPath(a, b) || isPrefixPath(b, a); }

bool isDeviceLink(const RtdbPath& p) { return !p.isEmpty() && p[0] == u"qr_auth"; }

// A write at p replaces part of a business's shared settings: its network printers,
// its kitchens' settings or its authorisation requests (or the business node above them).
bool touchesSharedSettings(const RtdbPath& p) {
    // A write to negocios itself answers false here; allowed() leaves that one to a super
    // administrator. Deeper paths count as well, since only the third segment is compared.
    if (p.size() < 2 || p[0] != u"negocios") return false;
    if (p.size() == 2) return true;
    return p[2] == u"impresoras_red" || p[2] == u"configuracion_cocinas" || p[2] == u"solicitudes_cancelacion";
}

// A device-link node as its authoriser reads it: everything but the sign-in token.
QJsonValue sinElToken(QJsonValue v) {
    // A node that has been removed reads as null and passes through unchanged.
    if (!v.isObject()) return v;
    QJsonObject o = v.toObject();
    o.remove(QStringLiteral("token"));
    return o;
}

// A write the database refused for what it would change: the monitor-link rules
// (401), a tag that no longer matches (412) or the pending-code limit (429).
struct WriteRefused : std::runtime_error {
    WriteRefused(int status, const QString& message) : std::runtime_error(message.toStdString()), status(status) {}
    int status;
};

// The refusals rtdb.aplicar raises, by SQLSTATE.
std::optional<std::pair<int, QString>> refusalOf(const QByteArray& code) {
    // A code outside this list is no refusal but a failure, which persist() reports as a 500.
    if (code == "CB401") return std::pair{401, QStringLiteral("Permission denied")};
    if (code == "CB412") return std::pair{412, QStringLiteral("El valor cambió desde que se leyó.")};
    if (code == "CB429") return std::pair{429, QStringLiteral("Demasiados códigos de vinculación pendientes.")};
    return std::nullopt;
}
}  // namespace

// One item of the write queue, either a write or a reread. persist() and the pump share it: the
// pump fills refused or error, sets finished and then wakes the waiter, so persist() reads the
// outcome after that. A reread has no waiter.
struct RtdbService::PendingPersist : QObject {
    QList<Op> ops;
    std::optional<RtdbPath> patchBase;
    QJsonArray changes;
    bool reload = false;                     // a reread of paths other gateways changed
    std::optional<QStringList> reloadPaths;  // nullopt: the whole tree
    std::optional<QString> writer;           // a client's identity: the database applies the link rules
    std::optional<std::pair<int, QString>> refused;
    bool finished = false;
    QString error;
    std::coroutine_handle<> waiter;  // the persist() call waiting for this item
};

// Waits for one queued item; resumed once, by the pump, after the item is done.
// (A wait on a signal emitted per item would be woken by every item, and a wake-up
// posted for a wait that had already ended touched freed memory.)
struct RtdbService::EsperaPersistencia {
    std::shared_ptr<PendingPersist> item;
    // The pump can finish an item before anyone waits: a device-link write needs no database call
    // and is committed as soon as an idle pump starts. Suspending then would last forever.
    bool await_ready() const noexcept { return item->finished; }
    void await_suspend(std::coroutine_handle<> h) noexcept { item->waiter = h; }
    void await_resume() const noexcept {}
};

void RtdbListener::finish() {
    // Can be reached from a closed stream, a failed send or a recheck. done is set before end(),
    // so if ending the stream leads back here, the second call returns at once.
    if (done) return;
    done = true;
    if (stream) stream->end();
    emit finished();
}

// origin_ is drawn anew for each service object. It goes along with stored writes and tells this
// gateway's own notifications from those of others.
RtdbService::RtdbService(const IdentityConfig& config, StandinDb& db, AccountService& accounts,
                         BusinessAccess& access, QObject* parent)
    : QObject(parent), config_(config), db_(db), accounts_(accounts), access_(access),
      origin_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

RtdbService::~RtdbService() = default;

QCoro::Task<> RtdbService::load() {
    try {
        const auto r = co_await db_.sql("select ruta, valor::text from rtdb.hojas");
        QList<QPair<QString, QJsonValue>> leaves;
        for (int i = 0; i < r.rowCount(); ++i) {
            // A row whose value does not parse is left out rather than failing the whole load.
            const auto v = parseJsonValue(r.text(i, 1));
            if (v) leaves.append({QString::fromUtf8(r.text(i, 0)), *v});
        }
        tree_.setRoot(unflattenRtdbLeaves(leaves));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Rtdb] no se pudo leer el árbol guardado:" << e.what();
    }
    // Set even when the read failed, as requests waiting in ready() would otherwise hang. The flag
    // comes before the signal, so a request arriving later does not wait for a signal already
    // sent.
    loaded_ = true;
    emit loaded();
    startChangeListener();
}

// Writes of other gateways on the same database, on a connection of its own.
void RtdbService::startChangeListener() {
    gateway::PgConnection* c = nullptr;
    try {
        c = new gateway::PgConnection(config_.pgHost, config_.pgPort, config_.pgDatabase, config_.pgUser,
                                      config_.pgPassword, false,
                                      gateway::PgConnection::kDefaultStatementTimeoutMs, this);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Rtdb] sin conexión para cambios de otras pasarelas, reintento:" << e.what();
        // The connection could not be made, so the whole method runs again in two seconds.
        QTimer::singleShot(2000, this, &RtdbService::startChangeListener);
        return;
    }
    c->setNotificationHandler([this](const QByteArray& channel, const QByteArray& payload) {
        if (channel == "cobalu_rtdb") onStoredChange(payload);
    });
    connect(c, &gateway::PgConnection::lost, this, [this, c] {
        // deleteLater, because this runs inside a signal of the connection itself.
        c->deleteLater();
        QTimer::singleShot(1000, this, [this] {
            startChangeListener();
            // PostgreSQL does not keep notifications for a session that was not listening. What
            // changed meanwhile is unknown, so the whole tree is reread.
            reload(std::nullopt);
        });
    });
    subscribe(c);
}

// Not awaited by its caller, so errors are caught here. The guarded pointer covers a connection
// that is already gone.
QCoro::Task<> RtdbService::subscribe(QPointer<gateway::PgConnection> connection) {
    try {
        if (connection) co_await connection->command("LISTEN cobalu_rtdb");
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Rtdb] LISTEN falló:" << e.what();
    }
}

void RtdbService::onStoredChange(const QByteArray& payload) {
    const QJsonObject o = QJsonDocument::fromJson(payload).object();
    // The pump commits this gateway's own writes to memory itself, so their notification needs no
    // reread.
    if (o.value("o").toString() == origin_) return;
    // Without a list of paths the whole tree is reread. An unreadable payload ends here too,
    // because it parses to an empty object.
    if (!o.value("r").isArray()) {
        reload(std::nullopt);
        return;
    }
    QStringList paths;
    for (const QJsonValue& v : o.value("r").toArray()) paths.append(v.toString());
    reload(paths);
}

// Rereads changed paths in the write queue, so no own write lands between the read
// and its use. Handshake nodes are never stored: a reread keeps them from memory.
QCoro::Task<> RtdbService::reload(std::optional<QStringList> paths) {
    // Returns once the item is queued, without waiting for the reread. Nobody waits for its
    // outcome, and the pump logs a failure.
    auto item = std::make_shared<PendingPersist>();
    item->reload = true;
    item->reloadPaths = std::move(paths);
    queue_.push_back(item);
    if (!pumping_) pumpPersistence();
    co_return;
}

QCoro::Task<QList<RtdbService::Op>> RtdbService::readStored(std::optional<QStringList> paths) {
    QList<Op> ops;
    // No list means one empty path, which stands for the root.
    for (const QString& p : paths.value_or(QStringList{QString()})) {
        const auto segs = parseRtdbPath(p);
        if (!segs || segs->size() > kMaxRtdbDepth || isDeviceLink(*segs)) continue;
        const QByteArray ruta = p.toUtf8();
        // The range picks the descendants: in byte order the character after / is 0, so for
        // negocios/5 it takes negocios/5/mesas and leaves out negocios/50. A plain prefix test
        // would take both.
        const auto r = co_await db_.sql(
            "select ruta, valor::text from rtdb.hojas where $1 = '' or ruta = $1 "
            "or (ruta >= $1 || '/' and ruta < $1 || '0')",
            ruta);
        QList<QPair<QString, QJsonValue>> leaves;
        for (int i = 0; i < r.rowCount(); ++i) {
            const auto v = parseJsonValue(r.text(i, 1));
            if (v) leaves.append({QString::fromUtf8(r.text(i, 0)), *v});
        }
        // Stored paths start at the root, so the leaves are built into a tree of their own and the
        // wanted node is taken from it. A path with no rows left gives an empty value, which
        // removes the node from memory on commit.
        JsonTree t;
        t.setRoot(unflattenRtdbLeaves(leaves));
        const RtdbPath handshakes{QStringLiteral("qr_auth")};
        // A reread of the root replaces the whole tree, and without this the open device links
        // would vanish.
        if (segs->isEmpty()) t.set(handshakes, tree_.get(handshakes));
        ops.append({*segs, t.get(*segs)});
    }
    co_return ops;
}

QCoro::Task<> RtdbService::ready() {
    // The flag is tested first because a wait started after the signal would not end.
    if (!loaded_) co_await qCoro(this, &RtdbService::loaded);
}

QCoro::Task<bool> RtdbService::allowed(const std::optional<Principal>& who, const RtdbPath& path) {
    // Without a verified identity nothing is allowed, whatever the path.
    if (!who) co_return false;
    // A caller outside the business is not refused yet: the super administrator test at the end
    // still applies. Any signed-in user passes for a node below vinculaciones_pantallas; for links
    // there, the database applies further rules when the write is stored.
    if (path.size() >= 2 && path[0] == u"negocios") {
        const bool belongs = co_await access_.belongsTo(who->uid, path[1]);
        if (belongs) co_return true;
    } else if (path.size() >= 2 && path[0] == u"vinculaciones_pantallas") {
        co_return true;
    }
    if (isDeviceLink(path)) co_return false;  // only through the node's secret
    const bool superAdmin = co_await access_.isSuperAdmin(who->uid);
    co_return superAdmin;
}

QCoro::Task<gateway::HttpResponse> RtdbService::write(const gateway::HttpRequest& request) {
    co_await ready();
    // /rtdb/negocios/5.json becomes /negocios/5 once the mount and the five characters of the
    // ending are cut.
    QString rawPath = request.path.mid(kMount.size());
    if (!rawPath.endsWith(u".json")) co_return rtdbError(400, QStringLiteral("La ruta debe terminar en .json"));
    rawPath.chop(5);
    const auto path = parseRtdbPath(rawPath);
    if (!path) co_return rtdbError(400, QStringLiteral("Ruta no válida"));

    // Stays empty when no auth parameter is given, and allowed() then refuses. A token that is
    // given but not valid is refused at once.
    std::optional<Principal> who;
    if (request.hasQuery(QStringLiteral("auth"))) {
        const auto claims = accounts_.verifyIdToken(request.queryValue(QStringLiteral("auth")));
        if (!claims) co_return rtdbError(401, QStringLiteral("Auth token is expired"));
        who = Principal{claims->uid, claims->exp};
    }
    const bool silent = request.queryValue(QStringLiteral("print")) == u"silent";

    // These paths leave before the body is parsed: the session service gets the method, the path
    // and the peer address, and sets the node's value itself.
    if (isDeviceLink(*path)) {
        if (!qr_) co_return rtdbError(401, QStringLiteral("Permission denied"));
        gateway::HttpResponse r = co_await qr_->clientWrite(request.method, *path, request.peer);
        co_return r;
    }

    // Read once, so the values of one request and its generated key share the same time.
    const qint64 now = nowMs();
    QList<Op> ops;
    std::optional<RtdbPath> patchBase;
    QJsonValue answer;
    if (request.method == "DELETE") {
        if (tooDeep(*path, QJsonValue())) co_return rtdbError(400, kTooDeep);
        // A delete is a write of null.
        ops.append({*path, QJsonValue()});
        answer = QJsonValue();
    } else {
        const auto body = parseJsonValue(request.body);
        if (!body) co_return rtdbError(400, QStringLiteral("Datos no válidos: el cuerpo no es JSON"));
        if (rtdbHoldsNul(*body)) co_return rtdbError(400, QStringLiteral("Datos no válidos: un texto contiene el carácter nulo"));
        if (request.method == "PUT" || request.method == "POST") {
            const auto v = normaliseRtdbValue(*body, now);
            if (!v) co_return rtdbError(400, QStringLiteral("Datos no válidos: clave o marcador no permitido"));
            RtdbPath target = *path;
            // The key is added before the depth test, so it counts as a level.
            if (request.method == "POST") target.append(pushIds_.next(now));
            if (tooDeep(target, *v)) co_return rtdbError(400, kTooDeep);
            ops.append({target, *v});
            answer = request.method == "POST" ? QJsonValue(QJsonObject{{"name", target.last()}}) : rtdbOutputValue(*v);
        } else if (request.method == "PATCH") {
            if (!body->isObject()) co_return rtdbError(400, QStringLiteral("Datos no válidos: se espera un objeto"));
            const QJsonObject in = body->toObject();
            QJsonObject written;
            // The keys of an update may be paths themselves, such as mesas/2. All are checked
            // before anything is applied, so one bad key refuses the whole update.
            for (auto it = in.begin(); it != in.end(); ++it) {
                const auto sub = parseRtdbPath(it.key());
                const auto v = normaliseRtdbValue(it.value(), now);
                // An empty key path would replace the node being updated instead of something
                // below it.
                if (!sub || sub->isEmpty() || !v)
                    co_return rtdbError(400, QStringLiteral("Datos no válidos: clave o marcador no permitido"));
                const RtdbPath full = *path + *sub;
                if (tooDeep(full, *v)) co_return rtdbError(400, kTooDeep);
                // With both a and a/b in one update the result would depend on their order, so
                // overlapping locations are refused.
                for (const Op& o : ops)
                    if (overlaps(o.path, full))
                        co_return rtdbError(400, QStringLiteral("Datos no válidos: rutas que se contienen"));
                ops.append({full, *v});
                written.insert(it.key(), rtdbOutputValue(*v));
            }
            // Marks the ops as one update, which lets notify() send a single patch event.
            patchBase = *path;
            answer = written;
        } else {
            co_return rtdbError(405, QStringLiteral("Método no admitido"));
        }
    }

    // One decision per business (or path) for the many locations of an update.
    QHash<QString, bool> decided;
    for (const Op& o : ops) {
        // An update of thirty locations under one business asks once. The leading slash keeps a
        // path from being mistaken for a business identifier, which is a single segment and holds
        // no slash.
        const QString scope = o.path.size() >= 2 && o.path[0] == u"negocios" ? o.path[1] : u'/' + joinRtdbPath(o.path);
        auto known = decided.constFind(scope);
        bool ok = false;
        if (known != decided.constEnd()) {
            ok = *known;
        } else {
            ok = co_await allowed(who, o.path);
            decided.insert(scope, ok);
        }
        if (!ok) co_return rtdbError(401, QStringLiteral("Permission denied"));
    }
    // The business's shared settings are not a kiosk's to rewrite.
    QHash<QString, bool> settingsDecided;
    for (const Op& o : ops) {
        // who holds a value here, since the op has already passed allowed(), which refuses an
        // absent identity.
        if (!touchesSharedSettings(o.path)) continue;
        auto known = settingsDecided.constFind(o.path[1]);
        bool ok = false;
        if (known != settingsDecided.constEnd()) {
            ok = *known;
        } else {
            const std::optional<QString> rol = co_await access_.rolEn(who->uid, o.path[1]);
            // A caller without a role in the business, such as a super administrator, gives an
            // empty value, which differs from autoservicio and passes.
            ok = rol != QStringLiteral("autoservicio");
            settingsDecided.insert(o.path[1], ok);
        }
        if (!ok) co_return rtdbError(401, QStringLiteral("Permission denied"));
    }

    // A conditional write (if-match: the tag a read with X-Firebase-ETag gave) is decided
    // by the database under the node's lock.
    std::optional<QByteArray> ifMatch;
    if (request.hasHeader("if-match")) {
        // These two methods make exactly one op, so the tag belongs to one node.
        if (request.method != "PUT" && request.method != "DELETE")
            co_return rtdbError(400, QStringLiteral("if-match solo se admite en PUT y DELETE"));
        ifMatch = request.header("if-match").trimmed();
        // The tag is compared without its quotes: "abc" becomes abc. The size test keeps a lone
        // quote from counting as both ends.
        if (ifMatch->startsWith('"') && ifMatch->endsWith('"') && ifMatch->size() >= 2) *ifMatch = ifMatch->mid(1, ifMatch->size() - 2);
    }
    std::optional<std::pair<int, QString>> refused;
    try {
        co_await apply(ops, patchBase, true, who->uid, ifMatch);
    } catch (const WriteRefused& e) {
        // Kept for later because C++ does not allow co_await inside a catch block, and the 412
        // answer has to read the database. Other errors go up to the caller.
        refused = std::pair{e.status, QString::fromStdString(e.what())};
    }
    if (refused && refused->first == 412) {
        // The value and tag as they are now, so the client can try again.
        const auto [current, tag] = co_await storedWithTag(*path);
        gateway::HttpResponse r = gateway::HttpResponse::jsonText(412, jsonText(rtdbOutputValue(current)));
        r.setHeader("ETag", tag);
        co_return r;
    }
    if (refused) co_return rtdbError(refused->first, refused->second);
    if (silent) co_return gateway::HttpResponse::empty(204);
    co_return gateway::HttpResponse::jsonText(200, jsonText(answer));
}

// For the server's own writes: it makes no access check and names no writer, so the database gets
// a null one. It returns when the write is committed and throws if it was refused or failed.
QCoro::Task<> RtdbService::serverSet(const RtdbPath& path, const QJsonValue& value) {
    co_await ready();
    QList<Op> ops{{path, value}};
    co_await apply(std::move(ops), std::nullopt);
}

QCoro::Task<> RtdbService::apply(QList<Op> ops, std::optional<RtdbPath> patchBase, bool store,
                                 std::optional<QString> writer, std::optional<QByteArray> ifMatch) {
    // Without storing, the change skips the queue and reaches memory and listeners at once.
    if (!store) {
        commit(ops, patchBase);
        co_return;
    }
    QJsonArray changes;
    for (const Op& o : ops) {
        // The op itself stays in ops. With no changes to store, the pump makes no database call
        // and commits it in its turn.
        if (isDeviceLink(o.path)) continue;  // handshake nodes live in memory only
        QJsonObject leaves;
        const QString joined = joinRtdbPath(o.path);
        flattenRtdbValue(o.value, joined, leaves);
        QJsonObject change{{"ruta", joined}, {"hojas", leaves}};
        // The tag travels with the change, so the database compares and writes in one call and no
        // other write can slip in between.
        if (ifMatch) change.insert("si_etiqueta", QString::fromLatin1(*ifMatch));
        changes.append(change);
    }
    // Memory and listeners change only once the database holds the write, in write order.
    co_await persist(std::move(ops), std::move(patchBase), std::move(changes), std::move(writer));
}

QCoro::Task<std::pair<QJsonValue, QByteArray>> RtdbService::storedWithTag(RtdbPath path) {
    const QByteArray ruta = joinRtdbPath(path).toUtf8();
    // One statement, one snapshot: the leaves and the tag agree.
    const auto r = co_await db_.sql(
        "select h.ruta, h.valor::text, e.tag from rtdb.etiqueta($1) e(tag) left join rtdb.hojas h "
        "on $1 = '' or h.ruta = $1 or (h.ruta >= $1 || '/' and h.ruta < $1 || '0')",
        ruta);
    QList<QPair<QString, QJsonValue>> leaves;
    QByteArray tag;
    for (int i = 0; i < r.rowCount(); ++i) {
        tag = r.text(i, 2);
        // No path in the row means no leaf: the node is empty and the tag is all there is to read.
        if (!r.at(i, 0)) continue;
        const auto v = parseJsonValue(r.text(i, 1));
        if (v) leaves.append({QString::fromUtf8(r.text(i, 0)), *v});
    }
    JsonTree t;
    t.setRoot(unflattenRtdbLeaves(leaves));
    co_return std::pair{t.get(path), tag};
}

// Applies a finished write to memory and tells the listeners it touches. Nothing here suspends, so
// a request sees all ops of a write or none.
void RtdbService::commit(const QList<Op>& ops, const std::optional<RtdbPath>& patchBase) {
    // Listeners touched by the write, with their value before it.
    std::vector<std::pair<QPointer<RtdbListener>, QJsonValue>> touched;
    for (RtdbListener* l : listeners_) {
        for (const Op& o : ops)
            if (overlaps(l->path, o.path)) {
                touched.emplace_back(l, tree_.get(l->path));
                // One overlapping op is enough; without the break a listener would be told once
                // per op.
                break;
            }
    }
    for (const Op& o : ops) tree_.set(o.path, o.value);
    for (auto& [l, before] : touched)
        if (l && !l->done) notify(l, ops, patchBase, before);
}

void RtdbService::notify(RtdbListener* l, const QList<Op>& ops, const std::optional<RtdbPath>& patchBase,
                         const QJsonValue& before) {
    // The authoriser's view is sent whole and without the token. It skips afterDelivery(), so
    // watching a link does not use up the token meant for the terminal.
    if (l->sinToken) {
        const QJsonValue after = tree_.get(l->path);
        if (after != before) send(l, "put", QJsonObject{{"path", "/"}, {"data", rtdbOutputValue(sinElToken(after))}});
        return;
    }
    // A single write at or below the listener is sent as just that part: a listener on negocios/5
    // gets the path /mesas/2 for a write to negocios/5/mesas/2.
    if (ops.size() == 1 && !patchBase && isPrefixPath(l->path, ops[0].path)) {
        const QJsonValue v = rtdbOutputValue(tree_.get(ops[0].path));
        if (send(l, "put", QJsonObject{{"path", relativePath(l->path, ops[0].path)}, {"data", v}}))
            afterDelivery(l, tree_.get(l->path));
        return;
    }
    if (patchBase && isPrefixPath(l->path, *patchBase)) {
        // A patch event is used when all locations are direct children of the updated node. An
        // update holding mesas/2 reaches two levels down and takes the general way below.
        bool simple = true;
        QJsonObject data;
        for (const Op& o : ops) {
            if (o.path.size() != patchBase->size() + 1) {
                simple = false;
                break;
            }
            data.insert(o.path.last(), rtdbOutputValue(tree_.get(o.path)));
        }
        if (simple) {
            if (send(l, "patch", QJsonObject{{"path", relativePath(l->path, *patchBase)}, {"data", data}}))
                afterDelivery(l, tree_.get(l->path));
            return;
        }
    }
    // The general case: the write was above the listener, or had several parts that fit no single
    // event. The listener gets its whole value again, and nothing if that did not change.
    const QJsonValue after = tree_.get(l->path);
    if (after == before) return;
    if (send(l, "put", QJsonObject{{"path", "/"}, {"data", rtdbOutputValue(after)}})) afterDelivery(l, after);
}

// Returns whether the event was written, so callers count a token as delivered on true alone. A
// closed stream or an expired credential ends the listener here.
bool RtdbService::send(RtdbListener* l, const QByteArray& event, const QJsonValue& data) {
    if (l->done || !l->stream || !l->stream->isOpen()) {
        l->finish();
        return false;
    }
    // Expiry is noticed when something is sent, so on a quiet stream the next keep-alive finds it.
    // An exp of 0, as device links have, means no expiry.
    if (l->exp > 0 && l->exp <= nowSeconds()) {
        l->stream->write("event: auth_revoked\ndata: \"credential is no longer valid\"\n\n");
        l->finish();
        return false;
    }
    return l->stream->write("event: " + event + "\ndata: " + jsonText(data) + "\n\n");
}

void RtdbService::afterDelivery(RtdbListener* l, const QJsonValue& delivered) {
    // Reports a token sent to the device itself. The node is then cleared by a write of its own,
    // which comes back through commit() as a further event without a token.
    if (l->deviceLink && !l->sinToken && qr_ && delivered.toObject().contains(u"token")) qr_->tokenDelivered(l->path);
}

QCoro::Task<> RtdbService::read(const gateway::HttpRequest& request, gateway::HttpStream& stream) {
    co_await ready();
    const bool listen = request.header("accept").contains("text/event-stream");
    // A client that asked for an event stream gets the refusal as a cancel event on a 200 stream;
    // others get the plain status with a JSON body.
    auto fail = [&](int status, const QString& message) {
        if (listen) {
            stream.begin(200, {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}});
            stream.write("event: cancel\ndata: " + jsonText(message) + "\n\n");
        } else {
            const gateway::HttpResponse r = rtdbError(status, message);
            stream.begin(status, {{"Content-Type", "application/json"}});
            stream.write(r.body);
        }
        stream.end();
    };

    QString rawPath = request.path.mid(kMount.size());
    if (!rawPath.endsWith(u".json")) co_return fail(400, QStringLiteral("La ruta debe terminar en .json"));
    rawPath.chop(5);
    const auto parsed = parseRtdbPath(rawPath);
    if (!parsed) co_return fail(400, QStringLiteral("Ruta no válida"));

    RtdbPath path = *parsed;
    qint64 exp = 0;
    QString uid;
    bool deviceLink = false;
    bool sinToken = false;
    if (isDeviceLink(path)) {
        std::optional<RtdbPath> internal;
        if (qr_) internal = co_await qr_->resolveRead(path);
        if (!internal) co_return fail(401, QStringLiteral("Permission denied"));
        // From here on the path holds the hash of the secret, which is how the node is stored in
        // the tree.
        path = *internal;
        deviceLink = true;
        // Whoever reads it signed in is the authoriser watching, not the device signing in.
        sinToken = request.hasQuery(QStringLiteral("auth"));
    } else {
        std::optional<Principal> who;
        if (request.hasQuery(QStringLiteral("auth"))) {
            const auto claims = accounts_.verifyIdToken(request.queryValue(QStringLiteral("auth")));
            if (!claims) co_return fail(401, QStringLiteral("Auth token is expired"));
            who = Principal{claims->uid, claims->exp};
            exp = claims->exp;
            uid = claims->uid;
        }
        const bool ok = co_await allowed(who, path);
        if (!ok) co_return fail(401, QStringLiteral("Permission denied"));
    }

    // Device links are left out because they are not stored and so have no tag to read.
    if (!listen && !deviceLink && request.header("x-firebase-etag").trimmed().compare("true", Qt::CaseInsensitive) == 0) {
        // The tag of a conditional write to come: read from the database with it.
        const auto [stored, tag] = co_await storedWithTag(path);
        stream.begin(200, {{"Content-Type", "application/json"}, {"ETag", tag}});
        stream.write(jsonText(rtdbOutputValue(stored)));
        stream.end();
        co_return;
    }
    // Nothing suspends between this read and the listener's registration below, so no write can
    // fall in between and be missed.
    const QJsonValue current = tree_.get(path);
    if (!listen) {
        stream.begin(200, {{"Content-Type", "application/json"}});
        stream.write(jsonText(rtdbOutputValue(sinToken ? sinElToken(current) : current)));
        stream.end();
        // A plain read uses up the token just as a listener does.
        if (deviceLink && !sinToken && qr_ && current.toObject().contains(u"token")) qr_->tokenDelivered(path);
        co_return;
    }

    auto* l = new RtdbListener;
    l->path = path;
    // The stream belongs to the caller. That works because this coroutine stays suspended until
    // the listener is finished and takes it off the list before returning.
    l->stream = &stream;
    l->exp = exp;
    l->uid = uid;
    l->deviceLink = deviceLink;
    l->sinToken = sinToken;
    connect(&stream, &gateway::HttpStream::closed, l, &RtdbListener::finish);
    // A child of the listener, so the timer ends with it.
    auto* keepAlive = new QTimer(l);
    keepAlive->setInterval(kKeepAliveMs);
    connect(keepAlive, &QTimer::timeout, l, [this, l] {
        // The keep-alive also finds closed streams and expired credentials, and then has access
        // checked again. Device links are skipped, as they carry no identity to check.
        if (send(l, "keep-alive", QJsonValue()) && !l->deviceLink) recheck(l);
    });
    keepAlive->start();
    listeners_.push_back(l);

    stream.begin(200, {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}});
    if (send(l, "put", QJsonObject{{"path", "/"}, {"data", rtdbOutputValue(sinToken ? sinElToken(current) : current)}}))
        afterDelivery(l, current);
    // The first send may already have finished the listener; waiting then would miss the signal
    // and hang.
    if (!l->done) co_await qCoro(l, &RtdbListener::finished);

    // Off the list before deletion, since commit() walks plain pointers.
    std::erase(listeners_, l);
    l->deleteLater();
}

// Ends a listener whose user has lost access since the stream was opened. The lookup suspends, so
// the pointer is guarded and tested again afterwards, and the path is copied beforehand.
QCoro::Task<> RtdbService::recheck(QPointer<RtdbListener> l) {
    if (!l || l->done) co_return;
    const std::optional<Principal> who = Principal{l->uid, l->exp};
    const RtdbPath path = l->path;
    // Stays true when the lookup throws: a database error leaves the stream open until the next
    // keep-alive asks again.
    bool ok = true;
    try {
        ok = co_await allowed(who, path);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Rtdb] no se pudo revisar el acceso de un oyente:" << e.what();
    }
    if (ok || !l || l->done) co_return;
    send(l, "cancel", QStringLiteral("Permission denied"));
    l->finish();
}

QCoro::Task<> RtdbService::persist(QList<Op> ops, std::optional<RtdbPath> patchBase, QJsonArray changes,
                                   std::optional<QString> writer) {
    // Shared ownership, because the pump drops the item from the queue while this call still has
    // to read its outcome.
    auto item = std::make_shared<PendingPersist>();
    item->ops = std::move(ops);
    item->patchBase = std::move(patchBase);
    item->changes = std::move(changes);
    item->writer = std::move(writer);
    queue_.push_back(item);
    // One pump at a time keeps the writes in order. A running pump finds the new item by itself,
    // as it loops until the queue is empty.
    if (!pumping_) pumpPersistence();
    EsperaPersistencia espera{item};
    co_await espera;
    // A refusal has its own type so that write() can answer with its status. Any other failure
    // becomes a 500.
    if (item->refused) throw WriteRefused(item->refused->first, item->refused->second);
    if (!item->error.isEmpty()) throw gateway::HttpError(500, QStringLiteral("rtdb"), item->error);
}

// Works through the queue one item at a time and takes the next when the database call of the last
// has ended. Memory thus changes in the order in which the writes were queued.
QCoro::Task<> RtdbService::pumpPersistence() {
    pumping_ = true;
    QPointer<RtdbService> self(this);
    while (!queue_.empty()) {
        auto item = queue_.front();
        queue_.pop_front();
        try {
            if (item->reload) {
                item->ops = co_await readStored(item->reloadPaths);
                // The service may have been destroyed during the wait; self tells without touching
                // a member. The same test follows each wait below, also when it ended in an
                // exception.
                if (!self) co_return;
            } else if (!item->changes.isEmpty()) {
                const QByteArray changes = QJsonDocument(item->changes).toJson(QJsonDocument::Compact);
                const QByteArray origin = origin_.toUtf8();
                const gateway::DbValue writer =
                    item->writer ? gateway::DbValue(item->writer->toUtf8()) : gateway::DbValue(std::nullopt);
                co_await db_.sql("select rtdb.aplicar($1::jsonb, $2, $3)", changes, origin, writer);
                if (!self) co_return;
            }
            // Reached only when the database call, if one was needed, has succeeded. A refused or
            // failed write leaves memory and listeners as they were.
            commit(item->ops, item->patchBase);
        } catch (const gateway::DbError& e) {
            if (!self) co_return;
            // A refusal is an answer for the client, not a failure, so error stays empty and only
            // the link rules' refusal is logged.
            item->refused = refusalOf(e.code);
            if (!item->refused) {
                qWarning().noquote() << "[Rtdb] no se pudo guardar un cambio:" << e.what();
                item->error = QStringLiteral("No se pudo guardar el cambio en la base de datos.");
            } else if (item->refused->first == 401) {
                qWarning().noquote() << "[Rtdb] vínculo de pantalla rechazado:" << e.what();
            }
        } catch (const std::exception& e) {
            if (!self) co_return;
            if (item->reload) {
                qWarning().noquote() << "[Rtdb] no se pudo releer un cambio de otra pasarela:" << e.what();
                // A failed reread keeps the values in memory. It has no waiter, so the loop goes
                // straight on.
                item->finished = true;
                continue;
            }
            qWarning().noquote() << "[Rtdb] no se pudo guardar un cambio:" << e.what();
            item->error = QStringLiteral("No se pudo guardar el cambio en la base de datos.");
        }
        item->finished = true;
        // The waiter is resumed from the event loop and not from inside this loop, so what it does
        // next does not run within the pump. The exchange clears the handle, so it is resumed
        // once.
        if (const std::coroutine_handle<> h = std::exchange(item->waiter, {}))
            QTimer::singleShot(0, this, [h] { h.resume(); });
    }
    pumping_ = false;
}

}  // namespace identity
