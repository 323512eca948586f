#pragma once
// Identity accounts and their tokens: custom tokens issued by the back end,
// sign-in with them, one-hour ID tokens, refresh tokens and account lookup,
// answered in the identity toolkit's and secure-token service's wire shapes.

#include "backend/identity/identity_config.h"
#include "backend/identity/standin_db.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace gateway {
struct HttpRequest;
struct HttpResponse;
}  // namespace gateway

namespace identity {

struct IdTokenClaims {
    QString uid;
    qint64 exp = 0;
    QJsonObject claims;
};

class AccountService {
public:
    AccountService(const IdentityConfig& config, StandinDb& db) : config_(config), db_(db) {}

    // oneTime: the token signs in once only (device-link handshake).
    QString createCustomToken(const QString& uid, qint64 ttlSeconds, bool oneTime = false) const {
        return customToken(config_.identitySecret, uid, ttlSeconds, oneTime);
    }
    static QString customToken(const QByteArray& identitySecret, const QString& uid, qint64 ttlSeconds, bool oneTime);
    std::optional<IdTokenClaims> verifyIdToken(const QString& token) const;
    QString createIdToken(const QString& uid, const QJsonObject& account,
                          const QString& provider = QStringLiteral("custom")) const;
    // Stores a refresh token for uid and answers the toolkit's sign-in fields
    // (idToken, refreshToken, expiresIn, localId).
    QCoro::Task<QJsonObject> issueSession(const QString& uid, const QString& provider);
    // The account's fields (empty when there is none).
    QCoro::Task<QJsonObject> account(const QString& uid);

    QCoro::Task<gateway::HttpResponse> signInWithCustomToken(const gateway::HttpRequest& request);
    QCoro::Task<gateway::HttpResponse> refreshToken(const gateway::HttpRequest& request);
    QCoro::Task<gateway::HttpResponse> lookup(const gateway::HttpRequest& request);

    // Error of the identity toolkit's shape: {"error":{"code","message","errors":[…]}}.
    static gateway::HttpResponse toolkitError(int status, const QString& code);

private:
    const IdentityConfig& config_;
    StandinDb& db_;
};

}  // namespace identity
