// The live row set: initial select, then the whole set after each change,
// keyed by primary key; read again after a reconnect; leaves when destroyed.

#include "fake_realtime_server.h"
#include "recording_http_client.h"
#include "test_support.h"

#include "backendkit/backend_client.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using backendkit::BackendClient;
using backendkit::RowStream;
using testing_support::waitUntil;

namespace {

// Changes come through the fake realtime server, while row reads take canned replies from the
// recorder, so a test controls the two separately. Streams must be destroyed before the fixture,
// because their slot writes into emissions.
struct StreamFixture {
    FakeRealtimeServer server;
    std::shared_ptr<RecordingHttpClient> http = std::make_shared<RecordingHttpClient>();
    std::unique_ptr<BackendClient> client;
    QList<QJsonArray> emissions;

    StreamFixture() {
        backendkit::BackendClientOptions options;
        // One short delay lets the reconnect test finish well within its wait.
        options.realtime.reconnectDelays = {50ms};
        client = std::make_unique<BackendClient>(QUrl(u"http://127.0.0.1:%1"_s.arg(server.port())), u"k"_s, http,
                                                 backendkit::AccessTokenProvider{}, options);
    }

    // The slot is connected after listen() has returned, so this relies on the first rowsChanged
    // coming later than that. The caller owns the returned stream and has to delete it.
    RowStream* listen(const backendkit::StreamBuilder& builder) {
        RowStream* stream = builder.listen();
        QObject::connect(stream, &RowStream::rowsChanged, [this](const QJsonArray& rows) { emissions.append(rows); });
        return stream;
    }

    // Looks at the first channel only, so it suits one stream per fixture, and needs that channel
    // to exist already: the tests call it after the first emission.
    QString topic() const { return client->realtime().channels().at(0)->topic(); }
    qint64 id() const { return server.subscriptionId(topic()); }
};

QJsonObject row(int id, const QString& negocio, const QString& nombre = QString()) {
    return QJsonObject{{u"id"_s, id}, {u"id_negocio"_s, negocio}, {u"nombre"_s, nombre}};
}

// Keeps the order of the rows, so comparing the result checks position as well as membership.
QList<int> ids(const QJsonArray& rows) {
    QList<int> out;
    for (const QJsonValue& r : rows) out.append(r.toObject().value(u"id").toInt());
    return out;
}

TEST(RowStream, InitialRowsThenTheWholeSetAfterEachChange) {
    StreamFixture f;
    // Queued before listen(), because the initial read is what consumes it.
    f.http->reply(200, R"([{"id":1,"id_negocio":"n1","nombre":"a"},{"id":2,"id_negocio":"n1","nombre":"b"}])");
    std::unique_ptr<RowStream> stream(f.listen(f.client->from(u"mesas"_s).stream({u"id"_s}).eq(u"id_negocio"_s, u"n1"_s)));
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 1; }));
    EXPECT_EQ(ids(f.emissions.last()), (QList<int>{1, 2}));
    EXPECT_EQ(decodedTarget(f.http->last()), u"/rest/v1/mesas?select=*&id_negocio=eq.n1"_s);
    // The filter has to reach the realtime join too, in the same form as in the query, or changes
    // to other rows would be sent as well.
    const QJsonObject join = f.server.messages(u"phx_join"_s).at(0);
    EXPECT_EQ(join.value(u"payload").toObject().value(u"config").toObject().value(u"postgres_changes").toArray()
                  .at(0).toObject().value(u"filter").toString(),
              u"id_negocio=eq.n1"_s);

    f.server.sendChange(f.topic(), u"INSERT"_s, row(3, u"n1"_s, u"c"_s), {}, {f.id()}, u"mesas"_s);
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 2; }));
    EXPECT_EQ(ids(f.emissions.last()), (QList<int>{1, 2, 3}));

    // A changed row keeps its place: 1 stays first with its new name instead of moving to the end.
    f.server.sendChange(f.topic(), u"UPDATE"_s, row(1, u"n1"_s, u"A"_s), QJsonObject{{u"id"_s, 1}}, {f.id()}, u"mesas"_s);
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 3; }));
    EXPECT_EQ(ids(f.emissions.last()), (QList<int>{1, 2, 3}));
    EXPECT_EQ(f.emissions.last().at(0).toObject().value(u"nombre").toString(), u"A"_s);

    // A delete carries just the key of the old row, so the row has to be found by primary key
    // alone.
    f.server.sendChange(f.topic(), u"DELETE"_s, {}, QJsonObject{{u"id"_s, 2}}, {f.id()}, u"mesas"_s);
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 4; }));
    EXPECT_EQ(ids(f.emissions.last()), (QList<int>{1, 3}));

    // A row moved out of the filter leaves the set.
    f.server.sendChange(f.topic(), u"UPDATE"_s, row(3, u"otro"_s), QJsonObject{{u"id"_s, 3}}, {f.id()}, u"mesas"_s);
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 5; }));
    EXPECT_EQ(ids(f.emissions.last()), (QList<int>{1}));
    EXPECT_EQ(stream->rows(), f.emissions.last());
}

