/*
 * Builds complete responses in memory for JSON, plain text, errors and bare status codes. The JSON
 * builders form a chain: error() makes an object, json() serialises it and jsonText() adds the
 * status and the content type. Nothing is sent from here; headers stay an ordered list that is
 * compared without regard to case.
 */
#include "backend/gateway/http/http_response.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace gateway {

// Replaces the value of the first header with this name, keeping its position and its original
// spelling, or appends a new one. A header that must appear twice therefore has to be appended to
// headers directly. Returns the response itself so that calls can be chained.
HttpResponse& HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return *this;
        }
    }
    headers.append({name, value});
    return *this;
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return QByteArray();
}

// Takes the body as given and does not check that it is JSON.
HttpResponse HttpResponse::jsonText(int status, QByteArray body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

HttpResponse HttpResponse::json(int status, const QJsonValue& value) {
    QByteArray body;
    if (value.isObject()) body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray()) body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // Scalars: wrap in an array and strip the brackets.
        body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // The string ok is first written as ["ok"]; dropping one character at each end leaves "ok"
        // with its quotes. A null becomes [null] and then null.
        body = body.mid(1, body.size() - 2);
    }
    return jsonText(status, std::move(body));
}

HttpResponse HttpResponse::text(int status, QByteArray body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")));
    return r;
}

// Sets no Content-Type, as there is no body to describe.
HttpResponse HttpResponse::empty(int status) {
    HttpResponse r;
    r.status = status;
    return r;
}

HttpResponse HttpResponse::error(int status, const QString& code, const QString& message,
                                 const QJsonValue& details, const QJsonValue& hint) {
    // An empty code is written as null, not as "". Details and hint default to null as well, so a
    // client finds the four keys even when the caller gives only a message.
    QJsonObject o{{QStringLiteral("code"), code.isEmpty() ? QJsonValue() : QJsonValue(code)},
                  {QStringLiteral("message"), message},
                  {QStringLiteral("details"), details},
                  {QStringLiteral("hint"), hint}};
    return json(status, o);
}

QByteArray HttpResponse::reasonPhrase(int status) {
    switch (status) {
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Codes not listed get a phrase by range: 202 gives "OK", 422 gives "Client Error" and 502
    // gives "Server Error".
    default: return status < 300 ? "OK" : status < 500 ? "Client Error" : "Server Error";
    }
}

}  // namespace gateway
