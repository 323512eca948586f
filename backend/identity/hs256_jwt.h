#pragma once
// Compact HS256 JSON web tokens: signing and verification.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace identity {

// Seconds since the Unix epoch (wall clock).
qint64 nowSeconds();

QByteArray base64Url(const QByteArray& bytes);
std::optional<QByteArray> fromBase64Url(const QByteArray& text);

// Compares in time independent of where the first difference lies.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

QString signHs256(const QJsonObject& claims, const QByteArray& secret);

// Claims of a token signed with the secret whose "exp" lies in the future
// (a token without "exp" is refused); nothing otherwise.
std::optional<QJsonObject> verifyHs256(const QString& token, const QByteArray& secret, qint64 now = nowSeconds());

}  // namespace identity
