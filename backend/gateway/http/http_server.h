#pragma once
// HTTP/1.1 server over QTcpServer: keep-alive, Content-Length and chunked
// request bodies, one request at a time per connection, CORS for browsers, and
// WebSocket upgrades answered here and handed to the route as a
// WebSocketConnection.

#include <QtCore/QObject>
#include <QtNetwork/QHostAddress>

#include <memory>

class QTcpServer;
class QTcpSocket;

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
    void upgrade(QTcpSocket* socket, const QByteArray& method, const QByteArray& target, const QByteArray& key,
                 const QByteArray& version, qsizetype headLength);

    Router& router_;
    QTcpServer* tcp_ = nullptr;
};

}  // namespace gateway
