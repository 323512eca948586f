/*
 * Serves one client socket as a state machine driven by its signals. process() takes a request
 * through head and body and hands it to dispatch(), which picks the thread; run() awaits the
 * route's handler, and send() and pump() write the answer. Input is not parsed while a request is
 * busy, so answers leave in request order, and a finished answer puts the connection back to
 * waiting. Input comes either straight from the socket or from in_, which holds what the chunked
 * reader took beyond its needs. Errors found while parsing go through fail(), which answers and
 * closes.
 */
#include "backend/gateway/http/http_connection.h"

#include "backend/gateway/http/db_result.h"
#include "backend/gateway/http/http_field.h"
#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_stream.h"
#include "backend/gateway/http/router.h"

#include <QCoro/QCoroTask>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

#include <cstring>

namespace gateway {

namespace {
// Longest chunk size line accepted, extensions included and its CRLF not counted. It also bounds
// how much is searched for a line end that never comes.
constexpr qsizetype kMaxChunkLine = 1024;

// Echoes the header names the browser asked for, or "*" when it named none. Since the origin
// header is set here, send() does not add its own default CORS lines.
HttpResponse preflight(const HttpRequest& r) {
    HttpResponse res = HttpResponse::empty(200);
    res.setHeader("Access-Control-Allow-Origin", "*");
    res.setHeader("Access-Control-Allow-Methods", "GET, POST, PATCH, PUT, DELETE, OPTIONS, HEAD");
    const QByteArray asked = r.header("Access-Control-Request-Headers");
    res.setHeader("Access-Control-Allow-Headers", asked.isEmpty() ? QByteArray("*") : asked);
    res.setHeader("Access-Control-Max-Age", "86400");
    return res;
}

// Fifteen hex digits give at most 2^60 - 1, so the sum below cannot overflow a qint64. For "1A" it
// goes 1, then 1 * 16 + 10 = 26. *size is written only on success.
bool hexSize(const QByteArray& text, qint64* size) {
    if (text.isEmpty() || text.size() > 15) return false;
    qint64 n = 0;
    for (const char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        n = n * 16 + d;
    }
    *size = n;
    return true;
}

// Used on the decoded path, so an escaped control character such as %0A is found as well as a raw
// one.
bool hasControl(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}
}  // namespace

// The connection is a child of the socket, so it moves between threads and is destroyed with it.
// The router and the limits are held by reference and must outlive every connection.
HttpConnection::HttpConnection(QTcpSocket* socket, QObject* server, Router& router, const HttpLimits& limits,
                               std::function<void(QTcpSocket*, const RequestHead&, qsizetype)> upgrade)
    : QObject(socket), socket_(socket), server_(server), router_(router), limits_(limits), upgrade_(std::move(upgrade)) {
    // Room for a whole head to be peeked at; beyond it the kernel holds the bytes.
    socket_->setReadBufferSize(std::max<qint64>(limits_.maxHeaderBytes + 4, 256 * 1024));
    readTimer_ = new QTimer(this);
    readTimer_->setSingleShot(true);
    connect(readTimer_, &QTimer::timeout, this, [this] {
        // Output still on its way is the stall timer's matter.
        if (socket_->bytesToWrite() > 0) {
            // Phase can already be Waiting while the last answer still sits in the socket's
            // buffer; closing now would count that time as idleness.
            readTimer_->start();
            return;
        }
        // Between requests nothing is lost by an orderly close. A deadline missed in the middle of
        // a head or body drops the connection without an answer.
        if (phase_ == Phase::Waiting) socket_->disconnectFromHost();
        else socket_->abort();
    });
    stallTimer_ = new QTimer(this);
    stallTimer_->setSingleShot(true);
    stallTimer_->setInterval(limits_.stallTimeoutMs);
    connect(stallTimer_, &QTimer::timeout, this, [this] { socket_->abort(); });
    connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::process);
    connect(socket_, &QTcpSocket::bytesWritten, this, &HttpConnection::onBytesWritten);
    // Buffers go with the peer, not when the socket object is finally deleted.
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        // Closing ends the loop in process(), and a false writing_ makes a late pump() return at
        // once.
        phase_ = Phase::Closing;
        writing_ = false;
        readTimer_->stop();
        stallTimer_->stop();
        in_.clear();
        body_.clear();
        outHead_.clear();
        outBody_.clear();
        outDevice_.reset();
    });
    startReadTimer(limits_.idleTimeoutMs);
    // Bytes that arrived before readyRead was connected raise no signal here, so one pass is run
    // from the event loop to pick them up.
    QTimer::singleShot(0, this, &HttpConnection::process);
}

