// The host's three identity adapters with the application's wrappers, over
// the engine's channels, against the live local back end.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "core/platform/identity/cloud_functions.h"
#include "core/platform/identity/database_value_listener.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/identity_core.h"
#include "core/platform/identity/identity_exception.h"
#include "core/platform/identity/realtime_database.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "identity/identity_plugins.h"
#include "identitykit/identity_settings.h"
#include "identity_standin_helpers.h"
#include "live_identity.h"
#include "test_support.h"

using testing_support::await;
using testing_support::waitUntil;

namespace {

// A host with the three adapters registered, its settings file pointing at
// the live back end.
struct Host {
    // Members are built in the order written and destroyed in reverse, so the temporary
    // directories exist before the constructor body asks for the data location, and they go away
    // last.
    testing_support::TempAppDirs dirs;
    BinaryMessenger messenger;
    // Each registrar keeps a pointer to the messenger, so the messenger has to stay declared above
    // the three of them.
    PluginRegistrar auth{QStringLiteral("IdentityAuthPlugin"), &messenger, nullptr};
    PluginRegistrar core{QStringLiteral("IdentityCorePlugin"), &messenger, nullptr};
    PluginRegistrar database{QStringLiteral("IdentityDatabasePlugin"), &messenger, nullptr};
    Host() {
        const auto s = live_identity::settings();
        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dataDir);
        QFile file(QDir(dataDir).filePath(QString::fromLatin1(identitykit::IdentitySettings::kFileName)));
        file.open(QIODevice::WriteOnly);
        // The four-argument form of arg() substitutes in one pass, so a percent sequence inside
        // one address is not taken for a later placeholder. Only the four addresses are written
        // here.
        file.write(QStringLiteral("IDENTITY_TOOLKIT_BASE=%1\nIDENTITY_SECURE_TOKEN_BASE=%2\nIDENTITY_DATABASE_URL=%3\n"
                                  "IDENTITY_FUNCTIONS_BASE=%4\n")
                       .arg(s.identityToolkitBase, s.secureTokenBase, s.databaseURL, s.functionsBase)
                       .toUtf8());
        // Closing flushes the buffered text to disk. Without it the file would stay open until the
        // end of the constructor, and an adapter reading it while registering could find it empty.
        file.close();
        IdentityAuthPluginRegisterWithRegistrar(&auth);
        IdentityCorePluginRegisterWithRegistrar(&core);
        IdentityDatabasePluginRegisterWithRegistrar(&database);
    }
};

TEST(IdentityChannels, NothingWorksBeforeTheProjectIsInitialised) {
    Host host;
    IdentityAuth auth(&host.messenger);
    try {
        // The wrapper can be built before the project exists; it is start() that reports the
        // problem, as an exception thrown out of await.
        await(auth.start());
        FAIL();
    } catch (const IdentityException& e) {
        EXPECT_EQ(e.code, QStringLiteral("no-app"));
    }
    EXPECT_FALSE(await(IdentityCore(&host.messenger).isInitialized()));
    // Each call goes through a new temporary IdentityCore, so the change from false to true must
    // be remembered behind the messenger and not in the wrapper.
    const QVariantMap options = await(IdentityCore(&host.messenger).initializeApp());
    // The address written to the settings file comes back in the options, which shows that the
    // host's file was read. The count of 7 on the next line has to change when an option is added
    // or dropped.
    EXPECT_EQ(options.value(QStringLiteral("databaseURL")).toString(), live_identity::settings().databaseURL);
    EXPECT_EQ(options.size(), 7);
    EXPECT_TRUE(await(IdentityCore(&host.messenger).isInitialized()));
}

TEST(IdentityChannels, SignInRoundTripWithStateStream) {
    Host host;
    await(IdentityCore(&host.messenger).initializeApp());
    IdentityAuth auth(&host.messenger);
    EXPECT_FALSE(await(auth.start()).has_value());

    QObject context;
    QList<std::optional<IdentityUser>> states;
    auth.authStateChanges(&context, [&](const std::optional<IdentityUser>& u) { states.append(u); });
    // Waiting for the initial empty state before signing in keeps it apart from the signed-in
    // state. The assertion must be fatal because states[0] is read next.
    ASSERT_TRUE(waitUntil([&] { return states.size() == 1; }));
    EXPECT_FALSE(states[0].has_value());  // first value: the current user (none)

    const QString uid = live_identity::newUid("canal");
    const IdentityUser user = await(auth.signInWithCustomToken(live_identity::customToken(uid)));
    EXPECT_EQ(user.uid, uid);
    // The sign-in reply and the stream event are separate deliveries, so the awaited call alone
    // does not guarantee that the second state has arrived.
    ASSERT_TRUE(waitUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states[1]->uid, uid);
    EXPECT_EQ(auth.currentUser()->uid, uid);
    EXPECT_TRUE(await(auth.getIdToken(true)).has_value());

    // Phone codes go through the channel to the back end; a bad number comes back as the platform's error.
    EXPECT_FALSE(await(auth.verifyPhoneNumber(testing_support::nuevoTelefono())).isEmpty());
    try {
        await(auth.verifyPhoneNumber(QStringLiteral("55")));
        FAIL();
    } catch (const IdentityException& e) {
        EXPECT_EQ(e.code, QStringLiteral("invalid-phone-number"));
        // The text is compared word for word, so a change to the Spanish message in the code that
        // produces it breaks this test.
        EXPECT_EQ(e.message, QStringLiteral("El número de teléfono no es válido."));
    }

    await(auth.signOut());
    ASSERT_TRUE(waitUntil([&] { return states.size() == 3; }));
    EXPECT_FALSE(states[2].has_value());
    // Asking for a token while signed out gives an empty optional, not an exception.
    EXPECT_FALSE(await(auth.getIdToken()).has_value());
    // The pause gives a late duplicate time to arrive. The expected sequence is none, user, none,
    // hence three states.
    testing_support::pump(std::chrono::milliseconds(100));
    EXPECT_EQ(states.size(), 3);  // the stream's own echo of the change is not repeated
}

