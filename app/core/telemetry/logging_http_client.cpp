/*
 * Wraps another HTTP sender and reports failed back-end replies without altering them. send() has
 * classify() sort the request by path, forwards it, and for a sorted request with an error status
 * passes the body to logResponse(), which builds the text with logLine() and hands it to the sink.
 * Only replies are reported: an exception from the inner sender goes straight to the caller with
 * no line.
 */
#include "core/telemetry/logging_http_client.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The segment `offset` places after the first segment equal to `anchor`.
QString segmentAfter(const QStringList& segments, const QString& anchor, int offset) {
    // With "/functions/v1/resize" the segments are functions, v1 and resize, so anchor "functions"
    // and offset 2 give "resize"; a path that ends too early gives an empty string.
    const qsizetype at = segments.indexOf(anchor);
    if (at < 0 || at + offset >= segments.size()) return {};
    return segments.at(at + offset);
}

QString textOf(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    // Fifteen significant digits keep whole codes plain: 404 prints as "404", with no decimals.
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 15);
    if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isNull()) return u"null"_s;
    if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

// A server message might echo a credential; signed tokens and bearer values never reach the log.
QString withoutSecrets(QString text) {
    static const QRegularExpression jwt(uR"(eyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*)"_s);
    static const QRegularExpression bearer(uR"((?i)bearer\s+\S+)"_s);
    text.replace(jwt, u"[oculto]"_s);
    text.replace(bearer, u"Bearer [oculto]"_s);
    return text;
}

}  // namespace

LoggingHttpClient::LoggingHttpClient(std::shared_ptr<backendkit::HttpClient> inner, Sink sink)
    : inner_(std::move(inner)), sink_(std::move(sink)) {}

std::optional<LoggingHttpClient::Target> LoggingHttpClient::classify(const QByteArray& method, const QString& path) {
    if (path.contains(u"/auth/v1/")) return std::nullopt;
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    // An empty segment yields the placeholder instead of a bare prefix: "/rest/v1/rpc/" is named
    // "desconocida", not "rpc/".
    auto named = [](const QString& prefix, const QString& segment) {
        return segment.isEmpty() ? u"desconocida"_s : prefix + segment;
    };
    // This test must come before the general "/rest/v1/" one, which also matches RPC paths and
    // would report them as table operations named "rpc".
    if (path.contains(u"/rest/v1/rpc/"))
        return Target{u"rpc"_s, named(u"rpc/"_s, segmentAfter(segments, u"rpc"_s, 1))};
    if (path.contains(u"/functions/v1/"))
        return Target{u"edge_function"_s, named(u"functions/"_s, segmentAfter(segments, u"functions"_s, 2))};
    if (path.contains(u"/rest/v1/")) {
        const QByteArray m = method.toUpper();
        const QString operation = m == "POST"    ? u"insert"_s
                                  : m == "PATCH"  ? u"update"_s
                                  : m == "DELETE" ? u"delete"_s
                                  : m == "GET"    ? u"select"_s
                                                  : u"query"_s;
        return Target{operation, named(QString(), segmentAfter(segments, u"rest"_s, 2))};
    }
    return std::nullopt;
}

QCoro::Task<backendkit::HttpResponse> LoggingHttpClient::send(backendkit::HttpRequest request) {
    // The request is moved into the inner sender below, so its method and path have to be read
    // first.
    const std::optional<Target> target = classify(request.method, request.url.path());
    backendkit::HttpResponse response = co_await inner_->send(std::move(request));
    if (target && response.status >= 400) logResponse(response.body, target->operation, response.status, target->name);
    co_return response;
}

// Status and raw body are the defaults, replaced separately when the body is a JSON object with
// "code" or "message". A 409 insert into orders answered with {"code":"E1","message":"duplicate"}
// ends in "http=409 code=E1 msg=duplicate"; a 502 with a plain text body keeps code=502 and that
// text.
QString LoggingHttpClient::logLine(const QByteArray& body, const QString& operation, int status, const QString& name) {
    QString code = QString::number(status);
    QString text = QString::fromUtf8(body);  // malformed sequences become U+FFFD
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject o = doc.object();
        if (o.contains(u"code")) code = textOf(o.value(u"code"));
        if (o.contains(u"message")) text = textOf(o.value(u"message"));
    }
    // Line breaks become spaces so that the message stays on one log line.
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    // Masking comes before the cut to 200 characters; a token cut in the middle might no longer
    // match its pattern and would stay readable.
    text = withoutSecrets(text.trimmed());
    if (text.size() > 200) text.truncate(200);
    return u"[SUPABASE_ERR] op="_s + operation + u" tabla="_s + name + u" http="_s + QString::number(status) +
           u" code="_s + code + u" msg="_s + text;
}

void LoggingHttpClient::logResponse(const QByteArray& body, const QString& operation, int status,
                                    const QString& name) const {
    QString line;
    try {
        line = logLine(body, operation, status, name);
    } catch (const std::exception& e) {
        // A standard exception while building the line becomes a line of its own, so send() can
        // still return the reply.
        line = u"[SUPABASE_LOG_ERR] error_logging: "_s + QString::fromUtf8(e.what());
    }
    if (sink_) sink_(line);
    else qDebug().noquote() << line;
}