void HttpConnection::startReadTimer(int ms) { readTimer_->start(ms); }

// Runs on readyRead, once after construction and after an answer when input is left over. Each
// pass goes as far as the bytes allow and returns when more are needed; phase_ and the members
// hold the progress, so the next call carries on from there.
void HttpConnection::process() {
    while (socket_->state() == QAbstractSocket::ConnectedState &&
           (phase_ == Phase::Waiting || phase_ == Phase::Head || phase_ == Phase::Body)) {
        if (phase_ == Phase::Waiting) {
            // Returning here leaves the idle timer running; the header deadline starts only with
            // the first byte of a request.
            if (in_.isEmpty() && socket_->bytesAvailable() <= 0) return;
            phase_ = Phase::Head;
            startReadTimer(limits_.headerTimeoutMs);
        }
        if (phase_ == Phase::Head && readHead() != Step::Done) return;
        if (phase_ == Phase::Body && readBody() != Step::Done) return;
        if (phase_ != Phase::Body) continue;

        readTimer_->stop();
        auto request = std::make_shared<HttpRequest>();
        request->method = head_.method.toUpper();
        request->headers = head_.headers;
        request->body = std::move(body_);
        body_.clear();
        if (peer_.isEmpty()) peer_ = socket_->peerAddress().toString();
        request->peer = peer_;
        const qsizetype q = head_.target.indexOf('?');
        // For "/a%20b?x=1" q is 6, the raw path is "/a%20b" and the raw query "x=1". Splitting
        // comes before decoding, so an escaped %3F stays part of the path.
        const QByteArray rawPath = q < 0 ? head_.target : head_.target.left(q);
        request->rawQuery = q < 0 ? QByteArray() : head_.target.mid(q + 1);
        request->path = HttpRequest::percentDecode(rawPath, false);
        request->query = HttpRequest::parseQuery(request->rawQuery);
        // The leading slash is checked on the raw path, which also turns away targets in absolute
        // form, and control characters on the decoded one.
        if (!rawPath.startsWith('/') || hasControl(request->path)) {
            fail(400, QStringLiteral("ruta no válida"));
            return;
        }
        for (const auto& [k, v] : request->query) {
            // Only NUL is refused in the query; other control characters, such as line breaks in a
            // value, are let through.
            if (k.contains(QChar(0)) || v.contains(QChar(0))) {
                fail(400, QStringLiteral("la consulta contiene el carácter NUL"));
                return;
            }
        }
        const bool close = head_.header("Connection").compare("close", Qt::CaseInsensitive) == 0 ||
                           head_.version == "HTTP/1.0";
        // Must be set before dispatch(): a handler that finishes without suspending gets through
        // send() and pump() inside this call and sets Waiting again, which a later assignment
        // would overwrite. In that case the loop goes straight on to the next pipelined request.
        phase_ = Phase::Busy;
        dispatch(std::move(request), close);
    }
}