TEST(IdentityChannels, RealtimeListenerRoundTripAndRefusal) {
    Host host;
    await(IdentityCore(&host.messenger).initializeApp());
    IdentityAuth auth(&host.messenger);
    await(auth.start());
    const QString uid = live_identity::newUid("kds");
    // The business is made for the uid that signs in on the next line. The one created near the
    // end belongs to another uid, and that difference is what the refusal rests on.
    const QString negocio = live_identity::createBusiness(uid);
    await(auth.signInWithCustomToken(live_identity::customToken(uid)));

    RealtimeDatabase db(&host.messenger);
    const DatabaseReference kds = db.ref(QStringLiteral("negocios/") + negocio + QStringLiteral("/kds"));
    auto listener = kds.onValue();
    QVariantList values;
    // The handler is attached after onValue() has returned, so the first value must come later,
    // through the event loop. A value emitted inside that call would be missed and the wait below
    // would time out.
    QObject::connect(listener.get(), &DatabaseValueListener::value, [&](const QVariant& v) { values.append(v); });
    ASSERT_TRUE(waitUntil([&] { return values.size() == 1; }));
    // An empty node still reports once, with null, so a subscriber can tell "nothing there" from
    // "not answered yet".
    EXPECT_TRUE(values[0].isNull());

    // createdAt does not fit in 32 bits, so it shows that milliseconds cross the channel intact.
    // creado is sent as a placeholder that the back end replaces with its own time.
    await(kds.child(QStringLiteral("v1")).set(QVariantMap{{QStringLiteral("folio"), QStringLiteral("F1")},
                                                          {QStringLiteral("createdAt"), qlonglong(1735689600123)},
                                                          {QStringLiteral("creado"), RealtimeDatabase::serverTimestamp()}}));
    ASSERT_TRUE(waitUntil([&] { return values.size() == 2; }));
    const QVariantMap v1 = values[1].toMap().value(QStringLiteral("v1")).toMap();
    EXPECT_EQ(v1.value(QStringLiteral("folio")).toString(), QStringLiteral("F1"));
    EXPECT_EQ(v1.value(QStringLiteral("createdAt")).toLongLong(), 1735689600123LL);
    // If the placeholder were stored as it was sent, toLongLong() on that map would give 0. The
    // bound is the start of 2025 in UTC, in milliseconds.
    EXPECT_GT(v1.value(QStringLiteral("creado")).toLongLong(), 1735689600000LL);

    // The key is a path below kds, so only that leaf is written. The folio read afterwards shows
    // that its sibling survived.
    await(kds.update({{QStringLiteral("v1/entregado"), true}}));
    ASSERT_TRUE(waitUntil([&] { return values.size() == 3; }));
    EXPECT_TRUE(values[2].toMap().value(QStringLiteral("v1")).toMap().value(QStringLiteral("entregado")).toBool());
    EXPECT_EQ(await(kds.child(QStringLiteral("v1/folio")).get()).toString(), QStringLiteral("F1"));

    // push() only hands back a reference with a new 20-character key; the value is written by the
    // separate set(), which can therefore store the key inside its own record.
    const DatabaseReference pushed = await(db.ref(QStringLiteral("negocios/") + negocio + QStringLiteral("/alertas_admin")).push());
    EXPECT_EQ(pushed.key().size(), 20);
    await(pushed.set(QVariantMap{{QStringLiteral("idAlerta"), pushed.key()}}));
    EXPECT_EQ(await(pushed.child(QStringLiteral("idAlerta")).get()).toString(), pushed.key());

    listener.reset();  // stops listening; later writes reach nobody
    await(kds.remove());
    EXPECT_TRUE(await(kds.get()).isNull());

    // A node of another business: the refusal reaches that listener.
    const QString otro = live_identity::createBusiness(live_identity::newUid("otro"));
    auto denied = db.ref(QStringLiteral("negocios/") + otro + QStringLiteral("/kds")).onValue();
    QString code;
    QObject::connect(denied.get(), &DatabaseValueListener::error, [&](const QString& c, const QString&) { code = c; });
    ASSERT_TRUE(waitUntil([&] { return !code.isEmpty(); }));
    EXPECT_EQ(code, QStringLiteral("permission-denied"));

    try {
        // The back end rejects this session id, and its refusal arrives as the same exception type
        // that the authentication calls use.
        await(CloudFunctions(&host.messenger).call(QStringLiteral("authorizeQrSession"),
                                                   QVariantMap{{QStringLiteral("sessionId"), QStringLiteral("1")}}));
        FAIL();
    } catch (const IdentityException& e) {
        EXPECT_EQ(e.code, QStringLiteral("invalid-argument"));
    }
}

