#pragma once
// Edge functions: POST /functions/v1/<name> with a JSON body.

#include "backendkit/request_plan.h"

namespace backendkit {

struct InvokeOptions {
    QByteArray method = "POST";
    HttpHeaders headers;  // extra headers
    std::optional<std::chrono::milliseconds> timeout;
};

class FunctionsClient {
public:
    explicit FunctionsClient(detail::ContextPtr context) : context_(std::move(context)) {}

    // The reply as JSON (a text reply becomes a JSON string; an empty one null).
    // A status of 400 or more raises BackendRequestError.
    // (Overloads, not default arguments: a defaulted temporary inside a co_await
    // expression is destroyed twice by the compiler in use.)
    QCoro::Task<QJsonValue> invoke(const QString& name) const;
    QCoro::Task<QJsonValue> invoke(const QString& name, const QJsonValue& body) const;
    QCoro::Task<QJsonValue> invoke(const QString& name, const QJsonValue& body, const InvokeOptions& options) const;

private:
    static QCoro::Task<QJsonValue> run(detail::ContextPtr context, QString name, QJsonValue body,
                                       InvokeOptions options);

    detail::ContextPtr context_;
};

}  // namespace backendkit
