// Runs against the gateway named by the test settings (backend_start.sh --test):
//   bench_gateway [seconds=3] [clients=16] [subscribers=200] [rounds=10] [read=id|orden]
// 1. REST: keep-alive clients (one thread each, blocking sockets, so the client
//    is not what limits) each sending GET /rest/v1/<table>?id=eq.<id> in turn
//    (read=orden: the business's first 20 rows by n, of 40);
//    then pgbench on the same database with the same role, claims and statements
//    the gateway runs for that request (one pipeline each), unprepared and prepared,
//    and the ratios.
// 2. Realtime: subscribers on one table, spread over a few client threads (half the
//    cores, at most 4; COBALU_BENCH_HILOS_CLIENTE sets another number); one inserted
//    row; time until all have it.
//    Past 512 subscribers the gateway needs a higher COBALU_GATEWAY_MAX_CONNECTIONS.

#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <cstdio>
#include <memory>
#include <vector>

using testing_support::BackendFixture;

namespace {

// Waits for `done`, looking every millisecond: the subscribers time their own messages,
// so this thread only paces the rounds, and a thread polling without rest would take
// a core from the gateway and the clients it measures.
void spin(const std::function<bool()>& done, int timeoutMs) {
    // Events are handled and `done` is asked at least once, even with a timeout of 0. A predicate
    // that is always false turns the call into a fixed pause, which main uses between phases. The
    // return does not say whether the condition held or the time ran out, so callers count again
    // afterwards.
    QElapsedTimer t;
    t.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done() || t.elapsed() >= timeoutMs) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// One keep-alive client on its own thread: sends the request, reads the whole
// answer (Content-Length framed), again, until told to stop.
struct RestClient {
    // Set before the thread starts and only read afterwards, so it needs no lock.
    QByteArray request;
    // Answers read whole. Atomic because main adds the counters up while the client threads may
    // still be running.
    std::atomic<qint64> done{0};
    std::atomic<bool> ok{true};
    // `stop` is looked at only between requests, so a request already sent is read to its end
    // before the thread leaves.
    void run(quint16 port, const std::atomic<bool>& stop) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Turns off Nagle's algorithm, which could hold back a small write while earlier data
        // waits for its acknowledgement and so add delay that is not the gateway's.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ok = false;
            ::close(fd);
            return;
        }
        // Lives across requests: bytes received beyond one answer stay here as the start of the
        // next.
        std::string buffer;
        char chunk[65536];
        while (!stop) {
            // MSG_NOSIGNAL makes a write to a closed connection return an error; otherwise SIGPIPE
            // would end the whole process. A short write also leaves the loop, since the request
            // would be incomplete.
            if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) break;
            // npos means the headers have not been read whole yet. Afterwards it holds the size of
            // the complete answer, headers included, and is not computed again for this answer.
            size_t need = std::string::npos;
            for (;;) {
                const size_t head = buffer.find("\r\n\r\n");
                if (head != std::string::npos && need == std::string::npos) {
                    // A match past the blank line belongs to the body, so it counts as a missing
                    // header. Without a length there is no way to tell where the answer ends on a
                    // connection that stays open.
                    const size_t cl = buffer.find("Content-Length: ");
                    if (cl == std::string::npos || cl > head) {
                        ok = false;
                        break;
                    }
                    // 4 skips the blank line's "\r\n\r\n" and 16 is the length of "Content-Length:
                    // "; stoul stops at the line's end. With the headers ending at offset 150 and
                    // a length of 42, the answer takes 150 + 4 + 42 = 196 bytes.
                    need = head + 4 + std::stoul(buffer.substr(cl + 16));
                }
                // Tested before receiving again: when headers and body came in one read, another
                // recv would block waiting for bytes nobody is going to send.
                if (need != std::string::npos && buffer.size() >= need) break;
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                // 0 is the other side closing and a negative value is an error; either way the
                // answer was cut short.
                if (n <= 0) {
                    ok = false;
                    break;
                }
                buffer.append(chunk, size_t(n));
            }
            if (!ok) break;
            // The first 12 characters are the protocol version and the status code, so the reason
            // phrase does not matter.
            if (buffer.compare(0, 12, "HTTP/1.1 200") != 0) ok = false;
            // Removes exactly one answer, so the next search for the blank line starts at the
            // following answer's status line.
            buffer.erase(0, need);
            ++done;
        }
        ::close(fd);
    }
};

