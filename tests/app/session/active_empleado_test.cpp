// PIN entry rules of the acting employee against the local back end.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include "backend_fixture.h"
#include "core/utils/clock.h"
#include "data/repositories/empleados_repository_impl.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "session_test_support.h"

using namespace session_tests;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

using testing_support::be;

// Checks who may act on a device by PIN, using a signed-in owner, a business with three employees
// and the provider that holds the acting employee. An entry goes through the provider, and its
// outcome is read from the provider's state and from the preference that remembers the active
// employee. Further tests take the connection away, reload the provider, and change rows in the
// back end to see what the realtime channel does to the acting employee. The last ones cover a
// person who has rows in two branches.
struct PinEntry : ::testing::Test {
    // Declared first because the repository and the provider are built from its client and
    // preferences, and members are initialised in this order.
    Device device;
    EmpleadosRepositoryImpl empleados{*device.client, *device.prefs};
    ActiveEmpleadoProvider provider{empleados, *device.prefs, *device.client};
    // The owner's PIN comes first, then the staff, in the order b.staff keeps: b.staff[0] is the
    // cashier with 202020. The trailing false creates the cook switched off.
    TestBusiness b = createBusiness(QStringLiteral("101010"),
                                    {{{}, QStringLiteral("cajero"), QStringLiteral("202020")},
                                     {{}, QStringLiteral("mesero"), QStringLiteral("303030")},
                                     {{}, QStringLiteral("cocinero"), QStringLiteral("404040"), false}});
    // The device stays signed in as the owner in these tests; a PIN changes who acts, not the
    // identity behind the token.
    void SetUp() override {
        device.signIn(b.owner);
        device.bridge->setNegocioSeleccionado(b.id);
    }
    // `caja` tells the provider whether a register is open, which decides the waiter's entry.
    bool login(const QString& pin, bool caja) { return await(provider.loginEmpleadoConPin(b.id, pin, caja)); }
};

struct RuleCase {
    const char* pin;
    bool caja;
    bool ok;
    // Keeps a wrong PIN apart from a correct one that a rule turned down.
    ResultadoPin resultado;
    // Null means that the state must hold no error.
    const char* error;
};

TEST_F(PinEntry, RulesOfTheEntry) {
    const RuleCase cases[] = {
        {"202020", false, true, ResultadoPin::exito, nullptr},  // a cashier needs no open register
        {"101010", false, true, ResultadoPin::exito, nullptr},  // the owner
        {"303030", false, false, ResultadoPin::pinCorrectoRechazado,
         "No hay ninguna caja abierta en el negocio. Espera a que se realice la apertura de caja."},
        {"303030", true, true, ResultadoPin::exito, nullptr},
        // A switched-off non-administrator is outside the shift first.
        {"404040", true, false, ResultadoPin::pinCorrectoRechazado,
         "No tiene acceso en este momento (caja cerrada o fuera de horario de turno)."},
        {"999999", true, false, ResultadoPin::pinIncorrecto, "PIN incorrecto."},
    };
    // The cases share one provider, so their order matters: the waiter's success comes right after
    // the refusal and also shows that the old error is cleared.
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(login(QString::fromLatin1(c.pin), c.caja), c.ok);
        EXPECT_EQ(provider.state().ultimoResultado, c.resultado);
        if (c.error) EXPECT_EQ(provider.state().error, QString::fromUtf8(c.error));
        else EXPECT_FALSE(provider.state().error);
        EXPECT_FALSE(provider.state().isLoading);
        if (c.ok) {
            EXPECT_EQ(device.prefs->getString(QStringLiteral("active_empleado_id")), provider.empleadoActivo()->id);
            // The employee kept in memory must not carry the PIN.
            EXPECT_FALSE(provider.empleadoActivo()->pinAcceso.has_value());
            // Logging out lets the next case start with nobody acting, and must remove the saved
            // id as well.
            await(provider.logoutEmpleado());
            EXPECT_FALSE(device.prefs->containsKey(QStringLiteral("active_empleado_id")));
        }
    }
}

TEST_F(PinEntry, ACashierOutsideTheShiftIsRefusedAndTheOwnerIsNot) {
    // The filter is the business, so the owner's row gets the same one-minute shift. The owner's
    // entry below therefore passes because of the role, not because the row has no restriction.
    be().exec(QStringLiteral("update empleados_negocio set restringir_fuera_horario = true, hora_inicio = '00:00', "
                             "hora_fin = '00:01' where id_negocio = $1::uuid"), {b.id});
    // Noon lies outside 00:00 to 00:01. Both entries pass an open register, so the shift is the
    // one thing left to refuse them.
    ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    EXPECT_FALSE(login(QStringLiteral("202020"), true));
    EXPECT_EQ(provider.state().error,
              QStringLiteral("No tiene acceso en este momento (caja cerrada o fuera de horario de turno)."));
    EXPECT_EQ(provider.state().ultimoResultado, ResultadoPin::pinCorrectoRechazado);
    EXPECT_TRUE(login(QStringLiteral("101010"), true));
}

