#pragma once
// A response written in pieces (chunked), for event streams. The server
// closes the connection once the streaming handler returns. A peer that
// falls behind by more than the output limit is disconnected: a stream
// never piles up output for a reader that stopped reading.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>

class QTcpSocket;

namespace gateway {

class HttpStream : public QObject {
    Q_OBJECT
public:
    explicit HttpStream(QTcpSocket* socket, qint64 outputLimit = 1024 * 1024, QObject* parent = nullptr);

    // Status line and headers; Transfer-Encoding: chunked is added.
    void begin(int status, const QList<QPair<QByteArray, QByteArray>>& headers);
    bool write(const QByteArray& data);  // false once the peer has gone or fell behind
    void end();
    // Sends what was written and drops the connection (before begin(): no answer at all).
    void abort();
    bool isOpen() const;

signals:
    void closed();
    void wrote();

private:
    bool put(const QByteArray& bytes);

    QPointer<QTcpSocket> socket_;
    qint64 outputLimit_;
    bool begun_ = false;
    bool ended_ = false;
};

}  // namespace gateway
