// Two gateways in front of one database: the tree's conditional writes and
// monitor links are decided by the database, so a race through both commits
// once, and a listener on one gateway hears writes made through the other.
#include "backend_fixture.h"
#include "live_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

using namespace identity_tests;
using namespace identity_tests::arbol;
using testing_support::BackendFixture;

namespace {

// Sends both requests before either is answered; their statuses, in order.
std::pair<int, int> race(const QString& urlA, const QByteArray& bodyA, const QString& urlB, const QByteArray& bodyB,
                         const QByteArray& ifMatch = {}) {
    // Both PUTs leave in one loop with no wait between them, so the two gateways work on them at
    // the same time. The arrays keep index 0 for the first URL and index 1 for the second, which
    // is how callers tell the winner from the returned pair.
    QNetworkReply* replies[2];
    const QString urls[2] = {urlA, urlB};
    const QByteArray bodies[2] = {bodyA, bodyB};
    for (int i = 0; i < 2; ++i) {
        QNetworkRequest request{QUrl(urls[i])};
        request.setRawHeader("Content-Type", "application/json");
        // With no tag the header is left out, so the same helper also runs a race of plain PUTs.
        if (!ifMatch.isEmpty()) request.setRawHeader("if-match", ifMatch);
        replies[i] = network().sendCustomRequest(request, "PUT", bodies[i]);
    }
    // The status can be read once a reply has finished. A request that got no answer has no status
    // attribute and reads as 0, so the callers' check that the lower status is 200 fails instead
    // of passing by accident.
    testing_support::waitUntil([&] { return replies[0]->isFinished() && replies[1]->isFinished(); });
    const int a = replies[0]->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const int b = replies[1]->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    replies[0]->deleteLater();
    replies[1]->deleteLater();
    return {a, b};
}

class RtdbDosPasarelas : public ::testing::Test {
protected:
    void SetUp() override {
        // Status 0 means no HTTP answer came back. The skip returns from SetUp here, before either
        // gateway is built, and the test body doesn't run.
        if (send("GET", BackendFixture::instance().baseUrl() + "/health").status == 0)
            GTEST_SKIP() << "el back end local no está en marcha";
        uno = std::make_unique<Pasarela>();
        dos = std::make_unique<Pasarela>();
        // A fatal failure in SetUp also keeps the body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_TRUE(uno->started && dos->started);
    }
    // Held by pointer so that construction waits until the health check has passed. Both are
    // destroyed with the fixture, giving each test its own pair.
    std::unique_ptr<Pasarela> uno, dos;
};

}  // namespace

TEST_F(RtdbDosPasarelas, EscrituraCondicionadaEnCarreraGanaUnaVez) {
    const Negocio a = createNegocio();
    const Session owner = signIn(customToken(a.owner), uno->base);
    ASSERT_FALSE(owner.idToken.isEmpty());
    const QString node = "negocios/" + a.id + "/turno";
    ASSERT_EQ(put(rtdb(node, owner.idToken, uno->base), QJsonValue(1)).status, 200);

    // The value was written through uno but the tag is read through dos, so the race depends on
    // both gateways deriving the same tag from the stored value.
    const Reply read = send("GET", rtdb(node, owner.idToken, dos->base), {}, {{"X-Firebase-ETag", "true"}});
    ASSERT_EQ(read.status, 200);
    const QByteArray tag = read.header("ETag");
    ASSERT_FALSE(tag.isEmpty());

    // Both gateways take the same tag: one write lands, the other is told the value changed.
    const auto [s1, s2] = race(rtdb(node, owner.idToken, uno->base), "2", rtdb(node, owner.idToken, dos->base), "3", tag);
    // Either side may win, so the pair is compared by its lower and higher status: (200, 412) and
    // (412, 200) pass, while two accepted writes give a maximum of 200 and fail.
    EXPECT_EQ(std::min(s1, s2), 200);
    EXPECT_EQ(std::max(s1, s2), 412);
    // The body sent through uno was 2 and the one through dos was 3, so the status of the first
    // tells which value must remain.
    const int winner = s1 == 200 ? 2 : 3;
    // Polled instead of read once, so a gateway that needs a moment to show the other's write
    // doesn't fail the test.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return send("GET", rtdb(node, owner.idToken, uno->base)).json().toInt() == winner &&
               send("GET", rtdb(node, owner.idToken, dos->base)).json().toInt() == winner;
    })) << "las dos pasarelas sirven el valor que quedó";

    // The refusal carries the value and tag as they are, and that tag writes.
    const Reply stale = put(rtdb(node, owner.idToken, dos->base), QJsonValue(9), {{"if-match", tag}});
    // Fatal on mismatch, because the following lines use the body and the tag of this refusal.
    ASSERT_EQ(stale.status, 412);
    EXPECT_EQ(stale.json().toInt(), winner);
    // The tag came from the refusal given by dos and is spent on uno, which shows again that tags
    // carry over between gateways.
    EXPECT_EQ(put(rtdb(node, owner.idToken, uno->base), QJsonValue(9), {{"if-match", stale.header("ETag")}}).status, 200);
}

