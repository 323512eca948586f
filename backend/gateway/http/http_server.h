#pragma once
// HTTP/1.1 server over QTcpServer: keep-alive, Content-Length and chunked
// request bodies, one request at a time per connection, CORS for browsers, and
// WebSocket upgrades handed to QWebSocketServer::handleConnection.

#include <QtCore/QObject>
#include <QtNetwork/QHostAddress>

#include <memory>

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;

namespace gateway {

class Router;
struct HttpRequest;

class HttpServer : public QObject {
    Q_OBJECT
public:
    explicit HttpServer(Router& router, QObject* parent = nullptr);
    ~HttpServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QString errorString() const;

    static constexpr qsizetype kMaxHeader = 64 * 1024;
    static constexpr qsizetype kMaxBody = 64 * 1024 * 1024;

private:
    void onNewConnection();
    void process(QTcpSocket* socket);
    void dispatch(QTcpSocket* socket, std::shared_ptr<HttpRequest> request);
    void onWebSocket();

    Router& router_;
    QTcpServer* tcp_ = nullptr;
    QWebSocketServer* ws_ = nullptr;
};

}  // namespace gateway
