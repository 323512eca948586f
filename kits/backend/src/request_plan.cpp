/*
 * Turns a RequestPlan into an HTTP request, sends it and reads the reply as JSON. buildHttpRequest
 * writes the plan's query, preferences and shape into the URL and headers, then
 * ClientContext::send adds the credentials and throws BackendRequestError for any status from 400
 * up. The perform functions share that path and differ in how they read the reply. The text
 * helpers at the end spell JSON values for filters, and row streams use the same spelling to
 * compare values.
 */
#include "backendkit/request_plan.h"

#include "backendkit/backend_request_error.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>

#include <cmath>

namespace backendkit::detail {

namespace {

const QByteArray kObjectMediaType = "application/vnd.pgrst.object+json";
const QByteArray kJson = "application/json";

QByteArray encodeComponent(const QString& text) {
    // Sub-delimiters of the filter grammar stay readable; everything else that is
    // not unreserved is escaped ("+" included, so it never reads as a blank).
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("*,():!"));
}

BackendRequestError noSingleRow(qsizetype rows) {
    return BackendRequestError(
        QStringLiteral("JSON object requested, multiple (or no) rows returned"), QStringLiteral("PGRST116"),
        QStringLiteral("The result contains %1 rows").arg(rows), QString(), 406);
}

}  // namespace

// Replaces the first entry with this key in place, so its position in the URL stays the same.
// addQuery appends without looking, which lets one key occur several times.
void RequestPlan::setQuery(const QString& key, const QString& value) {
    for (auto& item : query) {
        if (item.first == key) {
            item.second = value;
            return;
        }
    }
    query.append({key, value});
}

void RequestPlan::addQuery(const QString& key, const QString& value) { query.append({key, value}); }

QString RequestPlan::queryValue(const QString& key) const {
    for (const auto& item : query)
        if (item.first == key) return item.second;
    // A missing key gives a null QString, which isEmpty() cannot tell from a key stored with an
    // empty value.
    return {};
}

void RequestPlan::setPrefer(const QString& key, const QString& value) {
    const QString entry = key + u'=' + value;
    for (QString& existing : prefer) {
        // The '=' is part of the match, so setting "return" leaves an entry such as "returning=x"
        // alone.
        if (existing.startsWith(key + u'=')) {
            existing = entry;
            return;
        }
    }
    prefer.append(entry);
}

HttpRequest buildHttpRequest(const ClientContext& context, const RequestPlan& plan) {
    HttpRequest request;
    request.method = plan.method;
    QUrl url = context.baseUrl;
    // Trailing slashes are dropped because plan.path brings its own leading one: base path "/api/"
    // with "/rest/v1/items" gives "/api/rest/v1/items".
    QString basePath = url.path();
    while (basePath.endsWith(u'/')) basePath.chop(1);
    url.setPath(basePath + plan.path);
    if (!plan.query.isEmpty()) {
        QByteArray query;
        for (const auto& [key, value] : plan.query) {
            if (!query.isEmpty()) query += '&';
            query += encodeComponent(key) + '=' + encodeComponent(value);
        }
        // The query is already percent-encoded at this point, and StrictMode takes it as such. A
        // value "a+b" goes out as "a%2Bb".
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    request.url = url;
    // A GET for MaybeSingle still asks for a plain array, so no match arrives as an empty array
    // instead of an error. A write with that shape asks for one object, and performMaybeSingle
    // handles the refusal.
    const bool oneObject = plan.shape == ResultShape::Single ||
                           (plan.shape == ResultShape::MaybeSingle && plan.method != "GET");
    auto add = [&request](const QByteArray& name, const QByteArray& value) { request.headers.append({name, value}); };
    add("X-Client-Info", "cobalu-backend-kit/1.0");
    add("Accept", oneObject ? kObjectMediaType : kJson);
    if (plan.hasBody) add("Content-Type", kJson);
    if (!plan.prefer.isEmpty()) add("Prefer", plan.prefer.join(u',').toUtf8());
    request.body = plan.body;
    request.timeout = plan.timeout.value_or(context.defaultTimeout);
    return request;
}

QCoro::Task<HttpResponse> ClientContext::send(HttpRequest request) const {
    std::optional<QString> token;
    if (accessToken) token = co_await accessToken();
    // An absent token and an empty one both fall back to the public key.
    const QString bearer = token && !token->isEmpty() ? *token : publicKey;
    request.headers.append({QByteArray("apikey"), publicKey.toUtf8()});
    // An Authorization header already on the request wins; apikey is added either way.
    if (request.header("Authorization").isEmpty())
        request.headers.append({QByteArray("Authorization"), "Bearer " + bearer.toUtf8()});
    HttpResponse response = co_await http->send(std::move(request));
    if (response.status >= 400) throw BackendRequestError::fromResponse(response.status, response.body);
    co_return response;
}

QJsonValue parseJsonValue(const QByteArray& body) {
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty()) return QJsonValue(QJsonValue::Null);
    QJsonParseError error;
    // Wrapping the body in brackets lets a bare scalar parse as a document: 5 becomes [5] and
    // comes back as 5. The size check rejects a body like 1,2, which would otherwise parse as two
    // elements. Whatever fails to parse is returned as a string holding the untrimmed body.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + trimmed + "]", &error);
    if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1)
        return doc.array().at(0);
    return QJsonValue(QString::fromUtf8(body));
}

