#pragma once
// A response written in pieces (chunked), for event streams. The server
// closes the connection once the streaming handler returns.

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
    explicit HttpStream(QTcpSocket* socket, QObject* parent = nullptr);

    // Status line and headers; Transfer-Encoding: chunked is added.
    void begin(int status, const QList<QPair<QByteArray, QByteArray>>& headers);
    bool write(const QByteArray& data);  // false once the peer has gone
    void end();
    bool isOpen() const;

signals:
    void closed();

private:
    QPointer<QTcpSocket> socket_;
    bool begun_ = false;
    bool ended_ = false;
};

}  // namespace gateway
