/*
 * Builds the shared state behind every request and hands it to the request builders. The
 * constructor normalises the base URL, fills one ClientContext and creates one realtime client;
 * from(), rpc() and functions() then pass that same context on, so the objects they return use the
 * same settings.
 */
#include "backendkit/backend_client.h"

#include "backendkit/qt_http_client.h"

#include <QtCore/QJsonDocument>

using namespace Qt::StringLiterals;

namespace backendkit {

BackendClient::BackendClient(const QUrl& url, const QString& publicKey, std::shared_ptr<HttpClient> http,
                             AccessTokenProvider accessToken, BackendClientOptions options)
    : context_(std::make_shared<detail::ClientContext>()) {
    QUrl base = url;
    // The plan paths begin with a slash, so a base path such as "/api//" is cut to "/api" to keep
    // the joined path free of doubled slashes.
    QString path = base.path();
    while (path.endsWith(u'/')) path.chop(1);
    base.setPath(path);
    context_->baseUrl = base;
    context_->publicKey = publicKey;
    context_->http = http ? std::move(http) : std::make_shared<QtHttpClient>();
    // Copied here, because the same provider is moved into the realtime client below; the two
    // lines cannot swap places.
    context_->accessToken = accessToken;
    context_->defaultTimeout = options.requestTimeout;
    realtime_ = std::make_unique<RealtimeClient>(realtimeEndpoint(base), publicKey, std::move(accessToken),
                                                 options.realtime);
}

BackendClient::~BackendClient() = default;

QueryBuilder BackendClient::from(const QString& table) const {
    return QueryBuilder(context_, table, QPointer<RealtimeClient>(realtime_.get()));
}

RpcRequest BackendClient::rpc(const QString& function) const { return rpc(function, QJsonObject()); }

RpcRequest BackendClient::rpc(const QString& function, const QJsonObject& params) const {
    detail::RequestPlan plan;
    plan.method = "POST";
    plan.path = u"/rest/v1/rpc/"_s + function;
    plan.hasBody = true;
    plan.body = QJsonDocument(params).toJson(QJsonDocument::Compact);
    return RpcRequest(context_, std::move(plan));
}

FunctionsClient BackendClient::functions() const { return FunctionsClient(context_); }

QUrl BackendClient::realtimeEndpoint(const QUrl& baseUrl) {
    QUrl endpoint = baseUrl;
    endpoint.setScheme(baseUrl.scheme() == u"https"_s ? u"wss"_s : u"ws"_s);
    QString path = baseUrl.path();
    while (path.endsWith(u'/')) path.chop(1);
    endpoint.setPath(path + u"/realtime/v1/websocket"_s);
    endpoint.setQuery(QString());
    return endpoint;
}

}  // namespace backendkit
