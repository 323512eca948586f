// The identity, realtime-database, device-link, token-minting and storage
// stand-ins, against the running local back end.
#include "cobalu_paths.h"
#include "backend/identity/account_service.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/random_text.h"
#include "backend/identity/sig_v4.h"
#include "backend_fixture.h"
#include "live_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QUrl>

using namespace identity_tests;
using namespace identity_tests::arbol;
using testing_support::BackendFixture;

namespace {

// Hands out the one shared fixture instance, so the tests in this program read the same settings
// and talk to the same running back end. Data stays apart because the tests create their own
// businesses and take fresh uuids or random codes; a new test should do likewise, or it can meet
// records left by another.
BackendFixture& be() { return BackendFixture::instance(); }
QString base() { return be().baseUrl(); }
// Key that the ID and custom tokens are signed with. Having it here lets a test sign a token with
// times of its own choosing, which signing in does not offer, and verify a token the back end
// handed out.
QByteArray identitySecret() { return be().setting("COBALU_IDENTITY_SECRET").toUtf8(); }

// Base of the tests below. Its check runs before each of them and turns a stopped back end into a
// skip instead of a row of failures.
class IdentityStandin : public ::testing::Test {
protected:
    void SetUp() override {
        const Reply r = send("GET", base() + "/health");
        // Status 0 stands for no HTTP answer. Another status, even an error one, lets the test
        // run. GTEST_SKIP returns from SetUp, and googletest then leaves the test body out.
        if (r.status == 0) GTEST_SKIP() << "el back end local no está en marcha";
    }
};

}  // namespace

