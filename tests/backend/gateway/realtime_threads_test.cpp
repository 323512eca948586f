// Realtime subscribers spread over several I/O threads of an in-process gateway:
// each gets every change it may see once and in commit order, none it may not,
// and the gateway goes down with sockets still open.

#include "backend/gateway/gateway_app.h"
#include "backend/gateway/http/settings.h"

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QTcpServer>
#include <QtWebSockets/QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

// Starts a gateway inside the test process with three realtime threads, connects six WebSocket
// subscribers that alternate between two businesses, and compares the row names each one collects
// with the list its business should see. Rows are inserted straight into the database, so a change
// travels from a commit through the gateway to the sockets. Suscriptor records what arrives in a
// signal handler, and the test body polls that state with waitUntil. The steps depend on their
// order: table and policy, gateway, joins, a warm-up row, the measured inserts, then shutdown.
constexpr int kHilos = 3;

// Asking for port 0 makes the system pick a free one; the probe stops listening when it is
// destroyed on return, so the gateway can then take that number.
quint16 puertoLibre() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One subscriber: joins a channel on the table and keeps the names of the rows it is sent.
class Suscriptor {
public:
    Suscriptor(quint16 port, const QString& vsn) : arrays_(vsn.startsWith(u'2')) {
        // The handler holds this, so a Suscriptor must stay at one address; the test keeps each
        // behind a unique_ptr. It is connected before open, so it is in place for the first frame.
        QObject::connect(&ws_, &QWebSocket::textMessageReceived, [this](const QString& m) {
            const QJsonDocument doc = QJsonDocument::fromJson(m.toUtf8());
            QString event;
            QJsonObject payload;
            if (doc.isArray()) {
                // An array frame is join ref, ref, topic, event, payload, the order unirse sends,
                // hence positions 3 and 4.
                event = doc.array().at(3).toString();
                payload = doc.array().at(4).toObject();
            } else {
                event = doc.object().value(u"event"_s).toString();
                payload = doc.object().value(u"payload"_s).toObject();
            }
            // The join is the one message this client sends, so a reply answers it; a status other
            // than ok leaves unido false and the test's wait then fails.
            if (event == u"phx_reply"_s) unido = payload.value(u"status"_s).toString() == u"ok"_s;
            if (event == u"postgres_changes"_s)
                nombres << payload.value(u"data"_s).toObject().value(u"record"_s).toObject().value(u"nombre"_s).toString();
        });
        ws_.open(QUrl(u"ws://127.0.0.1:%1/realtime/v1/websocket?apikey=%2&vsn=%3"_s.arg(port)
                          .arg(BackendFixture::instance().anonKey(), vsn)));
    }
    bool conectado() const { return ws_.state() == QAbstractSocket::ConnectedState; }
    bool cerrado() const { return ws_.state() == QAbstractSocket::UnconnectedState; }
    // The row policy works on the token passed here, while the URL carries just the anonymous key.
    void unirse(const QString& tabla, const QString& token) {
        const QJsonObject payload{
            {u"access_token"_s, token},
            {u"config"_s, QJsonObject{{u"postgres_changes"_s,
                                       QJsonArray{QJsonObject{{u"event"_s, u"INSERT"_s},
                                                              {u"schema"_s, u"public"_s},
                                                              {u"table"_s, tabla}}}}}}};
        const QJsonDocument doc = arrays_ ? QJsonDocument(QJsonArray{u"1"_s, u"1"_s, u"realtime:hilos"_s, u"phx_join"_s, payload})
                                          : QJsonDocument(QJsonObject{{u"topic"_s, u"realtime:hilos"_s},
                                                                      {u"event"_s, u"phx_join"_s},
                                                                      {u"ref"_s, u"1"_s},
                                                                      {u"join_ref"_s, u"1"_s},
                                                                      {u"payload"_s, payload}});
        ws_.sendTextMessage(QString::fromUtf8(doc.toJson(QJsonDocument::Compact)));
    }

    bool unido = false;
    QStringList nombres;

private:
    bool arrays_ = false;
    // Declared last so that it is destroyed first: its handler writes to unido and nombres, which
    // must outlive it.
    QWebSocket ws_;
};

}  // namespace