TEST_F(PinEntry, WithoutAConnectionTheSlowOfflineCopyDecides) {
    // The back end hands out slow copies of the PIN hashes; none of them is the PIN.
    const QJsonArray hashes = be().query(
        QStringLiteral("select e.id, extensions.crypt('202020', extensions.gen_salt('bf', 12)) as pin_hash_offline "
                       "from empleados_negocio e where e.id = $1"),
        {b.staff[0].id});
    // Stored under the business's own key as a JSON array of id and hash, which the offline entry
    // later checks the PIN against.
    device.prefs->setString(ActiveEmpleadoProvider::offlineKey(b.id),
                            QString::fromUtf8(QJsonDocument(hashes).toJson(QJsonDocument::Compact)));
    // Has to run while the connection works: it leaves the staff list in the preferences, and the
    // offline repository has no other source for it.
    ASSERT_NO_THROW(await(empleados.getEmpleados(b.id)));  // the device's copy of the staff
    const QString copia = device.prefs->getString(EmpleadosRepositoryImpl::cacheKey(b.id)).value_or(QString());
    EXPECT_FALSE(copia.contains(QStringLiteral("pin_acceso")));

    // Nothing is expected to answer at this address. The offline objects share the device's
    // preferences with the online ones, and through them they find both copies.
    backendkit::BackendClient muerto(QUrl(QStringLiteral("http://127.0.0.1:9")), be().anonKey());
    EmpleadosRepositoryImpl offlineRepo{muerto, *device.prefs};
    ActiveEmpleadoProvider offline{offlineRepo, *device.prefs, muerto};
    // A wrong PIN is still reported as wrong and not as a missing connection, because the local
    // copy is enough to decide.
    EXPECT_FALSE(await(offline.loginEmpleadoConPin(b.id, QStringLiteral("111111"), true)));
    EXPECT_EQ(offline.state().ultimoResultado, ResultadoPin::pinIncorrecto);
    EXPECT_TRUE(await(offline.loginEmpleadoConPin(b.id, QStringLiteral("202020"), true)));
    EXPECT_EQ(offline.empleadoActivo()->id, b.staff[0].id);

    // A device that never saw the business.
    const QString otro = BackendFixture::newUuid();
    // No copy is stored under this business's key, so neither the server nor the device can judge
    // the PIN.
    EXPECT_FALSE(await(offline.loginEmpleadoConPin(otro, QStringLiteral("202020"), true)));
    EXPECT_EQ(offline.state().ultimoResultado, ResultadoPin::sinConexion);
    EXPECT_EQ(offline.state().error, QString::fromUtf8(ActiveEmpleadoProvider::kSinConexion));
}

TEST_F(PinEntry, RestoreAndOwnerWithoutPin) {
    // Leaves the cashier's id in the preferences, which is what init() restores from.
    ASSERT_TRUE(login(QStringLiteral("202020"), true));
    UserProfile owner;
    owner.id = b.owner;
    owner.nombre = QStringLiteral("Dueña");
    owner.rol = UserRole::admin;
    owner.idNegocio = b.id;
    // A reload while the cashier acts keeps them without the loading flag.
    QList<bool> loading;
    // Recorded at each signal, because a short flicker of the flag would be over by the time
    // init() returns.
    QObject::connect(&provider, &ActiveEmpleadoProvider::changed, [&] { loading.append(provider.state().isLoading); });
    await(provider.init(b.id, owner));
    EXPECT_EQ(provider.empleadoActivo()->id, b.staff[0].id);
    EXPECT_FALSE(loading.contains(true));
    EXPECT_FALSE(provider.state().necesitaConfigurarPin);

    // A null written keeps the PIN; a blank one clears it and set-up is needed.
    be().exec(QStringLiteral("update empleados_negocio set pin_acceso = null where id = $1"), {b.owner});
    await(provider.init(b.id, owner));
    EXPECT_FALSE(provider.state().necesitaConfigurarPin);
    be().exec(QStringLiteral("update empleados_negocio set pin_acceso = '' where id = $1"), {b.owner});
    await(provider.init(b.id, owner));
    EXPECT_TRUE(provider.state().necesitaConfigurarPin);

    // Switched off: the restore forgets the saved employee.
    be().exec(QStringLiteral("update empleados_negocio set estado_acceso = false where id = $1"), {b.staff[0].id});
    await(provider.init(b.id, owner));
    EXPECT_FALSE(provider.empleadoActivo());
    EXPECT_FALSE(device.prefs->containsKey(QStringLiteral("active_empleado_id")));
}

