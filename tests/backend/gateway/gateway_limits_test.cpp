// The gateway's HTTP side under hostile or careless clients, against an
// in-process gateway with small limits: the connection pool under a burst,
// nesting and size limits, header values, stalled readers, slow and idle
// connections, the connection cap, body framing, NUL in values, tokens,
// oversized headers, huge ranges and a database outage. Every request is
// the one a probe sent; the gateway must answer soundly and stay up.

#include "backend/gateway/gateway_app.h"
#include "backend/gateway/http/http_server.h"
#include "backend/gateway/http/http_stream.h"
#include "backend/gateway/http/router.h"
#include "backend/gateway/http/settings.h"
#include "backend/gateway/rest/rest_workers.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/identity_config.h"
#include "backend/identity/sig_v4.h"

#include "backend_fixture.h"
#include "test_support.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

// Polls a condition while serving this thread's event loop, which the in-process gateway needs in
// order to run at all: a plain sleep here would freeze the server together with the client. The
// predicate is tested before the first turn and again after each one, so it may have side effects
// such as draining a socket, and it has to be cheap. The limit passes through stretched(), so
// callers give the nominal time in milliseconds.
bool waitFor(const std::function<bool()>& predicate, int ms) {
    const qint64 limite = testing_support::stretched(std::chrono::milliseconds(ms)).count();
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > limite) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        // processEvents() called outside a running event loop does not carry out deleteLater(), so
        // deferred deletions are flushed by hand. Without this, objects released that way would
        // stay alive through the wait, and conditions that depend on their destruction might not
        // come true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Lets the time pass on purpose (not stretched).
void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Binding to port 0 makes the system choose an unused port. The probe closes when it goes out of
// scope, so the number is free for the caller to bind, or to leave without a listener as the
// database outage test does.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A gateway of its own with small limits; `overrides` are settings keys.
class Gateway {
public:
    // Settings are layered, and a later insert replaces an earlier one for the same key: loaded
    // values, then the fixture's database name, then the small limits below, then the overrides of
    // the single test. A test that overrides nothing therefore runs with a 3000 ms header timeout
    // and a 262144-byte JSON limit.
    explicit Gateway(const QHash<QString, QString>& overrides = {}) {
        gateway::Settings s = gateway::Settings::load();
        s.values.insert(u"COBALU_PG_DB"_s, BackendFixture::instance().database());
        const QHash<QString, QString> defaults = {
            {u"COBALU_GATEWAY_DB_POOL"_s, u"4"_s},
            {u"COBALU_GATEWAY_HEADER_TIMEOUT_MS"_s, u"3000"_s},
            {u"COBALU_GATEWAY_IDLE_TIMEOUT_MS"_s, u"5000"_s},
            {u"COBALU_GATEWAY_STALL_TIMEOUT_MS"_s, u"3000"_s},
            {u"COBALU_GATEWAY_OUTPUT_LIMIT_BYTES"_s, u"65536"_s},
            {u"COBALU_GATEWAY_MAX_JSON_BYTES"_s, u"262144"_s},
            {u"COBALU_GATEWAY_MAX_CONNECTIONS"_s, u"200"_s},
        };
        for (auto it = defaults.begin(); it != defaults.end(); ++it) s.values.insert(it.key(), it.value());
        for (auto it = overrides.begin(); it != overrides.end(); ++it) s.values.insert(it.key(), it.value());
        app = std::make_unique<gateway::GatewayApp>(s);
        port = freePort();
        QString error;
        started = app->start(port, &error);
        // A constructor cannot use ASSERT, which returns from the function. A failed start is
        // recorded as a test failure and the test body still runs.
        EXPECT_TRUE(started) << error.toStdString();
    }
    gateway::HttpServer* server() const { return app->findChild<gateway::HttpServer*>(); }
    // Output waiting in each server socket, read on the thread that owns the socket
    // (the server's, or a REST worker's once a REST request moved it there).
    std::vector<std::pair<const QTcpSocket*, qint64>> pendingOutput() const {
        // Called from the test's own thread. The pointers serve to tell sockets apart and must not
        // be dereferenced by the caller, since a socket can be gone as soon as this returns.
        std::vector<std::pair<const QTcpSocket*, qint64>> out;
        const auto collect = [&out](const QObject* owner) {
            for (const QTcpSocket* s : owner->findChildren<QTcpSocket*>()) out.emplace_back(s, s->bytesToWrite());
        };
        collect(server());
        // The blocking call runs the lambda on the worker's thread and holds this one until it is
        // finished, so `out` has one writer at a time and needs no lock. An object living on the
        // calling thread must not be visited this way: a blocking queued call to one's own thread
        // deadlocks, which is why the server is collected directly above.
        if (auto* workers = app->findChild<gateway::RestWorkers*>())
            for (QObject* home : workers->homes())
                QMetaObject::invokeMethod(home, [&] { collect(home); }, Qt::BlockingQueuedConnection);
        return out;
    }

    std::unique_ptr<gateway::GatewayApp> app;
    quint16 port = 0;
    bool started = false;
};

// A status of 0 means no response head arrived. A non-zero status with `complete` false means the
// head came but the connection closed, or time ran out, before the whole body did.
struct RawReply {
    int status = 0;
    QByteArray head, body;
    bool complete = false;
    // Returns the first header with this name, compared without regard to case. Splitting on LF
    // leaves a CR at the end of each line, which trimmed() removes. An absent header and one with
    // an empty value both give an empty array, so a test for emptiness covers either.
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
    // A body that is not a JSON object, an array for example, gives an empty object here. Tests
    // that expect rows parse the body themselves.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// An HTTP client that writes exactly the bytes it is given.
class RawClient {
public:
    // Waits for the connection to be made, not for it to stay open: the gateway runs in
    // this thread, and one that answers and closes at once (the connection cap) takes the
    // socket through "connected" within a single turn of the event loop.
    explicit RawClient(quint16 port) {
        // The flag remembers that the connection was made even if the socket has already left the
        // connected state by the time the wait looks at it.
        QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] { connected_ = true; });
        socket_.connectToHost(QHostAddress::LocalHost, port);
        // UnknownSocketError is the value a socket holds before anything has failed, so any other
        // value ends the wait early instead of using up the 3000 ms.
        waitFor([this] { return connected_ || socket_.error() != QAbstractSocket::UnknownSocketError; }, 3000);
    }
    // flush() hands to the system what it will take at once. Whatever is left goes out as later
    // waits turn the event loop, so a large request needs a read() or another wait after it.
    void send(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.flush();
    }
    // The next response (framed by Content-Length); status 0 when none came in time.
    RawReply read(int ms = 8000) {
        // Parses one response from the front of buffer_, which outlives the call. Bytes beyond
        // that response stay there for the next read(), and this is how several answers arriving
        // together are taken apart one by one. Incomplete data ends the wait only when the
        // connection has closed, because nothing more can come then.
        RawReply r;
        waitFor([&] {
            buffer_ += socket_.readAll();
            const qsizetype end = buffer_.indexOf("\r\n\r\n");
            if (end < 0) return closed();
            r.head = buffer_.left(end);
            // "HTTP/1.1 " takes nine characters, so the three digits of the status begin at offset
            // 9.
            r.status = r.head.mid(9, 3).toInt();
            // A missing Content-Length reads as 0 and gives an empty body. The 101 answer to a
            // WebSocket handshake relies on this: frames that follow its head remain in buffer_.
            const qint64 length = r.header("Content-Length").toLongLong();
            // The body starts four bytes after `end`, past the blank line. With a head of 100
            // bytes and a length of 20, the response is whole once 124 bytes are buffered.
            if (buffer_.size() - end - 4 < length) return closed();
            r.body = buffer_.mid(end + 4, length);
            buffer_.remove(0, end + 4 + length);
            r.complete = true;
            return true;
        }, ms);
        return r;
    }
    bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
    bool waitClosed(int ms) {
        // Keeps draining while it waits, so bytes that arrive before the close can still be
        // examined through pending().
        return waitFor([this] {
            buffer_ += socket_.readAll();
            return closed();
        }, ms);
    }
    QByteArray pending() const { return buffer_; }
    // Waits until the bytes received since the last reply hold `needle`.
    bool waitForBytes(const QByteArray& needle, int ms) {
        // The wait also stops on a close, which says nothing about the bytes, so the buffer is
        // searched once more to decide the result. The bytes found are left in the buffer.
        return waitFor([&] {
            buffer_ += socket_.readAll();
            return buffer_.contains(needle) || closed();
        }, ms) && buffer_.contains(needle);
    }