// pgbench's transactions per second for the script, or a negative number when it
// cannot run.
double pgbench(const QString& script, int clients, int seconds, const QString& protocolo) {
    // The connection settings come from the same fixture as the gateway's address, so both
    // measurements use one database.
    auto& be = BackendFixture::instance();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libpq reads the password from this variable, so pgbench does not stop to ask for it and it
    // does not show in the argument list.
    env.insert(QStringLiteral("PGPASSWORD"), be.setting(QStringLiteral("COBALU_PG_AUTH_PASS")));
    p.setProcessEnvironment(env);
    // -n skips the initial vacuum of pgbench's own standard tables, which this script does not
    // use. The connections are shared among at most 4 pgbench threads: 16 clients give -j 4, 2
    // clients give -j 2.
    p.start(QStringLiteral("pgbench"),
            {QStringLiteral("-h"), be.setting(QStringLiteral("COBALU_PG_HOST")), QStringLiteral("-p"),
             be.setting(QStringLiteral("COBALU_PG_PORT")), QStringLiteral("-U"),
             be.setting(QStringLiteral("COBALU_PG_AUTH_USER")), QStringLiteral("-d"), be.database(),
             QStringLiteral("-n"), QStringLiteral("-M"), protocolo, QStringLiteral("-c"),
             QString::number(clients), QStringLiteral("-j"), QString::number(std::min(clients, 4)),
             QStringLiteral("-T"), QString::number(seconds), QStringLiteral("-f"), script});
    // The 30 s on top of the run's length leave room for connecting and finishing. A program that
    // cannot start, a timeout and a non-zero exit all give -1.
    if (!p.waitForFinished((seconds + 30) * 1000) || p.exitCode() != 0) return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // From a line such as "tps = 8123.4 (...)" it takes 8123.4; output without such a line also
    // gives -1.
    const auto m = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(out);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

}  // namespace

