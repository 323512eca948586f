#include "backend/gateway/http/http_server.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/http_stream.h"
#include "backend/gateway/http/router.h"
#include "backend/gateway/http/websocket_connection.h"

#include <QCoro/QCoroTask>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <optional>

namespace gateway {

namespace {
constexpr const char* kBusy = "cobalu_busy";

struct Head {
    QByteArray method, target, version;
    QList<QPair<QByteArray, QByteArray>> headers;
};

bool parseHead(const QByteArray& raw, Head& head) {
    const QList<QByteArray> lines = raw.split('\n');
    if (lines.isEmpty()) return false;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3) return false;
    head.method = first[0];
    head.target = first[1];
    head.version = first[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return false;
        head.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

QByteArray headerOf(const Head& h, const QByteArray& name) {
    for (const auto& x : h.headers)
        if (x.first.compare(name, Qt::CaseInsensitive) == 0) return x.second;
    return QByteArray();
}

// Decodes a chunked body starting at `from`; returns the bytes consumed, 0 when
// incomplete, -1 when malformed.
qsizetype decodeChunked(const QByteArray& data, qsizetype from, QByteArray& body) {
    qsizetype pos = from;
    for (;;) {
        const qsizetype eol = data.indexOf("\r\n", pos);
        if (eol < 0) return 0;
        bool ok = false;
        const QByteArray sizeText = data.mid(pos, eol - pos).split(';').first().trimmed();
        const qsizetype size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0 || body.size() + size > HttpServer::kMaxBody) return -1;
        pos = eol + 2;
        if (size == 0) {
            // Trailers end with an empty line.
            const qsizetype end = data.indexOf("\r\n", pos);
            if (end < 0) return 0;
            if (end == pos) return end + 2 - from;
            const qsizetype blank = data.indexOf("\r\n\r\n", pos);
            return blank < 0 ? 0 : blank + 4 - from;
        }
        if (data.size() < pos + size + 2) return 0;
        body.append(data.mid(pos, size));
        pos += size + 2;
    }
}

void writeResponse(QTcpSocket* socket, HttpResponse response, bool head, bool close) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                     HttpResponse::reasonPhrase(response.status) + "\r\n";
    for (const auto& h : response.headers) out += h.first + ": " + h.second + "\r\n";
    if (response.header("Access-Control-Allow-Origin").isEmpty())
        out += "Access-Control-Allow-Origin: *\r\n"
               "Access-Control-Expose-Headers: Content-Range, Content-Location, Preference-Applied, Range-Unit\r\n";
    const bool noBody = response.status == 204 || response.status == 304 || response.status < 200;
    if (!noBody) out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    if (!head && !noBody) out += response.body;
    socket->write(out);
}

HttpResponse preflight(const HttpRequest& r) {
    HttpResponse res = HttpResponse::empty(200);
    res.setHeader("Access-Control-Allow-Origin", "*");
    res.setHeader("Access-Control-Allow-Methods", "GET, POST, PATCH, PUT, DELETE, OPTIONS, HEAD");
    const QByteArray asked = r.header("Access-Control-Request-Headers");
    res.setHeader("Access-Control-Allow-Headers", asked.isEmpty() ? QByteArray("*") : asked);
    res.setHeader("Access-Control-Max-Age", "86400");
    return res;
}
}  // namespace

