/*
 * Calls server functions over HTTP and converts the answer to a JSON value. The invoke() overloads
 * only fill in defaults; run() builds the plan, sends it through the shared context and picks the
 * conversion by body and content type.
 */
#include "backendkit/functions_client.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace Qt::StringLiterals;

namespace backendkit {

QCoro::Task<QJsonValue> FunctionsClient::invoke(const QString& name) const {
    return run(context_, name, QJsonValue(), InvokeOptions());
}

QCoro::Task<QJsonValue> FunctionsClient::invoke(const QString& name, const QJsonValue& body) const {
    return run(context_, name, body, InvokeOptions());
}

QCoro::Task<QJsonValue> FunctionsClient::invoke(const QString& name, const QJsonValue& body,
                                                const InvokeOptions& options) const {
    return run(context_, name, body, options);
}

// Takes its arguments by value so that the coroutine frame owns them: the references given to
// invoke() may be gone by the time the send resumes it.
QCoro::Task<QJsonValue> FunctionsClient::run(detail::ContextPtr context, QString name, QJsonValue body,
                                             InvokeOptions options) {
    detail::RequestPlan plan;
    plan.method = options.method;
    plan.path = u"/functions/v1/"_s + name;
    plan.shape = detail::ResultShape::Value;
    plan.timeout = options.timeout;
    // Null and undefined both mean that no body is sent.
    if (!body.isNull() && !body.isUndefined()) {
        plan.hasBody = true;
        // QJsonDocument holds only an object or array at the top, so the value is wrapped and the
        // brackets are cut off again: "hi" is written as ["hi"] and sent as "hi".
        QByteArray json = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
        plan.body = json.mid(1, json.size() - 2);
    }
    HttpRequest request = detail::buildHttpRequest(*context, plan);
    for (const auto& header : options.headers) request.headers.append(header);
    const HttpResponse response = co_await context->send(std::move(request));
    const QByteArray type = response.header("Content-Type").toLower();
    // Tested before the content type, so an empty answer labelled as JSON gives null without
    // reaching the parser.
    if (response.body.trimmed().isEmpty()) co_return QJsonValue(QJsonValue::Null);
    if (type.contains("json")) co_return detail::parseJsonValue(response.body);
    co_return QJsonValue(QString::fromUtf8(response.body));
}

}  // namespace backendkit
