#pragma once
// Internal: one REST request as the builders assemble it, and the client state
// every request needs.

#include "backendkit/access_token.h"
#include "backendkit/http_client.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace backendkit::detail {

struct ClientContext {
    QUrl baseUrl;  // no trailing slash
    QString publicKey;
    std::shared_ptr<HttpClient> http;
    AccessTokenProvider accessToken;
    std::chrono::milliseconds defaultTimeout{30000};

    // Adds the key and authorisation headers, sends, and raises
    // BackendRequestError for a status of 400 or more.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;
};

using ContextPtr = std::shared_ptr<const ClientContext>;

enum class ResultShape { Rows, Single, MaybeSingle, Value };

struct RequestPlan {
    QByteArray method = "GET";
    QString path;                               // "/rest/v1/<table>"
    QList<std::pair<QString, QString>> query;   // in order, values unencoded
    QStringList prefer;
    QByteArray body;
    bool hasBody = false;
    std::optional<std::chrono::milliseconds> timeout;
    ResultShape shape = ResultShape::Rows;

    void setQuery(const QString& key, const QString& value);  // replaces
    void addQuery(const QString& key, const QString& value);  // appends
    QString queryValue(const QString& key) const;
    void setPrefer(const QString& key, const QString& value); // "key=value", replaces same key
};

// Builds the HTTP request (URL with encoded query, headers, body).
HttpRequest buildHttpRequest(const ClientContext& context, const RequestPlan& plan);

// Parses any JSON text, scalars included; empty text is null.
QJsonValue parseJsonValue(const QByteArray& body);

QCoro::Task<HttpResponse> perform(ContextPtr context, RequestPlan plan);
QCoro::Task<QJsonArray> performRows(ContextPtr context, RequestPlan plan);
QCoro::Task<QJsonObject> performSingle(ContextPtr context, RequestPlan plan);
QCoro::Task<std::optional<QJsonObject>> performMaybeSingle(ContextPtr context, RequestPlan plan);
QCoro::Task<QJsonValue> performValue(ContextPtr context, RequestPlan plan);

// Text form of a filter value: strings as they are, numbers without exponent
// where exact, booleans and null as words.
QString filterValueText(const QJsonValue& value);
// "(a,b,"c,d")": list for in.(...) with reserved characters quoted.
QString filterListText(const QJsonArray& values);

}  // namespace backendkit::detail