private:
    QTcpSocket socket_;
    QByteArray buffer_;
    bool connected_ = false;
};

// A POSIX socket with a tiny receive buffer that never reads: a stalled reader.
class StalledReader {
public:
    StalledReader(quint16 port, const QByteArray& request) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The receive buffer is reduced before connecting because the TCP window offered to the
        // server follows from it. With little room in the kernel on this side, a large answer soon
        // backs up into the server's own socket, where pendingOutput() can see it.
        int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // This blocking connect works although the gateway shares the thread: the kernel completes
        // the handshake for a listening socket before the application accepts it. The gateway
        // handles the connection when the test next turns the event loop.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        // MSG_NOSIGNAL makes a send on a connection the peer has closed return an error instead of
        // raising SIGPIPE, which would end the test process.
        if (connected_) (void)::send(fd_, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    }
    ~StalledReader() { ::close(fd_); }
    bool connected() const { return connected_; }
    // Reads whatever is left; true when the server ended the connection. *bytes: all received.
    bool drainUntilClosed(qint64* bytes, int ms) {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        // The socket has just been made non-blocking because a blocking recv() would stop the
        // gateway, which must run on this thread to close the connection. When nothing is waiting,
        // the loop spins the event loop for 5 ms and tries again. The time limit here is not
        // stretched.
        QElapsedTimer t;
        t.start();
        char buf[65536];
        *bytes = 0;
        while (t.elapsed() < ms) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // Zero bytes is an orderly close and ECONNRESET an abrupt one. Both count as the
            // server ending the connection, and what was already in the kernel's buffer is
            // received and counted before the zero is seen.
            if (n == 0) return true;
            if (n < 0 && errno == ECONNRESET) return true;
            if (n > 0) *bytes += n;
            else spin(5);
        }
        return false;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// `extra` holds whole header lines, each with its own line ending, since the line break appended
// after it is the one that closes the header block.
QByteArray get(const QByteArray& target, const QByteArray& extra = {}) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// Content-Length is the size of the body in bytes. `extra` comes after it, so a caller can add a
// second Content-Length, as the body framing test does.
QByteArray post(const QByteArray& target, const QByteArray& body, const QByteArray& extra = {}) {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// Opens a connection for this one request and drops it on return, so a gateway that closes after a
// refusal does not disturb the next request of the test.
RawReply roundTrip(quint16 port, const QByteArray& request, int ms = 8000) {
    RawClient c(port);
    c.send(request);
    return c.read(ms);
}

// Run at the end of a test to show that the gateway outlived what was sent to it. It needs no
// database: the outage test expects it to pass while none can be reached.
void expectHealthy(const Gateway& g) {
    const RawReply r = roundTrip(g.port, get("/health"), 3000);
    EXPECT_EQ(r.status, 200) << "la pasarela dejó de responder";
}

// The tables and functions are made once for the suite and shared, while each test starts its own
// gateway. Tests count on the small table holding just rows 1 and 2, so one that adds rows has to
// remove them again.
class GatewayLimitsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto& be = BackendFixture::instance();
        // The random part in the names keeps these objects apart from those of another run against
        // the same database.
        const QString s = BackendFixture::newUuid().left(8);
        tabla = u"gwl_"_s + s;
        grande = u"gwl_"_s + s + u"_grande"_s;
        fnEspera = u"fn_gwl_"_s + s + u"_espera"_s;
        fnEco = u"fn_gwl_"_s + s + u"_eco"_s;
        // The first table holds the two rows the tests query, the second one row of 8 MiB that
        // outgrows the socket buffers. The sleeping function divides by 1000.0 because integer
        // division would turn 20 ms into 0 seconds. The grants to anon matter, as most requests
        // here carry no key or token.
        be.exec(QStringLiteral(R"(
create table public.%1 (id int primary key, nombre text, datos jsonb);
grant select, insert, update on public.%1 to anon, authenticated;
insert into public.%1 values (1, 'Terraza 2', null), (2, 'Barra', null);
create table public.%2 (id int primary key, datos text);
grant select on public.%2 to anon;
insert into public.%2 values (1, repeat('x', 8 * 1024 * 1024));
create function public.%3(p_ms int) returns int language plpgsql as
  $$ begin perform pg_sleep(p_ms / 1000.0); return p_ms; end $$;
create function public.%4(p_texto text) returns text language sql as $$ select p_texto $$;
grant execute on function public.%3(int), public.%4(text) to anon;
)").arg(tabla, grande, fnEspera, fnEco));
    }
    static void TearDownTestSuite() {
        // The "if exists" forms let this run after a set-up that created only part of the objects.
        BackendFixture::instance().exec(
            QStringLiteral("drop table if exists public.%1, public.%2; drop function if exists public.%3(int); "
                           "drop function if exists public.%4(text)")
                .arg(tabla, grande, fnEspera, fnEco));
    }
    static QByteArray rest(const QString& rest) { return ("/rest/v1/" + rest).toUtf8(); }

    // Filled by SetUpTestSuite before the first test runs. They are inline statics, so they need
    // no definition outside the class.
    static inline QString tabla, grande, fnEspera, fnEco;
};

// Sixteen simultaneous calls meet four database connections, so requests have to queue for one.
// Each call sleeps 20 ms in the database, and one connection runs one query at a time, so a round
// takes at least four turns, about 80 ms. The queued ones must be answered with 200 and not
// refused.
TEST_F(GatewayLimitsTest, RafagaDeCuatroVecesElPoolSeContestaEntera) {
    Gateway g({{u"COBALU_GATEWAY_DB_POOL"_s, u"4"_s}});
    // The first round meets an empty schema cache: every request loads it at once.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 16; ++i) {
            clients.push_back(std::make_unique<RawClient>(g.port));
            // The whole burst is sent before the first read. Reading after each send would let the
            // requests go through one at a time and the pool would not be exceeded.
            clients.back()->send(post(rest(u"rpc/"_s + fnEspera), R"({"p_ms": 20})"));
        }
        int answered = 0;
        // Reading in order does not serialise the requests: waiting for the first client turns the
        // event loop for all of them, and the other answers collect in their sockets until their
        // turn.
        for (auto& c : clients) {
            const RawReply r = c->read(15000);
            EXPECT_EQ(r.status, 200) << "ronda " << round << ": " << r.body.constData();
            EXPECT_EQ(r.body, "20");
            answered += r.status == 200;
        }
        EXPECT_EQ(answered, 16) << "ronda " << round;
        spin(round == 2 ? 300 : 50);
    }
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, AnidamientoProfundoSeRechazaConCuatrocientos) {
    Gateway g;
    // The three queries are about 32,000, 30,000 and 30,000 bytes long. That is less than the 60
    // KiB header the oversized header test expects to be accepted, so the refusal expected here is
    // a 400 for the nesting and not a 431 for the length. A parser that recursed once per level
    // without a bound could exhaust the stack.
    QByteArray deepOr = "or=(";
    for (int i = 0; i < 8000; ++i) deepOr += "or(";
    deepOr += "id.eq.1" + QByteArray(8000, ')') + ")";
    QByteArray deepSelect = "select=";
    for (int i = 0; i < 10000; ++i) deepSelect += "x(";
    deepSelect += "*" + QByteArray(10000, ')');
    QByteArray deepPath = "select=datos";
    for (int i = 0; i < 10000; ++i) deepPath += "->a";

    for (const QByteArray& query : {deepOr, deepSelect, deepPath}) {
        const RawReply r = roundTrip(g.port, get(rest(tabla) + "?" + query));
        EXPECT_EQ(r.status, 400) << query.left(40).constData() << " " << r.body.left(200).constData();
        EXPECT_EQ(r.json().value(u"code"_s).toString(), u"PGRST100"_s);
    }
    // Ordinary nesting still works.
    const RawReply ok = roundTrip(g.port, get(rest(tabla) + "?select=id&or=(id.eq.1,and(id.gt.1,or(nombre.eq.Barra,id.eq.9)))&order=id"));
    EXPECT_EQ(ok.status, 200) << ok.body.constData();
    // Row 1 matches the first condition. Row 2 fails it, but its id is above 1 and its name is
    // Barra, so the nested branch lets it in: two rows.
    EXPECT_EQ(QJsonDocument::fromJson(ok.body).array().size(), 2);
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, CuerposJsonConLimiteDeProfundidadYTamano) {
    Gateway g;
    // nested(2) gives "[[]]": valid JSON of the asked depth that takes two bytes a level.
    auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    struct Case {
        QByteArray body;
        int status;
    };
    // The first case takes about 200,000 bytes, under the 262144-byte limit, so it is refused for
    // depth alone. The third is flat but carries 307,200 bytes and is refused for size, with 413.
    // Depths 70 and 40 lie on either side of the nesting limit, which shows that ordinary nesting
    // still gets stored.
    const Case cases[] = {
        {"{\"id\": 10, \"datos\": " + nested(100000) + "}", 400},
        {"{\"id\": 11, \"datos\": " + nested(70) + "}", 400},
        {"{\"id\": 12, \"datos\": \"" + QByteArray(300 * 1024, 'a') + "\"}", 413},
        {"{\"id\": 13, \"datos\": " + nested(40) + "}", 201},
    };
    for (const Case& c : cases) {
        const RawReply r = roundTrip(g.port, post(rest(tabla), c.body));
        EXPECT_EQ(r.status, c.status) << c.body.left(30).constData() << " " << r.body.left(200).constData();
        if (c.status != 201) {
            EXPECT_EQ(r.json().value(u"code"_s).toString(), u"PGRST102"_s);
        }
    }
    // Arguments of a function call are held to the depth limit too: 5000 levels are only about
    // 10,000 bytes, far from the size limit.
    const RawReply rpc = roundTrip(g.port, post(rest(u"rpc/"_s + fnEco), "{\"p_texto\": " + nested(5000) + "}"));
    EXPECT_EQ(rpc.status, 400);

    // A value nested far deeper than any request may be, already stored, reads back intact.
    BackendFixture::instance().exec(
        QStringLiteral("insert into public.%1 values (14, 'hondo', (repeat('[', 3000) || repeat(']', 3000))::jsonb)").arg(tabla));
    const RawReply one = roundTrip(g.port, get(rest(tabla) + "?id=eq.14&select=datos",
                                               "Accept: application/vnd.pgrst.object+json\r\n"));
    EXPECT_EQ(one.status, 200);
    // Asked for as a single object, the reply contains just the brackets of the stored value. In
    // the list form below, the array of rows adds one more, which makes 3001.
    EXPECT_EQ(one.body.count('['), 3000);
    EXPECT_TRUE(one.body.startsWith("{\"datos\""));
    const RawReply list = roundTrip(g.port, get(rest(tabla) + "?id=eq.14&select=datos"));
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.body.count('['), 3001);
    // Removes row 13, which was accepted, and row 14, inserted directly. Tests that count rows,
    // such as the one on huge ranges, need the table back at two.
    BackendFixture::instance().exec(QStringLiteral("delete from public.%1 where id >= 10").arg(tabla));
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, CaracteresDeControlNuncaLleganAUnaCabecera) {
    Gateway g;
    // A route is added to the running gateway so that a handler can set a header no request could
    // bring in. Written out unchanged, the value of X-Eco would end its own line and start a
    // second header, X-Inyectada.
    g.app->router().addRoute("GET", u"/prueba-cabecera"_s, [](const gateway::HttpRequest&) -> QCoro::Task<gateway::HttpResponse> {
        gateway::HttpResponse r = gateway::HttpResponse::text(200, "cuerpo");
        r.setHeader("X-Eco", "a\r\nX-Inyectada: 1");
        r.setHeader("X-Bien", "b");
        co_return r;
    });
    // Three requests carry a lone CR inside a value, one a NUL, and one a value folded onto a
    // second line. The NUL case gives its length of 12 explicitly, because building the array from
    // the literal alone would stop at the NUL and send a shortened header.
    const QByteArray requests[] = {
        "OPTIONS " + rest(tabla) + " HTTP/1.1\r\nHost: x\r\nAccess-Control-Request-Method: GET\r\n"
                                   "Access-Control-Request-Headers: apikey\rX-Inyectada: 1\r\n\r\n",
        post(rest(tabla), R"({"id": 20})", "Prefer: return=representation,resolution=merge-duplicates\rX-Inyectada: 1\r\n"),
        "PUT /cobalu/a/b.png HTTP/1.1\r\nHost: x\r\nContent-Type: image/png\rX-Inyectada: 1\r\nContent-Length: 1\r\n\r\nx",
        get(rest(tabla), QByteArray("X-Nul: a\0b\r\n", 12)),
        get(rest(tabla), "X-Doblada: a\r\n b\r\n"),
    };
    for (const QByteArray& req : requests) {
        const RawReply r = roundTrip(g.port, req);
        EXPECT_EQ(r.status, 400) << req.left(60).constData();
        EXPECT_TRUE(r.header("X-Inyectada").isEmpty());
    }
    // What a handler sets is checked on the way out as well.
    const RawReply echoed = roundTrip(g.port, get("/prueba-cabecera"));
    EXPECT_EQ(echoed.status, 200);
    EXPECT_EQ(echoed.body, "cuerpo");
    EXPECT_TRUE(echoed.header("X-Inyectada").isEmpty());
    // The bad header is left out as a whole, not cut at the line break, while the status, the body
    // and the valid X-Bien header still go out.
    EXPECT_TRUE(echoed.header("X-Eco").isEmpty());
    EXPECT_EQ(echoed.header("X-Bien"), "b");
    // Well-formed values are still echoed.
    const RawReply pre = roundTrip(g.port, "OPTIONS " + rest(tabla) + " HTTP/1.1\r\nHost: x\r\nAccess-Control-Request-Method: GET\r\n"
                                                                      "Access-Control-Request-Headers: apikey, content-type\r\n\r\n");
    EXPECT_EQ(pre.status, 200);
    EXPECT_EQ(pre.header("Access-Control-Allow-Headers"), "apikey, content-type");
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, LaLineaDePeticionYLasCabecerasSeLeenEstrictamente) {
    Gateway g;
    struct Case {
        const char* nombre;
        QByteArray request;
        int status;
    };
    // The first three cases set what is tolerated: version 1.0, lines ended by LF alone, and a tab
    // after the colon. The others each break one rule of the request line or of a header line and
    // must get 400. `nombre` goes into the failure message to tell which case failed.
    const Case cases[] = {
        {"bien formada", "GET /health HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"HTTP/1.0", "GET /health HTTP/1.0\r\nHost: x\r\n\r\n", 200},
        {"líneas separadas solo por LF", "GET /health HTTP/1.1\nHost: x\nX-Otra:\tb\r\n\r\n", 200},
        {"doble espacio en la línea", "GET  /health HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"sin versión", "GET /health\r\nHost: x\r\n\r\n", 400},
        {"versión desconocida", "GET /health HTTP/2.0\r\nHost: x\r\n\r\n", 400},
        {"espacio al final de la línea", "GET /health HTTP/1.1 \r\nHost: x\r\n\r\n", 400},
        {"método con separador", "G(T /health HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"cabecera sin dos puntos", "GET /health HTTP/1.1\r\nHost x\r\n\r\n", 400},
        {"cabecera sin nombre", "GET /health HTTP/1.1\r\n: x\r\n\r\n", 400},
        {"nombre con espacio", "GET /health HTTP/1.1\r\nHost : x\r\n\r\n", 400},
        {"línea doblada con tabulador", "GET /health HTTP/1.1\r\nHost: x\r\n\tmas\r\n\r\n", 400},
        {"retorno suelto en un valor", "GET /health HTTP/1.1\r\nHost: x\ry\r\n\r\n", 400},
        {"carácter DEL en un valor", "GET /health HTTP/1.1\r\nHost: x\x7fy\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        const RawReply r = roundTrip(g.port, c.request);
        EXPECT_EQ(r.status, c.status) << c.nombre;
    }
    // Spaces and tabs around a value are not part of it.
    const RawReply pre = roundTrip(g.port, "OPTIONS " + rest(tabla) + " HTTP/1.1\r\nHost: x\r\nAccess-Control-Request-Method: GET\r\n"
                                                                      "Access-Control-Request-Headers: \t apikey, prefer \t\r\n\r\n");
    EXPECT_EQ(pre.status, 200);
    // Only the outer spaces and tabs are dropped. The space after the comma belongs to the value
    // and comes back as sent.
    EXPECT_EQ(pre.header("Access-Control-Allow-Headers"), "apikey, prefer");
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, PeticionesEnCadenaSeContestanEnOrden) {
    Gateway g;
    // Sent in one write before any answer: each is answered, in the order sent.
    RawClient client(g.port);
    // REST requests, a plain route and a function call are mixed on purpose: they are served in
    // different places and take different times, so /health could easily overtake the query sent
    // before it. HTTP/1.1 clients match answers to requests by order alone.
    client.send(get(rest(tabla) + "?select=nombre&id=eq.1") + get("/health") + get(rest(tabla) + "?select=nombre&id=eq.2") +
                post(rest(u"rpc/"_s + fnEco), R"({"p_texto": "cuarta"})"));
    // Declarators in one declaration are initialised from left to right, so `a` takes the first
    // answer and `d` the last.
    const RawReply a = client.read(), b = client.read(), c = client.read(), d = client.read();
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, R"([{"nombre":"Terraza 2"}])");
    EXPECT_EQ(b.status, 200);
    EXPECT_EQ(b.json().value(u"status"_s).toString(), u"ok"_s);
    EXPECT_EQ(c.body, R"([{"nombre":"Barra"}])");
    EXPECT_EQ(d.body, "\"cuarta\"");
    // The connection is still kept for one more afterwards.
    client.send(get("/health"));
    EXPECT_EQ(client.read().status, 200);
}

TEST_F(GatewayLimitsTest, LectoresDetenidosNoAcumulanSalidaYSeCierran) {
    // The limit is set explicitly although it equals the default above, so that the setting and
    // the checks use the same number.
    constexpr qint64 kLimit = 65536;
    Gateway g({{u"COBALU_GATEWAY_OUTPUT_LIMIT_BYTES"_s, QString::number(kLimit)},
               {u"COBALU_GATEWAY_STALL_TIMEOUT_MS"_s, u"1000"_s}});
    const QByteArray request = get(rest(grande) + "?select=datos");
    // A reader that reads gets the whole row.
    const RawReply full = roundTrip(g.port, request, 20000);
    ASSERT_EQ(full.status, 200);
    // The JSON around the 8 MiB value makes the body longer than the value itself. The complete
    // size is also the yardstick for the stalled readers below.
    ASSERT_GT(full.body.size(), 8 * 1024 * 1024);

    std::vector<std::unique_ptr<StalledReader>> stalled;
    for (int i = 0; i < 6; ++i) {
        stalled.push_back(std::make_unique<StalledReader>(g.port, request));
        ASSERT_TRUE(stalled.back()->connected());
    }
    // While they stall, no socket holds more than the limit and others are served.
    // On a loaded machine the six answers can start late: watch until each has begun.
    qint64 most = 0;
    // Sockets are added when seen with output waiting and are not taken out again, so the set
    // counts answers that have begun at some moment even if they are not all seen waiting in the
    // same sample.
    std::set<const QTcpSocket*> writing;
    const auto watch = [&] {
        for (const auto& [s, pending] : g.pendingOutput()) {
            most = std::max(most, pending);
            if (pending > 0) writing.insert(s);
        }
    };
    EXPECT_TRUE(waitFor([&] {
        watch();
        return writing.size() >= stalled.size();
    }, 30000)) << writing.size() << " respuestas empezadas";
    // Watching goes on for 700 ms, less than the 1000 ms stall timeout, to see whether the backlog
    // grows while the readers stay stuck.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 700) {
        watch();
        spin(20);
    }
    EXPECT_LE(most, kLimit);
    expectHealthy(g);
    // After the stall timeout the gateway has let go of every one of them,
    // and each got less than the whole answer.
    EXPECT_TRUE(waitFor([&] {
        // The samples go on until the last connection is released. They use the same `most`, but
        // the check against the limit has already been made above.
        watch();
        return g.server()->openConnections() == 0;
    }, 15000))
        << g.server()->openConnections() << " conexiones siguen abiertas";
    // These sockets are read only after the server has let go of them, so they yield what the
    // kernels had buffered and then the close. The count includes the response head, and must
    // still fall short of the body alone.
    for (auto& reader : stalled) {
        qint64 bytes = 0;
        EXPECT_TRUE(reader->drainUntilClosed(&bytes, 3000));
        EXPECT_LT(bytes, full.body.size());
    }
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, FlujoAUnLectorDetenidoSeCorta) {
    constexpr qint64 kLimit = 65536;
    Gateway g({{u"COBALU_GATEWAY_OUTPUT_LIMIT_BYTES"_s, QString::number(kLimit)}});
    bool refused = false;
    qint64 most = 0;
    g.app->router().addStreamRoute("GET", u"/prueba-flujo"_s,
                                   [&](const gateway::HttpRequest&, gateway::HttpStream& out) -> QCoro::Task<> {
        // An event is 16,392 bytes: the 16 KiB filling plus six bytes in front and two line feeds.
        // The 5000 turns would offer about 82 MB, far beyond what the limit and the kernel's
        // buffers can hold, so a reader that takes nothing must bring about a refusal.
        const QByteArray event = "data: " + QByteArray(16 * 1024, 'e') + "\n\n";
        QTimer tick;
        for (int i = 0; i < 5000; ++i) {
            // A false return tells the producer that the stream accepts no more. The handler has
            // to heed it and return, or it would go on producing for a reader that is gone.
            if (!out.write(event)) {
                refused = true;
                co_return;
            }
            // The wait suspends the coroutine and gives the thread back to the event loop. Without
            // it the loop would run through without letting the socket send or the test take
            // samples.
            tick.start(2);
            co_await qCoro(&tick, &QTimer::timeout);
        }
    });
    StalledReader reader(g.port, get("/prueba-flujo"));
    ASSERT_TRUE(reader.connected());
    EXPECT_TRUE(waitFor([&] {
        for (const auto& [s, pending] : g.pendingOutput()) most = std::max(most, pending);
        return refused;
    }, 8000));
    // The output may pass the limit by the event that crosses it: 65,536 plus 16,392 is 81,928
    // bytes, and the bound of 82,944 leaves a little room for framing.
    EXPECT_LE(most, kLimit + 17 * 1024);
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, ConexionesLentasEInactivasSeCierran) {
    Gateway g({{u"COBALU_GATEWAY_HEADER_TIMEOUT_MS"_s, u"500"_s}, {u"COBALU_GATEWAY_IDLE_TIMEOUT_MS"_s, u"700"_s}});
    QElapsedTimer t;
    // Connected and silent. Timed from before the connect: the server's clock starts
    // at accept, which a loaded machine may report to the client late.
    {
        t.start();
        RawClient idle(g.port);
        EXPECT_TRUE(idle.waitClosed(3000));
        // The lower bound is the header timeout. It shows that the connection was closed by the
        // deadline and not simply dropped on arrival.
        EXPECT_GE(t.elapsed(), 500);
    }
    // A byte every 100 ms never finishes its headers in time.
    {
        RawClient slow(g.port);
        slow.send("GET /health HTTP/1.1\r\n");
        t.start();
        bool closed = false;
        while (!closed && t.elapsed() < 4000) {
            // The bytes extend a header line that is not completed. If the deadline restarted with
            // each byte received, this client could hold its connection indefinitely, so the time
            // has to count for the header block as a whole.
            slow.send("X");
            // waitClosed() doubles as the pause between bytes and notices the close as soon as it
            // happens.
            closed = slow.waitClosed(100);
        }
        EXPECT_TRUE(closed);
        EXPECT_LT(t.elapsed(), testing_support::stretched(std::chrono::milliseconds(2000)).count());
    }
    // Kept alive after an answer, then silent.
    {
        RawClient kept(g.port);
        kept.send(get("/health"));
        EXPECT_EQ(kept.read().status, 200);
        kept.send(get("/health"));
        EXPECT_EQ(kept.read().status, 200);
        t.start();
        EXPECT_TRUE(kept.waitClosed(3000));
        // The idle limit is 700 ms, but the server's clock may start before this side has read the
        // answer and started its own. The bound of 500 leaves 200 ms for that.
        EXPECT_GE(t.elapsed(), 500);
    }
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, TopeDeConexionesAbiertas) {
    // The held connections stay idle to the end: the idle limit is not what this counts.
    Gateway g({{u"COBALU_GATEWAY_MAX_CONNECTIONS"_s, u"8"_s}, {u"COBALU_GATEWAY_IDLE_TIMEOUT_MS"_s, u"60000"_s}});
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < 8; ++i) open.push_back(std::make_unique<RawClient>(g.port));
    // A client may see its connection made before the gateway has accepted it, so the count is
    // waited for. Otherwise the ninth connection could arrive while a place still seemed free.
    ASSERT_TRUE(waitFor([&] { return g.server()->openConnections() == 8; }, 3000));
    RawClient extra(g.port);
    // No request is sent: the refusal comes at connection time, so the answer must arrive without
    // one.
    const RawReply refused = extra.read(3000);
    EXPECT_EQ(refused.status, 503);
    EXPECT_TRUE(extra.waitClosed(3000));

    // Shrinking the vector destroys the last two clients and so closes their sockets. Two of the
    // eight places become free.
    open.resize(6);
    ASSERT_TRUE(waitFor([&] { return g.server()->openConnections() == 6; }, 3000));
    EXPECT_EQ(roundTrip(g.port, get("/health")).status, 200);

    // WebSocket connections count while open and stop counting once closed. Their
    // sockets close on an I/O thread, so the count drops a moment after this side
    // sees the close.
    for (int i = 0; i < 10; ++i) {
        QWebSocket ws;
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket?apikey=%2&vsn=1.0.0")
                         .arg(g.port).arg(BackendFixture::instance().anonKey())));
        waitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; }, 3000);
        EXPECT_EQ(ws.state(), QAbstractSocket::ConnectedState) << ws.errorString().toStdString();
        EXPECT_EQ(g.server()->openConnections(), 7);
        ws.close();
        // Closing a WebSocket is an exchange with the server, so the socket is kept alive until it
        // has finished. Leaving the scope earlier would cut the connection off instead.
        waitFor([&] { return ws.state() == QAbstractSocket::UnconnectedState; }, 3000);
        EXPECT_TRUE(waitFor([&] { return g.server()->openConnections() == 6; }, 3000)) << g.server()->openConnections();
    }
    EXPECT_TRUE(waitFor([&] { return g.server()->openConnections() == 6; }, 5000)) << g.server()->openConnections();
    open.clear();
    EXPECT_TRUE(waitFor([&] { return g.server()->openConnections() == 0; }, 3000));
    expectHealthy(g);
}

