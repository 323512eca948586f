#pragma once
// Routes by method and path prefix (the longest prefix wins). Three kinds:
// complete responses, streaming responses and WebSocket endpoints.
//
//   router.addRoute("GET", u"/health"_s, [](const HttpRequest&) -> QCoro::Task<HttpResponse> {
//       co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"ok"_s}});
//   });
//
// A handler may throw HttpError (answered as its JSON error) or any exception
// (answered 500). The request outlives the handler's task. A handler runs on the
// server's thread unless its route names a home: the connection then moves to
// the thread of the object `home` returns and the handler runs there.

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <functional>
#include <vector>

class QObject;

namespace gateway {

class HttpStream;
class WebSocketConnection;

using Handler = std::function<QCoro::Task<HttpResponse>(const HttpRequest&)>;
using StreamHandler = std::function<QCoro::Task<>(const HttpRequest&, HttpStream&)>;
// Receives the socket after the handshake and owns it from then on.
using WebSocketHandler = std::function<void(WebSocketConnection*)>;
// Called on the connection's thread; returns the object that will own the socket.
using RouteHome = std::function<QObject*()>;

class Router {
public:
    // method "*" matches every method; pathPrefix matches itself and anything below it.
    void addRoute(const QByteArray& method, const QString& pathPrefix, Handler handler, RouteHome home = {});
    void addStreamRoute(const QByteArray& method, const QString& pathPrefix, StreamHandler handler);
    void addWebSocketRoute(const QString& pathPrefix, WebSocketHandler handler);

    struct Route {
        QByteArray method;
        QString prefix;
        Handler handler;
        StreamHandler stream;
        RouteHome home;
    };
    // Best route for the request; null when none. *pathKnown tells whether
    // some route with another method would have matched (405).
    const Route* find(const QByteArray& method, const QString& path, bool* pathKnown = nullptr) const;
    const WebSocketHandler* findWebSocket(const QString& path) const;

    static bool prefixMatches(const QString& prefix, const QString& path);

private:
    std::vector<Route> routes_;
    std::vector<std::pair<QString, WebSocketHandler>> sockets_;
};

}  // namespace gateway
