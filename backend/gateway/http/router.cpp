/*
 * Keeps the registered routes and picks the one with the longest matching prefix for a path. HTTP
 * routes and WebSocket endpoints live in separate vectors with separate lookups. Both lookups
 * return pointers into those vectors, so register everything first: a later addition may move the
 * elements.
 */
#include "backend/gateway/http/router.h"

namespace gateway {

void Router::addRoute(const QByteArray& method, const QString& pathPrefix, Handler handler, RouteHome home) {
    routes_.push_back(Route{method, pathPrefix, std::move(handler), {}, std::move(home)});
}

void Router::addStreamRoute(const QByteArray& method, const QString& pathPrefix, StreamHandler handler) {
    routes_.push_back(Route{method, pathPrefix, {}, std::move(handler), {}});
}

void Router::addWebSocketRoute(const QString& pathPrefix, WebSocketHandler handler) {
    sockets_.emplace_back(pathPrefix, std::move(handler));
}

bool Router::prefixMatches(const QString& prefix, const QString& path) {
    if (!path.startsWith(prefix)) return false;
    // "/api" matches "/api" and "/api/x" but not "/apix". A prefix ending in a slash needs no
    // further test, but "/api/" does not match "/api".
    if (path.size() == prefix.size() || prefix.endsWith(u'/')) return true;
    return path.at(prefix.size()) == u'/';
}

const Router::Route* Router::find(const QByteArray& method, const QString& path, bool* pathKnown) const {
    const Route* best = nullptr;
    bool known = false;
    for (const Route& r : routes_) {
        if (!prefixMatches(r.prefix, path)) continue;
        known = true;
        const bool methodOk = r.method == "*" || r.method == method || (method == "HEAD" && r.method == "GET");
        // Only a strictly longer prefix replaces the best one, so among equal prefixes the first
        // registered wins, even a "*" route over one naming the method.
        if (methodOk && (!best || r.prefix.size() > best->prefix.size())) best = &r;
    }
    if (pathKnown) *pathKnown = known;
    return best;
}

const WebSocketHandler* Router::findWebSocket(const QString& path) const {
    const WebSocketHandler* best = nullptr;
    qsizetype bestLen = -1;
    for (const auto& [prefix, handler] : sockets_) {
        if (prefixMatches(prefix, path) && prefix.size() > bestLen) {
            best = &handler;
            bestLen = prefix.size();
        }
    }
    return best;
}

}  // namespace gateway