// Follows one identity through its tokens: custom token from the command line, ID and refresh
// token from signing in, then a new ID token from the refresh token. The same endpoints are then
// given tokens that must be refused.
TEST_F(IdentityStandin, CustomTokenFromCommandLineSignsInAndRefreshes) {
    const QString uid = "demo-" + BackendFixture::newUuid();
    QProcess proc;
    // Runs the built back-end program as a separate process. The token is read from its standard
    // output, so anything else printed there would end up in the token; error text is read from
    // standard error.
    proc.start(QStringLiteral(COBALU_BUILD_DIR "/backend/cobalu_backend"), {"custom-token", uid});
    ASSERT_TRUE(proc.waitForFinished(10000));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().constData();
    // Without trimming, a line break at the end of the output would be sent as part of the token.
    const QString token = QString::fromLatin1(proc.readAllStandardOutput()).trimmed();

    const Reply r = postJson(base() + "/identity/v1/accounts:signInWithCustomToken",
                             QJsonObject{{"token", token}, {"returnSecureToken", true}});
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QJsonObject o = r.json().toObject();
    EXPECT_EQ(o.value("localId").toString(), uid);
    EXPECT_EQ(o.value("expiresIn").toString(), "3600");
    const QString refresh = o.value("refreshToken").toString();
    ASSERT_FALSE(refresh.isEmpty());

    // Looking the ID token up shows that it names the uid asked for on the command line,
    // independently of the localId in the sign-in answer.
    const Reply look = postJson(base() + "/identity/v1/accounts:lookup", QJsonObject{{"idToken", o.value("idToken")}});
    ASSERT_EQ(look.status, 200);
    EXPECT_EQ(look.json()["users"][0]["localId"].toString(), uid);

    // An expired ID token is refused; the refresh token gives a fresh one.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Issued 4000 s ago and ended 400 s ago, so a lifetime of 3600 s. The issuer, audience, type
    // and key are those of the short-lived token that ListenerEndsWhenItsIdTokenExpires gets
    // accepted, which leaves the times as the reason for the refusal.
    const QString expired = identity::signHs256(
        QJsonObject{{"iss", "cobalu-identity"}, {"aud", "cobalu-identity:id-token"}, {"typ", "id"}, {"sub", uid},
                    {"iat", now - 4000}, {"exp", now - 400}},
        identitySecret());
    EXPECT_EQ(postJson(base() + "/identity/v1/accounts:lookup", QJsonObject{{"idToken", expired}}).status, 400);

    // This endpoint takes a form, not JSON. The refresh token is percent-encoded because a plus
    // sign, ampersand or equals sign in it would otherwise change the form's meaning.
    const Reply fresh = send("POST", base() + "/identity/token/v1/token?key=cobalu-local-web-key",
                             "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refresh),
                             {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(fresh.status, 200) << fresh.body.constData();
    EXPECT_EQ(fresh.json()["user_id"].toString(), uid);
    EXPECT_EQ(fresh.json()["expires_in"].toString(), "3600");
    EXPECT_EQ(postJson(base() + "/identity/v1/accounts:lookup",
                       QJsonObject{{"idToken", fresh.json()["id_token"]}}).status, 200);

    // One case has the right grant type and an unknown token, the other the token issued at
    // sign-in under another grant type. A server checking just one of the two fields would let one
    // of them through.
    struct Bad { const char* name; QByteArray body; };
    for (const Bad& b : {Bad{"unknown", "grant_type=refresh_token&refresh_token=nope"},
                         Bad{"grant", "grant_type=password&refresh_token=" + QUrl::toPercentEncoding(refresh)}}) {
        const Reply bad = send("POST", base() + "/identity/token/v1/token", b.body,
                               {{"Content-Type", "application/x-www-form-urlencoded"}});
        EXPECT_EQ(bad.status, 400) << b.name;
    }
    // Custom tokens signed with another secret, expired, or of another kind.
    for (const QString& t : {identity::AccountService::customToken("otro-secreto", uid, 3600, false),
                             customToken(uid, -10), expired}) {
        const Reply bad = postJson(base() + "/identity/v1/accounts:signInWithCustomToken", QJsonObject{{"token", t}});
        EXPECT_EQ(bad.status, 400);
        EXPECT_EQ(bad.json()["error"]["message"].toString(), "INVALID_CUSTOM_TOKEN");
    }
}

// Business a is the one whose members read and write; b exists so that there is a real foreign
// business to be kept out of. A refusal by the rules shows as status 401, for a signed-in identity
// too.
TEST_F(IdentityStandin, RealtimeRulesKeepBusinessesApart) {
    const Negocio a = createNegocio(), b = createNegocio();
    const Session owner = signIn(customToken(a.owner));
    const Session mesero = signIn(customToken(a.mesero));
    ASSERT_FALSE(owner.idToken.isEmpty());

    EXPECT_EQ(put(rtdb("negocios/" + a.id + "/kds/v1", owner.idToken), QJsonObject{{"folio", "A-1"}}).status, 200);
    // Reads as another member of the same business what the owner wrote. The path goes down to a
    // single leaf, so the answer is a bare JSON string and not an object.
    const Reply mine = send("GET", rtdb("negocios/" + a.id + "/kds/v1/folio", mesero.idToken));
    EXPECT_EQ(mine.status, 200);
    EXPECT_EQ(mine.json().toString(), "A-1");

    // Name, method and address of one refused request. An address made without a token stands for
    // a caller who is not signed in.
    struct Case { const char* name; QByteArray method; QString url; };
    const QString other = "negocios/" + b.id + "/kds";
    for (const Case& c : {Case{"read other business", "GET", rtdb(other, owner.idToken)},
                          Case{"write other business", "PUT", rtdb(other + "/x", owner.idToken)},
                          Case{"no token", "GET", rtdb("negocios/" + a.id + "/kds")},
                          Case{"bad token", "GET", rtdb("negocios/" + a.id + "/kds", "abc.def.ghi")},
                          Case{"all businesses", "GET", rtdb("negocios", owner.idToken)},
                          Case{"root", "GET", rtdb("", owner.idToken)},
                          Case{"handshake list", "GET", rtdb("qr_auth", owner.idToken)}}) {
        // The GET cases send no body, while the write case sends a well-formed one, so its refusal
        // comes from where it writes and not from what it writes.
        const Reply r = c.method == "GET" ? send("GET", c.url) : put(c.url, QJsonObject{{"folio", "X"}});
        EXPECT_EQ(r.status, 401) << c.name;
    }
    // A screen's pending link record needs a signed-in identity.
    const QJsonObject pendiente{{"status", "pendiente"},
                                {"expira_en", double(QDateTime::currentMSecsSinceEpoch() + 60000)}};
    EXPECT_EQ(put(rtdb("vinculaciones_pantallas/" + randomCode(), mesero.idToken), pendiente).status, 200);
    EXPECT_EQ(put(rtdb("vinculaciones_pantallas/" + randomCode()), pendiente).status, 401);

    // A multi-path update that touches another business is refused as a whole.
    const Reply multi = patch(rtdb("negocios", owner.idToken),
                              QJsonObject{{a.id + "/kds/v1/folio", "A-2"}, {b.id + "/kds/v9/folio", "B-9"}});
    EXPECT_EQ(multi.status, 401);
    EXPECT_EQ(send("GET", rtdb("negocios/" + a.id + "/kds/v1/folio", owner.idToken)).json().toString(), "A-1");

    // A listener of business A on business B's node is cancelled.
    SseReader denied(rtdb(other, owner.idToken));
    ASSERT_TRUE(denied.waitFor(1));
    EXPECT_EQ(denied.events[0].event, "cancel");
    EXPECT_TRUE(testing_support::waitUntil([&] { return denied.closed; }));
}

// Walks one code through its life: free, pending, linked, free again. A pending record may be made
// by the screen's identity, a link by a member of the business it names, and once linked the
// record can be changed or removed by that business alone.
TEST_F(IdentityStandin, MonitorLinkIsMadeOnlyFromAPendingCodeAndKeptByItsBusiness) {
    const Negocio a = createNegocio(), b = createNegocio();
    const Session ownerA = signIn(customToken(a.owner));
    const Session meseroA = signIn(customToken(a.mesero));
    const Session ownerB = signIn(customToken(b.owner));
    // The web screen signs in with an identity of no business.
    const Session pantalla = signIn(customToken("pantalla-" + BackendFixture::newUuid()));
    ASSERT_FALSE(ownerA.idToken.isEmpty() || ownerB.idToken.isEmpty() || pantalla.idToken.isEmpty());
    const QString code = randomCode();
    const QString node = "vinculaciones_pantallas/" + code;
    // Reads the record anew on each call, so it shows the state at that moment. A deleted record
    // comes back as null, which toObject() turns into an empty object.
    const auto stored = [&] { return send("GET", rtdb(node, ownerA.idToken)).json().toObject(); };

    // One write and the status it must get. The write is held as a function and runs when the loop
    // reaches it, so the time limit in a pending record counts from that step and not from when
    // the table was built.
    struct Step {
        const char* name;
        std::function<Reply()> write;
        int status;
    };
    // Order matters, since each step meets the state left by the ones before it. The first four
    // find a free code and must leave it free; the screen then makes it pending, A links it, B's
    // attempts have to bounce off, and A changes its own link. Moving a step can change the status
    // it should get.
    const Step steps[] = {
        {"link a code no screen shows", [&] { return put(rtdb(node, ownerA.idToken), linkedTo(a.id)); }, 401},
        {"pending already expired", [&] { return put(rtdb(node, pantalla.idToken), pendingLink(-1000)); }, 401},
        {"pending for an hour", [&] { return put(rtdb(node, pantalla.idToken), pendingLink(3600 * 1000)); }, 401},
        {"pending with other keys",
         [&] {
             // A pending record of the same 60 s without this extra key is accepted in the next
             // step, so the refusal here is due to the key. Otherwise a screen could name a
             // business before any member had linked it.
             QJsonObject p = pendingLink(60000);
             p.insert("id_negocio", b.id);
             return put(rtdb(node, pantalla.idToken), p);
         },
         401},
        {"the screen creates its pending record", [&] { return put(rtdb(node, pantalla.idToken), pendingLink(60000)); }, 200},
        {"another pending over a live one", [&] { return put(rtdb(node, ownerB.idToken), pendingLink(120000)); }, 401},
        {"removing a live pending record", [&] { return send("DELETE", rtdb(node, ownerB.idToken)); }, 401},
        {"linking for a business the writer is not of", [&] { return put(rtdb(node, ownerB.idToken), linkedTo(a.id)); }, 401},
        {"A links it", [&] { return put(rtdb(node, ownerA.idToken), linkedTo(a.id)); }, 200},
        {"B takes it over", [&] { return put(rtdb(node, ownerB.idToken), linkedTo(b.id)); }, 401},
        {"B changes one field", [&] { return put(rtdb(node + "/id_negocio", ownerB.idToken), QJsonValue(b.id)); }, 401},
        {"B patches it", [&] { return patch(rtdb(node, ownerB.idToken), QJsonObject{{"tema", "claro"}}); }, 401},
        {"B removes it", [&] { return send("DELETE", rtdb(node, ownerB.idToken)); }, 401},
        {"B through a multi-path update",
         [&] { return patch(rtdb("vinculaciones_pantallas", ownerB.idToken), QJsonObject{{code, linkedTo(b.id)}}); },
         401},
        {"the screen resets it to pending", [&] { return put(rtdb(node, pantalla.idToken), pendingLink(60000)); }, 401},
        {"A relinks it as a customer board", [&] { return put(rtdb(node, ownerA.idToken), linkedTo(a.id, "clientes")); }, 200},
        {"A's waiter changes its theme", [&] { return patch(rtdb(node, meseroA.idToken), QJsonObject{{"tema", "claro"}}); }, 200},
        {"A breaks the record", [&] { return put(rtdb(node + "/status", ownerA.idToken), QJsonValue("x")); }, 401},
    };
    // EXPECT is used, not ASSERT, so the remaining steps still run after a failure. A later
    // failure may then be a consequence of an earlier one; look at the first one reported.
    for (const Step& s : steps) {
        const Reply r = s.write();
        EXPECT_EQ(r.status, s.status) << s.name << ": " << r.body.constData();
    }
    // The record has to show the last accepted writes together: the board type from A's relink and
    // the theme from the waiter's patch, which merges into the record and leaves the other fields
    // alone.
    QJsonObject link = stored();
    EXPECT_EQ(link.value("id_negocio").toString(), a.id);
    EXPECT_EQ(link.value("tipo_monitor").toString(), "clientes");
    EXPECT_EQ(link.value("tema").toString(), "claro");

    EXPECT_EQ(send("DELETE", rtdb(node, ownerA.idToken)).status, 200) << "A unlinks its own";
    EXPECT_TRUE(stored().isEmpty());
    // The code is free again: a new pending record, then B may link it.
    ASSERT_EQ(put(rtdb(node, pantalla.idToken), pendingLink(60000)).status, 200);
    EXPECT_EQ(put(rtdb(node, ownerB.idToken), linkedTo(b.id)).status, 200);
    EXPECT_EQ(send("DELETE", rtdb(node, ownerB.idToken)).status, 200);
}

// Covers the two moments when linking depends on time: after the pending record has run out, and
// when two businesses send their link together.
TEST_F(IdentityStandin, ExpiredOrRacedMonitorCodeLinksOnce) {
    const Negocio a = createNegocio(), b = createNegocio();
    const Session ownerA = signIn(customToken(a.owner));
    const Session ownerB = signIn(customToken(b.owner));
    const Session pantalla = signIn(customToken("pantalla-" + BackendFixture::newUuid()));

    // Expired: refused, and the code may be shown again with a fresh record.
    const QString expira = "vinculaciones_pantallas/" + randomCode();
    // Valid for 800 ms, and the wait is 1200 ms, which leaves 400 ms between the expiry and the
    // attempt to link.
    ASSERT_EQ(put(rtdb(expira, pantalla.idToken), pendingLink(800)).status, 200);
    testing_support::pump(std::chrono::milliseconds(1200));
    EXPECT_EQ(put(rtdb(expira, ownerA.idToken), linkedTo(a.id)).status, 401);
    // Expiry does not delete the record: it still reads "pendiente" although it can no longer be
    // linked. What changes is that a new pending record may now replace it, which is refused while
    // the old one lives.
    EXPECT_EQ(send("GET", rtdb(expira, ownerA.idToken)).json()["status"].toString(), "pendiente");
    EXPECT_EQ(put(rtdb(expira, pantalla.idToken), pendingLink(60000)).status, 200);
    EXPECT_EQ(put(rtdb(expira, ownerA.idToken), linkedTo(a.id)).status, 200);
    EXPECT_EQ(send("DELETE", rtdb(expira, ownerA.idToken)).status, 200);

    // Two businesses link the same pending code at once: exactly one wins and keeps it.
    const QString node = "vinculaciones_pantallas/" + randomCode();
    ASSERT_EQ(put(rtdb(node, pantalla.idToken), pendingLink(60000)).status, 200);
    // One of the two competing writes. The requests are sent by hand because put() hands back a
    // finished reply, so two calls to it would run one after the other and never compete.
    struct Attempt {
        QString negocio, token;
        QNetworkReply* reply = nullptr;
    };
    Attempt attempts[] = {{a.id, ownerA.idToken}, {b.id, ownerB.idToken}};
    for (Attempt& at : attempts) {
        QNetworkRequest request{QUrl(rtdb(node, at.token))};
        request.setRawHeader("Content-Type", "application/json");
        // Starts the request and returns at once. Both are under way before the wait below begins,
        // and the order in which the server takes them is left open.
        at.reply = network().sendCustomRequest(request, "PUT", QJsonDocument(linkedTo(at.negocio)).toJson());
    }
    // Qt moves network replies forward while its event loop runs, so both are awaited together.
    // Waiting for one and sending the second afterwards would undo the race.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return attempts[0].reply->isFinished() && attempts[1].reply->isFinished();
    }));
    QStringList winners;
    for (Attempt& at : attempts) {
        // A request that got no HTTP answer has no status attribute, and toInt() then gives 0. The
        // check below reports that, so a lost connection is not mistaken for the losing side.
        const int status = at.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        EXPECT_TRUE(status == 200 || status == 401) << status;
        if (status == 200) winners.append(at.negocio);
        // The caller owns a reply from the network manager. deleteLater() postpones the deletion
        // to the event loop, as Qt asks for with these objects.
        at.reply->deleteLater();
    }
    // Must stop the test on failure, as winners[0] is read right below and does not exist when
    // both were refused.
    ASSERT_EQ(winners.size(), 1);
    EXPECT_EQ(send("GET", rtdb(node, ownerA.idToken)).json()["id_negocio"].toString(), winners[0]);
    // The record can be removed by the business that holds it, so the cleanup needs the winner's
    // token, which is not known before the race is over.
    const QString& winnerToken = winners[0] == a.id ? ownerA.idToken : ownerB.idToken;
    EXPECT_EQ(send("DELETE", rtdb(node, winnerToken)).status, 200);
}

