#pragma once
// Server side of one WebSocket (RFC 6455) over a socket whose upgrade request
// was already read: the 101 answer, text messages (fragmented or not), ping,
// close. Every client frame must be masked; an unmasked frame, reserved bits
// or opcodes, a bad control frame, invalid UTF-8 or a message over the size
// limit close the connection with the matching close code.

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

class QTcpSocket;

namespace gateway {

class WebSocketConnection : public QObject {
    Q_OBJECT
public:
    // Takes the socket (reparented to this) and answers the handshake with the
    // client's Sec-WebSocket-Key.
    WebSocketConnection(QTcpSocket* socket, const QUrl& requestUrl, const QByteArray& key, QObject* parent = nullptr);
    ~WebSocketConnection() override;

    static QByteArray acceptKey(const QByteArray& key);

    const QUrl& requestUrl() const { return url_; }
    bool isOpen() const;
    // The TCP connection is not gone yet (it may be closing).
    bool isConnected() const;
    void sendTextMessage(const QString& text);
    // Text already in UTF-8.
    void sendTextMessage(const QByteArray& utf8);
    // Sends a close frame and ends the connection once it is written.
    void close(quint16 code = 1000, const QString& reason = QString());

    static constexpr qint64 kMaxMessage = 1024 * 1024;

signals:
    void textMessageReceived(const QString& text);
    void disconnected();

private:
    void onReadyRead();
    void sendFrame(quint8 opcode, const QByteArray& payload);

    QPointer<QTcpSocket> socket_;
    QUrl url_;
    bool closing_ = false;
    bool fragmented_ = false;  // a text or binary message waits for continuation frames
    quint8 messageOpcode_ = 0;
    QByteArray message_;
};

}  // namespace gateway
