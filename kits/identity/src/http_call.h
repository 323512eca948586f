#pragma once
// One HTTP exchange awaited with a time limit. Never logs the address: it may
// carry a token.

#include <QByteArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroTask>

#include <chrono>

class QNetworkAccessManager;

namespace identitykit::detail {

struct HttpAnswer {
    int status = 0;
    QByteArray body;
    bool transportFailed = false;  // no HTTP answer at all
    bool timedOut = false;
    QString transportError;
    QByteArray etag;  // the ETag header, when the answer had one

    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

QCoro::Task<HttpAnswer> httpCall(QNetworkAccessManager* nam, QByteArray verb, QNetworkRequest request,
                                 QByteArray body, std::chrono::milliseconds timeout);

QNetworkRequest jsonRequest(const QUrl& url);

}  // namespace identitykit::detail
