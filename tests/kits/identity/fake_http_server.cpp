/*
 * Serves canned HTTP replies on a loopback port picked by the system, which base() reports. Each
 * connection collects bytes in its own buffer, from which complete requests are cut, recorded and
 * answered in turn. All connections draw on one queue of replies, so these go out in the order
 * requests are completed, and an empty queue answers 404.
 */
#include "fake_http_server.h"

#include <QTcpSocket>

#include <memory>

FakeHttpServer::FakeHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &FakeHttpServer::onConnection);
}

QString FakeHttpServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void FakeHttpServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Shared with the slot below, so a request split over several reads keeps its first part
        // between signals.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            while (true) {
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0) return;
                RecordedRequest request;
                const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                qsizetype length = 0;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0) continue;
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    request.headers.insert(name, value);
                    if (name == "content-length") length = value.toLongLong();
                }
                // The body is still incomplete: with a length of 10 and 4 bytes here, nothing is
                // recorded or removed, and the headers are parsed again on the next read.
                if (buffer->size() < headerEnd + 4 + length) return;
                request.body = buffer->mid(headerEnd + 4, length);
                buffer->remove(0, headerEnd + 4 + length);
                requests.append(request);
                // The request is already recorded at this point, so a test can see it arrive while
                // the client waits without an answer.
                if (silent) return;
                const CannedReply reply = replies_.isEmpty() ? CannedReply{404, "{}"} : replies_.takeFirst();
                QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: " + reply.contentType +
                                 "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                                 "\r\nConnection: keep-alive\r\n\r\n" + reply.body;
                socket->write(out);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}
