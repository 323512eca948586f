// Profile, relinking and branches against the local back end.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "backend_fixture.h"
#include "data/repositories/negocio_repository_impl.h"
#include "data/repositories/profile_repository_impl.h"
#include "presentation/providers/auth/profile_provider.h"
#include "session_test_support.h"

using namespace session_tests;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

using testing_support::be;

// The identity account of `uid` gets an address; verified or not.
void setAccountAddress(Device& device, const QString& uid, const QString& email, bool verificado) {
    // The parameters follow their numbers, not their place in the statement: $1 is the uid in the
    // where clause.
    be().exec(QStringLiteral("update identity.cuentas set email = $2, email_verificado = $3 where uid = $1"),
              {uid, email, verificado});
    await(device.auth->getIdToken(true));  // the next ID token carries it
    // Drops the JWT the bridge already holds, so that one obtained before the change is not used
    // for the next request.
    device.bridge->clearJwt();
}

// Sets up an existing owner whose profile has a known email, ready for a different account to
// claim it. The address is built from a fresh uid, so that profiles left by other tests do not
// match it.
struct Relink : ::testing::Test {
    Device device;
    ProfileRepositoryImpl repo{*device.client, *device.prefs, *device.bridge, device.auth.get()};
    TestBusiness old = createBusiness(QStringLiteral("123456"));
    QString email = newUid("ana") + QStringLiteral("@ejemplo.mx");
    void SetUp() override {
        be().exec(QStringLiteral("update profiles set email = $2 where id = $1"), {old.owner, email});
    }
};

TEST_F(Relink, AVerifiedAddressMovesTheProfileInTheBackEnd) {
    const QString nuevo = newUid("nuevo");
    device.signIn(nuevo);
    // The address is sent in upper case, so the match has to ignore case. Signing in must come
    // first, since this call updates the account and refreshes its ID token.
    setAccountAddress(device, nuevo, email.toUpper(), true);

    // Loading the profile is what triggers the move; the test makes no separate relinking call.
    const auto profile = await(repo.getProfile(nuevo));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->id, nuevo);
    EXPECT_EQ(profile->idNegocio, old.id);
    // The row under the old id is gone, so the profile was moved and not copied.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int n from profiles where id = $1"), {old.owner}).value("n").toInt(), 0);
    // The business must follow to the new owner id, and so must the employee row checked next;
    // otherwise the person would keep a profile but lose the business.
    EXPECT_EQ(be().queryOne(QStringLiteral("select id_profile from negocios where id = $1::uuid"), {old.id})
                  .value("id_profile").toString(), nuevo);
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int n from empleados_negocio where id = $1"), {nuevo})
                  .value("n").toInt(), 1);
    // The cached copy carries no PIN.
    const QString cached = device.prefs->getString(ProfileRepositoryImpl::cacheKey(nuevo)).value_or(QString());
    EXPECT_FALSE(cached.isEmpty());
    EXPECT_FALSE(cached.contains(QStringLiteral("pin_acceso")));
    EXPECT_FALSE(cached.contains(QStringLiteral("$2")));
}

// Uses the very address of the old profile, so the verified flag alone makes the difference. The
// old row must still be there afterwards.
TEST_F(Relink, AnUnverifiedAddressMovesNothing) {
    const QString nuevo = newUid("nuevo");
    device.signIn(nuevo);
    setAccountAddress(device, nuevo, email, false);
    EXPECT_FALSE(await(repo.getProfile(nuevo)));
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int n from profiles where id = $1"), {old.owner}).value("n").toInt(), 1);
}

TEST_F(Relink, PatternCharactersMatchOnlyThemselves) {
    // "_" and "%" are wildcards in SQL LIKE, so an address holding them shows whether the
    // comparison treats it as a pattern.
    const QString raro = newUid("a_b%c") + QStringLiteral("@ejemplo.mx");
    be().exec(QStringLiteral("update profiles set email = $2 where id = $1"), {old.owner, raro});
    const QString nuevo = newUid("nuevo");
    device.signIn(nuevo);
    // Swaps each wildcard for an ordinary letter: "a_b%c" becomes "axbyc", which LIKE would accept
    // but an equality test refuses.
    QString parecido = raro;
    parecido.replace(u'_', u'x').replace(u'%', u'y');
    setAccountAddress(device, nuevo, parecido, true);
    EXPECT_FALSE(await(repo.getProfile(nuevo)));
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int n from profiles where id = $1"), {old.owner}).value("n").toInt(), 1);
}

