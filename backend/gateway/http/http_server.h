#pragma once
// HTTP/1.1 server over QTcpServer: one HttpConnection per socket, a cap on
// open connections, and WebSocket upgrades handed to
// QWebSocketServer::handleConnection.

#include "backend/gateway/http/http_limits.h"

#include <QtCore/QObject>
#include <QtNetwork/QHostAddress>

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;

namespace gateway {

class Router;

class HttpServer : public QObject {
    Q_OBJECT
public:
    HttpServer(Router& router, HttpLimits limits, QObject* parent = nullptr);
    ~HttpServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QString errorString() const;

    const HttpLimits& limits() const { return limits_; }
    int openConnections() const { return open_; }

private:
    void onNewConnection();
    void refuse(QTcpSocket* socket);
    void upgrade(QTcpSocket* socket);
    void onWebSocket();

    Router& router_;
    HttpLimits limits_;
    QTcpServer* tcp_ = nullptr;
    QWebSocketServer* ws_ = nullptr;
    int open_ = 0;
};

}  // namespace gateway