// Five live pending codes per identity are accepted and the sixth is refused. The rest of the test
// pins down what counts: pending records made by that identity, not linked ones and not those of
// others.
TEST_F(IdentityStandin, OneIdentityHoldsAFewPendingMonitorCodesAtOnce) {
    const Negocio a = createNegocio();
    const Session ownerA = signIn(customToken(a.owner));
    const Session pantalla = signIn(customToken("pantalla-" + BackendFixture::newUuid()));
    const Session otra = signIn(customToken("pantalla-" + BackendFixture::newUuid()));
    QStringList codes;
    // Draws until there are six different codes. A repeated one would meet its own live record and
    // be refused with 401, which would look like a fault in the limit.
    while (codes.size() < 6) {
        const QString c = randomCode();
        if (!codes.contains(c)) codes << c;
    }
    auto node = [&](int i) { return "vinculaciones_pantallas/" + codes[i]; };
    for (int i = 0; i < 5; ++i) ASSERT_EQ(put(rtdb(node(i), pantalla.idToken), pendingLink(60000)).status, 200) << i;
    const Reply refused = put(rtdb(node(5), pantalla.idToken), pendingLink(60000));
    // 429 sets the limit apart from a rule refusal, which is 401. The code itself was free and the
    // record well formed.
    EXPECT_EQ(refused.status, 429);
    EXPECT_TRUE(send("GET", rtdb(node(5), ownerA.idToken)).json().isNull()) << "nothing written";
    // Renewing one of its own codes is no new code; another identity has its own count.
    EXPECT_EQ(put(rtdb(node(0), pantalla.idToken), pendingLink(90000)).status, 401) << "a live pending code is kept";
    // Takes the very code refused to the first screen. This shows both that the refusal left it
    // free and that the count belongs to the identity.
    EXPECT_EQ(put(rtdb(node(5), otra.idToken), pendingLink(60000)).status, 200);
    EXPECT_EQ(send("DELETE", rtdb(node(5), ownerA.idToken)).status, 401);
    // A linked code no longer counts.
    ASSERT_EQ(put(rtdb(node(0), ownerA.idToken), linkedTo(a.id)).status, 200);
    const QString extra = "vinculaciones_pantallas/" + randomCode();
    EXPECT_EQ(put(rtdb(extra, pantalla.idToken), pendingLink(60000)).status, 200);
    // The linked record is the one that can be removed here. The pending ones cannot be deleted
    // while they live, so they are left to run out within their 60 s.
    EXPECT_EQ(send("DELETE", rtdb(node(0), ownerA.idToken)).status, 200);
}

