/*
 * Builds and checks three-part tokens: base64url header, payload and signature, joined by dots.
 * The HMAC-SHA256 covers the first two parts in their encoded form, so signHs256 and verifyHs256
 * agree on text rather than on JSON, and key order or spacing in the claims never matters. Each
 * failed check gives an empty optional, with no hint as to which one failed.
 */
#include "backend/identity/hs256_jwt.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace identity {

qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> fromBase64Url(const QByteArray& text) {
    auto r = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return std::nullopt;
    return r.decoded;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differences are gathered with OR instead of returning at the first one; only a length
    // mismatch ends early.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString signHs256(const QJsonObject& claims, const QByteArray& secret) {
    const QByteArray header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray input = header + '.' + payload;
    const QByteArray sig = QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(input + '.' + base64Url(sig));
}

std::optional<QJsonObject> verifyHs256(const QString& token, const QByteArray& secret, qint64 now) {
    // HMAC also accepts an empty key, so without this check an unset secret would verify tokens
    // that anyone can compute.
    if (secret.isEmpty()) return std::nullopt;
    const QByteArray raw = token.toLatin1();
    const QList<QByteArray> parts = raw.split('.');
    if (parts.size() != 3) return std::nullopt;
    const auto headerBytes = fromBase64Url(parts[0]);
    const auto payloadBytes = fromBase64Url(parts[1]);
    const auto sig = fromBase64Url(parts[2]);
    if (!headerBytes || !payloadBytes || !sig) return std::nullopt;
    const QJsonObject header = QJsonDocument::fromJson(*headerBytes).object();
    if (header.value(u"alg").toString() != u"HS256") return std::nullopt;
    const QByteArray expected =
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], secret, QCryptographicHash::Sha256);
    if (!constantTimeEquals(expected, *sig)) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*payloadBytes);
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject claims = doc.object();
    const QJsonValue exp = claims.value(u"exp");
    // The expiry second itself counts as expired: with now = 1000, an exp of 1000 is refused and
    // 1001 passes. An exp sent as a string is refused too.
    if (!exp.isDouble() || static_cast<qint64>(exp.toDouble()) <= now) return std::nullopt;
    return claims;
}

}  // namespace identity