HttpServer::HttpServer(Router& router, QObject* parent) : QObject(parent), router_(router) {
    tcp_ = new QTcpServer(this);
    connect(tcp_, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(const QHostAddress& address, quint16 port) { return tcp_->listen(address, port); }
quint16 HttpServer::port() const { return tcp_->serverPort(); }
QString HttpServer::errorString() const { return tcp_->errorString(); }

void HttpServer::onNewConnection() {
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { process(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpServer::process(QTcpSocket* socket) {
    while (!socket->property(kBusy).toBool() && socket->state() == QAbstractSocket::ConnectedState) {
        const qint64 available = socket->bytesAvailable();
        if (available <= 0) return;
        const QByteArray data = socket->peek(available);
        const qsizetype headEnd = data.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (data.size() > kMaxHeader) {
                writeResponse(socket, HttpResponse::error(431, QString(), QStringLiteral("cabeceras demasiado grandes")),
                              false, true);
                socket->disconnectFromHost();
            }
            return;
        }
        Head head;
        if (!parseHead(data.left(headEnd), head)) {
            writeResponse(socket, HttpResponse::error(400, QString(), QStringLiteral("petición mal formada")), false, true);
            socket->disconnectFromHost();
            return;
        }
        if (headerOf(head, "Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
            upgrade(socket, head.method, head.target, headerOf(head, "Sec-WebSocket-Key"),
                    headerOf(head, "Sec-WebSocket-Version"), headEnd + 4);
            return;
        }
        auto request = std::make_shared<HttpRequest>();
        const qsizetype bodyStart = headEnd + 4;
        qsizetype consumed = bodyStart;
        if (headerOf(head, "Transfer-Encoding").contains("chunked")) {
            const qsizetype n = decodeChunked(data, bodyStart, request->body);
            if (n < 0) {
                writeResponse(socket, HttpResponse::error(400, QString(), QStringLiteral("cuerpo mal formado")), false, true);
                socket->disconnectFromHost();
                return;
            }
            if (n == 0) return;
            consumed += n;
        } else {
            bool ok = true;
            const QByteArray cl = headerOf(head, "Content-Length");
            const qsizetype length = cl.isEmpty() ? 0 : cl.toLongLong(&ok);
            if (!ok || length < 0 || length > kMaxBody) {
                writeResponse(socket, HttpResponse::error(413, QString(), QStringLiteral("cuerpo demasiado grande")), false, true);
                socket->disconnectFromHost();
                return;
            }
            if (data.size() < bodyStart + length) return;
            request->body = data.mid(bodyStart, length);
            consumed += length;
        }
        socket->read(consumed);

        request->method = head.method.toUpper();
        request->headers = head.headers;
        request->peer = socket->peerAddress().toString();
        const qsizetype q = head.target.indexOf('?');
        const QByteArray rawPath = q < 0 ? head.target : head.target.left(q);
        request->rawQuery = q < 0 ? QByteArray() : head.target.mid(q + 1);
        request->path = HttpRequest::percentDecode(rawPath, false);
        request->query = HttpRequest::parseQuery(request->rawQuery);
        const bool close = headerOf(head, "Connection").compare("close", Qt::CaseInsensitive) == 0 ||
                           head.version == "HTTP/1.0";
        socket->setProperty("cobalu_close", close);
        socket->setProperty(kBusy, true);
        dispatch(socket, std::move(request));
    }
}

void HttpServer::dispatch(QTcpSocket* socket, std::shared_ptr<HttpRequest> request) {
    [](HttpServer* self, QPointer<QTcpSocket> socket, std::shared_ptr<HttpRequest> req) -> QCoro::Task<> {
        const bool headOnly = req->method == "HEAD";
        bool close = socket->property("cobalu_close").toBool();
        HttpResponse response;
        if (req->method == "OPTIONS" && req->hasHeader("Access-Control-Request-Method")) {
            response = preflight(*req);
        } else {
            bool known = false;
            const Router::Route* route = self->router_.find(req->method, req->path, &known);
            if (!route) {
                response = known ? HttpResponse::error(405, QString(), QStringLiteral("método no permitido"))
                                 : HttpResponse::error(404, QString(), QStringLiteral("ruta desconocida"));
            } else if (route->stream) {
                StreamHandler handler = route->stream;
                auto* stream = new HttpStream(socket);
                try {
                    co_await handler(*req, *stream);
                } catch (const std::exception& e) {
                    qWarning("[Gateway] flujo %s terminó con error: %s", qPrintable(req->path), e.what());
                }
                stream->end();
                stream->deleteLater();
                if (socket) socket->disconnectFromHost();
                co_return;
            } else {
                Handler handler = route->handler;
                try {
                    response = co_await handler(*req);
                } catch (const HttpError& e) {
                    response = e.response();
                } catch (const std::exception& e) {
                    qWarning("[Gateway] %s %s: %s", req->method.constData(), qPrintable(req->path), e.what());
                    response = HttpResponse::error(500, QString(), QString::fromUtf8(e.what()));
                }
            }
        }
        if (!socket) co_return;
        writeResponse(socket, std::move(response), headOnly, close);
        socket->setProperty(kBusy, false);
        if (close) {
            socket->disconnectFromHost();
            co_return;
        }
        // Next pipelined request, if any, after this stack unwinds.
        QTimer::singleShot(0, socket, [self, s = socket.data()] { self->process(s); });
    }(this, socket, std::move(request));
}

void HttpServer::upgrade(QTcpSocket* socket, const QByteArray& method, const QByteArray& target,
                         const QByteArray& key, const QByteArray& version, qsizetype headLength) {
    const QUrl url = QUrl::fromEncoded(target);
    const WebSocketHandler* handler = router_.findWebSocket(url.path());
    std::optional<HttpResponse> refusal;
    if (!handler)
        refusal = HttpResponse::error(404, QString(), QStringLiteral("ruta desconocida"));
    else if (method != "GET" || key.isEmpty() || version.trimmed() != "13")
        refusal = HttpResponse::error(400, QString(), QStringLiteral("saludo WebSocket no válido"));
    if (refusal) {
        writeResponse(socket, std::move(*refusal), false, true);
        socket->disconnectFromHost();
        return;
    }
    socket->read(headLength);
    socket->disconnect(this);
    disconnect(socket, nullptr, socket, nullptr);
    (*handler)(new WebSocketConnection(socket, url, key));
}

}  // namespace gateway
