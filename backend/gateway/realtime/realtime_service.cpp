#include "backend/gateway/realtime/realtime_service.h"

#include "backend/gateway/http/database.h"
#include "backend/gateway/http/router.h"
#include "backend/gateway/http/websocket_connection.h"
#include "backend/gateway/realtime/realtime_connection.h"
#include "backend/gateway/realtime/realtime_worker.h"
#include "backend/gateway/realtime/visibility_checker.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>

namespace gateway {

struct RealtimeService::Io {
    QThread thread;
    RealtimeWorker* worker = nullptr;  // lives in `thread`
};

RealtimeService::RealtimeService(const Settings& settings, Database& database, QObject* parent)
    : QObject(parent), settings_(settings), database_(database),
      visibility_(std::make_unique<VisibilityChecker>(database)) {
    const int threads = int(settings_.number(QStringLiteral("COBALU_GATEWAY_REALTIME_THREADS"),
                                             std::clamp(QThread::idealThreadCount() / 2, 1, 4), 1));
    for (int i = 0; i < threads; ++i) {
        auto io = std::make_unique<Io>();
        io->thread.setObjectName(QStringLiteral("realtime-%1").arg(i));
        io->worker = new RealtimeWorker(i);
        io->worker->moveToThread(&io->thread);
        io->thread.start();
        io_.push_back(std::move(io));
    }
}

RealtimeService::~RealtimeService() {
    // Each thread's sockets are deleted on that thread, after whatever it was handed before.
    for (auto& io : io_) {
        RealtimeWorker* worker = io->worker;
        QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
        io->thread.quit();
        io->thread.wait();
    }
}

void RealtimeService::registerRoutes(Router& router) {
    router.addWebSocketRoute(QStringLiteral("/realtime/v1"), [this](WebSocketConnection* socket) {
        auto* c = new RealtimeConnection(socket, settings_, this);
        connections_.append(c);
        connect(c, &RealtimeConnection::closed, this, [this, c] {
            connections_.removeAll(c);
            c->deleteLater();
        });
        // The socket goes to its thread once the signal of the socket that brought it
        // here has returned.
        QMetaObject::invokeMethod(this, [this, p = QPointer<RealtimeConnection>(c)] {
            if (p && p->isOpen()) handOver(p);
        }, Qt::QueuedConnection);
    });
}

void RealtimeService::handOver(RealtimeConnection* connection) {
    connection->moveSocketTo(io_[next_++ % io_.size()]->worker);
}

void RealtimeService::start() {
    database_.listen("cobalu_realtime", [this](const QByteArray& payload) { onNotify(payload); },
                     [this] { fetchChanges(); });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { prune(); });
    timer->start(60'000);
    fetchChanges();
}

namespace {
constexpr qint64 kEsperaHuecoMs = 5000;
}

void RealtimeService::onNotify(const QByteArray& payload) {
    // "id payload": the change itself. Taken as it is only when it is the next id and
    // nothing else is being read; otherwise it is read back in order with the others.
    const qsizetype space = payload.indexOf(' ');
    if (space > 0 && !draining_ && lastId_ >= 0) {
        bool ok = false;
        const qint64 id = payload.left(space).toLongLong(&ok);
        if (ok && id == lastId_ + 1) {
            const QJsonObject change = QJsonDocument::fromJson(payload.mid(space + 1)).object();
            if (!change.isEmpty()) {
                lastId_ = id;
                drain(change);
                return;
            }
        }
    }
    fetchChanges();
}

void RealtimeService::fetchChanges() {
    if (draining_) {
        again_ = true;
        return;
    }
    drain();
}

QCoro::Task<> RealtimeService::drain(QJsonObject first) {
    draining_ = true;
    QPointer<RealtimeService> self(this);
    again_ = false;
    if (!first.isEmpty()) {
        try {
            co_await deliver(std::move(first));
        } catch (const std::exception& e) {
            qWarning("[Realtime] no se pudo entregar un cambio: %s", e.what());
        }
        if (!self) co_return;
        if (!again_) {
            draining_ = false;
            co_return;
        }
    }
    do {
        again_ = false;
        try {
            if (lastId_ < 0) {
                // Start from now: changes before the gateway started are not replayed.
                std::vector<Statement> st;
                st.push_back({"select coalesce(max(id), 0) from realtime.changes", {}});
                const auto res = co_await database_.internal(std::move(st));
                if (!self) co_return;
                lastId_ = res.at(0).text(0, 0).toLongLong();
                continue;
            }
            QByteArrayList faltan;
            for (auto it = pendientes_.constBegin(); it != pendientes_.constEnd(); ++it)
                faltan.append(QByteArray::number(it.key()));
            std::vector<Statement> st;
            st.push_back({"select id, payload::text from realtime.changes where id > $1 or id = any($2::bigint[]) "
                          "order by id limit 500",
                          {QByteArray::number(lastId_), QByteArray("{") + faltan.join(',') + QByteArray("}")}});
            const auto res = co_await database_.internal(std::move(st));
            if (!self) co_return;
            const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
            for (int i = 0; i < res.at(0).rowCount(); ++i) {
                const qint64 id = res.at(0).text(i, 0).toLongLong();
                if (id > lastId_) {
                    // Ids skipped over may still commit; a very wide jump is not waited for.
                    if (id - lastId_ <= 1000)
                        for (qint64 k = lastId_ + 1; k < id; ++k) pendientes_.insert(k, ahora);
                    lastId_ = id;
                } else if (!pendientes_.remove(id)) {
                    continue;
                }
                co_await deliver(QJsonDocument::fromJson(res.at(0).text(i, 1)).object());
                if (!self) co_return;
            }
            // A missed id that has not committed within the grace time was rolled back.
            for (auto it = pendientes_.begin(); it != pendientes_.end();)
                it = ahora - it.value() > kEsperaHuecoMs ? pendientes_.erase(it) : std::next(it);
            if (res.at(0).rowCount() == 500) again_ = true;
        } catch (const std::exception& e) {
            qWarning("[Realtime] no se pudieron leer los cambios: %s", e.what());
        }
    } while (again_ && self);
    if (self) draining_ = false;
}

namespace {
// The row cut to the columns a subscriber may read.
QJsonObject onlyColumns(const QJsonObject& row, const QJsonArray& columns) {
    QJsonObject out;
    for (const QJsonValue& c : columns) {
        const QString name = c.toObject().value(QStringLiteral("name")).toString();
        const auto it = row.constFind(name);
        if (it != row.constEnd()) out.insert(name, *it);
    }
    return out;
}
}  // namespace

QCoro::Task<> RealtimeService::deliver(QJsonObject change) {
    const QString schema = change.value(QStringLiteral("schema")).toString();
    const QString table = change.value(QStringLiteral("table")).toString();
    const QString type = change.value(QStringLiteral("type")).toString();
    const QJsonObject record = change.value(QStringLiteral("record")).toObject();
    const QJsonObject old = change.value(QStringLiteral("old_record")).toObject();
    // Deletes are judged on the whole old row even when only its key is sent.
    const QJsonObject oldFull = change.contains(QStringLiteral("old_full"))
                                    ? change.value(QStringLiteral("old_full")).toObject()
                                    : old;
    const QJsonObject row = type == u"DELETE" ? oldFull : record;
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    struct Target {
        QPointer<RealtimeConnection> connection;
        QString topic;
        QByteArray topicJson;
        quint64 version = 0;  // the connection's channels when gathered
        QByteArray ids;  // JSON array of the matching subscriptions
        int claimSet = 0;
    };
    std::vector<Target> targets;
    targets.reserve(size_t(connections_.size()));
    // Distinct claim sets, each checked once; neighbouring channels mostly share one.
    struct ClaimSet {
        QByteArray key;
        QJsonObject claims;
    };
    std::vector<ClaimSet> claimSets;
    QHash<QByteArray, int> claimSetOf;
    int lastSet = -1;
    // The first set's check starts as soon as the set is met: its round trip to the
    // database runs while the rest of the subscribers are gathered.
    std::optional<QCoro::Task<std::optional<QJsonArray>>> firstCheck;
    for (const QPointer<RealtimeConnection>& c : std::as_const(connections_)) {
        if (!c || !c->isOpen()) continue;
        for (const RealtimeChannel& ch : c->channels()) {
            QByteArray ids;
            for (const PostgresSubscription& s : ch.subscriptions) {
                if (s.schema != schema || (s.table != u"*" && s.table != table)) continue;
                if (s.event != u"*" && s.event != type) continue;
                if (!s.filter.matches(row)) continue;
                ids += ids.isEmpty() ? '[' : ',';
                ids += s.idText;
            }
            if (ids.isEmpty()) continue;
            ids += ']';
            if (ch.expiresAt != 0 && ch.expiresAt <= now) {
                c->expireChannel(ch.topic, QStringLiteral("Token has expired"));
                break;  // channels() changed
            }
            if (lastSet < 0 || claimSets[size_t(lastSet)].key != ch.claimsKey) {
                const auto it = claimSetOf.constFind(ch.claimsKey);
                if (it != claimSetOf.constEnd()) {
                    lastSet = *it;
                } else {
                    lastSet = int(claimSets.size());
                    claimSetOf.insert(ch.claimsKey, lastSet);
                    claimSets.push_back(ClaimSet{ch.claimsKey, ch.claims});
                    if (!firstCheck) firstCheck.emplace(visibility_->visibleColumns(schema, table, row, ch.claims));
                }
            }
            targets.push_back(Target{c, ch.topic, ch.topicJson, c->channelsVersion(), std::move(ids), lastSet});
        }
    }
    if (targets.empty()) co_return;

    // One check per distinct claim set; each gets the change cut to the columns it may read,
    // in the server's wire form, written out once for all its subscribers.
    std::vector<std::optional<QByteArray>> dataFor(claimSets.size());
    for (size_t k = 0; k < claimSets.size(); ++k) {
        std::optional<QJsonArray> columns;
        try {
            if (k == 0)
                columns = co_await std::move(*firstCheck);
            else
                columns = co_await visibility_->visibleColumns(schema, table, row, claimSets[k].claims);
        } catch (const std::exception& e) {
            qWarning("[Realtime] no se pudo comprobar la visibilidad en %s: %s", qPrintable(table), e.what());
        }
        if (!columns) continue;
        QJsonObject data{{QStringLiteral("schema"), schema},
                         {QStringLiteral("table"), table},
                         {QStringLiteral("commit_timestamp"), change.value(QStringLiteral("commit_timestamp"))},
                         {QStringLiteral("type"), type},
                         {QStringLiteral("columns"), *columns},
                         {QStringLiteral("errors"), QJsonValue()}};
        if (type != u"DELETE") data.insert(QStringLiteral("record"), onlyColumns(record, *columns));
        if (type != u"INSERT") data.insert(QStringLiteral("old_record"), onlyColumns(old, *columns));
        dataFor[k] = QJsonDocument(data).toJson(QJsonDocument::Compact);
    }
    // {"data":…,"ids":[…]}: the keys in the order a JSON document of the object has them.
    // Each I/O thread is handed its sockets' messages in a few batches, so the first
    // ones are written while the rest are still being put together.
    constexpr size_t kLote = 64;
    std::vector<RealtimeWorker::Batch> batches(io_.size());
    auto handOut = [this, &batches](size_t i) {
        RealtimeWorker* worker = io_[i]->worker;
        QMetaObject::invokeMethod(worker, [worker, batch = std::move(batches[i])] { worker->write(batch); },
                                  Qt::QueuedConnection);
        batches[i] = {};
    };
    for (const Target& t : targets) {
        const std::optional<QByteArray>& data = dataFor[size_t(t.claimSet)];
        if (!t.connection || !data) continue;
        QByteArray text = t.connection->changeText(t.topic, t.topicJson, t.version, *data, t.ids);
        if (text.isEmpty()) continue;
        RealtimeWorker* worker = t.connection->worker();
        if (!worker) {
            t.connection->write(text);
            continue;
        }
        const size_t i = size_t(worker->index());
        if (batches[i].empty()) batches[i].reserve(kLote);
        batches[i].emplace_back(t.connection->socket(), std::move(text));
        if (batches[i].size() == kLote) handOut(i);
    }
    for (size_t i = 0; i < batches.size(); ++i)
        if (!batches[i].empty()) handOut(i);
}

QCoro::Task<> RealtimeService::prune() {
    try {
        std::vector<Statement> st;
        st.push_back({"delete from realtime.changes where created_at < now() - interval '10 minutes'", {}});
        co_await database_.internal(std::move(st));
    } catch (const std::exception& e) {
        qWarning("[Realtime] no se pudieron borrar cambios viejos: %s", e.what());
    }
}

}  // namespace gateway
