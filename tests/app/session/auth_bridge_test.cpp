// The token bridge against the local minting endpoint, and against a local server
// that answers like the endpoint would in the cases it cannot be made to.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "backend_fixture.h"
#include "core/utils/clock.h"
#include "fake_http_server.h"
#include "session_test_support.h"

using namespace session_tests;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Checks how the bridge obtains, keeps and drops the back end's token for the signed-in user and
// the selected business. A request is answered from memory while the held token is fresh and
// otherwise goes to the minting endpoint; a change of business, grant or user decides whether what
// is held may still be used. The first tests talk to the local endpoint with real businesses. The
// FakeEndpoint tests queue replies in the order the bridge will ask for them and count the
// requests that arrive.
QJsonObject claimsOf(const QString& jwt) {
    // A JWT is header.payload.signature, so section 1 holds the claims, in unpadded base64url. The
    // signature is not checked, and unreadable text gives an empty object.
    const QByteArray payload = QByteArray::fromBase64(jwt.section(u'.', 1, 1).toLatin1(),
                                                      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QJsonDocument::fromJson(payload).object();
}

// The expiry goes in twice, as the token's own `exp` claim and beside the token as `expiresAt`. An
// empty idNegocio leaves that claim out. The business is inserted last, so it wins over a value of
// the same name in `extra`.
QByteArray mintReply(const QString& idNegocio, qint64 expiresAt, const QString& sub = QStringLiteral("x"),
                     const QJsonObject& extra = {}) {
    QJsonObject claims{{"sub", sub}, {"role", "authenticated"}, {"exp", expiresAt}};
    for (auto it = extra.begin(); it != extra.end(); ++it) claims.insert(it.key(), it.value());
    if (!idNegocio.isEmpty()) claims.insert("id_negocio", idNegocio);
    const QString jwt = BackendFixture::instance().signClaims(claims);
    return QJsonDocument(QJsonObject{{"result", QJsonObject{{"jwt", jwt}, {"expiresAt", expiresAt}}}}).toJson();
}

QJsonObject bodyOf(const RecordedRequest& r) { return QJsonDocument::fromJson(r.body).object(); }

TEST(AuthBridge, ConcurrentCallersShareOneExchange) {
    Device device;
    const TestBusiness b = createBusiness();
    device.signIn(b.owner);
    device.bridge->setNegocioSeleccionado(b.id);

    QList<std::optional<QString>> answers;
    std::vector<QCoro::Task<>> calls;
    // The lambda captures nothing and takes its pointers as parameters, because parameters are
    // kept in the coroutine's frame while captures would vanish with the temporary lambda. QCoro
    // tasks start at once, so the ten calls are under way before the event loop can deliver a
    // reply.
    for (int i = 0; i < 10; ++i)
        calls.push_back([](SupabaseAuthBridge* bridge, QList<std::optional<QString>>* out) -> QCoro::Task<> {
            out->append(co_await bridge->getValidJwt());
        }(device.bridge.get(), &answers));
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 10; }, std::chrono::seconds(20)));
    // The first caller starts the exchange and the other nine wait for its result, so they also
    // get the identical token.
    EXPECT_EQ(device.bridge->exchangeRequests(), 1);
    ASSERT_TRUE(answers[0].has_value());
    for (const auto& a : answers) EXPECT_EQ(a, answers[0]);
    EXPECT_EQ(claimsOf(*answers[0]).value("id_negocio").toString(), b.id);
    EXPECT_EQ(claimsOf(*answers[0]).value("sub").toString(), b.owner);

    // Held and fresh: answered from memory.
    EXPECT_EQ(await(device.bridge->getValidJwt()), answers[0]);
    EXPECT_EQ(device.bridge->exchangeRequests(), 1);
}

TEST(AuthBridge, AnExchangeOvertakenByABusinessSwitchIsDiscarded) {
    Device device;
    const TestBusiness a = createBusiness();
    // The same owner owns a second business.
    const QString otro = BackendFixture::newUuid();
    // The second business must belong to the same owner, or the endpoint would have no ground to
    // mint for it.
    BackendFixture::instance().exec(QStringLiteral("insert into negocios (id, nombre, id_profile) values ($1::uuid, 'Otro', $2)"),
                                    {otro, a.owner});
    device.signIn(a.owner);
    device.bridge->setNegocioSeleccionado(a.id);

    // The outer optional tells whether the call has finished, the inner one whether it brought a
    // token.
    std::optional<std::optional<QString>> first;
    // Runs up to its first wait and then returns here. No event loop turn comes before the switch
    // below, so the reply for the first business cannot be handled earlier.
    auto call = [](SupabaseAuthBridge* bridge, std::optional<std::optional<QString>>* out) -> QCoro::Task<> {
        out->emplace(co_await bridge->getValidJwt());
    }(device.bridge.get(), &first);
    // The exchange for A is on its way; the device switches to the other business.
    device.bridge->setNegocioSeleccionado(otro);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(first->has_value());
    // Discarding does not mean answering empty: the caller who asked under the first business
    // receives a token for the second.
    EXPECT_EQ(claimsOf(**first).value("id_negocio").toString(), otro);
    // What is held is the token of the business asked last.
    const auto held = await(device.bridge->getValidJwt());
    ASSERT_TRUE(held);
    EXPECT_EQ(claimsOf(*held).value("id_negocio").toString(), otro);
}

