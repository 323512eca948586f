/*
 * Puts a network manager, owned by each client object, behind the HttpClient interface.
 */
#pragma once
// HttpClient over QNetworkAccessManager.

#include "backendkit/http_client.h"

#include <memory>

class QNetworkAccessManager;

namespace backendkit {

class QtHttpClient : public HttpClient {
public:
    QtHttpClient();
    // Only declared here, because deleting manager_ needs the complete type.
    ~QtHttpClient() override;

    QCoro::Task<HttpResponse> send(HttpRequest request) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace backendkit
