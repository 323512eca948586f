// Runs against the gateway named by the test settings (backend_start.sh --test):
//   bench_gateway [seconds=3] [clients=16] [subscribers=200] [rounds=10]
// 1. REST: keep-alive clients each sending GET /rest/v1/<table>?id=eq.<id> in turn.
// 2. Realtime: subscribers on one table; one inserted row; time until all have it.

#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using testing_support::BackendFixture;

namespace {

void spin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct RestClient {
    QTcpSocket socket;
    QByteArray request;
    QByteArray buffer;
    qint64 done = 0;
    bool ok = true;
    void sendOne() { socket.write(request); }
    void onData() {
        buffer += socket.readAll();
        for (;;) {
            const qsizetype head = buffer.indexOf("\r\n\r\n");
            if (head < 0) return;
            const qsizetype cl = buffer.indexOf("Content-Length: ");
            if (cl < 0 || cl > head) { ok = false; return; }
            const qsizetype len = buffer.mid(cl + 16, buffer.indexOf("\r\n", cl) - cl - 16).toLongLong();
            if (buffer.size() < head + 4 + len) return;
            if (!buffer.startsWith("HTTP/1.1 200")) ok = false;
            buffer.remove(0, head + 4 + len);
            ++done;
            sendOne();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int seconds = args.value(1, QStringLiteral("3")).toInt();
    const int clients = args.value(2, QStringLiteral("16")).toInt();
    const int subscribers = args.value(3, QStringLiteral("200")).toInt();
    const int rounds = args.value(4, QStringLiteral("10")).toInt();

    auto& be = BackendFixture::instance();
    const QString table = QStringLiteral("bench_") + BackendFixture::newUuid().left(8);
    const QString negocio = BackendFixture::newUuid();
    be.exec(QStringLiteral("create table public.%1 (id uuid primary key default gen_random_uuid(), nombre text, id_negocio uuid, n int);"
                           "alter table public.%1 enable row level security;"
                           "create policy negocio on public.%1 using (id_negocio = auth.id_negocio()) with check (id_negocio = auth.id_negocio());"
                           "grant select, insert on public.%1 to authenticated;"
                           "select realtime.enable('public.%1');").arg(table));
    const QString id = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into public.%1(id, nombre, id_negocio, n) values ($1, 'uno', $2, 1)").arg(table), {id, negocio});
    const QString token = be.mintToken(QStringLiteral("bench"), QStringLiteral("authenticated"), negocio);
    const QUrl base(be.baseUrl());

    // ---- REST ----
    std::vector<std::unique_ptr<RestClient>> rest;
    const QByteArray request = "GET /rest/v1/" + table.toUtf8() + "?select=id,nombre,n&id=eq." + id.toUtf8() +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + be.anonKey().toLatin1() +
                               "\r\nAuthorization: Bearer " + token.toLatin1() + "\r\n\r\n";
    for (int i = 0; i < clients; ++i) {
        auto c = std::make_unique<RestClient>();
        c->request = request;
        QObject::connect(&c->socket, &QTcpSocket::readyRead, [p = c.get()] { p->onData(); });
        c->socket.connectToHost(base.host(), quint16(base.port()));
        rest.push_back(std::move(c));
    }
    spin([&] { return std::all_of(rest.begin(), rest.end(), [](auto& c) { return c->socket.state() == QAbstractSocket::ConnectedState; }); }, 5000);
    QElapsedTimer timer;
    timer.start();
    for (auto& c : rest) c->sendOne();
    spin([] { return false; }, seconds * 1000);
    const double elapsed = timer.elapsed() / 1000.0;
    qint64 total = 0;
    bool allOk = true;
    for (auto& c : rest) {
        total += c->done;
        allOk &= c->ok;
        c->socket.disconnectFromHost();
    }
    std::printf("REST: %lld peticiones en %.2f s con %d clientes: %.0f peticiones/s%s\n", (long long)total, elapsed, clients,
                total / elapsed, allOk ? "" : " (hubo respuestas distintas de 200)");
    spin([] { return false; }, 300);

    // ---- Realtime fan-out ----
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    std::vector<int> joined(subscribers, 0), received(subscribers, 0);
    QElapsedTimer roundTimer;
    std::vector<qint64> lastAt(subscribers, 0);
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
    const QString joinText = QString::fromUtf8(QJsonDocument(join).toJson(QJsonDocument::Compact));
    for (int i = 0; i < subscribers; ++i) {
        auto ws = std::make_unique<QWebSocket>();
        QWebSocket* p = ws.get();
        QObject::connect(p, &QWebSocket::connected, [p, joinText] { p->sendTextMessage(joinText); });
        QObject::connect(p, &QWebSocket::textMessageReceived, [&, i](const QString& m) {
            if (m.contains(QStringLiteral("\"phx_reply\""))) joined[i] = 1;
            else if (m.contains(QStringLiteral("\"postgres_changes\""))) {
                ++received[i];
                lastAt[i] = roundTimer.nsecsElapsed() / 1000;
            }
        });
        p->open(wsUrl);
        sockets.push_back(std::move(ws));
    }
    spin([&] { return std::count(joined.begin(), joined.end(), 1) == subscribers; }, 20000);
    const long joinedCount = std::count(joined.begin(), joined.end(), 1);
    std::vector<double> times;
    for (int r = 1; r <= rounds && joinedCount == subscribers; ++r) {
        roundTimer.start();
        be.exec(QStringLiteral("insert into public.%1(nombre, id_negocio, n) values ('x', $1, $2)").arg(table),
                {negocio, r});
        spin([&] { return std::all_of(received.begin(), received.end(), [r](int n) { return n >= r; }); }, 5000);
        const long got = std::count_if(received.begin(), received.end(), [r](int n) { return n >= r; });
        const qint64 last = *std::max_element(lastAt.begin(), lastAt.end());
        if (got != subscribers) std::printf("  ronda %d: solo %ld de %d suscriptores\n", r, got, subscribers);
        times.push_back(last / 1000.0);
        spin([] { return false; }, 50);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty())
        std::printf("Realtime: un cambio a %ld suscriptores, %d rondas: mediana %.1f ms, máximo %.1f ms (inserción incluida)\n",
                    joinedCount, int(times.size()), times[times.size() / 2], times.back());
    else
        std::printf("Realtime: solo %ld de %d suscriptores se unieron\n", joinedCount, subscribers);
    for (auto& ws : sockets) ws->close();
    spin([] { return false; }, 200);
    be.exec(QStringLiteral("drop table public.%1").arg(table));
    return 0;
}
