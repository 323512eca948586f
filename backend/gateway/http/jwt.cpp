/*
 * Signs claims as compact HS256 tokens and checks such tokens. Both directions compute an
 * HMAC-SHA256 over the encoded header and payload joined by a dot. verify() goes from the shape of
 * the token to its algorithm, then to the signature, and reads the claims and their times last;
 * each failed step throws JwtError.
 */
#include "backend/gateway/http/jwt.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QMessageAuthenticationCode>

namespace gateway {

namespace {
QByteArray b64url(const QByteArray& data) {
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Collects the differences of all bytes instead of stopping at the first, so the time taken does
// not tell how much of a signature matched. Only a difference in length returns early.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= uchar(a[i]) ^ uchar(b[i]);
    return diff == 0;
}

QJsonObject decodePart(const QByteArray& part) {
    // Without the abort flag Qt would skip invalid characters and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(
        part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw JwtError("token mal formado");
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) throw JwtError("token mal formado");
    return doc.object();
}
}  // namespace

QString Jwt::sign(const QJsonObject& claims, const QByteArray& secret) {
    const QByteArray input = b64url(R"({"alg":"HS256","typ":"JWT"})") + '.' +
                             b64url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray sig = QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(input + '.' + b64url(sig));
}

QJsonObject Jwt::verify(const QString& token, const QByteArray& secret, qint64 nowSecs) {
    // An HMAC can be computed with an empty key too, so without this check anyone could sign for a
    // gateway that has no secret.
    if (secret.isEmpty()) throw JwtError("la pasarela no tiene secreto de tokens");
    const QByteArray raw = token.toLatin1();
    const QList<QByteArray> parts = raw.split('.');
    if (parts.size() != 3) throw JwtError("token mal formado");
    const QJsonObject header = decodePart(parts[0]);
    // The algorithm is fixed here; the token's header cannot choose another one, such as "none".
    if (header.value(QStringLiteral("alg")).toString() != QStringLiteral("HS256"))
        throw JwtError("algoritmo de token no admitido");
    // Uses the encoded parts as received, because encoding the JSON again could give other bytes
    // and another signature.
    const QByteArray expected = b64url(QMessageAuthenticationCode::hash(
        parts[0] + '.' + parts[1], secret, QCryptographicHash::Sha256));
    if (!constantTimeEquals(expected, parts[2])) throw JwtError("firma de token inválida");
    // Decoded after the signature matched, so claims from a forged token are not parsed.
    const QJsonObject claims = decodePart(parts[1]);
    // A negative nowSecs, the default, means the system clock; a caller can pass a fixed time
    // instead.
    const qint64 now = nowSecs >= 0 ? nowSecs : QDateTime::currentSecsSinceEpoch();
    // A token without an expiry would be good forever.
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    if (!exp.isDouble()) throw JwtError("token sin vencimiento");
    // The token is already expired in the second named by exp: with exp 1000 it passes at 999 and
    // fails at 1000.
    if (qint64(exp.toDouble()) <= now) throw JwtError("JWT expired");
    const QJsonValue nbf = claims.value(QStringLiteral("nbf"));
    // Allows 30 seconds of clock difference: at 1000 an nbf of 1030 passes and 1031 is refused.
    if (nbf.isDouble() && qint64(nbf.toDouble()) > now + 30) throw JwtError("token aún no válido");
    return claims;
}

}  // namespace gateway
