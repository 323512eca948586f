#pragma once
// One client connection of the HTTP server: reads requests one at a time
// (keep-alive, pipelining, Content-Length and chunked bodies) within the
// size and time limits, runs the route and writes the answer in pieces as
// the peer takes them. A peer that stops reading is closed after the stall
// timeout; while a request runs nothing more is read, so a client that keeps
// sending meets TCP back-pressure instead of growing a buffer here.
// A request whose route has a home moves the connection to that home's thread
// first, and the connection stays there until a request needs another thread.

#include "backend/gateway/http/http_limits.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/request_head.h"
#include "backend/gateway/http/router.h"

#include <QtCore/QIODevice>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;

namespace gateway {

struct HttpRequest;

class HttpConnection : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the socket. `server` owns the socket on the server's
    // thread, where routes without a home run. `upgrade`, called on that thread,
    // takes over a socket whose request asks for a WebSocket (the handshake bytes
    // still unread).
    HttpConnection(QTcpSocket* socket, QObject* server, Router& router, const HttpLimits& limits,
                   std::function<void(QTcpSocket*, const RequestHead&, qsizetype)> upgrade);

    // Moves `socket`, and the objects under it, to `home`'s thread on a later turn
    // of this thread's event loop (no code of the socket is then running), and
    // calls `then` there through `context` (the socket or an object under it) with
    // the socket a child of `home`. Nothing is called if the peer went first.
    static void moveSocket(QTcpSocket* socket, QObject* home, QObject* context, std::function<void()> then);

private:
    enum class Phase { Waiting, Head, Body, Busy, Closing };
    enum class Step { Done, More, Stop };

    void process();
    Step readHead();
    Step readBody();
    Step readChunked();
    void dispatch(std::shared_ptr<HttpRequest> request, bool close);
    void run(const Router::Route* route, bool known, std::shared_ptr<HttpRequest> request, bool close);
    void send(const HttpResponse& response, bool headOnly, bool close);
    void pump();
    void watchOutput();
    void onBytesWritten();
    void fail(int status, const QString& message);
    void startReadTimer(int ms);

    QTcpSocket* socket_;
    QPointer<QObject> server_;
    Router& router_;
    const HttpLimits& limits_;
    std::function<void(QTcpSocket*, const RequestHead&, qsizetype)> upgrade_;
    QTimer* readTimer_ = nullptr;   // idle, header and body deadlines
    QTimer* stallTimer_ = nullptr;  // output waiting without progress

    Phase phase_ = Phase::Waiting;
    QString peer_;   // the peer's address, read once
    QByteArray in_;  // bytes read from the socket and not yet used
    RequestHead head_;
    QByteArray body_;
    qint64 length_ = 0;
    bool chunked_ = false;
    enum class Chunk { Size, Data, DataEnd, Trailers } chunk_ = Chunk::Size;
    qint64 chunkLeft_ = 0;
    qint64 trailerBytes_ = 0;

    QByteArray outHead_, outBody_;  // response being written
    std::shared_ptr<QIODevice> outDevice_;  // or its body, read piece by piece
    qint64 outDeviceSize_ = 0;
    qint64 outPos_ = 0;             // over outHead_ then the body
    bool writing_ = false;
    bool closeAfter_ = false;
};

}  // namespace gateway
