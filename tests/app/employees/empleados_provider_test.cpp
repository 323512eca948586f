// The employees holder over the real repository and back end: saving through the
// back-end function, the filters, the hiding rule and the access switches.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "data/repositories/empleados_repository_impl.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "session_test_support.h"

using namespace session_tests;
using testing_support::await;
using testing_support::BackendFixture;
using namespace Qt::StringLiterals;

namespace {

using testing_support::be;

// Each test gets its own device and a new business with a cashier and a cook. Member order
// matters: the repository refers to the device's client and preferences and the provider to the
// repository, so they are built in this order and destroyed in reverse.
struct Empleados : ::testing::Test {
    Device device;
    EmpleadosRepositoryImpl repo{*device.client, *device.prefs};
    EmpleadosProvider provider{repo, nullptr};
    TestBusiness b = createBusiness(u"101010"_s, {{{}, u"cajero"_s, u"202020"_s}, {{}, u"cocinero"_s, u"303030"_s}});
    // The employees are loaded here once, which also fills the device's cached copy that the
    // offline test later reads. A failed assertion in SetUp keeps the test body from running.
    void SetUp() override {
        device.signIn(b.owner);
        device.bridge->setNegocioSeleccionado(b.id);
        await(provider.cargarEmpleados(b.id));
        ASSERT_EQ(provider.state().status, EmpleadosStatus::loaded);
    }
    // The record has no id; saving is what supplies one.
    static Empleado nuevo(const QString& nombre, UserRole rol, const QString& pin) {
        Empleado e;
        e.nombre = nombre;
        e.rol = rol;
        e.pinAcceso = pin;
        return e;
    }
    QStringList nombres(const QList<Empleado>& lista) const {
        QStringList out;
        for (const Empleado& e : lista) out << e.nombre;
        return out;
    }
    // Asks the database directly instead of the provider, so a change that only reached the list
    // on screen is noticed. Both keys are needed because one person can have a row in several
    // businesses.
    bool accesoEnBaseDe(const QString& id) const {
        return be().queryOne(u"select estado_acceso from empleados_negocio where id = $1 and id_negocio = $2::uuid"_s, {id, b.id})
            .value("estado_acceso").toBool();
    }
};

TEST_F(Empleados, GuardarDevuelveElIdYRecargaSinPinesEnLaCache) {
    QList<bool> cargando;
    // Notes the loading flag at each notification, so the test can see that the first one came
    // with loading already on.
    QObject::connect(&provider, &EmpleadosProvider::changed, [&] { cargando << provider.state().isLoading; });
    const QString id = await(provider.guardarEmpleado(nuevo(u"Pedro"_s, UserRole::cajero, u"666666"_s), b.id));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(cargando.first(), true);
    EXPECT_FALSE(provider.state().isLoading);
    EXPECT_EQ(provider.empleados().first().nombre, u"Pedro"_s);  // newest first
    // The id that saving returned must be the one on the reloaded row.
    EXPECT_EQ(provider.empleados().first().id, id);
    // The cached text is searched for the PIN's digits; the next check shows that the back end
    // does know the PIN, so it was saved and merely kept out of the cache.
    EXPECT_FALSE(device.prefs->getString(EmpleadosRepositoryImpl::cacheKey(b.id)).value_or(QString()).contains(u"666666"_s));
    const QJsonObject pin{{u"p_id_negocio"_s, b.id}, {u"p_pin"_s, u"666666"_s}};
    EXPECT_EQ(await(device.client->rpc(u"fn_verificar_pin_autorizacion"_s, pin).execute()).toObject().value("id").toString(), id);

    // A PIN in use is refused with its text and changes nothing.
    try {
        // 202020 already belongs to the fixture's cashier.
        await(provider.guardarEmpleado(nuevo(u"Luis"_s, UserRole::mesero, u"202020"_s), b.id));
        ADD_FAILURE() << "se esperaba el rechazo del PIN";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
            u"El PIN de acceso ya está asignado a otro empleado. Por favor asigna un PIN único."_s)) << e.what();
    }
    // Loading must end after a refusal too, or the screen would keep waiting.
    EXPECT_FALSE(provider.state().isLoading);
    EXPECT_FALSE(nombres(provider.empleados()).contains(u"Luis"_s));
}

