#include "backend/gateway/http/http_stream.h"

#include "backend/gateway/http/http_response.h"

#include <QtNetwork/QTcpSocket>

namespace gateway {

HttpStream::HttpStream(QTcpSocket* socket, QObject* parent) : QObject(parent), socket_(socket) {
    connect(socket, &QTcpSocket::disconnected, this, &HttpStream::closed);
    connect(socket, &QObject::destroyed, this, &HttpStream::closed);
}

bool HttpStream::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState && !ended_; }

void HttpStream::begin(int status, const QList<QPair<QByteArray, QByteArray>>& headers) {
    if (begun_ || !socket_) return;
    begun_ = true;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + HttpResponse::reasonPhrase(status) + "\r\n";
    for (const auto& h : headers) head += h.first + ": " + h.second + "\r\n";
    head += "Transfer-Encoding: chunked\r\nConnection: close\r\nAccess-Control-Allow-Origin: *\r\n\r\n";
    socket_->write(head);
}

bool HttpStream::write(const QByteArray& data) {
    if (!isOpen()) return false;
    if (!begun_) begin(200, {{"Content-Type", "text/event-stream"}});
    if (data.isEmpty()) return true;
    socket_->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
    return true;
}

void HttpStream::end() {
    if (ended_) return;
    if (socket_ && !begun_) begin(200, {});
    ended_ = true;
    if (socket_) socket_->write("0\r\n\r\n");
}

}  // namespace gateway