TEST(RealtimeHilos, CadaSuscriptorRecibeLoSuyoUnaVezYEnOrden) {
    auto& be = BackendFixture::instance();
    // The first eight characters of a uuid hold no hyphen, so the table name needs no quotes in
    // SQL.
    const QString tabla = u"rth_"_s + BackendFixture::newUuid().left(8);
    const QString negA = BackendFixture::newUuid(), negB = BackendFixture::newUuid();
    const QString uidA = u"rth-a-"_s + negA.left(8), uidB = u"rth-b-"_s + negB.left(8);
    be.exec(QStringLiteral("create table public.%1 (id bigserial primary key, nombre text, id_negocio uuid);"
                           "alter table public.%1 enable row level security;"
                           "create policy negocio on public.%1 using (id_negocio = auth.id_negocio());"
                           "grant select on public.%1 to authenticated;"
                           "select realtime.enable('public.%1');")
                .arg(tabla));
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Hilos A', $2), ($3::uuid, 'Hilos B', $4)"_s,
            {negA, uidA, negB, uidB});
    const QString tokenA = be.mintToken(uidA, u"authenticated"_s, negA);
    const QString tokenB = be.mintToken(uidB, u"authenticated"_s, negB);

    gateway::Settings s = gateway::Settings::load();
    // Both overrides must be set before the app is built from these settings: the gateway has to
    // read the same database that be writes to.
    s.values.insert(u"COBALU_PG_DB"_s, be.database());
    s.values.insert(u"COBALU_GATEWAY_REALTIME_THREADS"_s, QString::number(kHilos));
    auto app = std::make_unique<gateway::GatewayApp>(s);
    const quint16 port = puertoLibre();
    QString error;
    ASSERT_TRUE(app->start(port, &error)) << error.toStdString();

    // Two rounds over the threads, both protocols; A and B alternate so each thread holds both.
    std::vector<std::unique_ptr<Suscriptor>> todos;
    std::vector<bool> deA;
    // For i from 0 to 5 the versions run 1, 1, 2, 2, 1, 1 and the businesses A, B, A, B, A, B.
    // With sockets dealt to the threads in turn, thread 0 holds subscribers 0 and 3, thread 1
    // holds 1 and 4, thread 2 holds 2 and 5: one of each business.
    for (int i = 0; i < 2 * kHilos; ++i) {
        todos.push_back(std::make_unique<Suscriptor>(port, i % 4 < 2 ? u"1.0.0"_s : u"2.0.0"_s));
        // Waiting here keeps the order of arrival at the gateway equal to i, and a join can be
        // sent only on an open socket.
        ASSERT_TRUE(testing_support::waitUntil([&] { return todos.back()->conectado(); }));
        deA.push_back(i % 2 == 0);
        todos.back()->unirse(tabla, deA.back() ? tokenA : tokenB);
        ASSERT_TRUE(testing_support::waitUntil([&] { return todos.back()->unido; }));
    }
    // The gateway reads changes from the moment it started: wait until one reaches everybody.
    auto ins = [&](const QString& nombre, const QString& negocio) {
        return u"insert into public.%1(nombre, id_negocio) values ('%2', '%3')"_s.arg(tabla, nombre, negocio);
    };
    be.exec(ins(u"previo a"_s, negA) + u"; "_s + ins(u"previo b"_s, negB));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return std::all_of(todos.begin(), todos.end(), [](auto& t) { return t->nombres.size() == 1; });
    }));
    for (auto& t : todos) t->nombres.clear();

    be.exec(ins(u"a1"_s, negA));
    be.exec(ins(u"b1"_s, negB));
    // One transaction mixes both businesses, so A must get a2 before a3 with B's row filtered out
    // between them.
    be.exec(u"begin; "_s + ins(u"a2"_s, negA) + u"; "_s + ins(u"b2"_s, negB) + u"; "_s + ins(u"a3"_s, negA) + u"; commit"_s);
    // A single statement that yields 17 rows, a4 to a20, checks order inside one bulk insert.
    be.exec(u"insert into public.%1(nombre, id_negocio) select 'a' || g, '%2' from generate_series(4, 20) g"_s.arg(tabla, negA));
    be.exec(ins(u"b3"_s, negB));

    QStringList esperadoA{u"a1"_s, u"a2"_s, u"a3"_s};
    for (int g = 4; g <= 20; ++g) esperadoA << u"a%1"_s.arg(g);
    const QStringList esperadoB{u"b1"_s, u"b2"_s, u"b3"_s};
    // B's last row follows all of A's: once every subscriber has its last row, nothing else is on its way.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // Looking for the last name rather than a count lets a duplicate or a foreign row reach
        // the exact comparison below instead of ending as a timeout.
        for (size_t i = 0; i < todos.size(); ++i)
            if (!todos[i]->nombres.contains(deA[i] ? u"a20"_s : u"b3"_s)) return false;
        return true;
    }));
    for (size_t i = 0; i < todos.size(); ++i)
        EXPECT_EQ(todos[i]->nombres.join(u',').toStdString(), (deA[i] ? esperadoA : esperadoB).join(u',').toStdString())
            << "suscriptor " << i;

    // Down with every socket still open: each is closed and let go on its own thread.
    app.reset();
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return std::all_of(todos.begin(), todos.end(), [](auto& t) { return t->cerrado(); });
    }));
    // The table goes only after the gateway that was reading its changes is gone.
    be.exec(u"drop table public.%1"_s.arg(tabla));
    be.exec(u"delete from public.negocios where id in ($1::uuid, $2::uuid)"_s, {negA, negB});
}
