#include "backend/gateway/http/http_server.h"

#include "backend/gateway/http/http_connection.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/router.h"

#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <memory>

namespace gateway {

HttpServer::HttpServer(Router& router, HttpLimits limits, QObject* parent)
    : QObject(parent), router_(router), limits_(limits) {
    tcp_ = new QTcpServer(this);
    ws_ = new QWebSocketServer(QStringLiteral("cobalu"), QWebSocketServer::NonSecureMode, this);
    ws_->setHandshakeTimeout(std::chrono::milliseconds(limits_.headerTimeoutMs));
    connect(tcp_, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
    connect(ws_, &QWebSocketServer::newConnection, this, &HttpServer::onWebSocket);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(const QHostAddress& address, quint16 port) { return tcp_->listen(address, port); }
quint16 HttpServer::port() const { return tcp_->serverPort(); }
QString HttpServer::errorString() const { return tcp_->errorString(); }

void HttpServer::onNewConnection() {
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        socket->setParent(this);
        if (open_ >= limits_.maxConnections) {
            refuse(socket);
            continue;
        }
        ++open_;
        // Counted until it goes, also after an upgrade hands it to the WebSocket server.
        auto counted = std::make_shared<bool>(true);
        auto done = [this, counted] {
            if (*counted) {
                *counted = false;
                --open_;
            }
        };
        connect(socket, &QTcpSocket::disconnected, this, done);
        connect(socket, &QObject::destroyed, this, done);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        new HttpConnection(socket, router_, limits_, [this](QTcpSocket* s) { upgrade(s); });
    }
}

void HttpServer::refuse(QTcpSocket* socket) {
    const HttpResponse r = HttpResponse::error(503, QString(), QStringLiteral("demasiadas conexiones abiertas"));
    socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
                  "Content-Length: " + QByteArray::number(r.body.size()) +
                  "\r\nConnection: close\r\nRetry-After: 5\r\n\r\n" + r.body);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    QTimer::singleShot(1000, socket, [socket] { socket->abort(); });
}

void HttpServer::upgrade(QTcpSocket* socket) {
    // The WebSocket owns the socket from here on.
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    ws_->handleConnection(socket);
}

void HttpServer::onWebSocket() {
    while (QWebSocket* ws = ws_->nextPendingConnection()) {
        const WebSocketHandler* handler = router_.findWebSocket(ws->requestUrl().path());
        if (!handler) {
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("ruta desconocida"));
            ws->deleteLater();
            continue;
        }
        (*handler)(ws);
    }
}

}  // namespace gateway
