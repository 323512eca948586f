/*
 * Speaks the server side of the WebSocket protocol on a TCP socket whose upgrade request has
 * already been read. The constructor answers the handshake, onReadyRead takes frames apart and
 * sendFrame builds them. Fragments gather in message_ until the final one, then a text message is
 * emitted as a signal; pings are answered on the spot. A protocol error goes through close, whose
 * closing_ flag stops both the read loop and further text messages.
 */
#include "backend/gateway/http/websocket_connection.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QStringDecoder>
#include <QtCore/QtEndian>
#include <QtNetwork/QTcpSocket>

#include <sys/socket.h>

#include <cstring>
#include <utility>

namespace gateway {

namespace {
// Opcodes with bit 0x8 set are control frames; onReadyRead relies on that bit.
enum : quint8 { kContinuation = 0x0, kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xA };
enum : quint16 { kProtocolError = 1002, kInvalidData = 1007, kTooBig = 1009 };
}  // namespace

QByteArray WebSocketConnection::acceptKey(const QByteArray& key) {
    // The suffix is the fixed one of the WebSocket standard. The raw 20-byte digest is encoded,
    // not its hex form, which gives 28 characters.
    return QCryptographicHash::hash(key.trimmed() + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
        .toBase64();
}

WebSocketConnection::WebSocketConnection(QTcpSocket* socket, const QUrl& requestUrl, const QByteArray& key,
                                         QObject* parent)
    : QObject(parent), socket_(socket), url_(requestUrl) {
    // As a child the socket is destroyed with this object and follows it to another thread.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &WebSocketConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &WebSocketConnection::disconnected);
    socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " +
                  acceptKey(key) + "\r\n\r\n");
    // Frames that arrived along with the handshake may bring no new readyRead. The call is queued
    // so that the creator can connect to the signals first.
    if (socket->bytesAvailable() > 0) QMetaObject::invokeMethod(this, &WebSocketConnection::onReadyRead, Qt::QueuedConnection);
}

WebSocketConnection::~WebSocketConnection() = default;

bool WebSocketConnection::isOpen() const {
    return socket_ && !closing_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool WebSocketConnection::isConnected() const {
    // Stays true while a close is still going out, when isOpen is already false.
    return socket_ && socket_->state() != QAbstractSocket::UnconnectedState;
}

void WebSocketConnection::sendTextMessage(const QString& text) {
    if (isOpen()) sendFrame(kText, text.toUtf8());
}

void WebSocketConnection::sendTextMessage(const QByteArray& utf8) {
    if (isOpen()) sendFrame(kText, utf8);
}

void WebSocketConnection::close(quint16 code, const QString& reason) {
    if (!socket_ || closing_) return;
    // Set before anything is sent, so a nested or second call returns early and only one close
    // frame leaves.
    closing_ = true;
    QByteArray payload(2, Qt::Uninitialized);
    qToBigEndian(code, payload.data());
    // A control frame carries at most 125 bytes: 2 for the code and 123 for the reason.
    payload += reason.toUtf8().left(123);
    sendFrame(kClose, payload);
    // The socket writes out its pending data before it disconnects, so the close frame is not
    // lost.
    socket_->disconnectFromHost();
}

void WebSocketConnection::sendFrame(quint8 opcode, const QByteArray& payload) {
    char head[10];
    qsizetype headLength = 2;
    // 0x80 marks the final fragment: every message leaves as one frame. The mask bit of the second
    // byte stays clear, as a server must not mask.
    head[0] = char(0x80 | opcode);
    const qint64 n = payload.size();
    // The shortest length form is used. 300 bytes give 126 followed by 0x01 0x2C, a head of 4
    // bytes.
    if (n < 126) {
        head[1] = char(n);
    } else if (n <= 0xFFFF) {
        head[1] = char(126);
        qToBigEndian(quint16(n), head + 2);
        headLength = 4;
    } else {
        head[1] = char(127);
        qToBigEndian(quint64(n), head + 2);
        headLength = 10;
    }
    // One buffer for head and payload, kept between the frames of a thread.
    thread_local QByteArray frame;
    frame.resize(headLength + n);
    std::memcpy(frame.data(), head, size_t(headLength));
    std::memcpy(frame.data() + headLength, payload.constData(), size_t(n));
    // Out now rather than on the next turn of the event loop: a change sent to many
    // sockets reaches the first ones while the rest are still being written. While
    // nothing waits in the socket's own buffer the frame goes straight to the kernel
    // in one call; what it does not take (or an error) goes through the socket, which
    // keeps the order and reports the failure.
    qint64 sent = 0;
    if (socket_->bytesToWrite() == 0) {
        const qintptr fd = socket_->socketDescriptor();
        if (fd >= 0) {
            // The flags keep a full kernel buffer from blocking the thread and a closed peer from
            // raising SIGPIPE. If 600 of 1000 bytes are taken, the other 400 go through the socket
            // below.
            const ssize_t r = ::send(int(fd), frame.constData(), size_t(frame.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (r > 0) sent = r;
        }
    }
    if (sent < frame.size()) {
        socket_->write(frame.constData() + sent, frame.size() - sent);
        socket_->flush();
    }
}

void WebSocketConnection::onReadyRead() {
    // One readyRead can bring several frames, so the loop runs until data is short or the
    // connection closes.
    while (socket_ && !closing_) {
        // peek consumes nothing, so each early return for missing bytes lets the next readyRead
        // start again at the same frame. The longest head is 2 + 8 + 4 = 14 bytes.
        const QByteArray head = socket_->peek(14);
        if (head.size() < 2) return;
        const quint8 b0 = quint8(head[0]), b1 = quint8(head[1]);
        const bool fin = b0 & 0x80;
        const quint8 opcode = b0 & 0x0F;
        if (b0 & 0x70) return close(kProtocolError, QStringLiteral("bits reservados"));
        // Clients must mask every frame.
        if (!(b1 & 0x80)) return close(kProtocolError, QStringLiteral("trama sin máscara"));
        qint64 length = b1 & 0x7F;
        int offset = 2;
        if (length == 126) {
            if (head.size() < 4) return;
            length = qFromBigEndian<quint16>(head.constData() + 2);
            offset = 4;
        } else if (length == 127) {
            if (head.size() < 10) return;
            const quint64 big = qFromBigEndian<quint64>(head.constData() + 2);
            // Compared while unsigned: a length with its top bit set would turn negative in the
            // cast and pass the later limit.
            if (big > quint64(kMaxMessage)) return close(kTooBig, QStringLiteral("mensaje demasiado grande"));
            length = qint64(big);
            offset = 10;
        }
        const bool control = opcode & 0x8;
        if (control && (!fin || length > 125)) return close(kProtocolError, QStringLiteral("trama de control no válida"));
        if (!control && opcode != kContinuation && opcode != kText && opcode != kBinary)
            return close(kProtocolError, QStringLiteral("código de operación reservado"));
        if (control && opcode != kClose && opcode != kPing && opcode != kPong)
            return close(kProtocolError, QStringLiteral("código de operación reservado"));
        if (opcode == kContinuation && !fragmented_)
            return close(kProtocolError, QStringLiteral("continuación sin mensaje"));
        if ((opcode == kText || opcode == kBinary) && fragmented_)
            return close(kProtocolError, QStringLiteral("mensaje nuevo antes de terminar el anterior"));
        // Earlier fragments count towards the limit, and the test comes before the wait for the
        // payload, so an oversized message is refused on its head alone.
        if (!control && message_.size() + length > kMaxMessage)
            return close(kTooBig, QStringLiteral("mensaje demasiado grande"));
        // The 4 is the mask. A text frame of 5 bytes needs 2 + 4 + 5 = 11 bytes before anything is
        // consumed.
        if (socket_->bytesAvailable() < offset + 4 + length) return;

        socket_->read(offset);
        const QByteArray mask = socket_->read(4);
        QByteArray payload = socket_->read(length);
        // The mask repeats every four bytes, so payload[5] is combined with mask[1].
        for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = char(payload[i] ^ mask[i % 4]);

        // Control frames may arrive between the fragments of a message, so they are handled before
        // message_ and fragmented_ are touched.
        if (opcode == kPing) {
            sendFrame(kPong, payload);
            continue;
        }
        if (opcode == kPong) continue;
        if (opcode == kClose) {
            quint16 code = 1000;
            if (payload.size() >= 2) code = qFromBigEndian<quint16>(payload.constData());
            // The peer's code is echoed, 1001 for 1001. 1005 and 1006 may not appear in a frame
            // and codes below 1000 are not valid, so those are answered with 1000, as is a close
            // without a code.
            return close(code == 1005 || code == 1006 || code < 1000 ? quint16(1000) : code);
        }
        // Continuations do not name a type, so the first frame's opcode is kept for the whole
        // message.
        if (opcode != kContinuation) messageOpcode_ = opcode;
        message_.append(payload);
        fragmented_ = !fin;
        if (!fin) continue;
        // Empties message_ before the signal, so the next message starts from nothing whatever the
        // receiver does.
        const QByteArray complete = std::exchange(message_, QByteArray());
        if (messageOpcode_ != kText) continue;  // binary messages are not served
        // Decoded only when complete, since a character may be split between two fragments.
        // Stateless makes a sequence cut off at the end count as an error.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(complete);
        if (utf8.hasError()) return close(kInvalidData, QStringLiteral("texto no UTF-8"));
        // A receiver may delete this connection during the signal; without the guard the loop
        // condition would read freed members.
        QPointer<WebSocketConnection> self(this);
        emit textMessageReceived(text);
        if (!self) return;
    }
}

}  // namespace gateway