// Both rows share id e1 and differ in id_negocio, so a set keyed by id alone would merge them into
// one.
TEST(RowStream, CompositeKeysAndOrderAndLimit) {
    StreamFixture f;
    f.http->reply(200, R"([{"id":"e1","id_negocio":"n","nombre":"b"},{"id":"e1","id_negocio":"m","nombre":"d"}])");
    std::unique_ptr<RowStream> stream(
        f.listen(f.client->from(u"empleados_negocio"_s).stream({u"id"_s, u"id_negocio"_s}).eq(u"id"_s, u"e1"_s)
                     .order(u"nombre"_s).limit(3)));
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 1; }));
    EXPECT_EQ(decodedTarget(f.http->last()), u"/rest/v1/empleados_negocio?select=*&id=eq.e1&order=nombre.asc&limit=3"_s);

    // The name of row m goes from d to a, which puts it before b. The old record is empty, so the
    // key has to come from the new one.
    const QJsonObject updated{{u"id"_s, u"e1"_s}, {u"id_negocio"_s, u"m"_s}, {u"nombre"_s, u"a"_s}};
    f.server.sendChange(f.topic(), u"UPDATE"_s, updated, {}, {f.id()}, u"empleados_negocio"_s);
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 2; }));
    ASSERT_EQ(f.emissions.last().size(), 2);  // same composite key replaced, not added
    EXPECT_EQ(f.emissions.last().at(0).toObject().value(u"id_negocio").toString(), u"m"_s);  // re-sorted

    for (const char* n : {"c", "e"}) {
        f.server.sendChange(f.topic(), u"INSERT"_s,
                            QJsonObject{{u"id"_s, u"e1"_s}, {u"id_negocio"_s, QString::fromLatin1(n)}, {u"nombre"_s, QString::fromLatin1(n)}},
                            {}, {f.id()}, u"empleados_negocio"_s);
    }
    // Two emissions came before and each insert adds one. After c the set is a, b, c and full; e
    // would sort fourth and is cut, yet the set is still emitted.
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 4; }));
    ASSERT_EQ(f.emissions.last().size(), 3);  // limit
    EXPECT_EQ(f.emissions.last().at(2).toObject().value(u"nombre").toString(), u"c"_s);
}

TEST(RowStream, ReadsTheRowsAgainAfterAReconnectAndLeavesWhenDestroyed) {
    StreamFixture f;
    f.http->reply(200, R"([{"id":1,"id_negocio":"n"}])");
    auto* stream = f.listen(f.client->from(u"t"_s).stream({u"id"_s}).eq(u"id_negocio"_s, u"n"_s));
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 1; }));

    // Queued before the connection drops so that the read after the reconnect finds it. Row 5 is
    // never sent as a change, so only a second read can bring it in.
    f.http->reply(200, R"([{"id":1,"id_negocio":"n"},{"id":5,"id_negocio":"n"}])");  // changed while away
    f.server.closeAll();
    ASSERT_TRUE(waitUntil([&] { return f.emissions.size() == 2; }, 3s));
    EXPECT_EQ(ids(f.emissions.last()), (QList<int>{1, 5}));
    EXPECT_EQ(f.http->requests.size(), 2);

    // Taken before the delete, since topic() looks the channel up in the client and may not find
    // it afterwards.
    const QString topic = f.topic();
    delete stream;
    ASSERT_TRUE(waitUntil([&] { return f.server.messages(u"phx_leave"_s, topic).size() == 1; }));
}

// The same failure is offered twice: as text through the signal, taken from the server's message,
// and as the typed exception that still holds the status. An exception of another type would
// escape the catch and fail the test.
TEST(RowStream, AFailedReadIsReportedWithItsError) {
    StreamFixture f;
    f.http->reply(401, R"({"code":"PGRST301","message":"JWT expired"})");
    std::unique_ptr<RowStream> stream(f.client->from(u"t"_s).stream({u"id"_s}).listen());
    QString error;
    QObject::connect(stream.get(), &RowStream::errorOccurred, [&](const QString& m) { error = m; });
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_EQ(error, u"JWT expired"_s);
    EXPECT_FALSE(stream->hasRows());
    try {
        std::rethrow_exception(stream->lastException());
    } catch (const backendkit::BackendRequestError& e) {
        EXPECT_EQ(e.status(), 401);
    }
}

}  // namespace