// Two listeners watch one node while four kinds of write go through. Each has to see the stored
// value first and then one event per write, in the order of the writes.
TEST_F(IdentityStandin, ListenersGetCurrentValueThenEveryChangeInOrder) {
    const Negocio a = createNegocio();
    const Session owner = signIn(customToken(a.owner));
    const QString kds = "negocios/" + a.id + "/kds";
    ASSERT_EQ(put(rtdb(kds + "/v1", owner.idToken), QJsonObject{{"folio", "F1"}, {"entregado", false}}).status, 200);

    // Opened after the first write has been answered, so their opening event must already hold F1.
    // With two of them, a change delivered to a single listener would be noticed.
    SseReader first(rtdb(kds, owner.idToken)), second(rtdb(kds, owner.idToken));
    ASSERT_TRUE(first.waitFor(1) && second.waitFor(1));
    for (const SseReader* r : {&first, &second}) {
        EXPECT_EQ(r->events[0].event, "put");
        EXPECT_EQ(r->events[0].data["path"].toString(), "/");
        EXPECT_EQ(r->events[0].data["data"]["v1"]["folio"].toString(), "F1");
    }

    // A write and the event it must cause. The path is relative to the listened node, and check
    // receives the data part of the event.
    struct Step {
        const char* name;
        std::function<Reply()> write;
        QByteArray event;
        QString path;
        std::function<bool(const QJsonValue&)> check;
    };
    const QString tok = owner.idToken;
    // The event type need not match the write: removal arrives as a put of null, and the update
    // over several paths as one put on "/" that carries both changes together, so a listener never
    // sees half of it. The functions capture kds and tok by reference, and both outlive the table.
    const std::vector<Step> steps{
        {"set", [&] { return put(rtdb(kds + "/v2", tok), QJsonObject{{"folio", "F2"}}); }, "put", "/v2",
         [](const QJsonValue& d) { return d["folio"].toString() == "F2"; }},
        {"update", [&] { return patch(rtdb(kds + "/v1", tok), QJsonObject{{"entregado", true}}); }, "patch", "/v1",
         [](const QJsonValue& d) { return d["entregado"].toBool(); }},
        {"multi-path update", [&] {
             return patch(rtdb(kds, tok), QJsonObject{{"v1/items/l1/preparado", true}, {"v2/items/l1/preparado", true}});
         }, "put", "/", [](const QJsonValue& d) {
             return d["v1"]["items"]["l1"]["preparado"].toBool() && d["v2"]["items"]["l1"]["preparado"].toBool();
         }},
        {"remove", [&] { return send("DELETE", rtdb(kds + "/v1", tok)); }, "put", "/v1",
         [](const QJsonValue& d) { return d.isNull(); }},
    };
    // Starts at 1 for the opening event. After the first write it is 2, and the event checked is
    // events[1]; an extra or missing event would shift all that follow.
    int expected = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Taken before the write, so the 500 ms cover the whole way: request, storing and delivery
        // to the listener.
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        // A failed write causes no event, which would put the count off for the remaining steps;
        // the test therefore ends here in that case.
        ASSERT_EQ(s.write().status, 200);
        ++expected;
        for (SseReader* r : {&first, &second}) {
            ASSERT_TRUE(r->waitFor(expected, 500));
            const SseEvent& e = r->events[expected - 1];
            EXPECT_EQ(e.event, s.event);
            EXPECT_EQ(e.data["path"].toString(), s.path);
            EXPECT_TRUE(s.check(e.data["data"])) << QJsonDocument(e.data.toObject()).toJson().constData();
            EXPECT_LE(e.atMs - start, 500) << "ms after the write started";
        }
    }
    // The stored tree matches what the listeners saw.
    const QJsonValue stored = send("GET", rtdb(kds, tok)).json();
    // Removing v1 has to take along the item that the update over several paths had added below
    // it.
    EXPECT_FALSE(stored.toObject().contains("v1"));
    EXPECT_TRUE(stored["v2"]["items"]["l1"]["preparado"].toBool());
    // The table holds one row per leaf, keyed by its full path. Two are left, v2/folio and
    // v2/items/l1/preparado; a third would mean that rows of the removed v1 stayed behind.
    const QJsonArray rows = be().query("select ruta from rtdb.hojas where ruta like $1 order by ruta",
                                       {"negocios/" + a.id + "/kds/%"});
    EXPECT_EQ(rows.size(), 2);
}

// Access is not settled once and for all when a stream opens: it lasts as long as the token it was
// opened with. This listener starts validly and must be cut off after its token ends.
TEST_F(IdentityStandin, ListenerEndsWhenItsIdTokenExpires) {
    const Negocio a = createNegocio();
    const Session owner = signIn(customToken(a.owner));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Signed here because signing in gives tokens of an hour. The current time is cut to whole
    // seconds, so this one lives for at most 2 s.
    const QString shortLived = identity::signHs256(
        QJsonObject{{"iss", "cobalu-identity"}, {"aud", "cobalu-identity:id-token"}, {"typ", "id"}, {"sub", a.owner},
                    {"iat", now}, {"exp", now + 2}},
        identitySecret());
    const QString node = "negocios/" + a.id + "/cajas/123456/cart";
    SseReader listener(rtdb(node, shortLived));
    ASSERT_TRUE(listener.waitFor(1));
    // Nothing is stored at this node yet. The listener still gets its opening event, with null as
    // the data.
    EXPECT_TRUE(listener.events[0].data["data"].isNull());
    // 2600 ms is past the token's end by at least 600 ms.
    testing_support::pump(std::chrono::milliseconds(2600));
    // Written with the owner's own token, which is still valid. The listener's second event must
    // be the revocation and not this value, so no data follows once the token has ended.
    ASSERT_EQ(put(rtdb(node, owner.idToken), QJsonObject{{"writer", "w"}}).status, 200);
    ASSERT_TRUE(listener.waitFor(2));
    EXPECT_EQ(listener.events[1].event, "auth_revoked");
    EXPECT_TRUE(testing_support::waitUntil([&] { return listener.closed; }));
}

// Pushes 25 children one after another and then checks the names and the times the server gave
// them.
TEST_F(IdentityStandin, PushKeysSortChronologicallyAndServerTimestampIsFilled) {
    const Negocio a = createNegocio();
    const Session owner = signIn(customToken(a.owner));
    const QString node = "negocios/" + a.id + "/alertas_admin";
    QStringList names;
    // Taken just before and after the pushes; every stored timestamp must lie between the two.
    // This works because the back end runs locally, on the same clock.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 25; ++i) {
        // The object with ".sv" is a placeholder that the server replaces with its own time in
        // milliseconds. The number n records the order of sending and is compared with the names
        // later.
        const Reply r = send("POST", rtdb(node, owner.idToken),
                             QJsonDocument(QJsonObject{{"n", i}, {"timestamp", QJsonObject{{".sv", "timestamp"}}}})
                                 .toJson(QJsonDocument::Compact));
        ASSERT_EQ(r.status, 200);
        names.append(r.json()["name"].toString());
        ASSERT_EQ(names.last().size(), 20);
    }
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QStringList sorted = names;
    // QString compares by character code, so this is plain text order. Pushes may fall within the
    // same millisecond, and their names still have to sort in the order they were sent.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, names);

    const QJsonObject all = send("GET", rtdb(node, owner.idToken)).json().toObject();
    ASSERT_EQ(all.size(), 25);
    qint64 last = 0;
    for (int i = 0; i < names.size(); ++i) {
        // Children are looked up by name, since a QJsonObject does not keep the order in which
        // they were created.
        const QJsonValue child = all.value(names[i]);
        EXPECT_EQ(child["n"].toInt(), i);
        const qint64 ts = static_cast<qint64>(child["timestamp"].toDouble());
        EXPECT_GE(ts, before);
        EXPECT_LE(ts, after);
        // Equal times are allowed, as two pushes can share a millisecond; going backwards is not.
        EXPECT_GE(ts, last);
        last = ts;
    }
    // The placeholder is refused in any other form.
    EXPECT_EQ(put(rtdb(node + "/x", owner.idToken), QJsonObject{{".sv", "otra"}}).status, 400);
}