TEST_F(Relink, TheClientCannotRelinkByHand) {
    // The function moves only to the caller's own identity; a client that names
    // another user gets nothing, whatever it sends.
    const QString nuevo = newUid("nuevo");
    device.signIn(nuevo);
    const QJsonObject args{{QStringLiteral("p_nuevo_uid"), nuevo}, {QStringLiteral("p_email"), email}};
    EXPECT_ANY_THROW(await(device.client->rpc(QStringLiteral("fn_vincular_perfil_email"), args).execute()));
    // The form without arguments is allowed, but this account was never given the verified
    // address, so nothing is linked.
    const QJsonValue r = await(device.client->rpc(QStringLiteral("fn_vincular_perfil")).execute());
    EXPECT_FALSE(r.toObject().value("vinculado").toBool());
}

// The signed-in user is valid and has a profile; only the requested uid differs. The cache check
// makes sure that the refused request leaves no entry under the foreign uid.
TEST(ProfileRepository, AUidThatIsNotTheSignedInUserAnswersNothingAndWritesNothing) {
    Device device;
    ProfileRepositoryImpl repo{*device.client, *device.prefs, *device.bridge, device.auth.get()};
    const TestBusiness b = createBusiness();
    device.signIn(b.owner);
    const QString otro = newUid("otro");
    EXPECT_FALSE(await(repo.getProfile(otro)));
    EXPECT_FALSE(device.prefs->containsKey(ProfileRepositoryImpl::cacheKey(otro)));
}

TEST(ProfileRepository, WithoutTheBackEndTheCachedCopyIsServed) {
    Device device;
    const TestBusiness b = createBusiness(QStringLiteral("654321"));
    device.signIn(b.owner);
    {
        ProfileRepositoryImpl repo{*device.client, *device.prefs, *device.bridge, device.auth.get()};
        // This load over a working connection is what fills the cache read further down.
        ASSERT_TRUE(await(repo.getProfile(b.owner)));
    }
    // A client whose back end does not answer.
    backendkit::BackendClient muerto(QUrl(QStringLiteral("http://127.0.0.1:9")), be().anonKey());
    // Shares the preferences and the session with the first repository; only the client differs,
    // so a profile can come from nowhere but the cache.
    ProfileRepositoryImpl offline{muerto, *device.prefs, *device.bridge, device.auth.get()};
    const auto profile = await(offline.getProfile(b.owner));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->idNegocio, b.id);
    // Without a copy the failure is raised.
    device.prefs->remove(ProfileRepositoryImpl::cacheKey(b.owner));
    // An exception, not an empty result, lets callers tell "could not ask" from "has no profile".
    EXPECT_ANY_THROW(await(offline.getProfile(b.owner)));
}

// Puts the provider on top of both repositories, with one device supplying the client, preferences
// and bridge. The repositories are declared before the provider because it is constructed from
// them.
struct Branches : ::testing::Test {
    Device device;
    ProfileRepositoryImpl repo{*device.client, *device.prefs, *device.bridge, device.auth.get()};
    NegocioRepositoryImpl negocios{*device.client, *device.prefs};
    ProfileProvider provider{repo, negocios, *device.bridge, *device.client};
};

