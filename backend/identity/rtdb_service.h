#pragma once
// The realtime database stand-in: the JSON tree in memory, written through to
// PostgreSQL (rtdb.hojas) in order, served with the REST protocol
// (<path>.json, GET/PUT/PATCH/POST/DELETE, ?auth=<ID token>) and event-stream
// listeners (put / patch / keep-alive / cancel / auth_revoked).
//
// Access: negocios/<id>/… for identities of business <id>; vinculaciones_pantallas/<code>
// readable by any signed-in identity and written only as a monitor link moves
// (decided by the database as it stores the write: rtdb.aplicar); everything for a super administrator; the device-link
// nodes qr_auth/<code>/<secret> only through their secret (see
// QrSessionService). Nothing without a valid ID token otherwise.

#include "backend/identity/identity_config.h"
#include "backend/identity/json_tree.h"
#include "backend/identity/push_id.h"
#include "backend/identity/standin_db.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>

namespace gateway {
class PgConnection;
struct HttpRequest;
struct HttpResponse;
class HttpStream;
}  // namespace gateway

namespace identity {

class AccountService;
class BusinessAccess;
class QrSessionService;
class RtdbListener;

class RtdbService : public QObject {
    Q_OBJECT
public:
    RtdbService(const IdentityConfig& config, StandinDb& db, AccountService& accounts, BusinessAccess& access,
                QObject* parent = nullptr);
    ~RtdbService() override;

    void setQrSessions(QrSessionService* qr) { qr_ = qr; }

    // Loads the stored tree; requests wait for it.
    QCoro::Task<> load();

    QCoro::Task<gateway::HttpResponse> write(const gateway::HttpRequest& request);
    QCoro::Task<> read(const gateway::HttpRequest& request, gateway::HttpStream& stream);

    // Writes of the back end itself (no rules). Values already normalised.
    QCoro::Task<> serverSet(const RtdbPath& path, const QJsonValue& value);
    QJsonValue value(const RtdbPath& path) const { return tree_.get(path); }

    static constexpr int kKeepAliveMs = 30000;

signals:
    void loaded();

private:
    struct Principal {
        QString uid;
        qint64 exp = 0;
    };
    struct Op {
        RtdbPath path;
        QJsonValue value;
    };

    QCoro::Task<> ready();
    QCoro::Task<bool> allowed(const std::optional<Principal>& who, const RtdbPath& path);
    // Stores the write, then applies it to memory and tells listeners; throws
    // HttpError 500 when the database fails it (memory and listeners untouched).
    // writer: the client's identity, for the link rules the database applies;
    // ifMatch: the tag the written path must still have. A refusal of either
    // throws WriteRefused.
    QCoro::Task<> apply(QList<Op> ops, std::optional<RtdbPath> patchBase, bool store = true,
                        std::optional<QString> writer = std::nullopt, std::optional<QByteArray> ifMatch = std::nullopt);
    // The stored value at a path and its tag, read in one snapshot.
    QCoro::Task<std::pair<QJsonValue, QByteArray>> storedWithTag(RtdbPath path);
    void commit(const QList<Op>& ops, const std::optional<RtdbPath>& patchBase);
    void onStoredChange(const QByteArray& payload);
    void startChangeListener();
    QCoro::Task<> subscribe(QPointer<gateway::PgConnection> connection);
    QCoro::Task<> reload(std::optional<QStringList> paths);
    QCoro::Task<QList<Op>> readStored(std::optional<QStringList> paths);
    QCoro::Task<> persist(QList<Op> ops, std::optional<RtdbPath> patchBase, QJsonArray changes,
                          std::optional<QString> writer);
    QCoro::Task<> pumpPersistence();
    void notify(RtdbListener* l, const QList<Op>& ops, const std::optional<RtdbPath>& patchBase,
                const QJsonValue& before);
    bool send(RtdbListener* l, const QByteArray& event, const QJsonValue& data);
    void afterDelivery(RtdbListener* l, const QJsonValue& delivered);
    // At every keep-alive: rights lost meanwhile cancel the listener.
    QCoro::Task<> recheck(QPointer<RtdbListener> l);

    const IdentityConfig& config_;
    StandinDb& db_;
    AccountService& accounts_;
    BusinessAccess& access_;
    QrSessionService* qr_ = nullptr;
    JsonTree tree_;
    PushIdGenerator pushIds_;
    bool loaded_ = false;
    QString origin_;  // this process, in change notifications
    std::vector<RtdbListener*> listeners_;

    struct PendingPersist;
    struct EsperaPersistencia;
    std::deque<std::shared_ptr<PendingPersist>> queue_;
    bool pumping_ = false;
};

// One event-stream listener; finished() once its stream is over.
class RtdbListener : public QObject {
    Q_OBJECT
public:
    RtdbPath path;
    QPointer<gateway::HttpStream> stream;
    qint64 exp = 0;          // expiry of the ID token it was opened with; 0 for a device-link secret
    QString uid;             // identity it was opened for; empty for a device-link secret
    bool deviceLink = false;
    bool sinToken = false;   // a signed-in reader of a device link (its authoriser): never given the token
    bool done = false;
    void finish();
signals:
    void finished();
};

}  // namespace identity