// A write the database refuses answers 500 and changes neither what is served
// nor what listeners hear; the next stored write reaches them as usual.
TEST_F(IdentityStandin, WriteTheDatabaseRefusesIsNeitherServedNorSent) {
    const Negocio a = createNegocio();
    const Session owner = signIn(customToken(a.owner));
    const QString kds = "negocios/" + a.id + "/kds";
    ASSERT_EQ(put(rtdb(kds + "/v1", owner.idToken), QJsonObject{{"folio", "F1"}}).status, 200);

    // The database turns down any leaf "falla" under this business.
    const QString fn = "rtdb.falla_" + a.id.left(8);
    // Raising an exception in a "before insert" trigger aborts the statement. The value is jsonb,
    // hence the inner quotes around falla. "Set over" below replaces an existing leaf and also
    // expects a refusal, so the test relies on overwriting going through an insert. arg() leaves
    // %% as it stands, and in LIKE two percent signs match the same as one.
    be().exec(QStringLiteral("create function %1() returns trigger language plpgsql as $$ "
                             "begin raise exception 'escritura rechazada'; end $$; "
                             "create trigger falla_%2 before insert on rtdb.hojas for each row "
                             "when (new.valor = '\"falla\"'::jsonb and new.ruta like 'negocios/%3/%%') "
                             "execute function %1()")
                  .arg(fn, a.id.left(8), a.id));
    // Drops the function when the test is left, also when an ASSERT returns early. Cascade takes
    // the trigger with it; otherwise it would stay on the shared table after the run.
    struct Cleanup {
        QString fn;
        ~Cleanup() { be().exec(QStringLiteral("drop function %1() cascade").arg(fn)); }
    } cleanup{fn};

    // Opened before the refused writes, so that an event sent for one of them would be caught. The
    // opening event is the first and is counted below.
    SseReader listener(rtdb(kds, owner.idToken));
    ASSERT_TRUE(listener.waitFor(1));
    const QJsonValue before = send("GET", rtdb(kds, owner.idToken)).json();
    ASSERT_EQ(before["v1"]["folio"].toString(), "F1");

    const QString tok = owner.idToken;
    const QByteArray falla = QJsonDocument(QJsonObject{{"folio", "falla"}}).toJson(QJsonDocument::Compact);
    struct Case {
        const char* name;
        std::function<Reply()> write;
    };
    // One case for each way of writing. The update over several paths mixes the refused leaf with
    // v3/x, which the trigger lets pass; the comparison with the earlier tree shows that this part
    // was not kept on its own.
    const std::vector<Case> cases{
        {"set", [&] { return put(rtdb(kds + "/v2", tok), QJsonObject{{"folio", "falla"}}); }},
        {"set over", [&] { return put(rtdb(kds + "/v1/folio", tok), QJsonValue("falla")); }},
        {"update", [&] { return patch(rtdb(kds + "/v1", tok), QJsonObject{{"folio", "falla"}}); }},
        {"multi-path update", [&] { return patch(rtdb(kds, tok), QJsonObject{{"v1/folio", "falla"}, {"v3/x", 1}}); }},
        {"push", [&] { return send("POST", rtdb(kds, tok), falla, {{"Content-Type", "application/json"}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write().status, 500);
        EXPECT_EQ(send("GET", rtdb(kds, tok)).json(), before);
    }
    // An event wrongly sent could still be on its way. Without the pause, the count below would
    // prove little.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_EQ(listener.events.size(), 1) << "a refused write reached a listener";

    // A write without the refused value goes through. Its event must be the listener's second,
    // which shows that nothing from the refused writes was held back and sent later.
    ASSERT_EQ(put(rtdb(kds + "/v2", tok), QJsonObject{{"folio", "F2"}}).status, 200);
    ASSERT_TRUE(listener.waitFor(2));
    EXPECT_EQ(listener.events[1].data["path"].toString(), "/v2");
    EXPECT_EQ(listener.events[1].data["data"]["folio"].toString(), "F2");
    EXPECT_EQ(send("GET", rtdb(kds + "/v1/folio", tok)).json().toString(), "F1");
}

namespace {
// Wraps the leaf in the given number of objects: nested(2, "1") gives {"a":{"a":1}}. It is put
// together as text in a loop, so even 20,000 levels need no recursion and no JSON object of that
// depth on the test's side. The leaf is raw JSON and needs its own quotes if it is a string.
QString nested(int levels, const QString& leaf) {
    QString s = leaf;
    for (int i = 0; i < levels; ++i) s = "{\"a\":" + s + "}";
    return s;
}
// Gives a path of n parts, so segments(3) is a/a/a.
QString segments(int n) {
    QStringList parts;
    for (int i = 0; i < n; ++i) parts << "a";
    return parts.join('/');
}
}  // namespace

// Paths and values deeper than 32 levels are refused; a deep leaf stored by
// an earlier version cannot break the reads of its parents.
TEST_F(IdentityStandin, DeepPathsAndValuesAreRefusedAndStoredOnesCannotBreakReads) {
    const Negocio a = createNegocio();
    const Session owner = signIn(customToken(a.owner));
    const QString tok = owner.idToken;
    const QString root = "negocios/" + a.id + "/kds";  // 3 levels
    auto health = [] { return send("GET", be().baseUrl() + "/health").status; };
    const QList<QPair<QByteArray, QByteArray>> json{{"Content-Type", "application/json"}};

    // 3 levels of the root plus 29 make 32, and the plain number stored there adds none. One more
    // segment makes 33.
    EXPECT_EQ(put(rtdb(root + "/" + segments(29), tok), QJsonValue(1)).status, 200) << "32 levels";
    EXPECT_EQ(put(rtdb(root + "/" + segments(30), tok), QJsonValue(1)).status, 400) << "33 levels";
    // Here the path has 4 levels, as /v is added to the root, and the value brings 28 more. The
    // next line adds one and goes over the limit.
    EXPECT_EQ(send("PUT", rtdb(root + "/v", tok), nested(28, "1").toUtf8(), json).status, 200) << "32 levels";
    EXPECT_EQ(send("PUT", rtdb(root + "/v", tok), nested(29, "1").toUtf8(), json).status, 400) << "33 levels";
    // 3 for the root, 1 for the generated key and 29 in the value make 33, although path and value
    // alone would come to 32.
    EXPECT_EQ(send("POST", rtdb(root, tok), nested(29, "1").toUtf8(), json).status, 400) << "push key makes 33";
    // The key of an update is a path too and counts in full: 3 + 30 = 33.
    EXPECT_EQ(patch(rtdb(root, tok), QJsonObject{{segments(30), 1}}).status, 400);
    EXPECT_EQ(send("DELETE", rtdb(root + "/" + segments(30), tok)).status, 400);

    // The probes that crashed: 20,000 path segments, 20,000 levels of JSON.
    const int huge = put(rtdb(root + "/" + segments(20000), tok), QJsonValue(1)).status;
    // The path alone has 39,999 more characters than its root, so the HTTP layer may turn the
    // request down before the depth rule sees it. 414 and 431 are the standard answers to an
    // overlong address or header, 400 that of the depth rule.
    EXPECT_TRUE(huge == 400 || huge == 431 || huge == 414) << huge;
    EXPECT_EQ(send("PUT", rtdb(root + "/w", tok), nested(20000, "1").toUtf8(), json).status, 400);
    EXPECT_EQ(health(), 200);
    // The refused value must not have left rows behind, not even for part of its levels.
    EXPECT_EQ(be().query("select 1 from rtdb.hojas where ruta like $1", {root + "/w%"}).size(), 0);
    const QJsonValue served = send("GET", rtdb(root, tok)).json();
    EXPECT_EQ(served["v"]["a"].type(), QJsonValue::Object);

    // A leaf 20,000 levels deep already in the table, then the tree read again from
    // storage as at start-up (other gateway's notice without paths).
    const QString deep = root + "/profundo/" + segments(20000);
    // Written straight to the table, past the gateway's depth check. The gateway learns of it
    // through the notices below.
    be().exec("insert into rtdb.hojas (ruta, valor) values ($1, '1')", {deep});
    // An ordinary leaf beside the deep one. It tells when the tree has been read again, and shows
    // that the deep neighbour does not take it down.
    be().exec("insert into rtdb.hojas (ruta, valor) values ($1, '\"vale\"')", {root + "/profundo/b"});
    // A notice that lists a path of 3 + 1 + 40 = 44 levels, so the way that rereads single paths
    // meets one beyond the limit as well. The cast is needed because PostgreSQL cannot work out
    // the type of a bare parameter inside json_build_array.
    be().exec("select pg_notify('cobalu_rtdb', json_build_object('o', 'otra', 'r', json_build_array($1::text))::text)",
              {root + "/profundo/" + segments(40)});
    be().exec("select pg_notify('cobalu_rtdb', '{\"o\":\"otra\",\"r\":null}')");
    // Notices are handled on their own time, so the value is polled for instead of being read
    // once.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return send("GET", rtdb(root + "/profundo/b", tok)).json().toString() == "vale"; }));
    const Reply parent = send("GET", rtdb(root, tok));
    EXPECT_EQ(parent.status, 200);
    // The deep leaf is left out of what is served, while its sibling stays and the parent can
    // still be read.
    EXPECT_EQ(parent.json()["profundo"].toObject().keys(), QStringList{"b"});
    EXPECT_EQ(send("GET", rtdb("negocios/" + a.id, tok)).status, 200);
    EXPECT_EQ(health(), 200);
    // Deletes the rows in the table itself. The deep leaf would otherwise be met again by each
    // later reading of the whole tree.
    be().exec("delete from rtdb.hojas where ruta like $1", {root + "/%"});
}

// Exchanges an identity token for a back-end token. The business in the result comes from the
// identity's own membership; a requested one is accepted if it matches and refused if not.
TEST_F(IdentityStandin, MintingSignsForTheBusinessTheIdentityBelongsTo) {
    const Negocio a = createNegocio(), b = createNegocio();
    const Session owner = signIn(customToken(a.owner));
    const Session mesero = signIn(customToken(a.mesero));
    const QString url = base() + "/token-mint";

    const Reply r = postJson(url, QJsonObject{{"data", QJsonObject{{"idNegocioSolicitado", a.id}}}}, mesero.idToken);
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QJsonObject result = r.json()["result"].toObject();
    EXPECT_EQ(result.value("idNegocio").toString(), a.id);
    // Checked with the back end's JWT secret and not the identity secret: the two kinds of token
    // have different keys, and this one is meant for the REST gateway.
    const auto claims = identity::verifyHs256(result.value("jwt").toString(), be().jwtSecret().toUtf8());
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->value("sub").toString(), a.mesero);
    EXPECT_EQ(claims->value("role").toString(), "authenticated");
    EXPECT_EQ(claims->value("id_negocio").toString(), a.id);
    EXPECT_EQ(static_cast<qint64>(claims->value("exp").toDouble()), static_cast<qint64>(result.value("expiresAt").toDouble()));
    // Allows 10 s either way for the time between minting and this line.
    EXPECT_NEAR(result.value("expiresAt").toDouble(), QDateTime::currentSecsSinceEpoch() + 3600, 10);

    // The gateway takes the minted token (it answers 401 to a token it cannot verify).
    const Reply rest = send("GET", base() + "/rest/v1/negocios?select=id&id=eq." + a.id,
                            {}, {{"Authorization", "Bearer " + result.value("jwt").toString().toLatin1()},
                                 {"apikey", be().anonKey().toLatin1()}});
    // Just the verification of the token is of interest, so other statuses pass, except 0, which
    // would mean that the gateway never answered.
    EXPECT_NE(rest.status, 401) << rest.body.constData();
    EXPECT_NE(rest.status, 0);

    // Another business is refused; without a request the own business is chosen.
    const Reply refused = postJson(url, QJsonObject{{"data", QJsonObject{{"idNegocioSolicitado", b.id}}}}, owner.idToken);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json()["error"]["status"].toString(), "PERMISSION_DENIED");
    EXPECT_FALSE(refused.json().toObject().contains("result"));
    const Reply own = postJson(url, QJsonObject{{"data", QJsonObject{}}}, owner.idToken);
    ASSERT_EQ(own.status, 200);
    EXPECT_EQ(own.json()["result"]["idNegocio"].toString(), a.id);

    EXPECT_EQ(postJson(url, QJsonObject{{"data", QJsonObject{}}}).status, 401);
    EXPECT_EQ(postJson(url, QJsonObject{{"data", QJsonObject{}}}, "x.y.z").status, 401);
    // A back-end token is not an identity token.
    EXPECT_EQ(postJson(url, QJsonObject{{"data", QJsonObject{}}}, be().mintToken(a.owner, "authenticated", a.id)).status, 401);
}

namespace {
// What a terminal holds during a handshake. The code is what an authorising person passes on; the
// secret is the last part of the node's path, and without it the node can be neither read nor
// followed.
struct Terminal {
    QString code, secret;
    QString node() const { return "qr_auth/" + code + "/" + secret; }
};

// Creates a pending handshake without signing in. Two counters bound the loop: i counts codes that
// were refused, up to 20, and limited counts answers of 429, up to 150. A 429 waits 400 ms and
// leaves i alone, so a busy parallel run gets about a minute of pauses before giving up. Each
// attempt draws a new code and secret.
Terminal openTerminal() {
    for (int i = 0, limited = 0; i < 20 && limited < 150;) {
        Terminal t{randomCode(), identity::randomUrlText(32)};
        const Reply r = put(rtdb(t.node()), QJsonObject{{"estado", "pendiente"}});
        if (r.status == 200) return t;
        if (r.status == 429) {  // creation limit of this address, reached by a parallel test
            ++limited;
            testing_support::pump(std::chrono::milliseconds(400));
            continue;
        }
        ++i;
    }
    // A terminal with an empty code means that no handshake could be opened; callers can test for
    // that before using it.
    return {};
}

// Sends the code alone, without the terminal's secret. The path can be changed to reach the second
// endpoint that does the same job, and an empty idToken stands for a caller who is not signed in.
Reply authorize(const QString& code, const QString& idToken, const QString& path = "/callable/authorizeQrSession") {
    return postJson(base() + path, QJsonObject{{"data", QJsonObject{{"sessionId", code}}}}, idToken);
}
}  // namespace

// Takes a handshake from opening to sign-in: the terminal listens on its secret node, the owner
// authorises the code, the token arrives as an event and is then gone from the node. The end of
// the test shows when the same code may be used again.
TEST_F(IdentityStandin, DeviceLinkHandshakeHandsOverAOneTimeToken) {
    const Negocio a = createNegocio();
    const Session owner = signIn(customToken(a.owner));
    const Terminal t = openTerminal();
    ASSERT_FALSE(t.code.isEmpty());

    // Only the terminal's secret opens the node; the code alone does not.
    EXPECT_EQ(put(rtdb("qr_auth/" + t.code + "/" + identity::randomUrlText(32)), QJsonObject{{"e", 1}}).status, 401)
        << "a second session on a live code";
    EXPECT_EQ(send("GET", rtdb("qr_auth/" + t.code)).status, 401);
    EXPECT_EQ(send("GET", rtdb("qr_auth/" + t.code, owner.idToken)).status, 401);
    EXPECT_EQ(send("GET", rtdb("qr_auth/" + t.code + "/" + identity::randomUrlText(32))).status, 401);
    // Even with the right secret, a client cannot put a token into the node; a token has to come
    // from an authorisation.
    EXPECT_EQ(patch(rtdb("qr_auth/" + t.code + "/" + t.secret), QJsonObject{{"token", "x"}}).status, 401);

    // The listener must be open before the authorisation, since the token is removed once it has
    // been delivered.
    SseReader terminal(rtdb(t.node()));
    ASSERT_TRUE(terminal.waitFor(1));
    EXPECT_EQ(terminal.events[0].data["data"]["estado"].toString(), "pendiente");
    EXPECT_FALSE(terminal.events[0].data["data"].toObject().contains("token"));

    const Reply ok = authorize(t.code, owner.idToken);
    ASSERT_EQ(ok.status, 200) << ok.body.constData();
    EXPECT_TRUE(ok.json().toObject().contains("result"));
    ASSERT_TRUE(terminal.waitFor(2));
    const QString token = terminal.events[1].data["data"]["token"].toString();
    ASSERT_FALSE(token.isEmpty());

    // The token is removed once delivered: a second reader finds none.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return !send("GET", rtdb(t.node())).json().toObject().contains("token");
    }));
    EXPECT_EQ(send("GET", rtdb(t.node())).json()["estado"].toString(), "entregada");

    const Session linked = signIn(token);
    // The terminal ends up signed in as the identity that authorised it.
    EXPECT_EQ(linked.uid, a.owner);
    EXPECT_TRUE(signIn(token).uid.isEmpty()) << "the handed-over token signs in once";
    const auto claims = identity::verifyHs256(token, identitySecret());
    ASSERT_TRUE(claims);
    // The token lives for at most 300 s, so one that was never used soon loses its worth.
    EXPECT_LE(claims->value("exp").toDouble() - claims->value("iat").toDouble(), 300);

    // The code cannot be authorised again; the terminal ends the session.
    EXPECT_EQ(authorize(t.code, owner.idToken).status, 404);
    EXPECT_EQ(send("DELETE", rtdb(t.node())).status, 200);
    // An ended handshake answers 401, the same as a wrong secret, so the answer does not reveal
    // that the code was once in use.
    EXPECT_EQ(send("GET", rtdb(t.node())).status, 401);

    // Only a live session holds a code: once ended or expired, a new terminal may show it again.
    Terminal again{t.code, identity::randomUrlText(32)};
    ASSERT_EQ(put(rtdb(again.node()), QJsonObject{{"estado", "pendiente"}}).status, 200) << "after the session ended";
    // Moves the expiry into the past instead of waiting for it. The condition on estado limits the
    // change to a session still pending under this code.
    be().exec("update identity.sesiones_qr set expira_en = now() - interval '1 second' "
              "where codigo = $1 and estado = 'pendiente'", {t.code});
    Terminal third{t.code, identity::randomUrlText(32)};
    EXPECT_EQ(put(rtdb(third.node()), QJsonObject{{"estado", "pendiente"}}).status, 200) << "after it expired";
    EXPECT_EQ(put(rtdb("qr_auth/" + t.code + "/" + identity::randomUrlText(32)), QJsonObject{{"e", 1}}).status, 401)
        << "while that one lives";
    EXPECT_EQ(send("DELETE", rtdb(third.node())).status, 200);
}

