// The identity kit against the live local back end's stand-ins.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>

#include "identitykit/auth.h"
#include "identitykit/database.h"
#include "identitykit/functions.h"
#include "identitykit/identity_app.h"
#include "identitykit/identity_error.h"
#include "identitykit/value_listener.h"
#include "live_identity.h"
#include "test_support.h"
#include "wait_limits.h"

using namespace identitykit;
using namespace std::chrono_literals;
using testing_support::await;

namespace {

// Awaits the task and reduces the outcome to a string that can be compared: the code of a thrown
// IdentityError, or a null string when the task completes. Other exception types pass through to
// the test. It accepts only Task<void>, so a call that yields a value is wrapped by the caller in
// a small coroutine lambda that co_awaits it and drops the result. That closure is a temporary of
// the calling expression, so its captured references still hold while the wait runs in here.
QString errorCode(QCoro::Task<void> task) {
    try {
        await(std::move(task));
    } catch (const IdentityError& e) {
        return e.code;
    }
    return QString();
}

// The order of the members matters, because they are initialised as declared: createBusiness needs
// uid, and app needs the path from dirs. The constructor body runs last and waits for the sign-in,
// so a test that holds a SignedIn already has a current user who owns negocio. On destruction app
// goes before dirs.
struct SignedIn {
    testing_support::TempAppDirs dirs;
    QString uid = live_identity::newUid("dueno");
    QString negocio = live_identity::createBusiness(uid);
    IdentityApp app{live_identity::settings(), dirs.path()};
    SignedIn() { await(app.auth()->signInWithCustomToken(live_identity::customToken(uid))); }
};

TEST(IdentityLive, CustomTokenSignInIdTokenRefreshAndRestart) {
    testing_support::TempAppDirs dirs;
    const QString uid = live_identity::newUid("cajero");
    const QString negocio = live_identity::createBusiness(uid);
    // The clock lambda reads this variable by reference, so the test moves time simply by adding
    // to it. It is declared outside the inner block and so outlives the app that holds the lambda.
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        IdentityApp app(live_identity::settings(), dirs.path());
        app.auth()->setClock([&] { return now; });
        QSignalSpy changes(app.auth(), &Auth::authStateChanged);
        // A malformed token has to fail with its own code and leave the sign-in state alone, hence
        // the check for zero signals that follows.
        EXPECT_EQ(errorCode([&]() -> QCoro::Task<void> { co_await app.auth()->signInWithCustomToken(QStringLiteral("no.es.token")); }()),
                  QStringLiteral("invalid-custom-token"));
        EXPECT_EQ(changes.size(), 0);

        const IdentityUser user = await(app.auth()->signInWithCustomToken(live_identity::customToken(uid)));
        EXPECT_EQ(user.uid, uid);
        EXPECT_EQ(app.auth()->currentUser()->uid, uid);
        EXPECT_EQ(changes.size(), 1);
        const QString first = await(app.auth()->getIdToken());
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(await(app.auth()->getIdToken()), first);  // reused while fresh

        // An hour later the token is refreshed through the secure-token service.
        now += 3600 * 1000;
        // The clock now stands 3,600,000 ms further on, so the cached token no longer counts as
        // fresh. The refresh is judged by the expiry below and not by comparing the two token
        // texts.
        const QString refreshed = await(app.auth()->getIdToken());
        ASSERT_FALSE(refreshed.isEmpty());
        EXPECT_GT(app.auth()->idTokenExpiresAtMs(), now + 30 * 60 * 1000);
        // Still the one signal from the sign-in: a token refresh is not a change of user.
        EXPECT_EQ(changes.size(), 1);
        // The refreshed token is accepted by the database.
        await(app.database()->set(QStringLiteral("negocios/") + negocio + QStringLiteral("/prueba"), QJsonValue(1)));
    }
    // Restart: the user is still signed in and can get a new token.
    IdentityApp again(live_identity::settings(), dirs.path());
    // The first app was destroyed at the end of the block, so this user can only come from what
    // was kept under the same dirs.path(). It is there right after construction, without waiting
    // for anything.
    ASSERT_TRUE(again.auth()->currentUser().has_value());
    EXPECT_EQ(again.auth()->currentUser()->uid, uid);
    EXPECT_FALSE(await(again.auth()->getIdToken(true)).isEmpty());
    QSignalSpy changes(again.auth(), &Auth::authStateChanged);
    again.auth()->signOut();
    // The spy was attached after the restart, so the one signal it counts belongs to signOut().
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(again.auth()->currentUser().has_value());
    // With nobody signed in, getIdToken gives an empty string and does not throw.
    EXPECT_TRUE(await(again.auth()->getIdToken()).isEmpty());
    // A further app on the same directories shows that the sign-out was stored too, and was not
    // just forgotten in memory.
    IdentityApp third(live_identity::settings(), dirs.path());
    EXPECT_FALSE(third.auth()->currentUser().has_value());
}

