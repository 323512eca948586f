/*
 * Turns a request's credentials into the JWT claims that say who is asking. claimsOf passes the
 * text found by tokenOf to claimsOfToken, which verifies it; a bearer token wins over the apikey
 * header. Claims that come back always hold one of three roles: anon, authenticated or
 * service_role.
 */
#include "backend/gateway/http/request_auth.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/jwt.h"
#include "backend/gateway/http/settings.h"

namespace gateway {

QString RequestAuth::bearerOf(const HttpRequest& request) {
    const QByteArray auth = request.header("Authorization").trimmed();
    qsizetype space = 0;
    while (space < auth.size() && auth[space] != ' ' && auth[space] != '\t') ++space;
    // With no blank in the header, space stops at its end: a lone "Bearer" passes here and yields
    // an empty token, so tokenOf goes on to apikey.
    if (auth.left(space).compare("Bearer", Qt::CaseInsensitive) != 0) return QString();
    return QString::fromLatin1(auth.mid(space).trimmed());
}

QString RequestAuth::tokenOf(const HttpRequest& request) {
    const QString bearer = bearerOf(request);
    if (!bearer.isEmpty()) return bearer;
    return QString::fromLatin1(request.header("apikey").trimmed());
}

QJsonObject RequestAuth::claimsOfToken(const QString& token, const Settings& settings, qint64 nowSecs) {
    if (token.isEmpty()) return QJsonObject{{QStringLiteral("role"), QStringLiteral("anon")}};
    try {
        QJsonObject claims = Jwt::verify(token, settings.jwtSecret(), nowSecs);
        const QString role = claims.value(QStringLiteral("role")).toString();
        // toString gives an empty text for a missing role and for one that is not a string; insert
        // then replaces it, so a role of 5 becomes anon.
        if (role.isEmpty()) claims.insert(QStringLiteral("role"), QStringLiteral("anon"));
        else if (role != QStringLiteral("anon") && role != QStringLiteral("authenticated") &&
                 role != QStringLiteral("service_role"))
            throw HttpError(401, QStringLiteral("PGRST301"), QStringLiteral("rol no permitido en el token"));
        return claims;
    } catch (const JwtError& e) {
        throw HttpError(401, QStringLiteral("PGRST301"), QString::fromUtf8(e.what()));
    }
}

QJsonObject RequestAuth::claimsOf(const HttpRequest& request, const Settings& settings) {
    return claimsOfToken(tokenOf(request), settings);
}

}  // namespace gateway