TEST_F(RtdbDosPasarelas, VinculoDeMonitorEnCarreraGanaUnaVez) {
    const Negocio a = createNegocio(), b = createNegocio();
    const Session ownerA = signIn(customToken(a.owner), uno->base);
    const Session ownerB = signIn(customToken(b.owner), dos->base);
    const Session pantalla = signIn(customToken("pantalla-" + BackendFixture::newUuid()), uno->base);
    const QString node = "vinculaciones_pantallas/" + randomCode();
    // The screen's own session creates the pending link, and two owners then compete to complete
    // it.
    ASSERT_EQ(put(rtdb(node, pantalla.idToken, uno->base), pendingLink(60000)).status, 200);

    // Neither PUT carries a tag, so the loser gets 401, a refusal of access, and not the 412 of a
    // failed condition.
    const auto [sa, sb] = race(rtdb(node, ownerA.idToken, uno->base), QJsonDocument(linkedTo(a.id)).toJson(),
                               rtdb(node, ownerB.idToken, dos->base), QJsonDocument(linkedTo(b.id)).toJson());
    EXPECT_EQ(std::min(sa, sb), 200);
    EXPECT_EQ(std::max(sa, sb), 401);
    const QString winner = sa == 200 ? a.id : b.id;
    // Both reads use the token of ownerA even when b won, so what differs between them is the
    // gateway.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return send("GET", rtdb(node, ownerA.idToken, uno->base)).json()["id_negocio"].toString() == winner &&
               send("GET", rtdb(node, ownerA.idToken, dos->base)).json()["id_negocio"].toString() == winner;
    }));
    // The loser cannot take it over through either gateway.
    const Session& loser = sa == 200 ? ownerB : ownerA;
    // Session and business must be picked by the same test on sa. The retry is then the very write
    // the loser sent in the race, now against a node that is already linked.
    const QString& loserNegocio = sa == 200 ? b.id : a.id;
    EXPECT_EQ(put(rtdb(node, loser.idToken, uno->base), linkedTo(loserNegocio)).status, 401);
    EXPECT_EQ(put(rtdb(node, loser.idToken, dos->base), linkedTo(loserNegocio)).status, 401);
}

TEST_F(RtdbDosPasarelas, OyenteDeUnaOyeLoEscritoPorLaOtra) {
    const Negocio a = createNegocio();
    const Session owner = signIn(customToken(a.owner), uno->base);
    const QString node = "negocios/" + a.id + "/carritos";
    SseReader oyente(rtdb(node, owner.idToken, dos->base));
    // The first event has to arrive before the writes start. It fills index 0, and the three
    // writes then show up as separate events after it.
    ASSERT_TRUE(oyente.waitFor(1));
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(put(rtdb(node + "/c" + QString::number(i), owner.idToken, uno->base), QJsonValue(i)).status, 200);
    ASSERT_TRUE(oyente.waitFor(4));
    // Every change, in the order written.
    QJsonObject seen;
    // Starts at 1 to leave out the opening event, then folds the changes into one object as a
    // client would.
    for (qsizetype i = 1; i < oyente.events.size(); ++i) {
        const QJsonObject d = oyente.events[i].data.toObject();
        const QString path = d.value("path").toString();
        // A path of "/" replaces the whole object. Otherwise the path names one child: "/c2" loses
        // its slash and becomes key "c2".
        if (path == "/") seen = d.value("data").toObject();
        else seen.insert(path.mid(1), d.value("data"));
        // After event i there must be exactly i keys. If event 2 repeated c1, the size would stay
        // at 1 and the check would fail there, not just at the end.
        EXPECT_EQ(seen.size(), i) << "cambio " << i;
    }
    EXPECT_EQ(seen, (QJsonObject{{"c1", 1}, {"c2", 2}, {"c3", 3}}));
}
