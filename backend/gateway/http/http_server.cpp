/*
 * Accepts TCP connections, counts them against the configured limit and gives each accepted socket
 * to a new HttpConnection. A socket over the limit gets a 503 and is closed without being counted.
 * When an HttpConnection meets an upgrade request, it calls back into upgrade(), which either
 * refuses it or passes the socket to the route's handler inside a WebSocketConnection. The count
 * in open_ follows the socket and not the object that serves it, so upgraded connections still
 * take up a place.
 */
#include "backend/gateway/http/http_server.h"

#include "backend/gateway/http/http_connection.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/router.h"
#include "backend/gateway/http/websocket_connection.h"

#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <memory>
#include <optional>

namespace gateway {

HttpServer::HttpServer(Router& router, HttpLimits limits, QObject* parent)
    : QObject(parent), router_(router), limits_(limits) {
    tcp_ = new QTcpServer(this);
    connect(tcp_, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(const QHostAddress& address, quint16 port) { return tcp_->listen(address, port); }
quint16 HttpServer::port() const { return tcp_->serverPort(); }
QString HttpServer::errorString() const { return tcp_->errorString(); }

void HttpServer::onNewConnection() {
    // One newConnection signal may stand for several pending sockets, so the queue is emptied
    // here.
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        socket->setParent(this);
        if (open_ >= limits_.maxConnections) {
            refuse(socket);
            continue;
        }
        ++open_;
        // Counted until it goes, also after an upgrade hands it to the WebSocket server.
        auto counted = std::make_shared<bool>(true);
        // Runs on disconnected and again on destroyed, since a socket may be deleted without the
        // first signal. The shared flag lets the first call lower open_ and makes the second do
        // nothing.
        auto done = [this, counted] {
            if (*counted) {
                *counted = false;
                --open_;
            }
        };
        connect(socket, &QTcpSocket::disconnected, this, done);
        connect(socket, &QObject::destroyed, this, done);
        // Turns off Nagle's algorithm, so small writes go out without waiting to be joined with
        // later ones.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The receiver is the socket itself, unlike in the two connections above. upgrade() relies
        // on this: it cuts the connections from the socket to itself, which removes this deletion
        // but leaves the counting in place.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        new HttpConnection(socket, this, router_, limits_,
                           [this](QTcpSocket* s, const RequestHead& head, qsizetype n) { upgrade(s, head, n); });
    }
}

namespace {

// Answers once and closes; used before any HttpConnection or WebSocket owns the socket.
void answerAndClose(QTcpSocket* socket, const HttpResponse& r, const QByteArray& extra = QByteArray()) {
    // extra holds whole header lines, each ending in CRLF, because the blank line that closes the
    // head follows it directly.
    socket->write("HTTP/1.1 " + QByteArray::number(r.status) + ' ' + HttpResponse::reasonPhrase(r.status) +
                  "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + r.body);
    // Closes after the pending bytes are written. A peer that does not take them within a second
    // is cut off by the timer, which is dropped if the socket is deleted first.
    socket->disconnectFromHost();
    QTimer::singleShot(1000, socket, [socket] { socket->abort(); });
}

}  // namespace

// Runs before the socket is counted or connected to anything, so it has to arrange the deletion
// itself.
void HttpServer::refuse(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    answerAndClose(socket, HttpResponse::error(503, QString(), QStringLiteral("demasiadas conexiones abiertas")),
                   "Retry-After: 5\r\n");
}

void HttpServer::upgrade(QTcpSocket* socket, const RequestHead& head, qsizetype headLength) {
    const QByteArray& method = head.method;
    const QByteArray key = head.header("Sec-WebSocket-Key");
    const QByteArray version = head.header("Sec-WebSocket-Version");
    const QUrl url = QUrl::fromEncoded(head.target);
    const WebSocketHandler* handler = router_.findWebSocket(url.path());
    std::optional<HttpResponse> refusal;
    // The route is checked first: an unknown path gets 404 even if the handshake is also
    // malformed.
    if (!handler)
        refusal = HttpResponse::error(404, QString(), QStringLiteral("ruta desconocida"));
    else if (method != "GET" || key.isEmpty() || version.trimmed() != "13")
        refusal = HttpResponse::error(400, QString(), QStringLiteral("saludo WebSocket no válido"));
    if (refusal) {
        // The connections made in onNewConnection are still in place here, so the socket is
        // deleted and uncounted as usual.
        answerAndClose(socket, *refusal);
        return;
    }
    // Takes the request head out of the socket's buffer, so the WebSocket side starts reading at
    // the bytes after it.
    socket->read(headLength);
    // The WebSocket owns the socket from here on; the open-connection count stays until it goes.
    disconnect(socket, nullptr, socket, nullptr);
    (*handler)(new WebSocketConnection(socket, url, key));
}

}  // namespace gateway