TEST_F(IdentityStandin, AFullRereadOfTheStoredTreeKeepsLiveHandshakes) {
    const Terminal t = openTerminal();
    ASSERT_FALSE(t.code.isEmpty());
    SseReader terminal(rtdb(t.node()));
    ASSERT_TRUE(terminal.waitFor(1));
    // Another gateway's change too large to list: the whole stored tree is reread.
    be().exec("select pg_notify('cobalu_rtdb', '{\"o\":\"otra\",\"r\":null}')");
    // The notice is handled on its own time. Without the pause, the checks below could run before
    // the rereading and pass without having tested it.
    testing_support::pump(std::chrono::milliseconds(600));
    EXPECT_EQ(send("GET", rtdb(t.node())).json()["estado"].toString(), "pendiente");
    EXPECT_EQ(terminal.events.size(), 1) << "an unchanged node sends nothing";
    EXPECT_EQ(send("DELETE", rtdb(t.node())).status, 200);
}

// Refusals by role, by missing sign-in, by unknown function, by expiry, by reuse and by number of
// attempts. The first terminal is kept through several of them and authorised at the end, which
// shows that refused attempts do not use a code up.
TEST_F(IdentityStandin, DeviceLinkRefusals) {
    const Negocio a = createNegocio();
    const Session admin = signIn(customToken(a.admin));
    const Session mesero = signIn(customToken(a.mesero));

    // A waiter may not authorise terminals.
    const Terminal t = openTerminal();
    const Reply denied = authorize(t.code, mesero.idToken);
    EXPECT_EQ(denied.status, 403);
    EXPECT_EQ(denied.json()["error"]["status"].toString(), "PERMISSION_DENIED");
    EXPECT_EQ(authorize(t.code, QString()).status, 401);
    const Reply unknown = postJson(base() + "/callable/otraFuncion", QJsonObject{{"data", QJsonObject{}}}, admin.idToken);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.json()["error"]["status"].toString(), "NOT_FOUND");
    EXPECT_FALSE(send("GET", rtdb(t.node())).json().toObject().contains("token"));

    // An expired code is refused, at the QR-session endpoint too.
    const Terminal old = openTerminal();
    // The session is aged in the table, as no handshake is short enough to wait for. After that
    // neither the code can be authorised nor the secret open the node.
    be().exec("update identity.sesiones_qr set expira_en = now() - interval '1 second' where codigo = $1 and estado = 'pendiente'",
              {old.code});
    EXPECT_EQ(authorize(old.code, admin.idToken, "/qr-session").status, 404);
    EXPECT_EQ(send("GET", rtdb(old.node())).status, 401);

    // The administrator of the business may; the same code only once.
    EXPECT_EQ(authorize(t.code, admin.idToken, "/qr-session").status, 200);
    EXPECT_EQ(authorize(t.code, admin.idToken).status, 404) << "reused code";

    // Attempts are limited per identity: after five failures even a valid code is refused.
    const Negocio c = createNegocio();
    const Session guesser = signIn(customToken(c.owner));
    // The code is answered with 400, not with the 404 of an expired or used one, yet such attempts
    // count towards the limit too.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(authorize("1000000", guesser.idToken).status, 400);
    const Terminal later = openTerminal();
    const Reply limited = authorize(later.code, guesser.idToken);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.json()["error"]["status"].toString(), "RESOURCE_EXHAUSTED");
    // The sixth attempt is stopped before it has any effect: the valid handshake is still pending
    // and could be authorised by someone else.
    EXPECT_EQ(send("GET", rtdb(later.node())).json()["estado"].toString(), "pendiente");

    // Codes and secrets must have their form.
    EXPECT_EQ(put(rtdb("qr_auth/012345/" + identity::randomUrlText(32)), QJsonObject{{"e", 1}}).status, 401);
    EXPECT_EQ(put(rtdb("qr_auth/" + randomCode() + "/corto"), QJsonObject{{"e", 1}}).status, 401);
}