TEST(IdentityLive, ListenerGetsCurrentValueThenEveryChangeInOrderQuickly) {
    SignedIn s;
    Database* db = s.app.database();
    const QString kds = QStringLiteral("negocios/") + s.negocio + QStringLiteral("/kds");
    // Written before listening, so that the listener's first value has known content to compare
    // with.
    await(db->set(kds + QStringLiteral("/v0"), QJsonObject{{"folio", "F0"}}));

    std::unique_ptr<ValueListener> listener(db->listen(kds));
    QList<QJsonObject> values;
    QString error;
    QObject::connect(listener.get(), &ValueListener::value, [&](const QJsonValue& v) { values.append(v.toObject()); });
    QObject::connect(listener.get(), &ValueListener::error, [&](const QString& c, const QString&) { error = c; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return values.size() == 1; }));
    EXPECT_EQ(values[0]["v0"].toObject()["folio"].toString(), QStringLiteral("F0"));

    // Awaits one write and requires exactly one new value from the listener. The expected count is
    // read before the write is awaited, so a value that arrives during that wait is counted too:
    // with one value held, expected is 2.
    auto step = [&](QCoro::Task<void> write, const char* what) {
        const auto expected = values.size() + 1;
        QElapsedTimer timer;
        timer.start();
        await(std::move(write));
        // Waiting for "at least" ends the wait on a surplus value as well; the equality check
        // below then reports a write that was delivered in several pieces.
        EXPECT_TRUE(testing_support::waitUntil([&] { return values.size() >= expected; }, 500ms)) << what;
        // The timer started before the write, so the write and its notification together have to
        // fit in the limit.
        EXPECT_LT(timer.elapsed(), testing_support::stretched(std::chrono::milliseconds(500)).count()) << what;
        EXPECT_EQ(values.size(), expected) << what;
    };
    step(db->set(kds + QStringLiteral("/v1"), QJsonObject{{"folio", "F1"}, {"items", QJsonObject{{"l1", QJsonObject{{"qty", 2}}}}}}), "set");
    EXPECT_EQ(values.last()["v1"].toObject()["folio"].toString(), QStringLiteral("F1"));
    // update merges into the node: folio, set in the step before, has to survive next to the new
    // entregado.
    step(db->update(kds + QStringLiteral("/v1"), QJsonObject{{"entregado", true}}), "update");
    EXPECT_TRUE(values.last()["v1"].toObject()["entregado"].toBool());
    EXPECT_EQ(values.last()["v1"].toObject()["folio"].toString(), QStringLiteral("F1"));
    // Keys with slashes are paths below kds, and a null value deletes its path. The three changes
    // go in one write, so step() expects one value and not three. Only preparado is written under
    // l1, which is why its qty of 2 must remain.
    step(db->update(kds, QJsonObject{{"v1/items/l1/preparado", true}, {"v2/folio", "F2"}, {"v0", QJsonValue()}}),
         "multi-path update");
    EXPECT_TRUE(values.last()["v1"].toObject()["items"].toObject()["l1"].toObject()["preparado"].toBool());
    EXPECT_EQ(values.last()["v1"].toObject()["items"].toObject()["l1"].toObject()["qty"].toInt(), 2);
    EXPECT_EQ(values.last()["v2"].toObject()["folio"].toString(), QStringLiteral("F2"));
    EXPECT_FALSE(values.last().contains("v0"));
    step(db->remove(kds + QStringLiteral("/v1")), "remove");
    EXPECT_FALSE(values.last().contains("v1"));
    EXPECT_TRUE(values.last().contains("v2"));
    // Setting null removes the node. v0 and v1 are already gone, so v2 was the last child and the
    // listener is left with an empty object.
    step(db->set(kds + QStringLiteral("/v2"), QJsonValue()), "set null");
    EXPECT_TRUE(values.last().isEmpty());
    EXPECT_TRUE(error.isEmpty());
}

