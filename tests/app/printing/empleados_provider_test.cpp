// The employees holder against the local back end: the list with the printer
// block, other super admins hidden, the signed-in super admin added when
// missing, live updates of a row, and a failed load kept off the caller.

#include <gtest/gtest.h>

#include <QtCore/QDir>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/storage/device_preferences.h"
#include "data/repositories/empleados_repository_impl.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "test_support.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// The token callback is a coroutine that hands back the same captured string on each call, so a
// test picks its signed-in user simply by the token it passes in. The 5 s request limit goes
// through stretched() before it is used.
std::unique_ptr<backendkit::BackendClient> clientAt(const QString& base, const QString& token) {
    backendkit::BackendClientOptions options;
    options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(5000));
    return std::make_unique<backendkit::BackendClient>(
        QUrl(base), BackendFixture::instance().anonKey(), std::make_shared<backendkit::QtHttpClient>(),
        [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); }, options);
}

// Keeps the list order, so one comparison against a QStringList checks the sorting, the content
// and that no extra row came along.
QStringList nombres(const QList<Empleado>& lista) {
    QStringList out;
    for (const Empleado& e : lista) out << e.nombre;
    return out;
}

// Each test works in a business of its own with new ids, so rows left by another test cannot show
// up in its list; nothing is deleted afterwards. The repository is built on the client and the
// preferences and is declared after them, which makes it the first of the three to be destroyed.
class EmpleadosProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        owner = u"duena-"_s + BackendFixture::newUuid().left(8);
        // Business and owner point at each other: the business goes in first without an owner,
        // then the profile that names it, and the update below closes the loop.
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Tacos Lupita')"_s, {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lupita', 'admin', $2::uuid)"_s,
                 {owner, negocio});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {owner, negocio});
        // The token carries the owner's id and the business id, so it can only be minted once both
        // are chosen.
        client = clientAt(be->baseUrl(), be->mintToken(owner, u"authenticated"_s, negocio));
        prefs = std::make_unique<DevicePreferences>(QDir(dirs.path()).filePath(u"prefs.json"_s));
        repo = std::make_unique<EmpleadosRepositoryImpl>(*client, *prefs);
    }

    // Writes the profile and the employee row under one id. minutosAtras moves creado_en back from
    // now, so a row given 1 counts as newer than one given 10, whatever the order of the calls. An
    // empty QVariant as impresora means an employee without a printer block.
    QString insert(const QString& nombre, const QString& rol, const QVariant& impresora, int minutosAtras) {
        const QString id = u"emp-"_s + BackendFixture::newUuid().left(8);
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, $2, $3, $4::uuid)"_s,
                 {id, nombre, rol, negocio});
        be->exec(u"insert into public.empleados_negocio(id, id_negocio, nombre_pos, rol, impresora, creado_en) "
                 "values ($1, $2::uuid, $3, $4, $5::jsonb, now() - make_interval(mins => $6::int))"_s,
                 {id, negocio, nombre, rol, impresora, minutosAtras});
        return id;
    }

    BackendFixture* be = nullptr;
    // Holds the preferences file, so it is declared before prefs and outlives it.
    testing_support::TempAppDirs dirs;
    QString negocio, owner;
    std::unique_ptr<backendkit::BackendClient> client;
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<EmpleadosRepositoryImpl> repo;
};