namespace {
// One upload to be signed. The secret and the signed body are given separately from the rest, so
// that a test can spoil the signature or the declared hash, one at a time.
struct Upload {
    QString key;
    QByteArray body, contentType = "image/png";
    QByteArray secret;       // signing secret
    // Null and empty differ here: left null, the hash is taken from body, while an empty but
    // non-null array would declare the hash of no content.
    QByteArray signedBody;   // body whose hash is declared (defaults to body)
};

// Signs a PUT with AWS Signature Version 4 and sends it. The hash of the declared body goes into
// the canonical request, that into the string to sign, and this is signed with a key derived from
// the secret, date, region and service. The server repeats the calculation from what it receives,
// so the headers sent must equal the ones signed here.
Reply upload(const Upload& u) {
    const QUrl url(base());
    // Has to equal the Host header that the HTTP client sends by itself. QUrl::port() gives -1
    // when the address names no port, so the base address must have one written out.
    const QByteArray host = url.host().toLatin1() + ':' + QByteArray::number(url.port());
    const QByteArray bucket = be().setting("COBALU_S3_BUCKET").toLatin1();
    // UTC, as the format's closing Z says; the quotes keep T and Z as plain letters. The day in
    // the scope is cut from this same text, so the two cannot disagree around midnight.
    const QByteArray amzDate = QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
    const QByteArray date = amzDate.left(8);
    const QByteArray hash = identity::sha256Hex(u.signedBody.isNull() ? u.body : u.signedBody);
    identity::SigV4Request sr{"PUT", "/" + bucket + "/" + u.key.toUtf8(), {},
                              {{"content-type", u.contentType}, {"host", host}, {"x-amz-content-sha256", hash},
                               {"x-amz-date", amzDate}},
                              hash};
    // Signature Version 4 wants these names in lower case and sorted. The list in the
    // Authorization header below repeats them and has to be changed together with this one.
    const QList<QByteArray> signedHeaders{"content-type", "host", "x-amz-content-sha256", "x-amz-date"};
    const QByteArray scope = date + "/auto/s3/aws4_request";
    const QByteArray signature = identity::sigV4Signature(
        identity::sigV4SigningKey(u.secret, date, "auto", "s3"),
        identity::sigV4StringToSign(amzDate, scope, identity::sigV4CanonicalRequest(sr, signedHeaders)));
    const QByteArray auth = "AWS4-HMAC-SHA256 Credential=" + be().setting("COBALU_S3_ACCESS_KEY_ID").toLatin1() + "/" +
                            scope + ", SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date, Signature=" +
                            signature;
    // Sends the real body, even where the hash was declared for another one; that is how the
    // tampered upload comes about.
    return send("PUT", base() + "/" + bucket + "/" + u.key, u.body,
                {{"Authorization", auth}, {"Content-Type", u.contentType}, {"x-amz-content-sha256", hash},
                 {"x-amz-date", amzDate}});
}
}  // namespace

