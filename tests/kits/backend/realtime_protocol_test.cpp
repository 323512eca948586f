// Realtime wire protocol against a tiny in-process server: join payload,
// change dispatch by subscription id, heartbeats, access token, reconnection
// with every channel joined again, leaving.

#include "fake_realtime_server.h"
#include "test_support.h"

#include "backendkit/realtime_client.h"

#include <QtCore/QUrlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using backendkit::ChangeEvent;
using backendkit::PostgresChange;
using backendkit::PostgresChangeFilter;
using backendkit::RealtimeChannel;
using backendkit::RealtimeClient;
using backendkit::SubscribeStatus;
using testing_support::waitUntil;

namespace {

backendkit::RealtimeOptions fastOptions() {
    backendkit::RealtimeOptions o;
    o.heartbeatInterval = 100ms;
    o.joinTimeout = 300ms;
    o.reconnectDelays = {50ms, 100ms};
    return o;
}

PostgresChangeFilter filterOf(ChangeEvent event, const QString& table, const QString& filter = QString()) {
    PostgresChangeFilter f;
    f.event = event;
    f.table = table;
    f.filter = filter;
    return f;
}

struct Subscription {
    RealtimeChannel* channel = nullptr;
    QList<SubscribeStatus> statuses;
    QStringList messages;
    QList<PostgresChange> changes;
    int subscribedCount() const { return int(statuses.count(SubscribeStatus::Subscribed)); }
};

void subscribe(RealtimeClient& client, const QString& name, const PostgresChangeFilter& filter, Subscription& out) {
    out.channel = client.channel(name);
    out.channel->onPostgresChanges(filter, [&out](const PostgresChange& c) { out.changes.append(c); });
    out.channel->subscribe([&out](SubscribeStatus s, const QString& m) {
        out.statuses.append(s);
        out.messages.append(m);
    });
}

TEST(RealtimeProtocol, JoinCarriesKeySubscriptionsAndToken) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"public-key"_s, {}, fastOptions());
    client.setAuth(u"token-1"_s);
    Subscription sub;
    subscribe(client, u"ventas-n1"_s, filterOf(ChangeEvent::All, u"ventas"_s, u"id_negocio=eq.n1"_s), sub);
    ASSERT_TRUE(waitUntil([&] { return sub.subscribedCount() == 1; }));

    const QUrlQuery query(server.requestUrls.at(0));
    EXPECT_EQ(server.requestUrls.at(0).path(), u"/realtime/v1/websocket"_s);
    EXPECT_EQ(query.queryItemValue(u"apikey"_s), u"public-key"_s);
    EXPECT_EQ(query.queryItemValue(u"vsn"_s), u"1.0.0"_s);

    const auto joins = server.messages(u"phx_join"_s);
    ASSERT_EQ(joins.size(), 1);
    const QJsonObject join = joins.at(0);
    EXPECT_EQ(join.value(u"topic").toString(), u"realtime:ventas-n1"_s);
    EXPECT_EQ(join.value(u"ref").toString(), join.value(u"join_ref").toString());
    const QJsonObject payload = join.value(u"payload").toObject();
    EXPECT_EQ(payload.value(u"access_token").toString(), u"token-1"_s);
    const QJsonObject change = payload.value(u"config").toObject().value(u"postgres_changes").toArray().at(0).toObject();
    EXPECT_EQ(change, (QJsonObject{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"ventas"_s},
                                   {u"filter"_s, u"id_negocio=eq.n1"_s}}));
    EXPECT_TRUE(sub.channel->isJoined());
}

