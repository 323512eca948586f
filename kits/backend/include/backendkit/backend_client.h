#pragma once
// Client of the back end: table queries and RPC over REST, edge functions and
// the realtime connection. Every request carries the public key ("apikey") and
// "Authorization: Bearer" with the token of the access-token source, or the
// public key when the source gives none.
//
//   BackendClient client(url, publicKey, std::make_shared<QtHttpClient>(), tokens);
//   const QJsonObject venta = co_await client.from(u"ventas"_s).select(u"*"_s)
//       .eq(u"id_venta"_s, id).single();
//   const QJsonValue r = co_await client.rpc(u"fn_cobrar_pedido"_s, args);
//
// Failures: BackendRequestError (the server refused: code, message, details, hint,
// HTTP status) and BackendUnreachableError (no reply: no connection, unknown host,
// time-out); both derive from BackendError.
//
// Two limits of the compiler in use (GCC 12) inside coroutines:
//  - a braced temporary in a co_await expression does not compile ("array used as
//    initializer"): build `const QJsonObject args{{...}};` first, then co_await;
//  - `co_return member_;` in a coroutine lambda may move from the member: return a
//    copy (`co_return std::optional<QString>(member_);`).

#include "backendkit/access_token.h"
#include "backendkit/backend_request_error.h"
#include "backendkit/backend_unreachable_error.h"
#include "backendkit/functions_client.h"
#include "backendkit/http_client.h"
#include "backendkit/query_builder.h"
#include "backendkit/realtime_client.h"
#include "backendkit/rpc_request.h"

#include <QtCore/QUrl>

#include <memory>

namespace backendkit {

struct BackendClientOptions {
    std::chrono::milliseconds requestTimeout{30000};  // per request unless overridden; 0: none
    RealtimeOptions realtime;
};

class BackendClient {
public:
    // http: the sender of every REST and function request (QtHttpClient when null).
    BackendClient(const QUrl& url, const QString& publicKey, std::shared_ptr<HttpClient> http = {},
                  AccessTokenProvider accessToken = {}, BackendClientOptions options = {});
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    QueryBuilder from(const QString& table) const;
    RpcRequest rpc(const QString& function) const;
    RpcRequest rpc(const QString& function, const QJsonObject& params) const;
    FunctionsClient functions() const;
    RealtimeClient& realtime() const { return *realtime_; }

    const QUrl& url() const { return context_->baseUrl; }
    const QString& publicKey() const { return context_->publicKey; }

    // ws(s)://<host>/realtime/v1/websocket for an http(s) base address.
    static QUrl realtimeEndpoint(const QUrl& baseUrl);

private:
    std::shared_ptr<detail::ClientContext> context_;
    std::unique_ptr<RealtimeClient> realtime_;
};

}  // namespace backendkit
