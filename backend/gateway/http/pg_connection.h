#pragma once
// One non-blocking libpq connection driven by the event loop. Pool connections
// run in pipeline mode: a batch of statements is sent at once and ends with a
// sync, so a batch without BEGIN is one implicit transaction. Each statement text
// is prepared once per connection and its plan reused (at most kMaxPrepared kept).

#include "backend/gateway/http/db_result.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <QtCore/QHash>

#include <coroutine>
#include <functional>
#include <vector>

struct pg_conn;
class QSocketNotifier;

namespace gateway {

class PgConnection : public QObject {
    Q_OBJECT
public:
    // Connects (blocking; loopback); throws DbError on failure. Every statement
    // runs under the statement timeout, without JIT compilation (its start-up
    // cost is more than most request queries take).
    PgConnection(const QByteArray& conninfoHost, const QByteArray& port, const QByteArray& db,
                 const QByteArray& user, const QByteArray& password, bool pipeline, int statementTimeoutMs,
                 QObject* parent = nullptr);

    static constexpr int kDefaultStatementTimeoutMs = 30000;
    static constexpr int kMaxPrepared = 256;
    ~PgConnection() override;

    bool ok() const;
    // Runs the statements as one pipeline; one DbResult per statement.
    // Throws the first DbError (the implicit transaction is then rolled back).
    QCoro::Task<std::vector<DbResult>> pipeline(std::vector<Statement> statements);

    // Simple-protocol command for a non-pipeline connection (LISTEN).
    QCoro::Task<> command(QByteArray sql);
    // Called for every notification on a non-pipeline connection.
    void setNotificationHandler(std::function<void(const QByteArray& channel, const QByteArray& payload)> handler);

    QByteArray escapeIdentifier(const QByteArray& name) const;

signals:
    void lost();

private:
    QCoro::Task<std::vector<DbResult>> runBatch(const std::vector<Statement>& statements);
    QCoro::Task<> flush();
    QCoro::Task<> waitReadable();
    void onReadable();
    void drainNotifications();

    pg_conn* conn_ = nullptr;
    struct Readable;
    QSocketNotifier* readNotifier_ = nullptr;
    std::coroutine_handle<> reader_;  // a batch waiting for input, resumed by the notifier
    QSocketNotifier* writeNotifier_ = nullptr;
    bool busy_ = false;
    bool pipelineMode_ = false;
    QHash<QByteArray, QByteArray> prepared_;  // statement text -> server-side name
    quint64 nextName_ = 0;
    bool deallocate_ = false;  // drop every prepared statement before the next batch
    std::function<void(const QByteArray&, const QByteArray&)> onNotify_;
};

}  // namespace gateway
