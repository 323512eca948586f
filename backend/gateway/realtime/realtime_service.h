#pragma once
// /realtime/v1/websocket: postgres_changes over Phoenix channels. Fed by
// NOTIFY cobalu_realtime (the id of a realtime.changes row, with the row's payload
// when it fits); each change goes
// to the subscriptions whose event, table and filter match and whose token may
// read the row.

#include <QCoro/QCoroTask>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

namespace gateway {

class Router;
struct Settings;
class Database;
class RealtimeConnection;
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
    void onNotify(const QByteArray& payload);
    void fetchChanges();
    // Delivers first (a change taken from its notification), then reads what is new.
    QCoro::Task<> drain(QJsonObject first = {});
    QCoro::Task<> deliver(QJsonObject change);
    QCoro::Task<> prune();

    const Settings& settings_;
    Database& database_;
    std::unique_ptr<VisibilityChecker> visibility_;
    QList<QPointer<RealtimeConnection>> connections_;
    // Highest change id delivered. Ids below it that were not seen yet belong to
    // transactions that committed later than a higher id (or rolled back): they are
    // asked for again until they arrive or a grace time passes.
    qint64 lastId_ = -1;
    QMap<qint64, qint64> pendientes_;  // id → when first missed (ms since epoch)
    bool draining_ = false;
    bool again_ = false;
};

}  // namespace gateway
