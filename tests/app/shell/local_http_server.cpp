/*
 * Answers each request from the route table after its delay, then closes the connection. Bytes
 * gather in a buffer per socket until the header is complete, and a timer sends the reply, so
 * several requests can be pending in one thread.
 */
#include "local_http_server.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system pick a free port; url() reads back the one chosen.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

QString LocalHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void LocalHttpServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A header may arrive in pieces; nothing is parsed until its closing blank line is
            // there.
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            // "GET /a.png?v=1 HTTP/1.1" yields "/a.png", so routes ignore the query.
            const QString path = line.size() > 1 ? QString::fromUtf8(line[1]).section(u'?', 0, 0) : QString();
            requested.append(path);
            const LocalReply reply = routes_.value(path, LocalReply{404, "no encontrado"});
            ++inFlight;
            maxInFlight = qMax(maxInFlight, inFlight);
            // The client may hang up during the delay and the socket be deleted; the count is
            // lowered before this guard is tested, so it stays balanced.
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
                --inFlight;
                if (!guard) return;
                QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nConnection: close\r\n";
                if (reply.contentLength) head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
                head += "\r\n";
                guard->write(head + reply.body);
                guard->flush();
                guard->disconnectFromHost();
            });
        });
    }
}