TEST_F(PinEntry, SwitchingOffTheActingEmployeeEndsTheSession) {
    device.client->realtime().connect();
    ASSERT_TRUE(login(QStringLiteral("202020"), true));
    // Gives the subscription time to be established; a change made before that would not be
    // delivered.
    testing_support::pump(std::chrono::milliseconds(1500));
    // A harmless rename comes first and proves that row changes reach the provider, so a failure
    // further down concerns the switching off and not the channel.
    be().exec(QStringLiteral("update empleados_negocio set nombre_pos = 'Cajera Ana' where id = $1"), {b.staff[0].id});
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return provider.empleadoActivo() && provider.empleadoActivo()->nombre == QStringLiteral("Cajera Ana"); }));
    be().exec(QStringLiteral("update empleados_negocio set estado_acceso = false where id = $1"), {b.staff[0].id});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !provider.empleadoActivo(); }));
    // The state keeps the reason, so the screen can tell a removal from an ordinary logout.
    EXPECT_EQ(provider.state().kickedReason, QStringLiteral("Tu acceso fue desactivado por el administrador."));
    EXPECT_FALSE(device.prefs->containsKey(QStringLiteral("active_empleado_id")));
}

// Of one person's rows, the acting record is the business's: a row of another branch
// never replaces it nor switches it off.
TEST(FilaDelNegocio, SoloLaFilaDelNegocioEsElRegistroActuante) {
    // The two rows have the same person id and differ only in the business, so the id alone cannot
    // pick one.
    const QJsonObject a{{QStringLiteral("id"), QStringLiteral("p")}, {QStringLiteral("id_negocio"), QStringLiteral("A")}};
    const QJsonObject b{{QStringLiteral("id"), QStringLiteral("p")}, {QStringLiteral("id_negocio"), QStringLiteral("B")}};
    struct Caso {
        const char* que;
        QJsonArray filas;
        QString negocio;
        // Empty when none of the rows may be used.
        std::optional<QJsonObject> esperada;
    };
    // With rows B, A and business A the second row is chosen, so position does not decide. When no
    // business is named, the first row is taken as it comes.
    const Caso casos[] = {
        {"otra sucursal primero", QJsonArray{b, a}, QStringLiteral("A"), a},
        {"solo la propia", QJsonArray{a}, QStringLiteral("A"), a},
        {"solo la de otra sucursal", QJsonArray{b}, QStringLiteral("A"), std::nullopt},
        {"sin negocio nombrado", QJsonArray{b, a}, QString(), b},
        {"sin filas", QJsonArray{}, QStringLiteral("A"), std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(ActiveEmpleadoProvider::filaDelNegocio(c.filas, c.negocio), c.esperada);
    }
}

TEST_F(PinEntry, TheOwnersRowOfAnotherBranchLeavesTheActingRecordAlone) {
    const QString sucursal = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into negocios (id, nombre, id_profile) values ($1::uuid, 'Otra sucursal', $2)"),
              {sucursal, b.owner});
    // The second row is both a cashier's and switched off: taking it for the acting record would
    // cost the owner the admin role or end the session, and the checks below would show either.
    be().exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol, nombre_pos, estado_acceso) "
                             "values ($1, $2::uuid, 'cajero', 'En la otra', false)"),
              {b.owner, sucursal});
    device.client->realtime().connect();
    ASSERT_TRUE(login(QStringLiteral("101010"), true));
    // A change on each row; the own one arriving shows both were delivered.
    be().exec(QStringLiteral("update empleados_negocio set nombre_pos = 'Sigue fuera' where id = $1 and id_negocio = $2::uuid"),
              {b.owner, sucursal});
    be().exec(QStringLiteral("update empleados_negocio set nombre_pos = 'Dueña aquí' where id = $1 and id_negocio = $2::uuid"),
              {b.owner, b.id});
    // Also stops when the acting employee disappears, so that failure surfaces at the next
    // assertion without waiting for the time limit.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !provider.empleadoActivo() || provider.empleadoActivo()->nombre == QStringLiteral("Dueña aquí"); }));
    ASSERT_TRUE(provider.empleadoActivo());
    EXPECT_EQ(provider.empleadoActivo()->rol, UserRole::admin);
    EXPECT_FALSE(provider.state().kickedReason);
    // The employee rows go before the business they name.
    be().exec(QStringLiteral("delete from empleados_negocio where id_negocio = $1::uuid"), {sucursal});
    be().exec(QStringLiteral("delete from negocios where id = $1::uuid"), {sucursal});
}

}  // namespace
