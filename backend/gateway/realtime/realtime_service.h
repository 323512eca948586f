#pragma once
// /realtime/v1/websocket: postgres_changes over Phoenix channels. Fed by
// NOTIFY cobalu_realtime (the id of a realtime.changes row, with the row's payload
// when it fits); each change goes
// to the subscriptions whose event, table and filter match and whose token may
// read the row. The channels are kept and rights checked on this object's thread;
// the sockets are read and written on a few I/O threads
// (COBALU_GATEWAY_REALTIME_THREADS), each handed the frames of its own.

#include "backend/gateway/http/settings.h"

#include <QCoro/QCoroTask>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>
#include <vector>

namespace gateway {

class Router;
class Database;
class RealtimeConnection;
class RealtimeWorker;
class VisibilityChecker;

class RealtimeService : public QObject {
    Q_OBJECT
public:
    RealtimeService(const Settings& settings, Database& database, QObject* parent = nullptr);
    ~RealtimeService() override;
    void registerRoutes(Router& router);
    void start();

    int connectionCount() const { return int(connections_.size()); }

private:
    struct Io;
    void handOver(RealtimeConnection* connection);
    void onNotify(const QByteArray& payload);
    void fetchChanges();
    // Delivers first (a change taken from its notification), then reads what is new.
    QCoro::Task<> drain(QJsonObject first = {});
    QCoro::Task<> deliver(QJsonObject change);
    QCoro::Task<> prune();

    // A copy: the I/O threads read it while the rest of the gateway is torn down.
    const Settings settings_;
    Database& database_;
    std::unique_ptr<VisibilityChecker> visibility_;
    QList<QPointer<RealtimeConnection>> connections_;
    std::vector<std::unique_ptr<Io>> io_;
    size_t next_ = 0;
    // Highest change id delivered. Ids below it that were not seen yet belong to
    // transactions that committed later than a higher id (or rolled back): they are
    // asked for again until they arrive or a grace time passes.
    qint64 lastId_ = -1;
    QMap<qint64, qint64> pendientes_;  // id → when first missed (ms since epoch)
    bool draining_ = false;
    bool again_ = false;
};

}  // namespace gateway