TEST(RealtimeProtocol, ChangesReachOnlyTheBindingOfTheirSubscriptionAndEvent) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    RealtimeChannel* channel = client.channel(u"c"_s);
    QList<PostgresChange> inserts, deletes, everything;
    channel->onPostgresChanges(filterOf(ChangeEvent::Insert, u"t"_s), [&](const PostgresChange& c) { inserts.append(c); });
    channel->onPostgresChanges(filterOf(ChangeEvent::Delete, u"t"_s), [&](const PostgresChange& c) { deletes.append(c); });
    channel->onPostgresChanges(filterOf(ChangeEvent::All, u"otra"_s), [&](const PostgresChange& c) { everything.append(c); });
    bool subscribed = false;
    channel->subscribe([&](SubscribeStatus s, const QString&) { subscribed = s == SubscribeStatus::Subscribed; });
    ASSERT_TRUE(waitUntil([&] { return subscribed; }));

    const QString topic = u"realtime:c"_s;
    server.sendChange(topic, u"INSERT"_s, QJsonObject{{u"id"_s, 1}}, {}, {server.subscriptionId(topic, 0)});
    server.sendChange(topic, u"DELETE"_s, {}, QJsonObject{{u"id"_s, 2}}, {server.subscriptionId(topic, 1)});
    // An event type the binding did not ask for is not delivered even with its id.
    server.sendChange(topic, u"UPDATE"_s, QJsonObject{{u"id"_s, 3}}, QJsonObject{{u"id"_s, 3}},
                      {server.subscriptionId(topic, 0)});
    server.sendChange(topic, u"UPDATE"_s, QJsonObject{{u"id"_s, 4}}, QJsonObject{{u"id"_s, 4}},
                      {server.subscriptionId(topic, 2)}, u"otra"_s);
    ASSERT_TRUE(waitUntil([&] { return everything.size() == 1; }));
    testing_support::pump(50ms);

    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts.at(0).eventType, ChangeEvent::Insert);
    EXPECT_EQ(inserts.at(0).newRecord.value(u"id").toInt(), 1);
    EXPECT_EQ(inserts.at(0).table, u"t"_s);
    EXPECT_EQ(inserts.at(0).commitTimestamp, u"2026-03-01T12:00:00Z"_s);
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes.at(0).oldRecord.value(u"id").toInt(), 2);
    EXPECT_EQ(everything.at(0).eventType, ChangeEvent::Update);
    EXPECT_EQ(everything.at(0).oldRecord.value(u"id").toInt(), 4);
}

// Frames as the hosted server writes them: columns with their types, no "record"
// on DELETE, the old row reduced to its key under the default replica identity.
TEST(RealtimeProtocol, ReadsServerChangeFrames) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    Subscription sub;
    subscribe(client, u"mesas-n1"_s, filterOf(ChangeEvent::All, u"mesas"_s, u"id_negocio=eq.n1"_s), sub);
    ASSERT_TRUE(waitUntil([&] { return sub.subscribedCount() == 1; }));
    const QString id = QString::number(server.subscriptionId(u"realtime:mesas-n1"_s));
    const QString columns =
        uR"([{"name":"id_mesa","type":"uuid"},{"name":"id_negocio","type":"uuid"},{"name":"nombre","type":"text"},)"
        uR"({"name":"capacidad","type":"int4"},{"name":"ocupada","type":"bool"},{"name":"creado_en","type":"timestamptz"}])"_s;
    server.pushText(
        uR"({"event":"postgres_changes","payload":{"data":{"columns":%1,"commit_timestamp":"2026-12-15T10:25:03.412Z",)"
        uR"("errors":null,"record":{"capacidad":4,"creado_en":"2026-12-15T10:25:03.402139+00:00","id_mesa":"m-1",)"
        uR"("id_negocio":"n1","nombre":"Terraza 2","ocupada":false},"schema":"public","table":"mesas","type":"INSERT"},)"
        uR"("ids":[%2]},"ref":null,"topic":"realtime:mesas-n1"})"_s.arg(columns, id));
    server.pushText(
        uR"({"event":"postgres_changes","payload":{"data":{"columns":%1,"commit_timestamp":"2026-12-15T10:26:00.001Z",)"
        uR"("errors":null,"old_record":{"id_mesa":"m-1"},"record":{"capacidad":4,)"
        uR"("creado_en":"2026-12-15T10:25:03.402139+00:00","id_mesa":"m-1","id_negocio":"n1","nombre":"Terraza 2",)"
        uR"("ocupada":true},"schema":"public","table":"mesas","type":"UPDATE"},"ids":[%2]},"ref":null,)"
        uR"("topic":"realtime:mesas-n1"})"_s.arg(columns, id));
    server.pushText(
        uR"({"event":"postgres_changes","payload":{"data":{"columns":%1,"commit_timestamp":"2026-12-15T10:27:30.950Z",)"
        uR"("errors":null,"old_record":{"id_mesa":"m-1"},"schema":"public","table":"mesas","type":"DELETE"},)"
        uR"("ids":[%2]},"ref":null,"topic":"realtime:mesas-n1"})"_s.arg(columns, id));
    ASSERT_TRUE(waitUntil([&] { return sub.changes.size() == 3; }));

    const PostgresChange& insert = sub.changes.at(0);
    EXPECT_EQ(insert.eventType, ChangeEvent::Insert);
    EXPECT_EQ(insert.schema, u"public"_s);
    EXPECT_EQ(insert.table, u"mesas"_s);
    EXPECT_EQ(insert.commitTimestamp, u"2026-12-15T10:25:03.412Z"_s);
    EXPECT_EQ(insert.newRecord.value(u"nombre").toString(), u"Terraza 2"_s);
    EXPECT_EQ(insert.newRecord.value(u"capacidad").toInt(), 4);
    EXPECT_TRUE(insert.oldRecord.isEmpty());
    EXPECT_TRUE(insert.errors.isNull());

    const PostgresChange& update = sub.changes.at(1);
    EXPECT_EQ(update.eventType, ChangeEvent::Update);
    EXPECT_TRUE(update.newRecord.value(u"ocupada").toBool());
    EXPECT_EQ(update.oldRecord, (QJsonObject{{u"id_mesa"_s, u"m-1"_s}}));

    const PostgresChange& deletion = sub.changes.at(2);
    EXPECT_EQ(deletion.eventType, ChangeEvent::Delete);
    EXPECT_TRUE(deletion.newRecord.isEmpty());
    EXPECT_EQ(deletion.oldRecord, (QJsonObject{{u"id_mesa"_s, u"m-1"_s}}));
}