// Qt's complaints about an object used from a thread it does not belong to.
QStringList& avisosDeHilo() {
    // Held in a function-local static because the message handler is a plain function pointer: its
    // lambda cannot capture a list belonging to the test.
    static QStringList avisos;
    return avisos;
}

// A connection that was answered REST requests (served on a REST worker) still
// counts against the cap, stops counting when it goes, and can still become a
// WebSocket: the handshake is answered, and the realtime service answers on it,
// with every object used on its own thread.
TEST_F(GatewayLimitsTest, ConexionesServidasPorRestCuentanYPasanAWebSocket) {
    avisosDeHilo().clear();
    // The handler applies to the whole process and passes nothing on, so other messages are
    // silenced until the previous one is restored at the end of the test.
    const QtMessageHandler previo = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(u"thread"_s, Qt::CaseInsensitive)) avisosDeHilo() << m;
    });
    constexpr int kCap = 6;
    Gateway g({{u"COBALU_GATEWAY_MAX_CONNECTIONS"_s, QString::number(kCap)}, {u"COBALU_GATEWAY_IDLE_TIMEOUT_MS"_s, u"60000"_s}});
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < kCap; ++i) {
        open.push_back(std::make_unique<RawClient>(g.port));
        // The middle request is not a REST one, so the connection has to go from REST to another
        // kind of route and back, with the answers still in order.
        open.back()->send(get(rest(tabla) + "?select=nombre&id=eq.1") + get("/health") + get(rest(tabla) + "?select=nombre&id=eq.2"));
        EXPECT_EQ(open.back()->read().body, R"([{"nombre":"Terraza 2"}])");
        EXPECT_EQ(open.back()->read().status, 200);
        EXPECT_EQ(open.back()->read().body, R"([{"nombre":"Barra"}])");
    }
    EXPECT_EQ(g.server()->openConnections(), kCap);
    RawClient extra(g.port);
    EXPECT_EQ(extra.read(3000).status, 503);

    RawClient& client = *open.front();
    // The key is the sample of the WebSocket standard, RFC 6455, for which the accept value
    // checked below is the known answer. The upgrade goes out on a connection that has already
    // been served on a REST worker.
    client.send("GET /realtime/v1/websocket?apikey=" + BackendFixture::instance().anonKey().toLatin1() +
                "&vsn=1.0.0 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    const RawReply handshake = client.read();
    EXPECT_EQ(handshake.status, 101);
    EXPECT_EQ(handshake.header("Sec-WebSocket-Accept"), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    // One masked text frame: a heartbeat, which the realtime service answers.
    const QByteArray beat = R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":"h1"})";
    // A server must reject client frames that are not masked, so the frame is built by hand with a
    // fixed mask.
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    QByteArray frame;
    // 0x81 marks a text frame that is the last of its message.
    frame += char(0x81);
    // The high bit says a mask follows, and the other seven hold the length. This works for up to
    // 125 bytes, as longer payloads need an extended length field. The heartbeat is 63 bytes, so
    // the byte is 0x80 | 0x3F = 0xBF.
    frame += char(0x80 | beat.size());
    frame.append(mask, 4);
    // Byte i is combined with mask byte i modulo 4. The first one, '{' or 0x7B, becomes 0x7B ^
    // 0x11 = 0x6A.
    for (qsizetype i = 0; i < beat.size(); ++i) frame += char(beat[i] ^ mask[i % 4]);
    client.send(frame);
    // Frames from the server are not masked, so the reference of the heartbeat can be found as
    // plain text in the received bytes.
    EXPECT_TRUE(client.waitForBytes("\"h1\"", 5000)) << client.pending().constData();
    // The upgraded connection keeps the place it had: it is neither counted twice nor dropped from
    // the count.
    EXPECT_EQ(g.server()->openConnections(), kCap);

    // `client` refers to an element of this vector and must not be used from here on.
    open.clear();
    EXPECT_TRUE(waitFor([&] { return g.server()->openConnections() == 0; }, 5000)) << g.server()->openConnections();
    expectHealthy(g);
    qInstallMessageHandler(previo);
    EXPECT_TRUE(avisosDeHilo().isEmpty()) << avisosDeHilo().join(u'\n').toStdString();
}

// Resident memory of this process (the gateway under test runs in it), in bytes.
qint64 residentBytes() {
    QFile f(u"/proc/self/statm"_s);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The second field of statm is the number of resident pages. With pages of 4096 bytes, 10,000
    // pages are 40,960,000 bytes.
    return f.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Many embeds over a few thousand rows: refused above the cap; under it, the query
// runs into the statement timeout, is cancelled in the database and the client gets 504.
TEST_F(GatewayLimitsTest, EmbebidosNoAtanLaBaseDespuesDelTiempoLimite) {
    auto& be = BackendFixture::instance();
    const QString ventas = u"gwl_"_s + BackendFixture::newUuid().left(8) + u"_ventas"_s;
    // The expression 1 + g % 3000 takes the values 2 to 3000 and then 1, so each row of the first
    // table has exactly one detail row. PostgreSQL does not index a referencing column by itself,
    // so finding the details of a row costs a scan, which is what makes many embeds slow.
    be.exec(QStringLiteral(R"(
create table public.%1 (id int primary key, n int);
create table public.%1_det (id int primary key, id_venta int references public.%1(id));
grant select on public.%1, public.%1_det to anon;
insert into public.%1 select g, g from generate_series(1, 3000) g;
insert into public.%1_det select g, 1 + g % 3000 from generate_series(1, 3000) g;
analyze public.%1; analyze public.%1_det;
)").arg(ventas));
    constexpr int kTimeoutMs = 1500;
    Gateway g({{u"COBALU_GATEWAY_STATEMENT_TIMEOUT_MS"_s, QString::number(kTimeoutMs)},
               {u"COBALU_GATEWAY_MAX_EMBEDS"_s, u"64"_s}});
    auto embeds = [&](int n) {
        QStringList items{u"id"_s};
        // The aliases d0, d1 and so on let the same table be embedded repeatedly. embeds(2) asks
        // for the id and two copies of the detail rows.
        for (int i = 0; i < n; ++i) items << QStringLiteral("d%1:%2_det(id)").arg(i).arg(ventas);
        return rest(ventas + u"?select="_s + items.join(u',')) ;
    };
    const QByteArray anon = "apikey: " + be.anonKey().toLatin1() + "\r\n";

    QElapsedTimer t;
    t.start();
    const RawReply many = roundTrip(g.port, get(embeds(300), anon), 5000);
    EXPECT_EQ(many.status, 400);
    EXPECT_EQ(many.json().value(u"message"_s).toString(), u"Demasiados recursos embebidos en una consulta (máximo 64)."_s);
    // The bound lies below the 1500 ms statement timeout, so unless it is stretched, the refusal
    // cannot have come from a query that ran until it was cancelled.
    EXPECT_LT(t.elapsed(), testing_support::stretched(std::chrono::milliseconds(1000)).count());

    t.restart();
    // Sixty embeds stay under the cap of 64, so this request does reach the database and has to be
    // stopped there.
    const RawReply slow = roundTrip(g.port, get(embeds(60), anon), 20000);
    const qint64 took = t.elapsed();
    EXPECT_EQ(slow.status, 504) << slow.body.constData();
    EXPECT_LT(took, kTimeoutMs + 2500) << "the answer waited for the query";
    // Right after the answer no database process still works on it.
    const QJsonArray busy = be.query(
        u"select pid from pg_stat_activity where state = 'active' and pid <> pg_backend_pid() and query like '%' || $1 || '%'"_s,
        {ventas + u"_det"_s});
    EXPECT_TRUE(busy.isEmpty()) << QJsonDocument(busy).toJson().constData();
    expectHealthy(g);
    EXPECT_EQ(roundTrip(g.port, get(rest(ventas + u"?select=id,%1_det(id)&id=eq.1"_s.arg(ventas)), anon)).status, 200)
        << "the pool's connection serves the next request";
    be.exec(QStringLiteral("drop table public.%1_det, public.%1").arg(ventas));
}

// A stored file goes to its reader as the reader takes it: stalled readers of a
// large object hold the output limit each, never the whole object.
TEST_F(GatewayLimitsTest, LectorDetenidoDeUnArchivoGuardadoNoRetieneElArchivo) {
    constexpr qint64 kLimit = 65536;
    constexpr qint64 kSize = 24 * 1024 * 1024;
    Gateway g({{u"COBALU_GATEWAY_OUTPUT_LIMIT_BYTES"_s, QString::number(kLimit)},
               {u"COBALU_GATEWAY_STALL_TIMEOUT_MS"_s, u"2000"_s}});
    auto& be = BackendFixture::instance();
    // Read from the settings of the running gateway, so the file written below lands in the
    // directory and bucket the gateway will look in.
    const identity::IdentityConfig config = identity::IdentityConfig::fromSettings(g.app->settings());
    const QString key = u"pruebas/"_s + BackendFixture::newUuid() + u".bin"_s;
    // The file name is the SHA-256 of the object's key in hexadecimal, under a directory for the
    // bucket. The path has to be built the way the gateway builds it, as the object is stored here
    // without an upload.
    const QString file = QDir(config.storageDir)
                             .filePath(u".objetos/"_s + config.s3Bucket + u'/' + QString::fromLatin1(identity::sha256Hex(key.toUtf8())));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QByteArray content(kSize, '\0');
    // The letters run in steps of 7 and shift by one more every 4099 bytes, so the pattern does
    // not line up with usual block sizes. A block sent twice, skipped or out of place would then
    // change the content: without the shift, byte 4099 would be 'p', and with it, it is 'q'.
    for (qint64 i = 0; i < kSize; ++i) content[i] = char('a' + (i * 7 + i / 4099) % 26);
    {
        // The inner scope closes the file and so writes out what is still buffered, before the
        // gateway is asked for it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(content), kSize);
    }
    be.exec(u"insert into storage.objetos (bucket, clave, tipo_contenido, tamano, sha256) values ($1, $2, 'application/octet-stream', $3, 'x')"_s,
            {config.s3Bucket, key, kSize});
    const QByteArray request = get(("/" + config.s3Bucket + "/" + key).toUtf8());

    // Measured after `content` has been filled, so the test's own 24 MiB copy does not count as
    // growth.
    const qint64 before = residentBytes();
    std::vector<std::unique_ptr<StalledReader>> stalled;
    for (int i = 0; i < 4; ++i) stalled.push_back(std::make_unique<StalledReader>(g.port, request));
    qint64 most = 0, grown = 0;
    std::set<const QTcpSocket*> writing;
    EXPECT_TRUE(waitFor([&] {
        for (const auto& [s, pending] : g.pendingOutput()) {
            most = std::max(most, pending);
            if (pending > 0) writing.insert(s);
        }
        grown = std::max(grown, residentBytes() - before);
        return writing.size() >= stalled.size();
    }, 15000));
    spin(500);
    grown = std::max(grown, residentBytes() - before);
    EXPECT_LE(most, kLimit);
    // Whole copies for the four readers would take 96 MiB. Growth below the size of a single file
    // rules that out and leaves room for ordinary allocations.
    EXPECT_LT(grown, kSize) << "four stalled readers of a " << kSize << "-byte file grew memory by " << grown;
    // Stalled past the stall timeout: let go.
    EXPECT_TRUE(waitFor([&] { return g.server()->openConnections() == 0; }, 15000));
    stalled.clear();

    // A reader that reads gets every byte.
    const RawReply full = roundTrip(g.port, request, 30000);
    EXPECT_EQ(full.status, 200);
    EXPECT_EQ(full.header("Content-Length").toLongLong(), kSize);
    // Compared outside the EXPECT_EQ macro, which would print both 24 MiB values on a failure.
    EXPECT_TRUE(full.body == content) << "the streamed body differs from the stored one";
    be.exec(u"delete from storage.objetos where bucket = $1 and clave = $2"_s, {config.s3Bucket, key});
    QFile::remove(file);
}

// Sockets opened with the public key that never join nor beat are closed at the idle
// deadline, so the connection cap frees up for a signed-in client.
TEST_F(GatewayLimitsTest, WebSocketsInactivosLiberanElTope) {
    constexpr int kCap = 12;
    constexpr int kIdleMs = 1500;
    Gateway g({{u"COBALU_GATEWAY_MAX_CONNECTIONS"_s, QString::number(kCap)},
               {u"COBALU_GATEWAY_WS_IDLE_TIMEOUT_MS"_s, QString::number(kIdleMs)}});
    auto& be = BackendFixture::instance();
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket?apikey=%2&vsn=1.0.0").arg(g.port).arg(be.anonKey()));
    std::vector<std::unique_ptr<QWebSocket>> idle;
    for (int i = 0; i < kCap; ++i) {
        idle.push_back(std::make_unique<QWebSocket>());
        idle.back()->open(url);
    }
    // The cap must be full before the signed-in client tries, or its first attempt would simply
    // get in.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(idle.begin(), idle.end(), [](auto& w) { return w->state() == QAbstractSocket::ConnectedState; });
    }, 5000));
    QElapsedTimer t;
    t.start();
    // The signed-in client tries until it is let in, then joins and keeps beating.
    const QString token = be.mintToken(u"ws-"_s + BackendFixture::newUuid(), u"authenticated"_s, BackendFixture::newUuid());
    QWebSocket client;
    bool joined = false;
    // The join is sent from the connected signal, so it goes out on whichever attempt gets
    // through. Earlier refused attempts send nothing.
    QObject::connect(&client, &QWebSocket::connected, [&] {
        client.sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{
            {u"topic"_s, u"realtime:prueba"_s}, {u"event"_s, u"phx_join"_s}, {u"ref"_s, u"1"_s},
            {u"payload"_s, QJsonObject{{u"access_token"_s, token}, {u"config"_s, QJsonObject{}}}}}).toJson(QJsonDocument::Compact)));
    });
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString& m) {
        if (m.contains(u"phx_reply"_s) && m.contains(u"\"ok\""_s)) joined = true;
    });
    qint64 refusedOnce = 0;
    EXPECT_TRUE(waitFor([&] {
        // A refused attempt returns the socket to the unconnected state, and the next turn of the
        // wait opens it again. This counts attempts, the first included, so a value above 1 means
        // that at least one of them was refused.
        if (client.state() == QAbstractSocket::UnconnectedState) {
            if (t.elapsed() > 0) ++refusedOnce;
            client.open(url);
        }
        return joined;
    }, kIdleMs * 4));
    EXPECT_GT(refusedOnce, 1) << "the cap was full at first";
    EXPECT_LT(t.elapsed(), kIdleMs + testing_support::stretched(std::chrono::milliseconds(1500)).count());
    // Every idle socket was closed by then; under load its close can reach this side a little later.
    EXPECT_TRUE(waitFor([&] {
        return std::all_of(idle.begin(), idle.end(), [](auto& w) { return w->state() != QAbstractSocket::ConnectedState; });
    }, 1000));
    // Heartbeats keep it open past the deadline.
    for (int i = 0; i < 4; ++i) {
        // Four beats at 750 ms intervals cover 3000 ms, twice the idle limit. The connection can
        // only last that long if a heartbeat restarts the deadline.
        client.sendTextMessage(u"{\"topic\":\"phoenix\",\"event\":\"heartbeat\",\"payload\":{},\"ref\":\"h\"}"_s);
        spin(kIdleMs / 2);
    }
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
    client.close();
}

