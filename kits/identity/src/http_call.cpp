/*
 * Sends one HTTP request and waits for it within a time limit. httpCall() does not throw for
 * network failures: it records them in the HttpAnswer, and each caller turns them into its own
 * errors.
 */
#include "http_call.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace identitykit::detail {

QNetworkRequest jsonRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Follows redirects, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

QCoro::Task<HttpAnswer> httpCall(QNetworkAccessManager* nam, QByteArray verb, QNetworkRequest request,
                                 QByteArray body, std::chrono::milliseconds timeout) {
    QNetworkReply* reply = nam->sendCustomRequest(request, verb, body);
    QPointer<QNetworkReply> guard(reply);
    auto timedOut = std::make_shared<bool>(false);
    QTimer timer;
    timer.setSingleShot(true);
    // With reply as the context, the connection goes away if the reply is destroyed. abort()
    // finishes the reply, which ends the wait below.
    QObject::connect(&timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer.start(timeout);
    // A reply that has already finished will not signal it again.
    if (!reply->isFinished()) co_await qCoro(reply).waitForFinished();
    timer.stop();

    HttpAnswer answer;
    // The reply may be deleted during the wait, for example along with its manager, and must not
    // be read then.
    if (!guard) {
        answer.transportFailed = true;
        answer.transportError = QStringLiteral("cancelada");
        co_return answer;
    }
    answer.timedOut = *timedOut;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.etag = reply->rawHeader(QByteArrayLiteral("ETag"));
    // Without an HTTP status the attribute converts to 0. A 404 is a real answer and does not
    // count as a transport failure.
    if (answer.status == 0) {
        answer.transportFailed = true;
        answer.transportError = reply->errorString();
    }
    reply->deleteLater();
    co_return answer;
}

}  // namespace identitykit::detail