TEST_F(Branches, AnAdministratorSeesOwnedBusinessesAndTheirOwnFirst) {
    // Owner of two businesses ("B…", "C…") whose own business is a third one ("A" owned by someone else).
    const TestBusiness propio = createBusiness();
    const QString admin = newUid("admin");
    // The administrator is employed at a business that someone else owns, so ownership alone would
    // not put it in the list.
    be().exec(QStringLiteral("insert into profiles (id, display_name, rol, id_negocio) values ($1, 'Admin', 'admin', $2::uuid)"),
              {admin, propio.id});
    be().exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol) values ($1, $2::uuid, 'admin')"), {admin, propio.id});
    const QString b1 = BackendFixture::newUuid(), b2 = BackendFixture::newUuid();
    // Inserted as Zeta, then Beta, so insertion order cannot pass for the alphabetical order
    // expected below.
    be().exec(QStringLiteral("insert into negocios (id, nombre, id_profile) values ($1::uuid, 'Zeta', $3), ($2::uuid, 'Beta', $3)"),
              {b1, b2, admin});
    device.signIn(admin);
    device.bridge->setNegocioSeleccionado(BackendFixture::newUuid());  // a stored business that is not a branch

    await(provider.loadProfile(admin));
    ASSERT_EQ(provider.status(), ProfileStatus::loaded);
    const auto& s = provider.state().sucursales;
    // One business of employment plus two owned ones; the first keeps its leading place whatever
    // its name is.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].id, propio.id);
    EXPECT_EQ(s[1].nombre, QStringLiteral("Beta"));
    EXPECT_EQ(s[2].nombre, QStringLiteral("Zeta"));
    // Not a branch: replaced by the first one, and the bridge follows.
    EXPECT_EQ(provider.idNegocioActivo(), propio.id);
    // The replacement is also written to the preferences, so the unusable choice does not return
    // at the next start.
    EXPECT_EQ(device.prefs->getString(QStringLiteral("id_negocio_seleccionado")), propio.id);

    await(provider.cambiarSucursalActiva(b1));
    // The loaded profile itself now names the new branch, so code reading idNegocio from it
    // follows the switch.
    EXPECT_EQ(provider.profile()->idNegocio, b1);
    EXPECT_EQ(device.bridge->idNegocioSolicitado(), b1);
    try {
        await(provider.cambiarSucursalActiva(BackendFixture::newUuid()));
        // FAIL leaves the test at once when the switch is accepted; the catch block then checks
        // the exact text of the refusal.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "No tienes acceso a esta sucursal.");
    }
    // A refused switch must leave the earlier branch active.
    EXPECT_EQ(provider.idNegocioActivo(), b1);
}

// The cashier owns nothing, so the list comes down to the one business that employs them, which
// also becomes the active one.
TEST_F(Branches, ACashierSeesExactlyTheirBusiness) {
    const TestBusiness b = createBusiness({}, {{{}, QStringLiteral("cajero"), QStringLiteral("345678")}});
    device.signIn(b.staff[0].id);
    await(provider.loadProfile(b.staff[0].id));
    ASSERT_EQ(provider.state().sucursales.size(), 1);
    EXPECT_EQ(provider.state().sucursales[0].id, b.id);
    EXPECT_EQ(provider.idNegocioActivo(), b.id);
}

TEST_F(Branches, NoProfileIsNotFoundAndSignOutDropsALoadInFlight) {
    const QString nadie = newUid("nadie");
    device.signIn(nadie);
    await(provider.loadProfile(nadie));
    // The load succeeds in asking but finds no row, which has a status of its own.
    EXPECT_EQ(provider.status(), ProfileStatus::notFound);

    const TestBusiness b = createBusiness();
    device.signIn(b.owner);
    // Deliberately not awaited: the profile has to be cleared while the request is still under
    // way.
    auto load = provider.loadProfile(b.owner);
    provider.clearProfile();
    // Gives the abandoned load time to come back. If its answer were still applied, the status
    // would turn to loaded.
    testing_support::pump(std::chrono::milliseconds(1500));
    EXPECT_EQ(provider.status(), ProfileStatus::initial);
    EXPECT_FALSE(provider.profile());
}

TEST_F(Branches, AnEmployeeRowChangeThatOnlyTouchesThePinDoesNotNotify) {
    const TestBusiness b = createBusiness({}, {{{}, QStringLiteral("cajero"), QStringLiteral("456789")}});
    device.signIn(b.staff[0].id);
    device.client->realtime().connect();
    await(provider.loadProfile(b.staff[0].id));
    // Leaves time for the realtime subscription to be in place before the first row change; a
    // change made too early could go unseen and the zero below would prove nothing.
    testing_support::pump(std::chrono::milliseconds(1500));
    int cambios = 0;
    // Connected after the load, so the notifications of the load itself are not counted.
    QObject::connect(&provider, &ProfileProvider::changed, [&] { ++cambios; });
    be().exec(QStringLiteral("update empleados_negocio set pin_acceso = '567890' where id = $1"), {b.staff[0].id});
    // The absence of an event cannot be waited for, so a fixed period has to pass.
    testing_support::pump(std::chrono::milliseconds(1500));
    EXPECT_EQ(cambios, 0);
    be().exec(QStringLiteral("update empleados_negocio set nombre_pos = 'Anita' where id = $1"), {b.staff[0].id});
    // A visible field arriving proves that changes to this row do reach the provider, which gives
    // the earlier silence its meaning.
    EXPECT_TRUE(testing_support::waitUntil([&] { return provider.profile()->nombre == QStringLiteral("Anita"); }));
    // Exactly one: the PIN update added nothing, and the new name is announced once.
    EXPECT_EQ(cambios, 1);
}

}  // namespace
