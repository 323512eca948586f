#pragma once
// Database access of the gateway: a pool of connections as the login role
// (authenticator). transaction() runs statements in one transaction under the
// role named by the token's claims, with the claims visible to SQL through
// current_setting('request.jwt.claims'); listen() delivers notifications.

#include "backend/gateway/http/db_result.h"

#include <QCoro/QCoroTask>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace gateway {

struct Settings;
class PgConnection;

class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(const Settings& settings, QObject* parent = nullptr);
    ~Database() override;

    // Request role for the claims: "anon", "authenticated" or "service_role".
    // Throws DbError 42501 for any other role.
    static QByteArray roleOf(const QJsonObject& claims);

    // One transaction: SET LOCAL ROLE <role of claims>, request.jwt.claims, then
    // the statements. Results of the statements only (not of the set-up).
    // `claimsText` and `role`, when given, are the claims' compact JSON text and
    // role already worked out.
    QCoro::Task<std::vector<DbResult>> transaction(QJsonObject claims, std::vector<Statement> statements,
                                                   QByteArray claimsText = {}, QByteArray role = {});
    QCoro::Task<DbResult> query(QJsonObject claims, QByteArray sql, QList<DbValue> params = {});
    // As the login role itself (catalogue reads, internal tables).
    QCoro::Task<std::vector<DbResult>> internal(std::vector<Statement> statements);

    // Dedicated connection; reconnects after a loss and then calls onReconnect.
    void listen(const QByteArray& channel, std::function<void(const QByteArray& payload)> onNotify,
                std::function<void()> onReconnect = {});

    int maxConnections() const { return maxConnections_; }

private:
    // A request waiting for a pooled connection. Each is queued once and
    // resumed once, with either a connection or a free place to open one in.
    struct Waiter {
        std::coroutine_handle<> handle;
        PgConnection* connection = nullptr;
        bool place = false;
    };
    struct Turn;

    QCoro::Task<std::vector<DbResult>> runPipeline(std::vector<Statement> statements);
    QCoro::Task<PgConnection*> acquire();
    void release(PgConnection* c);
    // Gives a connection (or, when null, a free place) to the first waiter;
    // without waiters the connection goes idle or the place is given up.
    void handOff(PgConnection* c);
    PgConnection* open(bool pipeline);
    PgConnection* openCounted();  // in a place already counted in total_
    void startListener();

    QByteArray host_, port_, db_, user_, password_;
    std::vector<PgConnection*> idle_;
    std::deque<std::shared_ptr<Waiter>> waiters_;
    int total_ = 0;
    int maxConnections_ = 24;
    int statementTimeoutMs_ = 30000;

    struct Listen {
        QByteArray channel;
        std::function<void(const QByteArray&)> onNotify;
        std::function<void()> onReconnect;
    };
    std::vector<Listen> listens_;
    PgConnection* listener_ = nullptr;
};

}  // namespace gateway
