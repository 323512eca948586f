// A terminal signs in end to end: link code authorised by the owner's session,
// back-end token for the business, profile, PIN of its cashier, and the
// lockout after five wrong PINs surviving a restart.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/services/supabase_auth_bridge.h"
#include "core/platform/identity/cloud_functions.h"
#include "core/platform/identity/realtime_database.h"
#include "core/utils/clock.h"
#include "data/repositories/empleados_repository_impl.h"
#include "data/repositories/negocio_repository_impl.h"
#include "data/repositories/profile_repository_impl.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/fin_de_turno.h"
#include "presentation/providers/auth/pin_lockout_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/auth/vinculacion_terminal_provider.h"
#include "session_test_support.h"

using namespace session_tests;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

QJsonObject claimsOf(const QString& jwt) {
    return QJsonDocument::fromJson(QByteArray::fromBase64(jwt.section(u'.', 1, 1).toLatin1(),
                                                          QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        .object();
}

TEST(TerminalSignIn, LinkCodeProfilePinAndLockout) {
    const TestBusiness b = createBusiness(QStringLiteral("111111"), {{{}, QStringLiteral("cajero"), QStringLiteral("333333")}});
    const QString& negocio = b.id;
    const QString& duena = b.owner;
    const QString& cajero = b.staff[0].id;
    Device terminal;
    ASSERT_FALSE(terminal.auth->currentUser());
    RealtimeDatabase rtdb(&terminal.messenger);
    VinculacionTerminalProvider vinculacion(terminal.auth.get(), &rtdb);
    await(vinculacion.iniciar());
    ASSERT_TRUE(vinculacion.state().codigo);
    ASSERT_FALSE(vinculacion.state().fallo);
    const QString codigo = *vinculacion.state().codigo;
    EXPECT_EQ(codigo.size(), 6);

    // The owner authorises the code from a signed-in device.
    Device dueno;
    dueno.signIn(duena);
    bool vinculado = false;
    QObject::connect(&vinculacion, &VinculacionTerminalProvider::vinculado, [&] { vinculado = true; });
    await(CloudFunctions(&dueno.messenger).call(QStringLiteral("authorizeQrSession"),
                                                QVariantMap{{QStringLiteral("sessionId"), codigo}}));
    ASSERT_TRUE(waitUntil([&] { return vinculado; }, 15s));
    ASSERT_TRUE(terminal.auth->currentUser());
    EXPECT_EQ(terminal.auth->currentUser()->uid, duena);

    // Profile and branches: the token is minted for the owner's business.
    ProfileRepositoryImpl perfiles{*terminal.client, *terminal.prefs, *terminal.bridge, terminal.auth.get()};
    NegocioRepositoryImpl negocios{*terminal.client, *terminal.prefs};
    ProfileProvider profile{perfiles, negocios, *terminal.bridge, *terminal.client};
    await(profile.loadProfile(duena));
    ASSERT_EQ(profile.status(), ProfileStatus::loaded);
    ASSERT_EQ(profile.idNegocioActivo(), negocio);
    const auto jwt = await(terminal.bridge->getValidJwt());
    ASSERT_TRUE(jwt);
    EXPECT_EQ(claimsOf(*jwt).value("id_negocio").toString(), negocio);
    EXPECT_EQ(claimsOf(*jwt).value("sub").toString(), duena);

    // The guard asks for a PIN: nobody acts and the owner has one.
    EmpleadosRepositoryImpl empleados{*terminal.client, *terminal.prefs};
    ActiveEmpleadoProvider activo{empleados, *terminal.prefs, *terminal.client};
    // As the start-up wiring does: the token follows the acting employee.
    QObject::connect(&activo, &ActiveEmpleadoProvider::changed, terminal.bridge.get(),
                     [&] { terminal.bridge->setConcesionEmpleado(activo.state().idConcesion); });
    await(activo.init(negocio, *profile.profile()));
    EXPECT_FALSE(activo.empleadoActivo());
    EXPECT_FALSE(activo.state().necesitaConfigurarPin);

    // The cashier's PIN lets them in.
    ASSERT_TRUE(await(activo.loginEmpleadoConPin(negocio, QStringLiteral("333333"), false)));
    EXPECT_EQ(activo.empleadoActivo()->id, cajero);
    // The token now carries the cashier, still signed in as the owner; the hand-over drops it.
    const auto actuando = await(terminal.bridge->getValidJwt());
    ASSERT_TRUE(actuando);
    EXPECT_EQ(claimsOf(*actuando).value("sub").toString(), duena);
    EXPECT_EQ(claimsOf(*actuando).value("id_empleado").toString(), cajero);
    EXPECT_EQ(claimsOf(*actuando).value("rol_empleado").toString(), QStringLiteral("cajero"));
    await(activo.logoutEmpleado());
    const auto entregado = await(terminal.bridge->getValidJwt());
    ASSERT_TRUE(entregado);
    EXPECT_FALSE(claimsOf(*entregado).contains("id_empleado"));

    // Five wrong PINs lock the device for five minutes; the lock survives a restart.
    ScopedClock clock(QDateTime::currentDateTime());
    {
        PinLockoutProvider lock(*terminal.prefs);
        lock.cargarEstadoBloqueo();
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(await(activo.loginEmpleadoConPin(negocio, QStringLiteral("00000%1").arg(i), true)));
            ASSERT_EQ(activo.state().ultimoResultado, ResultadoPin::pinIncorrecto);
            lock.registrarIntentoFallido(*activo.state().error);
        }
        EXPECT_EQ(lock.state().segundosRestantes, 300);
    }
    clock.advanceMs(60000);
    DevicePreferences reabiertas(terminal.prefsPath());
    PinLockoutProvider lock(reabiertas);
    lock.cargarEstadoBloqueo();
    EXPECT_TRUE(lock.state().bloqueado());
    EXPECT_EQ(lock.state().segundosRestantes, 240);
}

// A fleet manager's device: an operator's PIN puts the operator in the token (the
// fleet's grant, with no business), and the hand-over ends the grant on the back end.
TEST(TerminalSignIn, FleetOperatorPinActsThroughTheFleetGrant) {
    auto& be = BackendFixture::instance();
    const QString gestor = QStringLiteral("gestor-") + BackendFixture::newUuid().left(8);
    const QString flotilla = BackendFixture::newUuid(), operador = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Gestor', 'fleet_manager')"), {gestor});
    be.exec(QStringLiteral("insert into flotillas (id, nombre, id_administrador, pin_acceso) values ($1, 'Flota', $2, '777777')"),
            {flotilla, gestor});
    be.exec(QStringLiteral("insert into operadores_flotilla (id, id_flotilla, nombre, pin_acceso) values ($1, $2, 'Ana', '888888')"),
            {operador, flotilla});
    Device dispositivo;
    dispositivo.signIn(gestor);
    UserProfile perfil;
    perfil.id = gestor;
    perfil.rol = UserRole::fleetManager;
    EmpleadosRepositoryImpl empleados{*dispositivo.client, *dispositivo.prefs};
    ActiveEmpleadoProvider activo{empleados, *dispositivo.prefs, *dispositivo.client};
    QObject::connect(&activo, &ActiveEmpleadoProvider::changed, dispositivo.bridge.get(),
                     [&] { dispositivo.bridge->setConcesionEmpleado(activo.state().idConcesion); });

    ASSERT_TRUE(await(activo.loginOperadorFlotillaConPin(flotilla, QStringLiteral("888888"), perfil)));
    ASSERT_TRUE(activo.state().idConcesion);
    const auto jwt = await(dispositivo.bridge->getValidJwt());
    ASSERT_TRUE(jwt);
    EXPECT_EQ(claimsOf(*jwt).value("sub").toString(), gestor);
    EXPECT_EQ(claimsOf(*jwt).value("id_empleado").toString(), operador);
    EXPECT_EQ(claimsOf(*jwt).value("rol_empleado").toString(), QStringLiteral("fleet_operator"));
    EXPECT_EQ(claimsOf(*jwt).value("id_flotilla").toString(), flotilla);

    await(activo.logoutEmpleado());
    const auto entregado = await(dispositivo.bridge->getValidJwt());
    ASSERT_TRUE(entregado);
    EXPECT_FALSE(claimsOf(*entregado).contains("id_empleado"));
    const QString abiertas = QStringLiteral("select count(*)::int as n from interno.concesiones_flotilla "
                                            "where id_flotilla = $1 and terminado_en is null");
    EXPECT_TRUE(waitUntil([&] { return be.queryOne(abiertas, {flotilla}).value("n").toInt() == 0; }, 5s));
}

// A device of a business of its own, signed in as the owner, whose waiter entered a
// PIN: the grant is open on the back end. `fallos` calls of the provider's client go
// without a token (the back end refuses them) before the device's token is used again.
struct TurnoAbierto {
    TestBusiness negocio = createBusiness({}, {Staff{{}, QStringLiteral("mesero"), QStringLiteral("424242")}});
    Device dispositivo;
    int fallos = 0;
    std::unique_ptr<backendkit::BackendClient> cliente;
    std::unique_ptr<ProfileRepositoryImpl> perfiles;
    std::unique_ptr<NegocioRepositoryImpl> negocios;
    std::unique_ptr<ProfileProvider> perfil;
    std::unique_ptr<EmpleadosRepositoryImpl> empleados;
    std::unique_ptr<ActiveEmpleadoProvider> activo;

    bool abrir() {
        auto& be = BackendFixture::instance();
        dispositivo.signIn(negocio.owner);
        SupabaseAuthBridge* bridge = dispositivo.bridge.get();
        cliente = std::make_unique<backendkit::BackendClient>(
            QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [this, bridge]() -> QCoro::Task<std::optional<QString>> {
                if (fallos > 0) {
                    --fallos;
                    co_return std::nullopt;
                }
                co_return co_await bridge->getValidJwt();
            });
        perfiles = std::make_unique<ProfileRepositoryImpl>(*cliente, *dispositivo.prefs, *bridge, dispositivo.auth.get());
        negocios = std::make_unique<NegocioRepositoryImpl>(*cliente, *dispositivo.prefs);
        perfil = std::make_unique<ProfileProvider>(*perfiles, *negocios, *bridge, *cliente);
        await(perfil->loadProfile(negocio.owner));
        if (perfil->idNegocioActivo() != negocio.id) return false;
        empleados = std::make_unique<EmpleadosRepositoryImpl>(*cliente, *dispositivo.prefs);
        activo = std::make_unique<ActiveEmpleadoProvider>(*empleados, *dispositivo.prefs, *cliente);
        // As the start-up wiring does: the token follows the acting employee.
        QObject::connect(activo.get(), &ActiveEmpleadoProvider::changed, bridge,
                         [this, bridge] { bridge->setConcesionEmpleado(activo->state().idConcesion); });
        await(activo->init(negocio.id, *perfil->profile()));
        // A waiter enters only while a register of the business is open.
        return await(activo->loginEmpleadoConPin(negocio.id, QStringLiteral("424242"), true)) &&
               activo->state().idConcesion.has_value();
    }
    int abiertas() const {
        return BackendFixture::instance()
            .queryOne(QStringLiteral("select count(*)::int as n from interno.concesiones_empleado "
                                     "where id_negocio = $1::uuid and terminado_en is null"),
                      {negocio.id})
            .value("n")
            .toInt();
    }
};

// The device's sign-out first ends the shift on the server, with the token still valid:
// when the identity goes, no grant of the business is open any more.
TEST(TerminalSignIn, SignOutEndsTheShiftOnTheServerBeforeTheTokenGoes) {
    TurnoAbierto t;
    ASSERT_TRUE(t.abrir());
    ASSERT_EQ(t.abiertas(), 1);
    // As the program's sign-out: the hand-over, then the wait for its shift end.
    await(t.activo->logoutEmpleado());
    await(fin_de_turno::esperarPendientes(), 20s);
    EXPECT_FALSE(t.activo->empleadoActivo());
    EXPECT_EQ(t.abiertas(), 0);
    t.dispositivo.signOut();
    EXPECT_EQ(t.abiertas(), 0);
}

// A shift end the server refused (no token at that moment) is sent again.
TEST(TerminalSignIn, ARefusedShiftEndIsRetried) {
    TurnoAbierto t;
    ASSERT_TRUE(t.abrir());
    t.fallos = 1;
    await(t.activo->logoutEmpleado());
    await(fin_de_turno::esperarPendientes(), 20s);
    EXPECT_EQ(t.fallos, 0) << "the first attempt went without a token";
    EXPECT_EQ(t.abiertas(), 0);
    t.dispositivo.signOut();
}

TEST(TerminalSignIn, CodesAreSixDigitsFromTheSystemGenerator) {
    for (int i = 0; i < 2000; ++i) {
        const int c = VinculacionTerminalProvider::nuevoCodigo().toInt();
        ASSERT_GE(c, 100000);
        ASSERT_LE(c, 999999);
    }
    EXPECT_GE(VinculacionTerminalProvider::nuevoSecreto().size(), 43);
    EXPECT_NE(VinculacionTerminalProvider::nuevoSecreto(), VinculacionTerminalProvider::nuevoSecreto());
}

}  // namespace