TEST_F(Empleados, FiltrosYReglaDeOcultar) {
    provider.setFiltroRol(u"cajero"_s);
    // A search of nothing but spaces counts as no search, so only the role filter applies.
    provider.setQueryBusqueda(u"   "_s);
    ASSERT_EQ(provider.empleadosFiltrados().size(), 1);
    EXPECT_EQ(provider.empleadosFiltrados().first().rol, UserRole::cajero);
    provider.setFiltroRol(u"todos"_s);
    provider.setQueryBusqueda(u"DUENA"_s);  // accents and case ignored
    EXPECT_EQ(nombres(provider.empleadosFiltrados()), QStringList{u"Dueña"_s});

    // A platform administrator's row: only he sees it.
    const QString sa = newUid("sa");
    // These rows go straight into the database, behind the provider's back, hence the forced
    // reload below before anything is checked.
    be().exec(u"insert into profiles (id, display_name, rol) values ($1, 'Soporte', 'super_admin')"_s, {sa});
    be().exec(u"insert into empleados_negocio (id, id_negocio, rol, nombre_pos) values ($1, $2::uuid, 'super_admin', 'Soporte')"_s,
              {sa, b.id});
    provider.setQueryBusqueda({});
    await(provider.forzarRecarga(b.id));
    UserProfile duena;
    duena.id = b.owner;
    duena.rol = UserRole::admin;
    // Who is looking decides what the list shows. Changing the profile is enough to hide or reveal
    // the row; no reload happens between the two checks.
    provider.setProfile(duena);
    EXPECT_FALSE(nombres(provider.empleados()).contains(u"Soporte"_s));
    UserProfile soporte;
    soporte.id = sa;
    soporte.rol = UserRole::superAdmin;
    provider.setProfile(soporte);
    EXPECT_TRUE(nombres(provider.empleados()).contains(u"Soporte"_s));
}

TEST_F(Empleados, InterruptoresDeAcceso) {
    const QList<Empleado> lista = provider.empleados();
    const Empleado cajero = *std::find_if(lista.begin(), lista.end(), [](const Empleado& e) { return e.rol == UserRole::cajero; });
    await(provider.alternarEstadoAcceso(cajero));
    EXPECT_FALSE(accesoEnBaseDe(cajero.id));

    await(provider.cambiarAccesoTodos(false));
    // The expected value follows from the role: administrators keep their access when everybody is
    // switched off.
    for (const Empleado& e : provider.empleados()) EXPECT_EQ(e.estadoAcceso, e.rol.esAdministrador()) << e.nombre.toStdString();
    for (const Staff& s : b.staff) EXPECT_FALSE(accesoEnBaseDe(s.id));
    EXPECT_TRUE(accesoEnBaseDe(b.owner));

    // Another business's row of the same person is not touched.
    const TestBusiness otro = createBusiness();
    // Gives the same cashier a row in a second business, so an update keyed by the person's id
    // alone would change both.
    be().exec(u"insert into empleados_negocio (id, id_negocio, rol) values ($1, $2::uuid, 'cajero')"_s, {cajero.id, otro.id});
    await(provider.cambiarAccesoTodos(true));
    EXPECT_TRUE(accesoEnBaseDe(cajero.id));
    const QList<Empleado> ahora = provider.empleados();
    // The list was read again after the bulk switch, so the toggle starts from the cashier's
    // present state and turns access off in this business only.
    await(provider.alternarEstadoAcceso(*std::find_if(ahora.begin(), ahora.end(),
                                                      [&](const Empleado& e) { return e.id == cajero.id; })));
    EXPECT_TRUE(be().queryOne(u"select estado_acceso from empleados_negocio where id = $1 and id_negocio = $2::uuid"_s,
                              {cajero.id, otro.id}).value("estado_acceso").toBool());
}

TEST_F(Empleados, UnaEscrituraFallidaDevuelveLaLista) {
    // Nothing is expected to answer at this local port, so every call fails, while the preferences
    // are the device's own and still hold the list cached by SetUp.
    backendkit::BackendClient muerto(QUrl(u"http://127.0.0.1:9"_s), be().anonKey());
    EmpleadosRepositoryImpl sinRed{muerto, *device.prefs};
    EmpleadosProvider offline{sinRed, nullptr};
    await(offline.cargarEmpleados(b.id));  // from the device's copy
    ASSERT_FALSE(offline.empleados().isEmpty());
    // A copy of the list before the failed writes; the comparisons below cover whole records and
    // their order.
    const QList<Empleado> antes = offline.empleados();
    EXPECT_ANY_THROW(await(offline.cambiarAccesoTodos(false)));
    EXPECT_EQ(offline.empleados(), antes);
    EXPECT_ANY_THROW(await(offline.alternarEstadoAcceso(antes.first())));
    EXPECT_EQ(offline.empleados(), antes);
    // The database must agree with the restored list: no staff member lost access.
    for (const Staff& s : b.staff) EXPECT_TRUE(accesoEnBaseDe(s.id));
}

}  // namespace
