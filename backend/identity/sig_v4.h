#pragma once
// Signature version 4 (AWS4-HMAC-SHA256) of HTTP requests, as S3-compatible
// storage checks it.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace identity {

struct SigV4Request {
    QByteArray method;
    QByteArray path;                                   // decoded path, as the key reads
    QList<QPair<QByteArray, QByteArray>> query;        // decoded names and values
    QList<QPair<QByteArray, QByteArray>> headers;      // any case, values as received
    QByteArray payloadHash;                            // hex SHA-256 or "UNSIGNED-PAYLOAD"
};

struct SigV4Authorization {
    QByteArray accessKeyId;
    QByteArray date;        // yyyymmdd of the scope
    QByteArray region;
    QByteArray service;
    QList<QByteArray> signedHeaders;
    QByteArray signature;   // lower-case hex
};

// RFC 3986 encoding of the signature: unreserved characters kept, everything
// else as %XX; '/' kept when keepSlash.
QByteArray sigV4UriEncode(const QByteArray& raw, bool keepSlash);

QByteArray sigV4CanonicalRequest(const SigV4Request& request, const QList<QByteArray>& signedHeaders);
QByteArray sigV4StringToSign(const QByteArray& amzDate, const QByteArray& scope, const QByteArray& canonicalRequest);
QByteArray sigV4SigningKey(const QByteArray& secret, const QByteArray& date, const QByteArray& region,
                           const QByteArray& service);
QByteArray sigV4Signature(const QByteArray& signingKey, const QByteArray& stringToSign);

std::optional<SigV4Authorization> parseSigV4Authorization(const QByteArray& header);

QByteArray sha256Hex(const QByteArray& bytes);

}  // namespace identity
