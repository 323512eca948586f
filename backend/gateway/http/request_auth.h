#pragma once
// Token of a request: "Authorization: Bearer <jwt>", else the "apikey" header's
// JWT. No token at all acts as the anonymous role; a bad or expired token is
// refused with 401 (HttpError, code "PGRST301").

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace gateway {

struct HttpRequest;
struct Settings;

class RequestAuth {
public:
    // The credentials of "Authorization: Bearer <token>" (scheme in any case);
    // empty when the header is absent or names another scheme.
    static QString bearerOf(const HttpRequest& request);
    static QString tokenOf(const HttpRequest& request);
    static QJsonObject claimsOf(const HttpRequest& request, const Settings& settings);
    static QJsonObject claimsOfToken(const QString& token, const Settings& settings, qint64 nowSecs = -1);
};

}  // namespace gateway
