#pragma once
// Stand-in of the Google account provider for the desktop's OAuth flow: an
// authorization page with demo accounts (GET /oauth/authorize, POST
// /oauth/consent), the code exchange with PKCE (POST /oauth/token), and
// accounts:signInWithIdp, which accepts only the id tokens issued here.

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace gateway {
struct HttpRequest;
struct HttpResponse;
}  // namespace gateway

namespace identity {

class AccountService;
class StandinDb;
struct IdentityConfig;

class GoogleStandin {
public:
    static constexpr qint64 kCodeSeconds = 300;
    static constexpr qint64 kIdTokenSeconds = 3600;
    static QString clientId() { return QStringLiteral("cobalu-escritorio"); }

    GoogleStandin(const IdentityConfig& config, StandinDb& db, AccountService& accounts)
        : config_(config), db_(db), accounts_(accounts) {}

    QCoro::Task<gateway::HttpResponse> authorize(const gateway::HttpRequest& request);
    QCoro::Task<gateway::HttpResponse> consent(const gateway::HttpRequest& request);
    QCoro::Task<gateway::HttpResponse> token(const gateway::HttpRequest& request);
    QCoro::Task<gateway::HttpResponse> signInWithIdp(const gateway::HttpRequest& request);

    // Only loopback addresses over http may receive a code.
    static bool loopbackRedirect(const QString& uri);
    QString createGoogleIdToken(const QString& sub, const QString& email, const QString& name) const;
    std::optional<QJsonObject> verifyGoogleIdToken(const QString& token) const;

private:
    QByteArray signingKey() const;

    const IdentityConfig& config_;
    StandinDb& db_;
    AccountService& accounts_;
};

}  // namespace identity
