#pragma once
// The HTTP layer under the back-end client. Any sender can be plugged in
// (a logging wrapper, a test double); the plain one is QtHttpClient.

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <chrono>
#include <utility>

namespace backendkit {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// Header lookup, case-insensitive; empty when absent.
QByteArray headerValue(const HttpHeaders& headers, const QByteArray& name);

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    std::chrono::milliseconds timeout{0};  // 0: no limit
    bool followRedirects = true;           // false: a 3xx answer is returned as it is

    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
};

struct HttpResponse {
    int status = 0;
    QByteArray reasonPhrase;
    HttpHeaders headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Answers every reply the server gave, whatever its status; raises
    // BackendUnreachableError when there is no reply.
    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
};

}  // namespace backendkit
