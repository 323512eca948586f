/*
 * Sends a response of unknown length as HTTP chunks over a socket it does not own. begin() sends
 * the head once, write() frames each piece and end() sends the closing chunk, all through put(),
 * which enforces the output limit. A write() or end() without begin() starts a 200 response by
 * itself. The socket is held by a QPointer, so its deletion shows up as null.
 */
#include "backend/gateway/http/http_stream.h"

#include "backend/gateway/http/http_field.h"
#include "backend/gateway/http/http_response.h"

#include <QtNetwork/QTcpSocket>

namespace gateway {

HttpStream::HttpStream(QTcpSocket* socket, qint64 outputLimit, QObject* parent)
    : QObject(parent), socket_(socket), outputLimit_(outputLimit) {
    // A socket that disconnects and is later destroyed emits closed twice, so slots must bear a
    // repeat.
    connect(socket, &QTcpSocket::disconnected, this, &HttpStream::closed);
    connect(socket, &QObject::destroyed, this, &HttpStream::closed);
}

bool HttpStream::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState && !ended_; }

// The limit is tested before writing, so one piece may exceed it: with 1000 bytes pending and a
// limit of 1024, a piece of 5000 is still accepted, and the next call aborts if over 1024 bytes
// still wait.
bool HttpStream::put(const QByteArray& bytes) {
    if (!socket_) return false;
    // What the peer has not taken yet is over the limit: it stopped reading.
    if (socket_->bytesToWrite() > outputLimit_) {
        qWarning("[Gateway] flujo cerrado: el cliente no lee (%lld bytes pendientes)", socket_->bytesToWrite());
        socket_->abort();
        return false;
    }
    socket_->write(bytes);
    emit wrote();
    return true;
}

void HttpStream::begin(int status, const QList<QPair<QByteArray, QByteArray>>& headers) {
    if (begun_ || !socket_) return;
    begun_ = true;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + HttpResponse::reasonPhrase(status) + "\r\n";
    // A header that fails the character rules is left out; a CRLF in a value would otherwise start
    // a new header line.
    for (const auto& h : headers)
        if (isHttpToken(h.first) && isHttpFieldValue(h.second)) head += h.first + ": " + h.second + "\r\n";
    head += "Transfer-Encoding: chunked\r\nConnection: close\r\nAccess-Control-Allow-Origin: *\r\n\r\n";
    put(head);
}

bool HttpStream::write(const QByteArray& data) {
    if (!isOpen()) return false;
    if (!begun_) begin(200, {{"Content-Type", "text/event-stream"}});
    // A chunk of size zero marks the end of the body, so empty data must not be framed.
    if (data.isEmpty()) return isOpen();
    // The chunk size is hexadecimal: 26 bytes are announced as "1a".
    return put(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n") && isOpen();
}

void HttpStream::end() {
    if (ended_) return;
    if (socket_ && !begun_) begin(200, {});
    ended_ = true;
    // isOpen() cannot be used here, as ended_ is already set and would make it false.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) put("0\r\n\r\n");
}

void HttpStream::abort() {
    ended_ = true;
    if (!socket_) return;
    socket_->flush();  // what was written still goes out before the connection drops
    socket_->abort();
}

}  // namespace gateway
