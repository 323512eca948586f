// Listens for documents like a network ticket printer and prints each one
// decoded:  escpos_listener [port]   (default 9100)

#include <QtCore/QCoreApplication>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <cstdio>

#include "escpos_decoder.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const int port = args.size() > 1 ? args.at(1).toInt(&ok) : 9100;
    // Larger numbers must stop here, because the quint16 cast below would wrap them: 65536 becomes
    // 0.
    if (!ok || port <= 0 || port > 65535) {
        std::fprintf(stderr, "uso: escpos_listener [puerto]\n");
        return 2;
    }
    QTcpServer server;
    if (!server.listen(QHostAddress::Any, quint16(port))) {
        std::fprintf(stderr, "No se pudo escuchar en el puerto %d: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }
    std::printf("Escuchando en el puerto %d\n", port);
    // When stdout goes to a pipe or a file it is usually not flushed line by line, so this line
    // would wait in the buffer.
    std::fflush(stdout);
    int documento = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so take them all.
        while (QTcpSocket* s = server.nextPendingConnection()) {
            // One buffer per connection, shared by both handlers and freed when the socket
            // disconnects, which also marks the end of the document.
            auto* buffer = new QByteArray;
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, buffer] { buffer->append(s->readAll()); });
            QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer, &documento] {
                buffer->append(s->readAll());
                ++documento;
                std::printf("=== Documento %d (%lld bytes) de %s ===\n", documento,
                            static_cast<long long>(buffer->size()), qPrintable(s->peerAddress().toString()));
                // A document that fails to decode prints only its error, and the listener goes on
                // with the next.
                try {
                    std::printf("%s\n", qPrintable(EscPosDecoder::describe(*buffer)));
                } catch (const std::exception& e) {
                    std::printf("%s\n", e.what());
                }
                std::fflush(stdout);
                delete buffer;
                // This runs inside the socket's own signal, so the socket can't be deleted
                // directly.
                s->deleteLater();
            });
        }
    });
    return app.exec();
}
