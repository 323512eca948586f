#include "backend/gateway/http/token_cache.h"

#include "backend/gateway/http/request_auth.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <limits>

namespace gateway {

TokenCache::TokenCache(const Settings& settings, int capacity) : settings_(settings), capacity_(std::max(capacity, 1)) {}

QJsonObject TokenCache::claimsOf(const HttpRequest& request) { return claimsOfToken(RequestAuth::tokenOf(request)); }

QJsonObject TokenCache::claimsOfToken(const QString& token, qint64 nowSecs) {
    if (token.isEmpty()) return RequestAuth::claimsOfToken(token, settings_);
    const qint64 now = nowSecs >= 0 ? nowSecs : QDateTime::currentSecsSinceEpoch();
    const auto it = entries_.constFind(token);
    if (it != entries_.constEnd()) {
        if (now < it->expiresAt) return it->claims;
        entries_.erase(it);
    }
    // Refused tokens are not kept: each one is checked again.
    QJsonObject claims = RequestAuth::claimsOfToken(token, settings_, now);
    if (entries_.size() >= capacity_) {
        for (auto e = entries_.begin(); e != entries_.end();) e = now < e->expiresAt ? std::next(e) : entries_.erase(e);
        if (entries_.size() >= capacity_) entries_.erase(entries_.begin());
    }
    // A verified token has a numeric expiry.
    const double exp = claims.value(QStringLiteral("exp")).toDouble();
    entries_.insert(token, Entry{claims, exp < 9e18 ? qint64(exp) : std::numeric_limits<qint64>::max()});
    return claims;
}

}  // namespace gateway
