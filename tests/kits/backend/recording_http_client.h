#pragma once
// Test sender: records every request and answers from a queue (200 "[]" when empty).

#include "backendkit/http_client.h"

#include <QtCore/QList>
#include <QtCore/QUrlQuery>

#include <deque>

class RecordingHttpClient : public backendkit::HttpClient {
public:
    QCoro::Task<backendkit::HttpResponse> send(backendkit::HttpRequest request) override {
        requests.append(request);
        if (replies.empty()) co_return backendkit::HttpResponse{200, "OK", {{"Content-Type", "application/json"}}, "[]"};
        backendkit::HttpResponse response = replies.front();
        replies.pop_front();
        co_return response;
    }

    void reply(int status, const QByteArray& body, const QByteArray& type = "application/json") {
        replies.push_back(backendkit::HttpResponse{status, {}, {{"Content-Type", type}}, body});
    }

    const backendkit::HttpRequest& last() const { return requests.last(); }

    QList<backendkit::HttpRequest> requests;
    std::deque<backendkit::HttpResponse> replies;
};

// "path?query" with the query decoded, for readable expectations.
inline QString decodedTarget(const backendkit::HttpRequest& request) {
    const QString query = request.url.query(QUrl::FullyDecoded);
    return request.url.path() + (query.isEmpty() ? QString() : QStringLiteral("?") + query);
}