TEST(AuthBridge, AnExchangeOvertakenBySignOutGivesNothing) {
    Device device;
    const TestBusiness a = createBusiness();
    device.signIn(a.owner);
    device.bridge->setNegocioSeleccionado(a.id);
    std::optional<std::optional<QString>> first;
    auto call = [](SupabaseAuthBridge* bridge, std::optional<std::optional<QString>>* out) -> QCoro::Task<> {
        out->emplace(co_await bridge->getValidJwt());
    }(device.bridge.get(), &first);
    // Signing out while the exchange is pending leaves no user to ask again for, so unlike after a
    // business switch the waiting call ends without a token.
    device.signOut();
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(first->has_value());
    EXPECT_FALSE(device.bridge->hasJwt());
    // The late reply must not write the user who has already left into the preferences.
    EXPECT_FALSE(device.prefs->containsKey(QStringLiteral("last_auth_uid")));
}

TEST(AuthBridge, AnotherUserOnTheDeviceForgetsTheSelectedBusiness) {
    Device device;
    const TestBusiness a = createBusiness();
    device.prefs->setString(QStringLiteral("last_auth_uid"), QStringLiteral("alguien-mas"));
    device.prefs->setString(QStringLiteral("id_negocio_seleccionado"), a.id);
    // Run after the preferences are filled, so the bridge starts from what another user left
    // behind: that user's id and a selected business.
    device.bridge->init(device.prefs.get());
    device.signIn(a.owner);
    // The changes checked below are read after this request, once the new user has a token.
    const auto token = await(device.bridge->getValidJwt());
    ASSERT_TRUE(token);
    EXPECT_FALSE(device.bridge->idNegocioSolicitado().has_value());
    EXPECT_FALSE(device.prefs->containsKey(QStringLiteral("id_negocio_seleccionado")));
    EXPECT_EQ(device.prefs->getString(QStringLiteral("last_auth_uid")), a.owner);
    // The endpoint chose the owner's own business.
    EXPECT_EQ(claimsOf(*token).value("id_negocio").toString(), a.id);
}

TEST(AuthBridge, NoIdentityUserGivesNothingAndDropsTheToken) {
    Device device;
    const TestBusiness a = createBusiness();
    device.signIn(a.owner);
    // Fetches a token first so that there is one to drop.
    ASSERT_TRUE(await(device.bridge->getValidJwt()));
    await(device.auth->signOut());
    EXPECT_FALSE(await(device.bridge->getValidJwt()));
    EXPECT_FALSE(device.bridge->hasJwt());
}

// Replies the real endpoint does not give on demand.
struct FakeEndpoint : ::testing::Test {
    // Declared before the device, which is built with the server's address and is therefore
    // destroyed ahead of it.
    FakeHttpServer server;
    std::unique_ptr<Device> device;
    TestBusiness b;
    void SetUp() override {
        device = std::make_unique<Device>(server.base() + QStringLiteral("/"));
        b = createBusiness();
        device->signIn(b.owner);
        device->bridge->setNegocioSeleccionado(b.id);
    }
};

TEST_F(FakeEndpoint, ReusedWhileMoreThanSixtySecondsRemain) {
    // Holds the bridge's time still, so that the seconds left on a token change only through
    // advanceMs and not with the speed of the machine.
    ScopedClock clock(QDateTime::currentDateTime());
    const qint64 now = Clock::nowSeconds();
    // Both replies are queued at the start; the number of requests then tells which calls used the
    // network.
    server.enqueue({200, mintReply(b.id, now + 61)});
    server.enqueue({200, mintReply(b.id, now + 3600)});
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    EXPECT_EQ(server.requests.size(), 1);  // 61 s left: reused
    clock.advanceMs(1000);                 // 60 s left: exchanged again
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    EXPECT_EQ(server.requests.size(), 2);
    const RecordedRequest& r = server.requests.first();
    EXPECT_EQ(r.headers.value("content-type"), "application/json");
    EXPECT_TRUE(r.headers.value("authorization").startsWith("Bearer "));
    // The arguments travel inside a "data" object, and the selected business is named there.
    EXPECT_EQ(bodyOf(r).value("data").toObject().value("idNegocioSolicitado").toString(), b.id);
}