TEST_F(GatewayLimitsTest, LongitudDeCuerpoAmbiguaSeRechaza) {
    Gateway g;
    // A complete second request, hidden in the body of the first. A server that believed the
    // length 0 would take these bytes for a new request and answer it with "colado".
    const QByteArray smuggled = get(rest(u"rpc/"_s + fnEco) + "?p_texto=colado");
    struct Case {
        QByteArray request;
        int status;
    };
    // The cases are two different lengths, a list of lengths, a length together with chunked
    // encoding, a coding other than plain chunked, and a signed number. Each could be read in two
    // ways by a proxy and a server, so none may be guessed at.
    const Case cases[] = {
        {"POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: " +
             QByteArray::number(smuggled.size()) + "\r\n\r\n" + smuggled, 400},
        {"POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: 3, 4\r\n\r\nabcd", 400},
        {"POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"POST /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 400},
        {"POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: +3\r\n\r\nabc", 400},
    };
    for (const Case& c : cases) {
        RawClient client(g.port);
        client.send(c.request);
        const RawReply r = client.read();
        EXPECT_EQ(r.status, c.status) << c.request.left(90).constData();
        // Nothing after the refused request is read as another one.
        EXPECT_TRUE(client.waitClosed(3000));
        EXPECT_FALSE(client.pending().contains("colado"));
    }
    // The same length twice is one length; chunked bodies are read in pieces.
    RawClient same(g.port);
    // post() has already written its own Content-Length of 18, and the extra header repeats the
    // same value.
    same.send(post(rest(u"rpc/"_s + fnEco), R"({"p_texto": "uno"})",
                   "Content-Length: " + QByteArray::number(QByteArray(R"({"p_texto": "uno"})").size()) + "\r\n"));
    const RawReply r1 = same.read();
    EXPECT_EQ(r1.status, 200);
    EXPECT_EQ(r1.body, "\"uno\"");
    // The first chunk is the five bytes {"p_t, which break off within the key. The second is 0xd,
    // or 13, bytes long, and the chunk of length 0 ends the body. It also goes over the connection
    // used before, so the repeated length must not have closed it.
    same.send("POST " + rest(u"rpc/"_s + fnEco) + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
              "5\r\n{\"p_t\r\n");
    // The pause lets the gateway read the first chunk on its own, so it has to keep an unfinished
    // body between reads.
    spin(50);
    same.send("d\r\nexto\": \"dos\"}\r\n0\r\n\r\n");
    const RawReply r2 = same.read();
    EXPECT_EQ(r2.status, 200) << r2.body.constData();
    EXPECT_EQ(r2.body, "\"dos\"");
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, NulEnValoresDeTextoSeRechaza) {
    Gateway g;
    RawReply r = roundTrip(g.port, get(rest(tabla) + "?select=id&nombre=eq.Terraza%202%00x"));
    EXPECT_EQ(r.status, 400) << r.body.constData();
    // PostgreSQL text cannot contain a NUL. Were the value cut at that point, "Terraza 2" would
    // remain, which matches row 1, so the absence of an id shows that the filter was not quietly
    // shortened.
    EXPECT_FALSE(r.body.contains("\"id\""));
    r = roundTrip(g.port, get(rest(tabla) + "?select=id&nombre=eq.Terraza%202"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "[{\"id\":1}]");

    r = roundTrip(g.port, post(rest(u"rpc/"_s + fnEco), R"({"p_texto": "111111\u0000junk"})"));
    EXPECT_EQ(r.status, 400) << r.body.constData();
    EXPECT_NE(r.body, "\"111111\"");
    r = roundTrip(g.port, post(rest(u"rpc/"_s + fnEco), R"({"p_texto": "111111"})"));
    EXPECT_EQ(r.body, "\"111111\"");
    r = roundTrip(g.port, get(rest(u"rpc/"_s + fnEco) + "?p_texto=111111%00junk"));
    EXPECT_EQ(r.status, 400);
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, TokensSinVencimientoYEsquemaEnCualquierCaso) {
    Gateway g;
    auto& be = BackendFixture::instance();
    // Correctly signed, but without an "exp" claim. Such a token would be valid forever, so it
    // must be refused like an invalid one.
    const QString sinVencimiento = be.signClaims(QJsonObject{{u"sub"_s, u"u1"_s}, {u"role"_s, u"authenticated"_s}});
    const QString current = be.mintToken(u"u1"_s);
    const QByteArray path = rest(tabla) + "?select=id&id=eq.1";
    RawReply r = roundTrip(g.port, get(path, "Authorization: Bearer " + sinVencimiento.toLatin1() + "\r\n"));
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.json().value(u"code"_s).toString(), u"PGRST301"_s);
    // Authentication schemes are compared without regard to case in HTTP, so the three spellings
    // must be accepted alike.
    for (const QByteArray scheme : {"Bearer", "bearer", "BEARER"}) {
        r = roundTrip(g.port, get(path, "Authorization: " + scheme + " " + current.toLatin1() + "\r\n"));
        EXPECT_EQ(r.status, 200) << scheme.constData();
    }

    // Token minting reads the same header the same way.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The identity token is made here with the fixture's secret and lasts 600 seconds from now.
    // Its claims state the issuer, the audience and the kind of token, which the minting route is
    // given to judge.
    const QString idToken = identity::signHs256(
        QJsonObject{{u"iss"_s, u"cobalu-identity"_s}, {u"aud"_s, u"cobalu-identity:id-token"_s}, {u"typ"_s, u"id"_s},
                    {u"sub"_s, u"gwl-uid"_s}, {u"iat"_s, now}, {u"exp"_s, now + 600}},
        be.setting(u"COBALU_IDENTITY_SECRET"_s).toUtf8());
    for (const QByteArray scheme : {"Bearer", "bearer", "BeArEr"}) {
        r = roundTrip(g.port, post("/token-mint", R"({"data": {}})", "Authorization: " + scheme + " " + idToken.toLatin1() + "\r\n"));
        EXPECT_EQ(r.status, 200) << scheme.constData() << " " << r.body.constData();
        EXPECT_FALSE(r.json().value(u"result"_s).toObject().value(u"jwt"_s).toString().isEmpty());
    }
    // The token is the same one that was accepted above, so the refusal can only be due to the
    // scheme.
    r = roundTrip(g.port, post("/token-mint", R"({"data": {}})", "Authorization: Basic " + idToken.toLatin1() + "\r\n"));
    EXPECT_EQ(r.status, 401);
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, CabeceraDeSetentaKilobytesEnUnaEscritura) {
    Gateway g;
    // The padding is 71,680 bytes here and 61,440 in the request below, so the limit on headers
    // lies between the two. Since the first arrives in one write, the end of the headers may
    // already be there when the gateway first looks, and the size must be checked even so.
    const RawReply big = roundTrip(g.port, get("/health", "X-Relleno: " + QByteArray(70 * 1024, 'a') + "\r\n"));
    EXPECT_EQ(big.status, 431);
    const RawReply fits = roundTrip(g.port, get("/health", "X-Relleno: " + QByteArray(60 * 1024, 'a') + "\r\n"));
    EXPECT_EQ(fits.status, 200);
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, RangosEnormesSeAcotan) {
    Gateway g;
    struct Case {
        QByteArray range;
        int rows;
    };
    // 9223372036854775807 is the largest signed 64-bit number, so counting the rows of 0 to that
    // value as last - first + 1 would overflow. The number of twenty nines does not fit in 64 bits
    // at all. The table has two rows: starting at 1 leaves one, and starting past the end gives an
    // empty list with status 200.
    const Case cases[] = {{"0-9223372036854775807", 2},
                          {"0-99999999999999999999", 2},
                          {"1-9223372036854775807", 1},
                          {"9223372036854775807-9223372036854775807", 0},
                          {"99999999999999999999-", 0}};
    for (const Case& c : cases) {
        const RawReply r = roundTrip(g.port, get(rest(tabla) + "?select=id&order=id", "Range: " + c.range + "\r\n"));
        EXPECT_EQ(r.status, 200) << c.range.constData() << " " << r.body.constData();
        EXPECT_EQ(QJsonDocument::fromJson(r.body).array().size(), c.rows) << c.range.constData();
    }
    expectHealthy(g);
}

TEST_F(GatewayLimitsTest, CaidaDeLaBaseContestaSinDatosInternos) {
    const quint16 dead = freePort();
    // Nothing listens on this port, so connections to the database are refused. The gateway must
    // still start, as the constructor checks that. Only its own settings change, and the fixture
    // keeps its access to the real database.
    Gateway g({{u"COBALU_PG_PORT"_s, QString::number(dead)}});
    for (const QByteArray& req : {get(rest(tabla)), post(rest(u"rpc/"_s + fnEco), R"({"p_texto": "a"})")}) {
        const RawReply r = roundTrip(g.port, req);
        EXPECT_EQ(r.status, 503) << r.body.constData();
        // Connection errors of the PostgreSQL client library usually name the host and the port.
        // The client must get a message, but none of those details.
        EXPECT_FALSE(r.body.contains("127.0.0.1")) << r.body.constData();
        EXPECT_FALSE(r.body.contains(QByteArray::number(dead))) << r.body.constData();
        EXPECT_FALSE(r.body.contains("port")) << r.body.constData();
        EXPECT_FALSE(r.json().value(u"message"_s).toString().isEmpty());
    }
    expectHealthy(g);
}

}  // namespace
