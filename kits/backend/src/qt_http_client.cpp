/*
 * Sends one HTTP request through Qt and waits for it in a coroutine. An answer that carries a
 * status, even 404 or 500, is returned as a response; a timeout or a missing status is thrown as
 * BackendUnreachableError. The reply is owned by the coroutine and released on each way out.
 */
#include "backendkit/qt_http_client.h"

#include "backendkit/backend_unreachable_error.h"

#include <QCoro/QCoroNetworkReply>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace backendkit {

namespace {

// Errors without a reason of their own, such as a refused connection, count as NoConnection.
UnreachableReason reasonFor(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return UnreachableReason::HostNotFound;
    case QNetworkReply::TimeoutError:
        return UnreachableReason::Timeout;
    default:
        return UnreachableReason::NoConnection;
    }
}

// Deletes through the event loop, because the coroutine may be resumed from a signal of this very
// reply, and deleting it at once would pull the object from under Qt.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

QtHttpClient::QtHttpClient() : manager_(std::make_unique<QNetworkAccessManager>()) {}

QtHttpClient::~QtHttpClient() = default;

QCoro::Task<HttpResponse> QtHttpClient::send(HttpRequest request) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
    // Keeps a cache from answering, so the response reflects the server's present state.
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!request.followRedirects)
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // GET, HEAD and DELETE without content are sent with no body at all, while a POST with empty
    // content still passes its empty body.
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        request.body.isEmpty() && (request.method == "GET" || request.method == "HEAD" || request.method == "DELETE")
            ? manager_->sendCustomRequest(networkRequest, request.method)
            : manager_->sendCustomRequest(networkRequest, request.method, request.body));

    // Zero or a negative timeout means no limit, which waitForFinished expresses as -1.
    const auto limit = request.timeout.count() > 0 ? request.timeout : std::chrono::milliseconds(-1);
    const bool finished = co_await qCoro(reply.get()).waitForFinished(limit);
    if (!finished) {
        reply->abort();
        throw BackendUnreachableError(UnreachableReason::Timeout,
                                      QStringLiteral("sin respuesta en %1 ms").arg(request.timeout.count()));
    }

    // The presence of a status, not reply->error(), decides: Qt also sets an error for a 404, yet
    // there the server did answer and its body is wanted.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw BackendUnreachableError(reasonFor(reply->error()), reply->errorString());

    HttpResponse response;
    response.status = status.toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    for (const auto& pair : reply->rawHeaderPairs()) response.headers.append({pair.first, pair.second});
    response.body = reply->readAll();
    co_return response;
}

}  // namespace backendkit