TEST(RealtimeProtocol, HeartbeatsKeepTheConnectionAndAMissedReplyReconnects) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    Subscription sub;
    subscribe(client, u"c"_s, filterOf(ChangeEvent::All, u"t"_s), sub);
    ASSERT_TRUE(waitUntil([&] { return server.messages(u"heartbeat"_s, u"phoenix"_s).size() >= 3; }));
    EXPECT_EQ(server.connections.size(), 1);
    EXPECT_EQ(sub.subscribedCount(), 1);

    server.answerHeartbeats = false;
    ASSERT_TRUE(waitUntil([&] { return server.connections.size() >= 2; }, 3s));
    server.answerHeartbeats = true;
    ASSERT_TRUE(waitUntil([&] { return sub.subscribedCount() == 2; }));
}

TEST(RealtimeProtocol, AfterALostConnectionEveryChannelJoinsAgainAndReceives) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    Subscription a, b;
    subscribe(client, u"a"_s, filterOf(ChangeEvent::All, u"t"_s, u"id_negocio=eq.1"_s), a);
    subscribe(client, u"b"_s, filterOf(ChangeEvent::All, u"t"_s, u"id_negocio=eq.2"_s), b);
    ASSERT_TRUE(waitUntil([&] { return a.subscribedCount() == 1 && b.subscribedCount() == 1; }));

    server.closeAll();
    ASSERT_TRUE(waitUntil([&] { return a.subscribedCount() == 2 && b.subscribedCount() == 2; }, 3s));
    EXPECT_EQ(server.connections.size(), 2);
    EXPECT_TRUE(a.statuses.contains(SubscribeStatus::Closed));

    server.sendChange(u"realtime:a"_s, u"INSERT"_s, QJsonObject{{u"id"_s, 10}}, {}, {server.subscriptionId(u"realtime:a"_s)});
    server.sendChange(u"realtime:b"_s, u"INSERT"_s, QJsonObject{{u"id"_s, 20}}, {}, {server.subscriptionId(u"realtime:b"_s)});
    ASSERT_TRUE(waitUntil([&] { return a.changes.size() == 1 && b.changes.size() == 1; }));
    EXPECT_EQ(b.changes.at(0).newRecord.value(u"id").toInt(), 20);
}

TEST(RealtimeProtocol, SetAuthReachesJoinedChannelsAndLaterJoins) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    Subscription a, b;
    subscribe(client, u"a"_s, filterOf(ChangeEvent::All, u"t"_s), a);
    subscribe(client, u"b"_s, filterOf(ChangeEvent::All, u"t"_s), b);
    ASSERT_TRUE(waitUntil([&] { return a.subscribedCount() == 1 && b.subscribedCount() == 1; }));
    EXPECT_FALSE(server.messages(u"phx_join"_s).at(0).value(u"payload").toObject().contains(u"access_token"));

    client.setAuth(u"token-2"_s);
    ASSERT_TRUE(waitUntil([&] { return server.messages(u"access_token"_s).size() == 2; }));
    for (const auto& m : server.messages(u"access_token"_s))
        EXPECT_EQ(m.value(u"payload").toObject().value(u"access_token").toString(), u"token-2"_s);

    // The sign-in sequence: new token, then disconnect and connect again.
    client.disconnect();
    EXPECT_FALSE(client.isConnected());
    client.connect();
    ASSERT_TRUE(waitUntil([&] { return a.subscribedCount() == 2 && b.subscribedCount() == 2; }));
    const auto joins = server.messages(u"phx_join"_s);
    ASSERT_EQ(joins.size(), 4);
    EXPECT_EQ(joins.at(2).value(u"payload").toObject().value(u"access_token").toString(), u"token-2"_s);
    EXPECT_EQ(joins.at(3).value(u"payload").toObject().value(u"access_token").toString(), u"token-2"_s);
}

