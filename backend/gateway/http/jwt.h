#pragma once
// HS256 JSON Web Tokens: signing and verification (signature, a required exp, nbf).

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <stdexcept>

namespace gateway {

struct JwtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Jwt {
public:
    static QString sign(const QJsonObject& claims, const QByteArray& secret);
    // Claims of a valid token; throws JwtError (message in Spanish, without the token).
    static QJsonObject verify(const QString& token, const QByteArray& secret, qint64 nowSecs = -1);
};

}  // namespace gateway
