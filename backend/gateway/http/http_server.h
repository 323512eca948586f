#pragma once
// HTTP/1.1 server over QTcpServer: one HttpConnection per socket, a cap on
// open connections, and WebSocket upgrades answered here and handed to the
// route as a WebSocketConnection.

#include "backend/gateway/http/http_limits.h"
#include "backend/gateway/http/request_head.h"

#include <QtCore/QObject>
#include <QtNetwork/QHostAddress>

class QTcpServer;
class QTcpSocket;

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
    void upgrade(QTcpSocket* socket, const RequestHead& head, qsizetype headLength);

    Router& router_;
    HttpLimits limits_;
    QTcpServer* tcp_ = nullptr;
    int open_ = 0;
};

}  // namespace gateway
