#pragma once
// Claims of the tokens a thread has already verified, kept by the exact token
// text until the token expires, so a client that sends the same token on every
// request is not verified and decoded again each time, nor its claims written
// out again as the JSON text the database reads. Bounded; one per thread.

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace gateway {

struct HttpRequest;
struct Settings;

class TokenCache {
public:
    explicit TokenCache(const Settings& settings, int capacity = 512);

    // As RequestAuth::claimsOf / claimsOfToken: a bad or expired token is refused
    // with the same 401; `nowSecs` < 0 is the current time.
    QJsonObject claimsOf(const HttpRequest& request);
    QJsonObject claimsOfToken(const QString& token, qint64 nowSecs = -1);

    // The claims, their compact JSON text and their database role (empty when
    // the claims name none the database takes).
    struct Verified {
        QJsonObject claims;
        QByteArray text;
        QByteArray role;
    };
    Verified verifiedOf(const HttpRequest& request);
    Verified verifiedToken(const QString& token, qint64 nowSecs = -1);

    int size() const { return int(entries_.size()); }

private:
    struct Entry {
        Verified verified;
        qint64 expiresAt = 0;  // seconds since the epoch
    };
    const Settings& settings_;
    const int capacity_;
    QHash<QString, Entry> entries_;
    Verified anonymous_;  // no token at all
};

}  // namespace gateway