TEST(IdentityLive, ConditionalWritesRacingOnOneTagCommitOnce) {
    SignedIn s;
    Database* db = s.app.database();
    const QString node = QStringLiteral("negocios/") + s.negocio + QStringLiteral("/kds_entregas/v1");

    // A missing node has a tag too, and that tag creates it.
    const TaggedValue missing = await(db->getWithETag(node));
    EXPECT_TRUE(missing.value.isNull());
    ASSERT_FALSE(missing.etag.isEmpty());
    EXPECT_TRUE(await(db->setIfMatch(node, QJsonObject{{"dispositivo", "a"}}, missing.etag)).committed);

    // Two writers with the same tag, both sent before either is answered.
    const TaggedValue read = await(db->getWithETag(node));
    EXPECT_EQ(read.value.toObject()["dispositivo"].toString(), QStringLiteral("a"));
    // Both tasks are held without being awaited. Awaiting the first one here would settle it
    // before the second was sent, and nothing would race.
    auto first = db->setIfMatch(node, QJsonObject{{"dispositivo", "b"}}, read.etag);
    auto second = db->setIfMatch(node, QJsonObject{{"dispositivo", "c"}}, read.etag);
    const ConditionalWrite w1 = await(std::move(first));
    const ConditionalWrite w2 = await(std::move(second));
    // Either writer may win, so the test only requires that the outcomes differ and derives the
    // rest from w1: if w1 committed, lost is w2 and the stored value must be "b"; otherwise lost
    // is w1 and it must be "c".
    ASSERT_NE(w1.committed, w2.committed);
    const ConditionalWrite& lost = w1.committed ? w2 : w1;
    const QString winner = w1.committed ? QStringLiteral("b") : QStringLiteral("c");
    // The refusal carries the stored value and its tag; nothing of the loser was written.
    EXPECT_EQ(lost.current.value.toObject()["dispositivo"].toString(), winner);
    EXPECT_EQ(await(db->get(node)).toObject()["dispositivo"].toString(), winner);

    // A stale removal is refused too; with the fresh tag it removes.
    const ConditionalWrite staleRemove = await(db->setIfMatch(node, QJsonValue(), read.etag));
    EXPECT_FALSE(staleRemove.committed);
    // The tag in the refusal belongs to the winner's value, so a loser can try again without
    // reading the node first. read.etag belonged to the value "a", which the winner replaced.
    EXPECT_TRUE(await(db->setIfMatch(node, QJsonValue(), lost.current.etag)).committed);
    EXPECT_TRUE(await(db->get(node)).isNull());
}

