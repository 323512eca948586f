/*
 * Answers who a token belongs to from memory when it can, and through RequestAuth when it cannot.
 * All the public lookups end in verifiedToken, which keeps one entry per token text and a separate
 * one for requests without a token. The cache has no locking.
 */
#include "backend/gateway/http/token_cache.h"

#include "backend/gateway/http/database.h"
#include "backend/gateway/http/request_auth.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>

#include <algorithm>
#include <limits>

namespace gateway {

// settings is held by reference and must outlive the cache. A capacity of 0 would make
// verifiedToken erase from an empty hash, hence the minimum of 1.
TokenCache::TokenCache(const Settings& settings, int capacity) : settings_(settings), capacity_(std::max(capacity, 1)) {}

namespace {
TokenCache::Verified verified(QJsonObject claims) {
    QByteArray text = QJsonDocument(claims).toJson(QJsonDocument::Compact);
    QByteArray role;
    try {
        role = Database::roleOf(claims);
    } catch (const DbError&) {
        // Refused when the request reaches the database, as without the cache.
    }
    return {std::move(claims), std::move(text), std::move(role)};
}
}  // namespace

QJsonObject TokenCache::claimsOf(const HttpRequest& request) { return claimsOfToken(RequestAuth::tokenOf(request)); }

QJsonObject TokenCache::claimsOfToken(const QString& token, qint64 nowSecs) { return verifiedToken(token, nowSecs).claims; }

TokenCache::Verified TokenCache::verifiedOf(const HttpRequest& request) { return verifiedToken(RequestAuth::tokenOf(request)); }

TokenCache::Verified TokenCache::verifiedToken(const QString& token, qint64 nowSecs) {
    if (token.isEmpty()) {
        // An empty text means not built yet; once built it holds at least the role, so this runs
        // once.
        if (anonymous_.text.isEmpty()) anonymous_ = verified(RequestAuth::claimsOfToken(token, settings_));
        return anonymous_;
    }
    const qint64 now = nowSecs >= 0 ? nowSecs : QDateTime::currentSecsSinceEpoch();
    const auto it = entries_.constFind(token);
    if (it != entries_.constEnd()) {
        if (now < it->expiresAt) return it->verified;
        entries_.erase(it);
    }
    // Refused tokens are not kept: each one is checked again.
    QJsonObject claims = RequestAuth::claimsOfToken(token, settings_, now);
    // Room is made only after the token passed, so a refused one pushes nothing out. Expired
    // entries go first; if the cache is still full, whichever entry the hash lists first goes, not
    // the oldest.
    if (entries_.size() >= capacity_) {
        for (auto e = entries_.begin(); e != entries_.end();) e = now < e->expiresAt ? std::next(e) : entries_.erase(e);
        if (entries_.size() >= capacity_) entries_.erase(entries_.begin());
    }
    // A verified token has a numeric expiry.
    const double exp = claims.value(QStringLiteral("exp")).toDouble();
    // claims is moved from here, so exp has to be read before.
    Verified v = verified(std::move(claims));
    // Converting a double outside the qint64 range is undefined, so 9e18 and above becomes the
    // largest value.
    entries_.insert(token, Entry{v, exp < 9e18 ? qint64(exp) : std::numeric_limits<qint64>::max()});
    return v;
}

}  // namespace gateway