TEST(RealtimeProtocol, TokenSourceIsAskedBeforeEachJoin) {
    FakeRealtimeServer server;
    int asked = 0;
    RealtimeClient client(server.url(), u"k"_s,
                          [&]() -> QCoro::Task<std::optional<QString>> {
                              ++asked;
                              co_return u"token-%1"_s.arg(asked);
                          },
                          fastOptions());
    Subscription sub;
    subscribe(client, u"c"_s, filterOf(ChangeEvent::All, u"t"_s), sub);
    ASSERT_TRUE(waitUntil([&] { return sub.subscribedCount() == 1; }));
    EXPECT_EQ(server.messages(u"phx_join"_s).at(0).value(u"payload").toObject().value(u"access_token").toString(),
              u"token-1"_s);
}

TEST(RealtimeProtocol, ExplicitDisconnectDoesNotReconnect) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    Subscription sub;
    subscribe(client, u"c"_s, filterOf(ChangeEvent::All, u"t"_s), sub);
    ASSERT_TRUE(waitUntil([&] { return sub.subscribedCount() == 1; }));
    client.disconnect();
    testing_support::pump(400ms);
    EXPECT_EQ(server.connections.size(), 1);
    EXPECT_FALSE(client.isConnected());
}

TEST(RealtimeProtocol, RemovedChannelLeavesAndHearsNothingMore) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    Subscription a, b;
    subscribe(client, u"a"_s, filterOf(ChangeEvent::All, u"t"_s), a);
    subscribe(client, u"b"_s, filterOf(ChangeEvent::All, u"t"_s), b);
    ASSERT_TRUE(waitUntil([&] { return a.subscribedCount() == 1 && b.subscribedCount() == 1; }));
    const qint64 idA = server.subscriptionId(u"realtime:a"_s);

    client.removeChannel(a.channel);
    ASSERT_TRUE(waitUntil([&] { return server.messages(u"phx_leave"_s, u"realtime:a"_s).size() == 1; }));
    EXPECT_EQ(client.channels().size(), 1);
    server.sendChange(u"realtime:a"_s, u"INSERT"_s, QJsonObject{{u"id"_s, 1}}, {}, {idA});
    testing_support::pump(100ms);
    EXPECT_TRUE(a.changes.isEmpty());

    // After a reconnect only the remaining channel joins again.
    server.closeAll();
    ASSERT_TRUE(waitUntil([&] { return b.subscribedCount() == 2; }, 3s));
    EXPECT_EQ(server.messages(u"phx_join"_s, u"realtime:a"_s).size(), 1);
}

TEST(RealtimeProtocol, RefusedJoinIsAChannelErrorWithTheServerReason) {
    FakeRealtimeServer server;
    server.joinError = u"Unauthorized: invalid token"_s;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    Subscription sub;
    subscribe(client, u"c"_s, filterOf(ChangeEvent::All, u"t"_s), sub);
    ASSERT_TRUE(waitUntil([&] { return !sub.statuses.isEmpty(); }));
    EXPECT_EQ(sub.statuses.at(0), SubscribeStatus::ChannelError);
    EXPECT_EQ(sub.messages.at(0), u"Unauthorized: invalid token"_s);
    EXPECT_FALSE(sub.channel->isJoined());
}

TEST(RealtimeProtocol, UnansweredJoinTimesOutAndIsRetried) {
    FakeRealtimeServer server;
    server.answerJoins = false;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    Subscription sub;
    subscribe(client, u"c"_s, filterOf(ChangeEvent::All, u"t"_s), sub);
    ASSERT_TRUE(waitUntil([&] { return sub.statuses.contains(SubscribeStatus::TimedOut); }));
    server.answerJoins = true;
    ASSERT_TRUE(waitUntil([&] { return sub.subscribedCount() == 1; }, 3s));
    EXPECT_GE(server.messages(u"phx_join"_s).size(), 2);
}

TEST(RealtimeProtocol, OneChannelPerTopic) {
    FakeRealtimeServer server;
    RealtimeClient client(server.url(), u"k"_s, {}, fastOptions());
    EXPECT_EQ(client.channel(u"x"_s), client.channel(u"x"_s));
    EXPECT_NE(client.channel(u"x"_s), client.channel(u"y"_s));
}

}  // namespace