TEST_F(IdentityStandin, SignedUploadIsStoredAndServedWrongSignatureRefused) {
    const QByteArray secret = be().setting("COBALU_S3_SECRET_ACCESS_KEY").toLatin1();
    const QString bucket = be().setting("COBALU_S3_BUCKET");
    const QString key = "productos/" + BackendFixture::newUuid() + ".png";
    // Holds a byte above 0x7F and line breaks, which storing and serving must leave as they are.
    // The random part makes the content differ from that of earlier runs.
    const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + identity::randomUrlText(300).toLatin1();

    const Reply ok = upload({key, bytes, "image/png", secret, {}});
    ASSERT_EQ(ok.status, 200) << ok.body.constData();
    const Reply got = send("GET", base() + "/" + bucket + "/" + key);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, bytes);
    EXPECT_EQ(got.header("content-type"), "image/png");

    const QString other = "productos/" + BackendFixture::newUuid() + ".png";
    const Reply wrong = upload({other, bytes, "image/png", secret + "x", {}});
    EXPECT_EQ(wrong.status, 403);
    EXPECT_TRUE(wrong.body.contains("<Code>SignatureDoesNotMatch</Code>")) << wrong.body.constData();
    // The signature is correct for the hash it declares, but the body has another one. The answer
    // is therefore 400 with its own code, and not the 403 of a wrong signature.
    const Reply tampered = upload({other, bytes, "image/png", secret, "otro contenido"});
    EXPECT_EQ(tampered.status, 400);
    EXPECT_TRUE(tampered.body.contains("<Code>XAmzContentSHA256Mismatch</Code>"));
    // Both refused uploads used this key, so a 404 shows that neither left an object behind.
    EXPECT_EQ(send("GET", base() + "/" + bucket + "/" + other).status, 404);
    EXPECT_EQ(send("PUT", base() + "/" + bucket + "/" + other, bytes).status, 403) << "unsigned";

    // A body of length zero is a valid object; its hash is that of empty content.
    const Reply empty = upload({"vacios/" + BackendFixture::newUuid(), QByteArray(""), "text/plain", secret, {}});
    EXPECT_EQ(empty.status, 200) << empty.body.constData();
}

// Keys are flat names: an object and another whose key continues it with a
// slash both exist, in either order of upload.
TEST_F(IdentityStandin, ObjectKeysAreFlatNames) {
    const QByteArray secret = be().setting("COBALU_S3_SECRET_ACCESS_KEY").toLatin1();
    const QString bucket = be().setting("COBALU_S3_BUCKET");
    const QString a = "planos/" + BackendFixture::newUuid();
    // The first pair uploads the shorter key first, the second the longer one first. A store that
    // turned slashes into directories would fail on either, as one name cannot be both a file and
    // a directory.
    for (const QStringList& order : {QStringList{a, a + "/b"}, QStringList{a + "2/b", a + "2"}}) {
        for (const QString& key : order) {
            const Reply r = upload({key, key.toUtf8(), "text/plain", secret, {}});
            EXPECT_EQ(r.status, 200) << key.toStdString() << " " << r.body.constData();
        }
        // Reads only after both uploads, so an object displaced by the second one would be missed
        // here. Each body is the object's own key, which would show up two objects being mixed up.
        for (const QString& key : order) {
            const Reply got = send("GET", base() + "/" + bucket + "/" + key);
            EXPECT_EQ(got.status, 200) << key.toStdString();
            EXPECT_EQ(got.body, key.toUtf8());
        }
    }
}