QCoro::Task<HttpResponse> perform(ContextPtr context, RequestPlan plan) {
    co_return co_await context->send(buildHttpRequest(*context, plan));
}

QCoro::Task<QJsonArray> performRows(ContextPtr context, RequestPlan plan) {
    const HttpResponse response = co_await context->send(buildHttpRequest(*context, plan));
    const QJsonValue value = parseJsonValue(response.body);
    // One object becomes a one-element array; null, scalars and plain text become an empty one.
    if (value.isArray()) co_return value.toArray();
    if (value.isObject()) co_return QJsonArray{value};
    co_return QJsonArray{};
}

QCoro::Task<QJsonObject> performSingle(ContextPtr context, RequestPlan plan) {
    plan.shape = ResultShape::Single;
    const HttpResponse response = co_await context->send(buildHttpRequest(*context, plan));
    const QJsonValue value = parseJsonValue(response.body);
    if (value.isObject()) co_return value.toObject();
    const QJsonArray rows = value.toArray();
    // An array holding exactly one object is accepted too. Anything else throws, reporting the
    // array's size, or 0 rows when the reply was no array.
    if (value.isArray() && rows.size() == 1 && rows.at(0).isObject()) co_return rows.at(0).toObject();
    throw noSingleRow(value.isArray() ? rows.size() : 0);
}

QCoro::Task<std::optional<QJsonObject>> performMaybeSingle(ContextPtr context, RequestPlan plan) {
    plan.shape = ResultShape::MaybeSingle;
    HttpResponse response;
    // Only the request is inside the try, so the error for several rows thrown further down is not
    // caught here. The leading blank in " 0 rows" keeps "10 rows" from matching.
    try {
        response = co_await context->send(buildHttpRequest(*context, plan));
    } catch (const BackendRequestError& error) {
        // A write asked for one object: the server refuses 0 rows with 406.
        if (plan.method != "GET" && error.isNoRows() && error.details().contains(u" 0 rows"))
            co_return std::nullopt;
        throw;
    }
    const QJsonValue value = parseJsonValue(response.body);
    if (value.isObject()) co_return value.toObject();
    if (!value.isArray()) co_return std::nullopt;
    const QJsonArray rows = value.toArray();
    if (rows.isEmpty()) co_return std::nullopt;
    if (rows.size() > 1) throw noSingleRow(rows.size());
    co_return rows.at(0).toObject();
}

QCoro::Task<QJsonValue> performValue(ContextPtr context, RequestPlan plan) {
    const HttpResponse response = co_await context->send(buildHttpRequest(*context, plan));
    co_return parseJsonValue(response.body);
}

QString filterValueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers are written without exponent or fraction: 1e15 gives "1000000000000000".
        // The bound lies just under 2^53 (about 9.007e15), up to which a double holds every
        // integer exactly, and it also keeps the cast to qint64 in range.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("null");
    }
}

QString filterListText(const QJsonArray& values) {
    QStringList parts;
    for (const QJsonValue& value : values) {
        QString text = filterValueText(value);
        // The isEmpty() test must come first, since front() and back() need at least one
        // character.
        const bool reserved = text.isEmpty() || text.contains(u',') || text.contains(u'(') ||
                              text.contains(u')') || text.contains(u'"') || text.contains(u'\\') ||
                              text.front().isSpace() || text.back().isSpace();
        if (value.isString() && reserved) {
            // Backslashes are doubled before quotes are escaped; the other way round, the
            // backslashes added for the quotes would be doubled as well. The list ["a,b", 3]
            // becomes ("a,b",3).
            text.replace(u'\\', QStringLiteral("\\\\"));
            text.replace(u'"', QStringLiteral("\\\""));
            text = u'"' + text + u'"';
        }
        parts.append(text);
    }
    return u'(' + parts.join(u',') + u')';
}

}  // namespace backendkit::detail