// A signed-in host on a fresh business and a node of it.
struct TransactionNode {
    Host host;
    // auth points into host.messenger, so host must be declared first and outlive it.
    IdentityAuth auth{&host.messenger};
    // A placeholder without a messenger, since the path is known only after the business exists.
    // It must not be used before the constructor body assigns the real reference.
    DatabaseReference node{nullptr, {}};
    TransactionNode() {
        await(IdentityCore(&host.messenger).initializeApp());
        await(auth.start());
        const QString uid = live_identity::newUid("tx");
        const QString negocio = live_identity::createBusiness(uid);
        await(auth.signInWithCustomToken(live_identity::customToken(uid)));
        // The RealtimeDatabase here is a temporary that is gone after this statement, so the
        // reference has to work without it.
        node = RealtimeDatabase(&host.messenger).ref(QStringLiteral("negocios/") + negocio + QStringLiteral("/contador"));
    }
};

TEST(IdentityChannels, TransactionCreatesOnlyWhenAbsentAndAborts) {
    TransactionNode t;
    // An empty optional means abort and leave the node alone, while a filled one is the value to
    // write. The first run gets null and writes the map; the second gets that map and aborts.
    auto createIfAbsent = [](const QVariant& v) -> std::optional<QVariant> {
        if (!v.isNull()) return std::nullopt;
        return QVariantMap{{QStringLiteral("dueno"), QStringLiteral("a")}};
    };
    const DatabaseTransactionResult created = await(t.node.runTransaction(createIfAbsent));
    EXPECT_TRUE(created.committed);
    const DatabaseTransactionResult second = await(t.node.runTransaction(createIfAbsent));
    EXPECT_FALSE(second.committed);
    // An aborted transaction still returns the value it found, so the caller can see who owns the
    // node.
    EXPECT_EQ(second.snapshot.toMap().value(QStringLiteral("dueno")).toString(), QStringLiteral("a"));

    // A null answer removes the node.
    EXPECT_TRUE(await(t.node.runTransaction([](const QVariant&) { return std::optional<QVariant>(QVariant()); })).committed);
    EXPECT_TRUE(await(t.node.get()).isNull());
}

TEST(IdentityChannels, TransactionRetriesOnTheValueAnotherWriterLeft) {
    TransactionNode t;
    await(t.node.set(1));
    // The first run sees 1, then someone writes 10 before its write goes out.
    QVariantList seen;
    auto add = [&](const QVariant& v) -> std::optional<QVariant> {
        seen.append(v);
        // Awaiting inside the handler lets the write of 10 finish before the transaction sends its
        // own 2. That write is then refused and the handler runs again with 10, giving 11. The
        // size check limits the interference to the first run.
        if (seen.size() == 1) await(t.node.set(10));
        return v.toInt() + 1;
    };
    const DatabaseTransactionResult r = await(t.node.runTransaction(add));
    EXPECT_TRUE(r.committed);
    EXPECT_EQ(seen, (QVariantList{1, 10}));
    EXPECT_EQ(r.snapshot.toInt(), 11);
    EXPECT_EQ(await(t.node.get()).toInt(), 11);

    // Two transactions at once: both land, neither increment is lost.
    auto inc = [](const QVariant& v) -> std::optional<QVariant> { return v.toInt() + 1; };
    // Both start before either is awaited, with the node at 11. One writes 12, and the other must
    // end up computing from 12 to reach 13; blind writes would leave 12.
    auto a = t.node.runTransaction(inc);
    auto b = t.node.runTransaction(inc);
    EXPECT_TRUE(await(std::move(a)).committed);
    EXPECT_TRUE(await(std::move(b)).committed);
    EXPECT_EQ(await(t.node.get()).toInt(), 13);

    // Out of tries: refused, and the other writer's value stays.
    try {
        // Each run changes the node before its own write, so each try collides. With the limit of
        // 2 the node goes from 13 to 113 and then 213, and the 0 from the handler is not stored.
        // The final 213 also shows that the handler ran exactly twice.
        await(t.node.runTransaction(
            [&](const QVariant& v) -> std::optional<QVariant> {
                await(t.node.set(v.toInt() + 100));
                return 0;
            },
            2));
        FAIL() << "debió agotar los intentos";
    } catch (const IdentityException& e) {
        EXPECT_EQ(e.code, QStringLiteral("maxretry"));
    }
    EXPECT_EQ(await(t.node.get()).toInt(), 213);
}

}  // namespace
