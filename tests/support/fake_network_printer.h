#pragma once
// A network printer for tests: a TCP server on 127.0.0.1 (free port) that keeps
// the bytes of each connection until the peer closes it. It can refuse
// connections (nothing listens) or close each connection after n bytes.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtNetwork/QTcpServer>

#include <optional>

class QTcpSocket;

class FakeNetworkPrinter : public QObject {
    Q_OBJECT
public:
    explicit FakeNetworkPrinter(QObject* parent = nullptr);
    ~FakeNetworkPrinter() override;

    quint16 port() const { return port_; }
    // The documents of the connections that ended, in order.
    const QList<QByteArray>& documents() const { return documents_; }
    // Bytes received so far by every connection, ended or not.
    qint64 bytesReceived() const { return received_; }

    // Stops listening; the port then refuses connections.
    void refuse();
    // Each later connection is closed by the printer after n bytes.
    void closeAfter(std::optional<qint64> n) { closeAfter_ = n; }

signals:
    void documentReceived(const QByteArray& bytes);

private:
    void onConnection();
    QTcpServer server_;
    quint16 port_ = 0;
    QList<QByteArray> documents_;
    qint64 received_ = 0;
    std::optional<qint64> closeAfter_;
};