TEST_F(EmpleadosProviderTest, ListWithPrinterBlockAndSuperAdmins) {
    // The block has a "cocina" printer and none for the till, so the checks below can tell a
    // filled printer from an absent one.
    const QString bloque =
        uR"({"cocina": {"id": "p1", "name": "Caja", "type": "network", "address": "10.0.0.5", "port": 9100,
             "role": "mixta"}, "enviar_comanda": true, "modo_general": false})"_s;
    const QString rosa = insert(u"Rosa"_s, u"cocinero"_s, bloque, 1);
    insert(u"Carlos"_s, u"cajero"_s, QVariant(), 5);
    // The ages 1, 5 and 10 minutes give the expected order Rosa, Carlos, Soporte.
    const QString otroSuper = insert(u"Soporte"_s, u"super_admin"_s, QVariant(), 10);

    EmpleadosProvider provider(*repo, client.get());
    await(provider.cargarEmpleados(negocio));
    ASSERT_EQ(provider.state().status, EmpleadosStatus::loaded);
    // Newest first; before the profile is known nobody is hidden.
    EXPECT_EQ(nombres(provider.empleados()), (QStringList{u"Rosa"_s, u"Carlos"_s, u"Soporte"_s}));
    const Empleado r = provider.empleados().first();
    EXPECT_EQ(r.id, rosa);
    // Stops the test here when the printer is missing, because the next line dereferences it.
    ASSERT_TRUE(r.impresoraCocina);
    EXPECT_EQ(r.impresoraCocina->address, u"10.0.0.5"_s);
    EXPECT_FALSE(r.impresoraCaja);
    EXPECT_TRUE(r.enviarComanda);

    // Signed in as another super admin: the other one is hidden and this one added first.
    UserProfile yo;
    // No row with this id was inserted, so its place in the list can only come from the profile
    // set here.
    yo.id = u"super-yo"_s;
    yo.nombre = u"Yo"_s;
    yo.rol = UserRole::superAdmin;
    provider.setProfile(yo);
    await(provider.cargarEmpleados(negocio));
    // A change event of the inserts above may start a newer reload that overtakes this one.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return nombres(provider.empleados()) == QStringList{u"Yo"_s, u"Rosa"_s, u"Carlos"_s}; }))
        << nombres(provider.empleados()).join(u", "_s).toStdString();
    for (const Empleado& e : provider.empleados()) EXPECT_NE(e.id, otroSuper);
}

TEST_F(EmpleadosProviderTest, RowChangeReachesTheList) {
    // Starts without a printer, so a printer seen later must come from the update.
    const QString rosa = insert(u"Rosa"_s, u"cocinero"_s, QVariant(), 1);
    EmpleadosProvider provider(*repo, client.get());
    await(provider.cargarEmpleados(negocio));
    // Exactly one: the owner has a profile but no employee row, and a plain admin is not added to
    // the list.
    ASSERT_EQ(provider.empleados().size(), 1);
    ASSERT_FALSE(provider.empleados().first().impresoraCocina);

    // Wait for the stream's first rows before changing the row.
    testing_support::pump(std::chrono::milliseconds(1500));
    // No load is asked for after this update; the new block has to arrive through the live
    // changes.
    be->exec(u"update public.empleados_negocio set impresora = $1::jsonb where id = $2"_s,
             {uR"({"cocina": {"id": "p9", "name": "Barra", "type": "network", "address": "10.0.0.9"},
                   "enviar_comanda": false})"_s,
              rosa});
    // The empty check comes first because first() on an empty list is not allowed, and the
    // condition runs repeatedly while the list may be changing.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !provider.empleados().isEmpty() && provider.empleados().first().impresoraCocina; },
        std::chrono::seconds(10)));
    EXPECT_EQ(provider.empleados().first().impresoraCocina->name, u"Barra"_s);
    EXPECT_FALSE(provider.empleados().first().enviarComanda);
}

TEST_F(EmpleadosProviderTest, FailureStaysInTheStateAndClearResets) {
    // A port where nothing listens and no cached copy: the load fails inside the holder.
    auto dead = clientAt(u"http://127.0.0.1:9"_s, u"x"_s);
    // The preferences are new for this test and nothing was loaded through them, which is why no
    // stored list can take the place of the failed request.
    EmpleadosRepositoryImpl offline(*dead, *prefs);
    EmpleadosProvider provider(offline, nullptr);
    // A failed load is reported through state() and must not throw into the awaiting caller.
    ASSERT_NO_THROW(await(provider.cargarEmpleados(negocio), std::chrono::seconds(20)));
    EXPECT_EQ(provider.state().status, EmpleadosStatus::error);
    EXPECT_TRUE(provider.state().error);
    provider.clear();
    EXPECT_EQ(provider.state().status, EmpleadosStatus::initial);
    EXPECT_TRUE(provider.empleados().isEmpty());
}

}  // namespace