TEST_F(FakeEndpoint, ErrorReplyHoldsCallsOffForFourSeconds) {
    ScopedClock clock(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()));
    // The HTTP status is 200, yet the error object in the body must count as a failure.
    server.enqueue({200, R"({"error":{"status":"INTERNAL","message":"x"}})"});
    EXPECT_FALSE(await(device->bridge->getValidJwt()));
    EXPECT_TRUE(device->bridge->lastFailureAt().has_value());
    // 3900 ms is still inside the pause: the call returns empty without a request, and the count
    // stays at 1.
    clock.advanceMs(3900);
    EXPECT_FALSE(await(device->bridge->getValidJwt()));
    EXPECT_EQ(server.requests.size(), 1);
    // 3900 + 200 = 4100 ms, just past the four seconds, so the next call goes out.
    clock.advanceMs(200);
    server.enqueue({200, mintReply(b.id, Clock::nowSeconds() + 3600)});
    EXPECT_TRUE(await(device->bridge->getValidJwt()));
    EXPECT_EQ(server.requests.size(), 2);
    // A success clears the failure time, so it cannot hold off later calls.
    EXPECT_FALSE(device->bridge->lastFailureAt().has_value());
}

TEST_F(FakeEndpoint, ReplyWithoutTokenIsNotAFailure) {
    server.enqueue({200, R"({"result":{"jwt":null}})"});
    server.enqueue({200, mintReply(b.id, Clock::nowSeconds() + 3600)});
    // A null token is a valid answer with nothing in it. It starts no pause, and the next call
    // reaches the server at once without the clock moving.
    EXPECT_FALSE(await(device->bridge->getValidJwt()));
    EXPECT_FALSE(device->bridge->lastFailureAt().has_value());
    EXPECT_TRUE(await(device->bridge->getValidJwt()));
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(FakeEndpoint, RefusalRetriesOnceWithoutBusinessAndAnyOtherBusinessIsMadeExplicit) {
    // Retry answers with a token for the requested business: taken.
    server.enqueue({403, R"({"error":{"status":"PERMISSION_DENIED"}})"});
    server.enqueue({200, mintReply(b.id, Clock::nowSeconds() + 3600)});
    EXPECT_TRUE(await(device->bridge->getValidJwt()));
    ASSERT_EQ(server.requests.size(), 2);
    // The retry names no business, which leaves the choice to the endpoint.
    EXPECT_TRUE(bodyOf(server.requests[1]).value("data").toObject().isEmpty());

    // Retry answers with a token of another business: the selection follows it
    // openly (signal and preference), never silently.
    device->bridge->setNegocioSeleccionado(b.id);
    const QString otro = BackendFixture::newUuid();
    // Nested because the signal's own argument may be empty; the outer optional shows whether it
    // was emitted at all.
    std::optional<std::optional<QString>> aviso;
    QObject::connect(device->bridge.get(), &SupabaseAuthBridge::negocioCambiado,
                     [&](std::optional<QString> id) { aviso = id; });
    // A 500 leads to the same single retry as the 403 above, so the two calls together make four
    // requests.
    server.enqueue({500, "{}"});
    server.enqueue({200, mintReply(otro, Clock::nowSeconds() + 3600)});
    EXPECT_TRUE(await(device->bridge->getValidJwt()));
    EXPECT_EQ(server.requests.size(), 4);
    ASSERT_TRUE(aviso.has_value());
    EXPECT_EQ(*aviso, otro);
    EXPECT_EQ(device->bridge->idNegocioSolicitado(), otro);
    EXPECT_EQ(device->prefs->getString(QStringLiteral("id_negocio_seleccionado")), otro);

    // A direct answer for another business than the one asked for: refused.
    device->bridge->setNegocioSeleccionado(b.id);
    // One reply is enough here, since this case is not retried. A different business is accepted
    // from a request that named none, but not from one that named b.id; it counts as a failure and
    // leaves no token held.
    server.enqueue({200, mintReply(otro, Clock::nowSeconds() + 3600)});
    EXPECT_FALSE(await(device->bridge->getValidJwt()));
    EXPECT_FALSE(device->bridge->hasJwt());
    EXPECT_TRUE(device->bridge->lastFailureAt().has_value());
}

TEST_F(FakeEndpoint, WithoutBusinessNoRetry) {
    device->bridge->setNegocioSeleccionado(std::nullopt);
    EXPECT_FALSE(device->prefs->containsKey(QStringLiteral("id_negocio_seleccionado")));
    server.enqueue({500, "{}"});
    EXPECT_FALSE(await(device->bridge->getValidJwt()));
    // The first request already named no business, so a retry would only repeat it.
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(bodyOf(server.requests[0]).value("data").toObject().isEmpty());
}

TEST_F(FakeEndpoint, ReplyWithoutExpiryIsUsedOnce) {
    // Neither the token nor the reply states an expiry, so the bridge cannot tell how long it may
    // keep it: both calls get the token, and each one makes its own request.
    const QString jwt = BackendFixture::instance().signClaims(QJsonObject{{"sub", b.owner}, {"id_negocio", b.id}});
    const QByteArray reply = QJsonDocument(QJsonObject{{"result", QJsonObject{{"jwt", jwt}}}}).toJson();
    server.enqueue({200, reply});
    server.enqueue({200, reply});
    EXPECT_EQ(await(device->bridge->getValidJwt()), jwt);
    EXPECT_EQ(await(device->bridge->getValidJwt()), jwt);
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(FakeEndpoint, TheActingEmployeesGrantGoesWithEachExchangeOfItsBusiness) {
    // The claims that mark a token as minted for an acting employee. The last test but one shows
    // what happens when a grant is sent and they are absent from the answer.
    const QJsonObject empleado{{"id_empleado", "e-1"}, {"rol_empleado", "cajero"}};
    // Four replies for five calls: the call that follows the repeated grant has to be answered
    // from memory.
    for (int i = 0; i < 4; ++i) server.enqueue({200, mintReply(b.id, Clock::nowSeconds() + 3600, b.owner, empleado)});
    // Undefined means that the key is absent from the request, which is different from a null or
    // an empty text.
    const auto concesion = [&](int i) { return bodyOf(server.requests[i]).value("data").toObject().value("idConcesion"); };
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    EXPECT_TRUE(concesion(0).isUndefined());
    // A PIN entry's grant: the fresh token is dropped and the next exchange sends it.
    device->bridge->setConcesionEmpleado(QStringLiteral("concesion-1"));
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(concesion(1).toString(), "concesion-1");
    // The same grant again keeps the token.
    device->bridge->setConcesionEmpleado(QStringLiteral("concesion-1"));
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    EXPECT_EQ(server.requests.size(), 2);
    // Hand-over: the next token is asked for without it.
    device->bridge->setConcesionEmpleado(std::nullopt);
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_TRUE(concesion(2).isUndefined());
    // Without a business (a fleet's device) the grant goes alone: the minter checks it
    // against the identity and what it mints for.
    device->bridge->setConcesionEmpleado(QStringLiteral("concesion-2"));
    device->bridge->setNegocioSeleccionado(std::nullopt);
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    ASSERT_EQ(server.requests.size(), 4);
    // Compares the whole object, so a business name left in the request would fail as well.
    EXPECT_EQ(bodyOf(server.requests[3]).value("data").toObject(), (QJsonObject{{"idConcesion", "concesion-2"}}));
}

TEST_F(FakeEndpoint, AGrantTheEndpointNoLongerHonoursEndsTheActingEmployee) {
    int rechazos = 0;
    QObject::connect(device->bridge.get(), &SupabaseAuthBridge::concesionRechazada, [&] { ++rechazos; });
    // The reply carries no employee claims although a grant was sent, and that is how the bridge
    // learns that the grant was not honoured.
    server.enqueue({200, mintReply(b.id, Clock::nowSeconds() + 3600)});
    // Set before the first request, so the very first exchange already carries the grant.
    device->bridge->setConcesionEmpleado(QStringLiteral("vencida"));
    ASSERT_TRUE(await(device->bridge->getValidJwt()));  // the identity's own token still answers
    EXPECT_EQ(rechazos, 1);
    // With the grant gone, later exchanges do not send it again.
    EXPECT_FALSE(device->bridge->concesionEmpleado().has_value());
}

TEST_F(FakeEndpoint, SelectingABusinessDropsAFreshToken) {
    server.enqueue({200, mintReply(b.id, Clock::nowSeconds() + 3600)});
    server.enqueue({200, mintReply(b.id, Clock::nowSeconds() + 3600)});
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    // Choosing the business already selected still drops the token, whereas setting the same grant
    // again keeps it. Hence the second request, although the first token had an hour left.
    device->bridge->setNegocioSeleccionado(b.id);
    EXPECT_EQ(device->prefs->getString(QStringLiteral("id_negocio_seleccionado")), b.id);
    ASSERT_TRUE(await(device->bridge->getValidJwt()));
    EXPECT_EQ(server.requests.size(), 2);
}

}  // namespace
