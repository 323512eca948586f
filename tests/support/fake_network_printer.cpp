/*
 * Accepts connections on a local port and gathers each one's bytes in its own buffer, which
 * becomes a document when the connection ends. The byte limit is read once per connection, and
 * reaching it makes this side hang up.
 */
#include "fake_network_printer.h"

#include <QtNetwork/QTcpSocket>

#include <memory>

FakeNetworkPrinter::FakeNetworkPrinter(QObject* parent) : QObject(parent) {
    server_.listen(QHostAddress::LocalHost, 0);
    // Kept because serverPort() gives 0 once refuse() closes the server.
    port_ = server_.serverPort();
    connect(&server_, &QTcpServer::newConnection, this, &FakeNetworkPrinter::onConnection);
}

FakeNetworkPrinter::~FakeNetworkPrinter() = default;

void FakeNetworkPrinter::refuse() { server_.close(); }

void FakeNetworkPrinter::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        const std::optional<qint64> limite = closeAfter_;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, limite] {
            QByteArray chunk = socket->readAll();
            if (limite && buffer->size() + chunk.size() >= *limite) {
                // With a limit of 10, 8 bytes held and 5 arriving, 2 are kept.
                chunk.truncate(*limite - buffer->size());
                buffer->append(chunk);
                received_ += chunk.size();
                // abort() emits disconnected at once, so the bytes must already be in the buffer.
                socket->abort();  // the printer drops the connection mid-document
                return;
            }
            buffer->append(chunk);
            received_ += chunk.size();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer, limite] {
            if (!limite && socket->bytesAvailable() > 0) {
                const QByteArray rest = socket->readAll();
                buffer->append(rest);
                received_ += rest.size();
            }
            documents_.append(*buffer);
            emit documentReceived(*buffer);
            socket->deleteLater();
        });
    }
}