// Looks for a complete head without consuming it. When in_ is empty the bytes are only peeked at,
// so a WebSocket handshake can be handed over unread; otherwise in_ is topped up from the socket
// and searched.
HttpConnection::Step HttpConnection::readHead() {
    const qint64 cap = limits_.maxHeaderBytes + 4;
    // Empty lines before a request line are skipped.
    for (;;) {
        QByteArray start = in_.isEmpty() ? socket_->peek(2) : in_.left(2);
        if (start.isEmpty()) return Step::More;
        if (start.startsWith("\r\n")) {
            if (in_.isEmpty()) socket_->read(2);
            else in_.remove(0, 2);
            continue;
        }
        if (start == "\r" || start.startsWith('\n')) {
            // A lone CR may be the first half of an empty line, so the next byte has to arrive
            // before deciding.
            if (start == "\r") return Step::More;
            if (in_.isEmpty()) socket_->read(1);
            else in_.remove(0, 1);
            continue;
        }
        break;
    }
    const bool fromSocket = in_.isEmpty();
    QByteArray data;
    if (fromSocket) {
        data = socket_->peek(std::min<qint64>(socket_->bytesAvailable(), cap));
    } else {
        if (in_.size() < cap) in_ += socket_->read(cap - in_.size());
        data = in_.left(cap);
    }
    const void* blank = memmem(data.constData(), size_t(data.size()), "\r\n\r\n", 4);
    const qsizetype end = blank ? static_cast<const char*>(blank) - data.constData() : -1;
    // With a limit of 100 bytes cap is 104: a head of exactly 100 plus its blank line still fits.
    // If 104 bytes hold no blank line, the head must be longer than 100 and waiting for more is
    // pointless.
    if (end < 0 ? data.size() >= cap : end > limits_.maxHeaderBytes) {
        fail(431, QStringLiteral("cabeceras demasiado grandes"));
        return Step::Stop;
    }
    if (end < 0) return Step::More;

    head_ = RequestHead();
    if (!RequestHead::parse(data.left(end), head_)) {
        fail(400, QStringLiteral("petición mal formada"));
        return Step::Stop;
    }
    if (head_.header("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        // Part of the handshake has already left the socket for in_, so it can no longer be passed
        // on unread.
        if (!fromSocket) {
            fail(400, QStringLiteral("petición mal formada"));
            return Step::Stop;
        }
        // The handshake bytes are still unread: the server answers the handshake.
        phase_ = Phase::Closing;
        readTimer_->stop();
        stallTimer_->stop();
        // Cuts this object's slots off the socket, so bytes arriving from now on do not call
        // process() while the new owner takes over.
        socket_->disconnect(this);
        socket_->setReadBufferSize(0);
        // Everything the hand-over needs is copied to locals, because this object is scheduled for
        // deletion and may be gone when the queued call runs. For the same reason the socket, not
        // this object, is the context of the move.
        QTcpSocket* socket = socket_;
        const RequestHead head = head_;
        const qsizetype length = end + 4;
        auto upgrade = upgrade_;
        QObject* server = server_.data();
        deleteLater();
        if (!server || server->thread() == thread()) upgrade(socket, head, length);
        else moveSocket(socket, server, socket, [upgrade, socket, head, length] { upgrade(socket, head, length); });
        return Step::Stop;
    }
    // Consumes the head and its blank line; what follows is the body or the next request.
    if (fromSocket) socket_->read(end + 4);
    else in_.remove(0, end + 4);

    // Reset first, since the reserve and the deadline below also read it for chunked requests and
    // those without a body.
    length_ = 0;
    switch (head_.framing(&length_)) {
    case RequestHead::Framing::Invalid:
        fail(400, QStringLiteral("longitud del cuerpo ambigua o no válida"));
        return Step::Stop;
    case RequestHead::Framing::Length:
        if (length_ > limits_.maxBodyBytes) {
            fail(413, QStringLiteral("cuerpo demasiado grande"));
            return Step::Stop;
        }
        chunked_ = false;
        break;
    case RequestHead::Framing::Chunked:
        chunked_ = true;
        chunk_ = Chunk::Size;
        trailerBytes_ = 0;
        break;
    case RequestHead::Framing::None: chunked_ = false; break;
    }
    body_.clear();
    // The reservation stops at 1 MiB, so a large announced length does not claim memory before its
    // bytes arrive; the buffer grows beyond that as needed.
    body_.reserve(std::min<qint64>(length_, 1024 * 1024));
    phase_ = Phase::Body;
    // Without a body the request is complete now; the header deadline stops with it.
    if (chunked_ || length_ > 0) startReadTimer(limits_.bodyTimeoutMs);
    return Step::Done;
}

// Uses up in_ before the socket and never takes more than the body still lacks, so a pipelined
// request behind it stays where it is. With a length of 10 and 4 bytes in in_, at most 6 are read
// from the socket. A length of 0 is done at once.
HttpConnection::Step HttpConnection::readBody() {
    if (chunked_) return readChunked();
    while (body_.size() < length_) {
        const qint64 need = length_ - body_.size();
        if (!in_.isEmpty()) {
            const qint64 take = std::min<qint64>(need, in_.size());
            body_ += in_.left(take);
            in_.remove(0, take);
            continue;
        }
        const qint64 available = socket_->bytesAvailable();
        if (available <= 0) return Step::More;
        body_ += socket_->read(std::min(available, need));
    }
    return Step::Done;
}

// Decodes as much as has arrived and resumes from chunk_, chunkLeft_ and trailerBytes_ on the next
// call. "4\r\nWiki\r\n0\r\n\r\n" goes Size (4), Data, DataEnd, Size (0), Trailers, Done. All
// available input is taken, so in_ may end up holding the start of the next request.
HttpConnection::Step HttpConnection::readChunked() {
    in_ += socket_->readAll();
    qsizetype pos = 0;
    // Consumed bytes are removed once, on leaving, instead of after every piece. The error paths
    // skip this because fail() clears in_ itself.
    auto finish = [&](Step s) {
        in_.remove(0, pos);
        return s;
    };
    for (;;) {
        switch (chunk_) {
        case Chunk::Size: {
            const qsizetype eol = in_.indexOf("\r\n", pos);
            if (eol < 0) {
                if (in_.size() - pos > kMaxChunkLine) {
                    fail(400, QStringLiteral("cuerpo mal formado"));
                    return Step::Stop;
                }
                return finish(Step::More);
            }
            qint64 size = 0;
            const QByteArray line = in_.mid(pos, eol - pos);
            const qsizetype semi = line.indexOf(';');
            // A chunk extension after the semicolon is ignored: "1A;x=y" counts as 26 bytes. The
            // length is tested again here because an overlong line may arrive complete in one
            // read.
            if (eol - pos > kMaxChunkLine || !hexSize((semi < 0 ? line : line.left(semi)).trimmed(), &size)) {
                fail(400, QStringLiteral("cuerpo mal formado"));
                return Step::Stop;
            }
            // Checked on the announced size, before any of the chunk is stored, so body_ never
            // exceeds the limit.
            if (body_.size() + size > limits_.maxBodyBytes) {
                fail(413, QStringLiteral("cuerpo demasiado grande"));
                return Step::Stop;
            }
            pos = eol + 2;
            chunkLeft_ = size;
            chunk_ = size == 0 ? Chunk::Trailers : Chunk::Data;
            break;
        }
        case Chunk::Data: {
            const qint64 take = std::min<qint64>(chunkLeft_, in_.size() - pos);
            if (take <= 0) return finish(Step::More);
            body_.append(in_.constData() + pos, take);
            pos += take;
            chunkLeft_ -= take;
            if (chunkLeft_ == 0) chunk_ = Chunk::DataEnd;
            break;
        }
        case Chunk::DataEnd:
            // The CRLF after the data can be split between two reads, so both bytes are awaited
            // before comparing.
            if (in_.size() - pos < 2) return finish(Step::More);
            if (in_.mid(pos, 2) != "\r\n") {
                fail(400, QStringLiteral("cuerpo mal formado"));
                return Step::Stop;
            }
            pos += 2;
            chunk_ = Chunk::Size;
            break;
        case Chunk::Trailers: {
            // Trailer lines are read and dropped; an empty line ends the body.
            const qsizetype eol = in_.indexOf("\r\n", pos);
            if (eol < 0) {
                // The unfinished line counts as well; otherwise a trailer without a line end could
                // grow in_ without bound.
                if (trailerBytes_ + (in_.size() - pos) > limits_.maxHeaderBytes) {
                    fail(431, QStringLiteral("cabeceras demasiado grandes"));
                    return Step::Stop;
                }
                return finish(Step::More);
            }
            trailerBytes_ += eol + 2 - pos;
            if (trailerBytes_ > limits_.maxHeaderBytes) {
                fail(431, QStringLiteral("cabeceras demasiado grandes"));
                return Step::Stop;
            }
            const bool last = eol == pos;
            pos = eol + 2;
            // pos is already past the empty line, so what remains in in_ belongs to the next
            // request.
            if (last) return finish(Step::Done);
            break;
        }
        }
    }
}

// Works in two queued steps. The first runs on the socket's present thread, the only one allowed
// to push it elsewhere; the second is posted after the move, so it runs on the new thread, since
// context moved along with the socket. home is held in a QPointer because it may be destroyed
// between the steps.
void HttpConnection::moveSocket(QTcpSocket* socket, QObject* home, QObject* context, std::function<void()> then) {
    QMetaObject::invokeMethod(context, [socket, home = QPointer<QObject>(home), context, then = std::move(then)]() mutable {
        if (socket->state() != QAbstractSocket::ConnectedState) return;
        if (!home) {
            socket->abort();
            return;
        }
        // The old parent lives on this thread; the new one is set on its own.
        socket->setParent(nullptr);
        // Qt refuses to move an object that has a parent, hence the detaching first.
        socket->moveToThread(home->thread());
        QMetaObject::invokeMethod(context, [socket, home, then = std::move(then)] {
            if (!home) {
                // The socket has no parent at this point, so nobody else would delete it.
                socket->deleteLater();
                return;
            }
            socket->setParent(home.data());
            then();
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// Chooses the thread the request runs on. A CORS preflight is answered without a route lookup, so
// it never reaches a handler.
void HttpConnection::dispatch(std::shared_ptr<HttpRequest> request, bool close) {
    const bool preflightAsked = request->method == "OPTIONS" && request->hasHeader("Access-Control-Request-Method");
    bool known = false;
    // known tells run() whether the path exists under another method, which separates a 405 from a
    // 404.
    const Router::Route* route = preflightAsked ? nullptr : router_.find(request->method, request->path, &known);
    // Answers without a handler are written wherever the connection is.
    QObject* home = !route ? nullptr : route->home ? route->home() : server_.data();
    if (home && home->thread() != thread()) {
        // The phase stays Busy during the move, so no further request is parsed meanwhile. With
        // this object as context, the queued call is dropped if the connection is destroyed first.
        moveSocket(socket_, home, this, [this, route, known, request = std::move(request), close]() mutable {
            run(route, known, std::move(request), close);
        });
        return;
    }
    run(route, known, std::move(request), close);
}

// The coroutine lambda captures nothing: it is a temporary, and captures would die with it at the
// first suspension, while parameters live in the coroutine frame. The connection may be deleted
// during an await, so it is reached through a QPointer, and the output limit is passed by value.
void HttpConnection::run(const Router::Route* route, bool known, std::shared_ptr<HttpRequest> request, bool close) {
    [](QPointer<HttpConnection> self, const Router::Route* route, bool known, std::shared_ptr<HttpRequest> req,
       bool close, qint64 outputLimit) -> QCoro::Task<> {
        const bool headOnly = req->method == "HEAD";
        HttpResponse response;
        if (req->method == "OPTIONS" && req->hasHeader("Access-Control-Request-Method")) {
            response = preflight(*req);
        } else {
            if (!route) {
                response = known ? HttpResponse::error(405, QString(), QStringLiteral("método no permitido"))
                                 : HttpResponse::error(404, QString(), QStringLiteral("ruta desconocida"));
            } else if (route->stream) {
                // Copied into the frame so that the callable lives as long as the coroutine it
                // starts; the same goes for the plain handler below.
                StreamHandler handler = route->stream;
                auto* stream = new HttpStream(self->socket_, outputLimit);
                connect(stream, &HttpStream::wrote, self.data(), &HttpConnection::watchOutput);
                try {
                    co_await handler(*req, *stream);
                } catch (const std::exception& e) {
                    qWarning("[Gateway] flujo %s terminó con error: %s", qPrintable(req->path), e.what());
                }
                stream->end();
                stream->deleteLater();
                if (self) {
                    // A streamed answer always ends the connection, so no next request is parsed.
                    // The stall timer is armed in case the peer does not take the remaining
                    // output.
                    self->phase_ = Phase::Closing;
                    self->socket_->disconnectFromHost();
                    self->watchOutput();
                }
                co_return;
            } else {
                Handler handler = route->handler;
                try {
                    response = co_await handler(*req);
                } catch (const HttpError& e) {
                    response = e.response();
                } catch (const DbError& e) {
                    qWarning("[Gateway] %s %s: %s", req->method.constData(), qPrintable(req->path), e.what());
                    // SQLSTATE class 08 means connection trouble: 08006 gives a 503, while 23505
                    // gives a 500 with the server's message. This handler has to precede the
                    // std::exception one, which would also catch a DbError.
                    response = e.code.startsWith("08")
                                   ? HttpResponse::error(503, QString(), QStringLiteral("la base de datos no está disponible"))
                                   : HttpResponse::error(500, QString(), QString::fromUtf8(e.message));
                } catch (const std::exception& e) {
                    qWarning("[Gateway] %s %s: %s", req->method.constData(), qPrintable(req->path), e.what());
                    response = HttpResponse::error(500, QString(), QString::fromUtf8(e.what()));
                }
            }
        }
        // The peer left while the handler was working; its result is dropped.
        if (!self) co_return;
        self->send(response, headOnly, close);
    }(this, route, known, std::move(request), close, limits_.outputLimitBytes);
}

// Builds the head, stores the answer in the out members and lets pump() write it. Those members
// hold a single answer, so the previous one must be finished before this is called.
void HttpConnection::send(const HttpResponse& response, bool headOnly, bool close) {
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    // Appended piece by piece into one buffer: no temporary per header.
    QByteArray out;
    out.reserve(320);
    out.append("HTTP/1.1 ").append(QByteArray::number(response.status)).append(' ');
    out.append(HttpResponse::reasonPhrase(response.status)).append("\r\n");
    for (const auto& h : response.headers) {
        // A value that could split the header block is never written.
        if (!isHttpToken(h.first) || !isHttpFieldValue(h.second)) {
            qWarning("[Gateway] cabecera %s omitida: caracteres de control", h.first.left(64).constData());
            continue;
        }
        out.append(h.first).append(": ").append(h.second).append("\r\n");
    }
    if (response.header("Access-Control-Allow-Origin").isEmpty())
        out.append("Access-Control-Allow-Origin: *\r\n"
                   "Access-Control-Expose-Headers: Content-Range, Content-Location, Preference-Applied, Range-Unit\r\n");
    // These statuses carry no body, so no length is announced. A HEAD answer does announce the
    // length of the body it leaves out.
    const bool noBody = response.status == 204 || response.status == 304 || response.status < 200;
    const qint64 length = response.bodyDevice ? response.bodyDeviceSize : response.body.size();
    if (!noBody) out.append("Content-Length: ").append(QByteArray::number(length)).append("\r\n");
    out.append(close ? "Connection: close\r\n" : "Connection: keep-alive\r\n");
    out.append("\r\n");
    outHead_ = out;
    outBody_ = headOnly || noBody || response.bodyDevice ? QByteArray() : response.body;
    outDevice_ = headOnly || noBody ? nullptr : response.bodyDevice;
    outDeviceSize_ = outDevice_ ? response.bodyDeviceSize : 0;
    outPos_ = 0;
    closeAfter_ = close;
    // Has to be set before pump(), which does nothing without it.
    writing_ = true;
    pump();
    // Out now rather than on the next turn of the event loop (the rest, if any,
    // follows as the socket takes it).
    if (socket_->state() == QAbstractSocket::ConnectedState) socket_->flush();
}

// Writes until the answer is complete or the socket holds outputLimitBytes, and is called again
// from onBytesWritten() as the buffer drains. outPos_ runs over head and body together: with a
// head of 200 bytes, position 500 is byte 300 of the body.
void HttpConnection::pump() {
    if (!writing_) return;
    const qint64 total = outHead_.size() + (outDevice_ ? outDeviceSize_ : outBody_.size());
    while (outPos_ < total && socket_->state() == QAbstractSocket::ConnectedState) {
        const qint64 room = limits_.outputLimitBytes - socket_->bytesToWrite();
        if (room <= 0) break;
        const bool inHead = outPos_ < outHead_.size();
        qint64 written = 0;
        if (!inHead && outDevice_) {
            // Only what the socket has room for is read from the device.
            const QByteArray piece = outDevice_->read(std::min<qint64>({room, 64 * 1024, total - outPos_}));
            if (piece.isEmpty()) {
                // The device ended before its announced size: the answer cannot be completed.
                qWarning("[Gateway] el cuerpo terminó antes de tiempo; conexión cerrada");
                // The length is already announced, so a short body followed by another answer
                // would be misread by the client; only breaking the connection shows the failure.
                socket_->abort();
                return;
            }
            written = socket_->write(piece);
        } else {
            const QByteArray& part = inHead ? outHead_ : outBody_;
            const qint64 at = inHead ? outPos_ : outPos_ - outHead_.size();
            written = socket_->write(part.constData() + at, std::min(room, part.size() - at));
        }
        if (written <= 0) break;
        outPos_ += written;
    }
    // Needed even when everything has been handed over, as the socket may still be holding bytes
    // the peer has not taken.
    watchOutput();
    if (outPos_ < total) return;

    // Cleared so that later bytesWritten signals, while the socket drains, do not run this
    // completion a second time.
    writing_ = false;
    outHead_.clear();
    outBody_.clear();
    outDevice_.reset();
    if (closeAfter_) {
        phase_ = Phase::Closing;
        // Qt sends what is still buffered before it closes; the stall timer limits how long that
        // may take.
        socket_->disconnectFromHost();
        return;
    }
    phase_ = Phase::Waiting;
    startReadTimer(limits_.idleTimeoutMs);
    // Next pipelined request, if any, after this stack unwinds; bytes still to
    // come announce themselves with readyRead.
    if (!in_.isEmpty() || socket_->bytesAvailable() > 0) QTimer::singleShot(0, this, &HttpConnection::process);
}

// A timer already running is left alone: writing more into the buffer is not progress by the peer
// and must not extend its deadline.
void HttpConnection::watchOutput() {
    if (socket_->bytesToWrite() <= 0) stallTimer_->stop();
    else if (!stallTimer_->isActive()) stallTimer_->start();
}

void HttpConnection::onBytesWritten() {
    // Progress: the stall wait starts again.
    if (socket_->bytesToWrite() > 0) stallTimer_->start();
    else stallTimer_->stop();
    // Room has been freed, so an unfinished answer goes on from outPos_.
    pump();
}

// Ends the connection after an error answer, because the start of the next request in the input is
// no longer certain. Buffered input is dropped and Closing is set first, so process() parses
// nothing more. Callers return right after it.
void HttpConnection::fail(int status, const QString& message) {
    readTimer_->stop();
    phase_ = Phase::Closing;
    in_.clear();
    body_.clear();
    send(HttpResponse::error(status, QString(), message), false, true);
}

}  // namespace gateway