TEST(IdentityLive, OtherBusinessIsPermissionDeniedForReadsWritesAndListeners) {
    SignedIn a;
    const QString otherOwner = live_identity::newUid("otro");
    // Owned by otherOwner, while the app is signed in as a.uid, so the paths below belong to
    // somebody else's business.
    const QString negocioB = live_identity::createBusiness(otherOwner);
    Database* db = a.app.database();
    const QString pathB = QStringLiteral("negocios/") + negocioB + QStringLiteral("/kds");

    std::unique_ptr<ValueListener> listener(db->listen(pathB));
    QString code;
    int values = 0;
    QObject::connect(listener.get(), &ValueListener::value, [&](const QJsonValue&) { ++values; });
    QObject::connect(listener.get(), &ValueListener::error, [&](const QString& c, const QString&) { code = c; });
    // A refused listener reports through its error signal, delivers no value and ends inactive;
    // the checks below cover the three parts.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !code.isEmpty(); }));
    EXPECT_EQ(code, QStringLiteral("permission-denied"));
    EXPECT_EQ(values, 0);
    EXPECT_FALSE(listener->isActive());

    EXPECT_EQ(errorCode([&]() -> QCoro::Task<void> { co_await db->get(pathB); }()), QStringLiteral("permission-denied"));
    EXPECT_EQ(errorCode(db->set(pathB + QStringLiteral("/x"), QJsonValue(1))), QStringLiteral("permission-denied"));
    // Without any identity nothing under negocios is readable.
    testing_support::TempAppDirs dirs;
    // Fresh directories hold no stored user. The path read below is the business of a, whose owner
    // is signed in elsewhere, so the refusal comes from the missing identity.
    IdentityApp anonymous(live_identity::settings(), dirs.path());
    EXPECT_EQ(errorCode([&]() -> QCoro::Task<void> {
                  co_await anonymous.database()->get(QStringLiteral("negocios/") + a.negocio);
              }()),
              QStringLiteral("permission-denied"));
}

TEST(IdentityLive, PushKeysSortChronologicallyAndServerTimestampIsFilled) {
    SignedIn s;
    Database* db = s.app.database();
    const QString alertas = QStringLiteral("negocios/") + s.negocio + QStringLiteral("/alertas_admin");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QStringList keys;
    for (int i = 0; i < 5; ++i)
        keys.append(await(db->push(alertas, QJsonObject{{"orden", i}, {"timestamp", Database::serverTimestamp()}})));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const QJsonObject node = await(db->get(alertas)).toObject();
    ASSERT_EQ(node.size(), 5);
    QStringList stored = node.keys();  // QJsonObject keeps keys sorted
    // keys is in order of creation and stored is in sorted order, so they match only if each
    // pushed key sorts after the one before it.
    EXPECT_EQ(stored, keys);
    for (int i = 0; i < 5; ++i) {
        const QJsonObject child = node[keys[i]].toObject();
        EXPECT_EQ(child["orden"].toInt(), i);
        // serverTimestamp() is only a placeholder in the request, so the stored field has to have
        // become a number. The assertion stops the test here, since toInteger() would turn
        // anything else into 0.
        ASSERT_TRUE(child["timestamp"].isDouble()) << "marca de tiempo sin llenar";
        const qint64 ts = child["timestamp"].toInteger();
        // The time is filled in by the back end, so 5000 ms on either side allow for its clock
        // differing from the test's.
        EXPECT_GE(ts, before - 5000);
        EXPECT_LE(ts, after + 5000);
    }
}

TEST(IdentityLive, CallableFunctionAnswersWithTheConventionsErrors) {
    SignedIn s;
    try {
        await(s.app.functions()->call(QStringLiteral("authorizeQrSession"), QJsonObject{{"sessionId", "12"}}));
        FAIL() << "un código corto no se autoriza";
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("invalid-argument"));
        EXPECT_FALSE(e.message.isEmpty());
    }
    testing_support::TempAppDirs dirs;
    IdentityApp anonymous(live_identity::settings(), dirs.path());
    try {
        // Six digits here, against two above, so that the missing sign-in is the reason for the
        // refusal and not the length of the code.
        await(anonymous.functions()->call(QStringLiteral("authorizeQrSession"), QJsonObject{{"sessionId", "123456"}}));
        FAIL() << "sin sesión no se autoriza";
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("unauthenticated"));
    }
}

}  // namespace