// The phases run strictly one after the other, REST, pgbench and realtime, so they do not compete
// for the machine. They share one table and one business created here and removed at the end.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int seconds = args.value(1, QStringLiteral("3")).toInt();
    const int clients = args.value(2, QStringLiteral("16")).toInt();
    const int subscribers = args.value(3, QStringLiteral("200")).toInt();
    const int rounds = args.value(4, QStringLiteral("10")).toInt();
    const bool ordered = args.value(5) == QStringLiteral("orden");

    auto& be = BackendFixture::instance();
    // A random suffix keeps runs on the same database from clashing. The name is pasted into the
    // SQL text because an identifier cannot be a bound parameter; values go as parameters.
    const QString table = QStringLiteral("bench_") + BackendFixture::newUuid().left(8);
    const QString negocio = BackendFixture::newUuid();
    // Row security is part of what is measured: `using` limits the rows read and `with check` the
    // rows written to the token's business. The only index is the primary key's, so the id read
    // can use it while the ordered read has to filter and sort.
    be.exec(QStringLiteral("create table public.%1 (id uuid primary key default gen_random_uuid(), nombre text, id_negocio uuid, n int);"
                           "alter table public.%1 enable row level security;"
                           "create policy negocio on public.%1 using (id_negocio = auth.id_negocio()) with check (id_negocio = auth.id_negocio());"
                           "grant select, insert on public.%1 to authenticated;"
                           "select realtime.enable('public.%1');").arg(table));
    // The token's identity owns the business, or row security sees none of its rows.
    be.exec(QStringLiteral("insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Banco de pruebas', 'bench')"),
            {negocio});
    // Chosen here rather than left to the column's default, because the id request has to name it.
    const QString id = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into public.%1(id, nombre, id_negocio, n) values ($1, 'uno', $2, 1)").arg(table), {id, negocio});
    // g runs from 1 to 39 and gives n from 2 to 40; with the row above, n = 1, that makes 40 rows,
    // of which the limit returns half.
    if (ordered)
        be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) select 'fila ' || g, $1, g + 1 "
                               "from generate_series(1, 39) g").arg(table),
                {negocio});
    // The subject "bench" is the id_profile of the business just inserted, and the token carries
    // that business's id.
    const QString token = be.mintToken(QStringLiteral("bench"), QStringLiteral("authenticated"), negocio);
    const QUrl base(be.baseUrl());

    // ---- REST ----
    std::vector<std::unique_ptr<RestClient>> rest;
    const QByteArray query = ordered ? "?select=id,nombre,n&id_negocio=eq." + negocio.toUtf8() + "&order=n.asc&limit=20"
                                     : "?select=id,nombre,n&id=eq." + id.toUtf8();
    // HTTP/1.1 keeps the connection open unless told otherwise, so no Connection header is needed
    // for a client to reuse its socket. The last empty line ends the request, which has no body.
    const QByteArray request = "GET /rest/v1/" + table.toUtf8() + query +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + be.anonKey().toLatin1() +
                               "\r\nAuthorization: Bearer " + token.toLatin1() + "\r\n\r\n";
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // All clients are made before any thread starts: the threads hold references to this vector's
    // elements, and growing it would move them.
    for (int i = 0; i < clients; ++i) {
        rest.push_back(std::make_unique<RestClient>());
        rest.back()->request = request;
    }
    // Started before the threads, so creating them and connecting count in the elapsed time.
    QElapsedTimer timer;
    timer.start();
    for (auto& c : rest) threads.emplace_back([&c, &stop, port = quint16(base.port())] { c->run(port, stop); });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    // Read before the joins, so waiting for each client's last answer stays out of the rate.
    const double elapsed = timer.elapsed() / 1000.0;
    qint64 total = 0;
    bool allOk = true;
    for (auto& c : rest) {
        total += c->done;
        allOk &= c->ok;
    }
    // Needed before `stop` and the clients go away, since the threads use both; destroying a
    // std::thread not yet joined ends the program.
    for (auto& t : threads) t.join();
    const double gatewayRate = total / elapsed;
    std::printf("REST: %lld peticiones en %.2f s con %d clientes: %.0f peticiones/s%s\n", (long long)total, elapsed, clients,
                gatewayRate, allOk ? "" : " (hubo respuestas distintas de 200)");

    // The same request as the gateway sends it: the role and claims of the token, then
    // its select, in one pipeline (one implicit transaction).
    const QJsonObject claims{{QStringLiteral("sub"), QStringLiteral("bench")},
                             {QStringLiteral("role"), QStringLiteral("authenticated")},
                             {QStringLiteral("id_negocio"), negocio}};
    // The file gets its name when opened and is deleted with this object, so it has to outlive
    // both pgbench runs.
    QTemporaryFile script;
    script.open();
    // The `true` in set_config makes role and claims last only for the current transaction; the
    // pipeline is a single one, so they still hold for the select and are gone before the next
    // repetition. pgbench accepts pipelines only with the extended and prepared protocols, the two
    // used below.
    script.write("\\startpipeline\n"
                 "select set_config('role', 'authenticated', true), set_config('request.jwt.claims', '" +
                 QJsonDocument(claims).toJson(QJsonDocument::Compact) + "', true);\n"
                 "select coalesce(json_agg(_r), '[]'::json)::text, count(*) from (select t0.\"id\" as \"id\", "
                 "t0.\"nombre\" as \"nombre\", t0.\"n\" as \"n\" from public.\"" + table.toUtf8() +
                 (ordered ? "\" t0 where (t0.\"id_negocio\" = '" + negocio.toUtf8() + "') order by t0.\"n\" asc limit 20) _r;\n"
                          : "\" t0 where (t0.\"id\" = '" + id.toUtf8() + "')) _r;\n") +
                 "\\endpipeline\n");
    // pgbench opens the file by name from another process and would miss anything still in this
    // one's buffer.
    script.flush();
    for (const QString& protocolo : {QStringLiteral("extended"), QStringLiteral("prepared")}) {
        // Same number of clients and same duration as the REST run, so the ratio compares like
        // with like: 8,000 requests/s against 10,000 transactions/s prints 0.80.
        const double pgRate = pgbench(script.fileName(), clients, seconds, protocolo);
        if (pgRate > 0)
            std::printf("pgbench -M %s, mismas sentencias: %.0f transacciones/s; pasarela/pgbench = %.2f\n",
                        qPrintable(protocolo), pgRate, gatewayRate / pgRate);
        else
            std::printf("pgbench -M %s no se pudo ejecutar\n", qPrintable(protocolo));
    }
    spin([] { return false; }, 300);

    // ---- Realtime fan-out ----
    // The subscribers are spread over a few client threads, each with its own event
    // loop, so the figure is the gateway's delivery and not one client thread reading
    // a thousand sockets in turn.
    const int pedidos = std::clamp(qEnvironmentVariableIntValue("COBALU_BENCH_HILOS_CLIENTE"), 0, 64);
    // 6 cores give 3 threads, 12 give 4, and a single core still gives 1.
    const int clientThreads = pedidos > 0 ? pedidos : std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    std::vector<std::unique_ptr<QThread>> loops;
    std::vector<std::unique_ptr<QObject>> contexts;
    for (int k = 0; k < clientThreads; ++k) {
        loops.push_back(std::make_unique<QThread>());
        contexts.push_back(std::make_unique<QObject>());
        // A call invoked on the context runs in the thread the context belongs to, so this move is
        // what sends the sockets' work to the client thread.
        contexts.back()->moveToThread(loops.back().get());
        loops.back()->start();
    }
    // Sized once and never resized, because the client threads write their slots through a
    // reference.
    std::vector<QWebSocket*> sockets(subscribers, nullptr);
    // One slot per subscriber, written by its client thread and read by main. Atomics cannot be
    // copied, hence plain arrays, set to 0 in the loop below before any socket exists.
    std::unique_ptr<std::atomic<int>[]> joined(new std::atomic<int>[subscribers]);
    std::unique_ptr<std::atomic<int>[]> received(new std::atomic<int>[subscribers]);
    // Microseconds from the start of the round to the subscriber's latest change.
    std::unique_ptr<std::atomic<qint64>[]> lastAt(new std::atomic<qint64>[subscribers]);
    for (int i = 0; i < subscribers; ++i) {
        joined[i] = 0;
        received[i] = 0;
        lastAt[i] = 0;
    }
    using Reloj = std::chrono::steady_clock;
    std::atomic<qint64> roundStart{0};  // µs on Reloj
    // The steady clock is common to all threads and never goes back, so a client thread can
    // subtract the start that main wrote.
    auto ahoraUs = [] {
        return qint64(std::chrono::duration_cast<std::chrono::microseconds>(Reloj::now().time_since_epoch()).count());
    };
    // Turns http into ws and, by the same replacement, https into wss.
    QUrl wsUrl(be.baseUrl().replace(QStringLiteral("http"), QStringLiteral("ws")) + QStringLiteral("/realtime/v1/websocket"));
    wsUrl.setQuery(QStringLiteral("apikey=") + be.anonKey() + QStringLiteral("&vsn=1.0.0"));
    const QJsonObject join{{QStringLiteral("topic"), QStringLiteral("realtime:bench")},
                           {QStringLiteral("event"), QStringLiteral("phx_join")},
                           {QStringLiteral("ref"), QStringLiteral("1")},
                           {QStringLiteral("join_ref"), QStringLiteral("1")},
                           {QStringLiteral("payload"),
                            QJsonObject{{QStringLiteral("access_token"), token},
                                        {QStringLiteral("config"),
                                         QJsonObject{{QStringLiteral("postgres_changes"),
                                                      QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("INSERT")},
                                                                             {QStringLiteral("schema"), QStringLiteral("public")},
                                                                             {QStringLiteral("table"), table}}}}}}}}};
    // Built once; every subscriber sends the same text.
    const QString joinText = QString::fromUtf8(QJsonDocument(join).toJson(QJsonDocument::Compact));
    for (int i = 0; i < subscribers; ++i) {
        // Dealt out in turn: with 4 threads, 200 subscribers are 50 for each.
        QObject* context = contexts[size_t(i % clientThreads)].get();
        // The socket is created in the thread that will serve it, as a child of that thread's
        // context. The blocking call makes main wait, so the slot in `sockets` is filled before
        // main reads it; it would deadlock if the context belonged to main's own thread.
        QMetaObject::invokeMethod(context, [&, i, context] {
            auto* p = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, context);
            // open() returns before the connection exists, so the join has to wait for this
            // signal.
            QObject::connect(p, &QWebSocket::connected, [p, joinText] { p->sendTextMessage(joinText); });
            QObject::connect(p, &QWebSocket::textMessageReceived, [&, i](const QString& m) {
                // The join's reply, then its "system" notice (which names the extension), then changes.
                if (m.startsWith(QStringLiteral("{\"event\":\"phx_reply\""))) joined[i] = 1;
                else if (m.startsWith(QStringLiteral("{\"event\":\"postgres_changes\""))) {
                    // The time is stored before the count goes up, so once main sees the count for
                    // a round, that round's time is already there.
                    lastAt[i] = ahoraUs() - roundStart.load();
                    ++received[i];
                }
            });
            p->open(wsUrl);
            sockets[size_t(i)] = p;
        }, Qt::BlockingQueuedConnection);
    }
    auto cuenta = [&](auto&& pred) {
        long n = 0;
        for (int i = 0; i < subscribers; ++i) n += pred(i) ? 1 : 0;
        return n;
    };
    spin([&] { return cuenta([&](int i) { return joined[i] == 1; }) == subscribers; }, 20000);
    // Counted again because spin also returns on its timeout. Unless everyone joined, no round
    // runs, `times` stays empty and the last branch prints how many did.
    const long joinedCount = cuenta([&](int i) { return joined[i] == 1; });
    std::vector<double> times, firsts, inserts;
    for (int r = 1; r <= rounds && joinedCount == subscribers; ++r) {
        // Set before the insert, so each subscriber's time includes it.
        roundStart = ahoraUs();
        be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) values ('x', $1, $2)").arg(table),
                {negocio, r});
        // Client threads receive on their own while main waits for the insert, so the first
        // subscriber's figure can be lower than this one.
        inserts.push_back((ahoraUs() - roundStart.load()) / 1000.0);
        // Each round inserts one row, so a subscriber that is up to date has r changes after round
        // r.
        spin([&] { return cuenta([&](int i) { return received[i] >= r; }) == subscribers; }, 5000);
        const long got = cuenta([&](int i) { return received[i] >= r; });
        // `first` starts at the largest value so that any real time replaces it. Both are in µs
        // and are stored in ms.
        qint64 first = std::numeric_limits<qint64>::max(), last = 0;
        for (int i = 0; i < subscribers; ++i) {
            first = std::min(first, lastAt[i].load());
            last = std::max(last, lastAt[i].load());
        }
        if (got != subscribers) std::printf("  ronda %d: solo %ld de %d suscriptores\n", r, got, subscribers);
        times.push_back(last / 1000.0);
        firsts.push_back(first / 1000.0);
        spin([] { return false; }, 50);
    }
    // Takes a copy, so sorting leaves the caller's order alone. With 10 rounds it returns the
    // sixth value, the upper of the two middle ones.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // Sorted in place so that back() is the maximum.
    std::sort(times.begin(), times.end());
    // The three lists grow together, one entry a round, so this test also covers the medians of
    // the other two.
    if (!times.empty()) {
        std::printf("Realtime: un cambio a %ld suscriptores (%d hilos cliente), %d rondas: mediana %.1f ms, máximo %.1f ms "
                    "(inserción incluida)\n",
                    joinedCount, clientThreads, int(times.size()), times[times.size() / 2], times.back());
        // Where a round's time goes: the insert itself, then the first and the last subscriber.
        std::printf("  medianas: inserción %.1f ms, primer suscriptor %.1f ms, último %.1f ms\n", median(inserts),
                    median(firsts), median(times));
    } else
        std::printf("Realtime: solo %ld de %d suscriptores se unieron\n", joinedCount, subscribers);
    // Each close is queued to the socket's own thread and not waited for; the pause below gives
    // those threads time to carry them out.
    for (int i = 0; i < subscribers; ++i)
        if (QWebSocket* p = sockets[size_t(i)]) QMetaObject::invokeMethod(p, [p] { p->close(); });
    spin([] { return false; }, 200);
    for (size_t k = 0; k < loops.size(); ++k) {
        QObject* context = contexts[k].get();
        // The sockets are the context's children and have to be deleted in their own thread while
        // its loop still runs. Only then is the loop told to quit, and wait() makes sure the
        // thread has ended before its QThread is destroyed, which would otherwise abort the
        // program.
        QMetaObject::invokeMethod(context, [context] { qDeleteAll(context->children()); }, Qt::BlockingQueuedConnection);
        loops[k]->quit();
        loops[k]->wait();
    }
    // Left until the subscribers are gone. The business lives in a shared table, so its row is
    // deleted separately.
    be.exec(QStringLiteral("drop table public.%1").arg(table));
    be.exec(QStringLiteral("delete from public.negocios where id = $1::uuid"), {negocio});
    return 0;
}
