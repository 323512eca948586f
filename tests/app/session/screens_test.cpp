// The session screens driven through their widgets (offscreen) with the real
// holders against the local back end; screenshots under build/screenshots.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/platform/identity/google_auth_service.h"
#include "identity_standin_helpers.h"
#include "identitykit/auth.h"
#include "identitykit/google_sign_in.h"
#include "identitykit/identity_app.h"
#include "identity/identity_host.h"
#include "core/theme/app_theme.h"
#include "core/platform/identity/realtime_database.h"
#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"
#include "data/repositories/empleados_repository_impl.h"
#include "data/repositories/negocio_repository_impl.h"
#include "data/repositories/profile_repository_impl.h"
#include "data/services/geocoding_service.h"
#include "fake_http_server.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/pin_lockout_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/auth/vinculacion_terminal_provider.h"
#include "presentation/providers/registro/mapa_ajustar_pin_provider.h"
#include "presentation/providers/registro/solicitud_registro_provider.h"
#include "presentation/screens/auth/access_denied_screen.h"
#include "presentation/screens/auth/cerrar_sesion_dispositivo.h"
#include "presentation/screens/auth/configurar_pin_screen.h"
#include "presentation/screens/auth/loading_screen.h"
#include "presentation/screens/auth/login_phone_screen.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/auth/solicitud_pendiente_screen.h"
#include "presentation/screens/registro/buscador_direcciones_modal.h"
#include "presentation/screens/registro/mapa_ajustar_pin_screen.h"
#include "presentation/screens/registro/solicitud_registro_screen.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pin_keypad.h"
#include "presentation/widgets/qr_code_view.h"
#include "session_test_support.h"

using namespace session_tests;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::grabToPng;
using testing_support::pump;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

using testing_support::be;
// Drives the loading, PIN, unlinking, sign-in, sign-up and map screens through keys, buttons and
// fields, and checks the message, state or stored row that results. Most tests use SessionScreens,
// which gives each one its own device, repositories and holders; the PIN tests sign the device in
// and load the profile before they build the screen. Clicks and keys start asynchronous work, so a
// test awaits the task or polls with waitUntil before it checks. The message host, the Google
// browser hook and the platform messenger are shared by the whole process, so they are reset once
// the local object they point to is done.
const QString kSinTeselas = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");

// The program's theme, installed before the screens are built (as the root does).
void tema() { AppTheme::install(*qApp, AppTheme::light()); }

// Every widget of `w` that is shown lies inside its window.
void dentroDeLaVentana(QWidget* w) {
    // The window's rect starts at (0, 0), so each button is mapped to window coordinates before
    // the two are compared.
    const QRect ventana = w->window()->rect();
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        // A hidden button may have a geometry that was not laid out, so it says nothing about the
        // fit.
        if (!b->isVisibleTo(w)) continue;
        const QRect r(b->mapTo(w->window(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(ventana.contains(r)) << b->text().toStdString();
    }
}

// Saves one picture per size, for example loading_390x844 and loading_1280x800. The widget stays
// shown at 1280x800 afterwards, so a test that goes on to check the phone layout must resize it
// again and let the layout settle.
void fotos(QWidget* w, const QString& nombre) {
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        w->resize(size);
        w->show();
        pump(150ms);
        grabToPng(w, nombre + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()));
    }
}

// The device's location service as a stand-in platform answers it.
struct UbicacionSimulada {
    // The defaults describe a service that is on and finds a position; a test changes only what
    // its case needs, before the screen asks.
    bool servicio = true;
    QString permiso;    // what checkPermission answers
    QString respuesta;  // what requestPermission answers
    bool posicionFalla = false;
    // Counts permission prompts, so a test can tell a refusal already on record from one given
    // just now.
    int solicitudes = 0;
    BinaryMessenger messenger;
    UbicacionSimulada() {
        // The handler captures this, so the object must stay where it was built for as long as
        // calls can arrive. Its fields are read at each call, which lets a test set them after
        // construction.
        MethodChannel(&messenger, QStringLiteral("cobalu/location"), BinaryMessenger::Side::Platform)
            .setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
                // Three methods are matched by name; any other call is taken as a request for the
                // position.
                if (call.method == QLatin1String("isLocationServiceEnabled")) result.success(servicio);
                else if (call.method == QLatin1String("checkPermission")) result.success(permiso);
                else if (call.method == QLatin1String("requestPermission")) {
                    ++solicitudes;
                    // The answer to the prompt becomes the standing permission, so a later
                    // checkPermission agrees with it: after "denied" and a prompt answered
                    // "whileInUse", it reports "whileInUse".
                    permiso = respuesta;
                    result.success(respuesta);
                } else if (posicionFalla) result.error(QStringLiteral("TIMEOUT"), QStringLiteral("sin señal"));
                else result.success(QVariantMap{{QStringLiteral("latitude"), 22.2}, {QStringLiteral("longitude"), 262.14}});
            });
        PlatformChannels::setMessenger(&messenger);
    }
    // The destructor body runs before the members are destroyed, so the shared pointer is cleared
    // while the messenger still exists.
    ~UbicacionSimulada() { PlatformChannels::setMessenger(nullptr); }
};

// The message a step left on screen; empty when none.
QString mensajeMostrado() { return FloatingMessages::visible().isEmpty() ? QString() : FloatingMessages::lastText(); }

TEST(LoadingScreenTest, MessagesCycleEvery1400ms) {
    tema();
    LoadingScreen screen;
    screen.resize(390, 844);
    screen.show();
    EXPECT_EQ(screen.mensajeActual(), QStringLiteral("Cargando perfil..."));
    // With a step every 1400 ms, 1500 ms is 100 ms into the second message.
    pump(1500ms);
    EXPECT_EQ(screen.mensajeActual(), QStringLiteral("Cargando catálogo y productos..."));
    // Now about 8500 ms have passed. Six steps take 8400 ms and must lead back to the first
    // message, so the number of messages has to divide six. A new interval or a longer list needs
    // new waits here.
    pump(7000ms);
    EXPECT_EQ(screen.mensajeActual(), QStringLiteral("Cargando perfil..."));
    fotos(&screen, QStringLiteral("loading"));
    AccessDeniedScreen denied(QStringLiteral("Error al cargar perfil: sin conexión"), [] {});
    fotos(&denied, QStringLiteral("access_denied"));
}

// Each member is handed objects declared above it, so the order matters both for construction and,
// reversed, for destruction: device comes first, then the repositories, then the holders that use
// them. The constructor body installs the theme after the members are built, which is still before
// a test creates its screen.
struct SessionScreens : ::testing::Test {
    SessionScreens() { tema(); }
    Device device;
    ProfileRepositoryImpl perfiles{*device.client, *device.prefs, *device.bridge, device.auth.get()};
    NegocioRepositoryImpl negocios{*device.client, *device.prefs};
    ProfileProvider profile{perfiles, negocios, *device.bridge, *device.client};
    EmpleadosRepositoryImpl empleados{*device.client, *device.prefs};
    ActiveEmpleadoProvider activo{empleados, *device.prefs, *device.client};
};

// Follows one screen through a wrong PIN, a refused one, an incomplete one and the right one, so
// that the counter can be watched throughout. A second screen over the same preferences then
// starts with a lockout already stored.
TEST_F(SessionScreens, PinEntryCountsOnlyGuessesAndLetsTheCashierIn) {
    const TestBusiness b = createBusiness(QStringLiteral("121212"), {{{}, QStringLiteral("cajero"), QStringLiteral("232323")},
                                                                    {{}, QStringLiteral("mesero"), QStringLiteral("343434")}});
    device.signIn(b.owner);
    await(profile.loadProfile(b.owner));
    int salidas = 0;
    PinLoginScreen::Servicios servicios;
    // With no register open the waiter's PIN is refused while the cashier's is accepted, so this
    // one setting serves both halves of the test.
    servicios.hayCajaAbierta = [] { return false; };
    servicios.cerrarSesion = [&]() -> QCoro::Task<> {
        // Counts device sign-outs. It must still be 0 at the end: wrong guesses, the employee's
        // logout and a lockout all leave the device linked.
        ++salidas;
        co_return;
    };
    servicios.correoSoporte = QStringLiteral("soporte@cobalu.mx");
    PinLoginScreen screen(profile, activo, *device.prefs, servicios);
    screen.resize(390, 844);
    screen.show();
    // Types a whole PIN and waits for the check, which starts by itself at the sixth digit. A
    // failed ASSERT in here leaves only the lambda, not the test.
    auto teclear = [&](const QString& pin) {
        // Qt numbers Key_0 to Key_9 in sequence, so adding the digit gives its key.
        for (const QChar c : pin) QTest::keyClick(&screen, Qt::Key(Qt::Key_0 + c.digitValue()));
        ASSERT_TRUE(waitUntil([&] { return !screen.busy(); }, 10s));
    };
    teclear(QStringLiteral("999999"));
    // One guess used and four left: five are allowed in all.
    EXPECT_EQ(screen.errorTexto(), QStringLiteral("PIN incorrecto. Te quedan 4 intentos."));
    EXPECT_EQ(screen.bloqueo().state().intentosFallidos, 1);
    // A correct PIN refused because no register is open is not a guess.
    teclear(QStringLiteral("343434"));
    EXPECT_EQ(screen.errorTexto(),
              QStringLiteral("No hay ninguna caja abierta en el negocio. Espera a que se realice la apertura de caja."));
    EXPECT_EQ(screen.bloqueo().state().intentosFallidos, 1);
    // Enter with five digits does nothing.
    for (const char* d : {"2", "3", "2", "3", "2"}) QTest::keyClick(&screen, Qt::Key(Qt::Key_0 + QString::fromLatin1(d).toInt()));
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(screen.digitos().size(), 5);
    // The five digits stayed in place, so this one completes 232323 and submits it without Enter.
    QTest::keyClick(&screen, Qt::Key_3);
    ASSERT_TRUE(waitUntil([&] { return activo.empleadoActivo().has_value(); }, 10s));
    EXPECT_EQ(activo.empleadoActivo()->id, b.staff[0].id);
    EXPECT_EQ(screen.bloqueo().state().intentosFallidos, 0);
    // A successful entry removes the stored count too; otherwise the next screen built over these
    // preferences could take up the old guesses.
    EXPECT_FALSE(device.prefs->containsKey(QStringLiteral("pin_intentos_fallidos")));
    // The screen is still alive here, so the picture shows it with the reason for the logout.
    await(activo.logoutEmpleado(QStringLiteral("Se realizó el corte de caja. Ingresa tu PIN nuevamente.")));
    pump(100ms);
    fotos(&screen, QStringLiteral("pin_entry_kicked"));

    // A running lockout shown as it resumes.
    device.prefs->setDouble(QStringLiteral("pin_bloqueado_hasta_epoch"), double(QDateTime::currentMSecsSinceEpoch() + 299000));
    // Both values are stored before the screen is built, because the lockout has to be in force
    // right after construction. 299000 ms is 4 * 60 + 59 seconds, hence 04:59 in the message
    // below.
    device.prefs->setInt(QStringLiteral("pin_nivel_penalizacion"), 1);
    PinLoginScreen locked(profile, activo, *device.prefs, servicios);
    FloatingMessages::setHost(&locked);  // the root view in the program
    EXPECT_TRUE(locked.bloqueo().state().bloqueado());
    // A key pressed during the lockout is dropped and answered with the remaining time, so no
    // digits can build up for later.
    locked.onNumberPressed(1);
    EXPECT_TRUE(locked.digitos().isEmpty());
    EXPECT_EQ(FloatingMessages::lastText(), QStringLiteral("Dispositivo bloqueado. Espera 04:59 min."));
    fotos(&locked, QStringLiteral("pin_entry_locked"));
    // At phone size the message stays below the keypad.
    locked.resize(390, 844);
    pump(150ms);
    ASSERT_EQ(FloatingMessages::visible().size(), 1);
    // geometry() is relative to the parent, so comparing it with the mapped keys relies on the
    // message being a direct child of the host window.
    const QRect aviso = FloatingMessages::visible().first()->geometry();
    int teclas = 0;
    for (QPushButton* b : locked.findChildren<QPushButton*>()) {
        // Digit keys are told apart by their text, a single digit; the other buttons of the screen
        // are skipped.
        if (b->text().size() != 1 || !b->text().front().isDigit()) continue;
        ++teclas;
        const QRect tecla(b->mapTo(locked.window(), QPoint(0, 0)), b->size());
        EXPECT_FALSE(aviso.intersects(tecla)) << b->text().toStdString();
    }
    // Makes sure the loop really compared ten keys; with none found it would pass without checking
    // anything.
    EXPECT_EQ(teclas, 10);
    // The whole keypad and the unlink button fit at phone size.
    dentroDeLaVentana(&locked);
    grabToPng(&locked, QStringLiteral("pin_entry_locked_message_390x844"));
    FloatingMessages::hideAll();
    // The host is a local widget, so it is detached before it is destroyed.
    FloatingMessages::setHost(nullptr);
    EXPECT_EQ(salidas, 0);
}

// "Desvincular dispositivo del negocio" asks first: "Cancelar" keeps the session, and
// "Desvincular" clears the device's PIN lockout and signs the device out.
TEST_F(SessionScreens, UnlinkingAsksFirstAndSignsOutOnlyWhenConfirmed) {
    const TestBusiness b = createBusiness(QStringLiteral("121212"));
    device.signIn(b.owner);
    await(profile.loadProfile(b.owner));
    int salidas = 0;
    PinLoginScreen::Servicios servicios;
    servicios.hayCajaAbierta = [] { return true; };
    servicios.cerrarSesion = [&]() -> QCoro::Task<> {
        ++salidas;
        co_return;
    };
    // Serves as a marker: whether this key still exists shows if the lockout record was cleared.
    device.prefs->setInt(QStringLiteral("pin_intentos_fallidos"), 3);
    PinLoginScreen screen(profile, activo, *device.prefs, servicios);
    screen.resize(390, 844);
    screen.show();
    // Clicks the unlink button and waits for its dialog. A dialog closed earlier may still be a
    // child of the screen, so only a visible one counts; otherwise the second call could return
    // the cancelled one. On timeout the result is null, which the callers check.
    const auto abrir = [&]() -> QDialog* {
        screen.findChild<QPushButton*>(QStringLiteral("botonDesvincular"))->click();
        QDialog* d = nullptr;
        waitUntil([&] {
            for (QDialog* x : screen.findChildren<QDialog*>(QStringLiteral("dialogoDesvincular")))
                if (x->isVisible()) d = x;
            return d != nullptr;
        });
        return d;
    };
    QDialog* dialogo = abrir();
    ASSERT_NE(dialogo, nullptr);
    QPushButton* cancelar = nullptr;
    for (QPushButton* boton : dialogo->findChildren<QPushButton*>())
        if (boton->text() == QStringLiteral("Cancelar")) cancelar = boton;
    ASSERT_NE(cancelar, nullptr);
    cancelar->click();
    // Leaves time for a sign-out wrongly started by "Cancelar" to show up in the count.
    pump(100ms);
    EXPECT_EQ(salidas, 0);
    EXPECT_TRUE(device.prefs->containsKey(QStringLiteral("pin_intentos_fallidos")));
    dialogo = abrir();
    ASSERT_NE(dialogo, nullptr);
    dialogo->findChild<QPushButton*>(QStringLiteral("botonConfirmarDesvincular"))->click();
    EXPECT_TRUE(waitUntil([&] { return salidas == 1; }, 5s));
    // Read as soon as the sign-out has been counted, so the stored guesses must be gone by then.
    EXPECT_FALSE(device.prefs->containsKey(QStringLiteral("pin_intentos_fallidos")));
}

// An owner without a PIN enters six digits and then repeats them. The test goes through one
// mismatch and one match, then reads the tables directly to see what was stored.
TEST_F(SessionScreens, FirstPinSetUpWritesOnlyTheHash) {
    const TestBusiness b = createBusiness();  // owner without PIN
    device.signIn(b.owner);
    await(profile.loadProfile(b.owner));
    // The profile is dereferenced here, so loadProfile must have finished and found one.
    await(activo.init(b.id, *profile.profile()));
    ASSERT_TRUE(activo.state().necesitaConfigurarPin);
    ConfigurarPinScreen screen(profile, activo, *device.bridge, empleados, *device.client,
                               []() -> QCoro::Task<> { co_return; });
    fotos(&screen, QStringLiteral("pin_setup"));
    // The sixth digit moves the screen on to the confirmation without a further key.
    for (int d : {1, 2, 3, 4, 5, 6}) screen.onNumberPressed(d);
    EXPECT_TRUE(screen.confirmando());
    // Only the last digit differs, 7 in place of 6. The screen goes back to the first entry, so
    // both entries have to be typed again.
    for (int d : {1, 2, 3, 4, 5, 7}) screen.onNumberPressed(d);
    EXPECT_FALSE(screen.confirmando());
    EXPECT_EQ(screen.errorTexto(), QStringLiteral("Los PIN no coinciden. Intenta de nuevo."));
    // The first round enters 567567 and the second confirms it; the second one's last digit starts
    // the write awaited below.
    for (int i = 0; i < 2; ++i)
        for (int d : {5, 6, 7, 5, 6, 7}) screen.onNumberPressed(d);
    ASSERT_TRUE(waitUntil([&] { return activo.empleadoActivo().has_value(); }, 10s));
    EXPECT_EQ(activo.empleadoActivo()->id, b.owner);
    EXPECT_FALSE(activo.state().necesitaConfigurarPin);
    // The row keeps no PIN; only its hashes are stored, out of the clients' reach.
    EXPECT_EQ(be().queryOne(QStringLiteral("select coalesce(pin_acceso, '') as p from empleados_negocio where id = $1"),
                            {b.owner}).value("p").toString(), QString());
    const QJsonObject hashes = be().queryOne(
        QStringLiteral("select pin_acceso, pin_acceso_offline from interno.pines_empleado where id = $1 and id_negocio = $2"),
        {b.owner, b.id});
    for (const char* columna : {"pin_acceso", "pin_acceso_offline"}) {
        const QString guardado = hashes.value(QLatin1String(columna)).toString();
        // bcrypt hashes begin with "$2". A missing or null column reads as an empty string and
        // fails this check too, so it can't pass for a stored hash.
        EXPECT_TRUE(guardado.startsWith(QStringLiteral("$2"))) << columna;
        EXPECT_NE(guardado, QStringLiteral("567567"));
    }
    // The "Exception:" prefix and the spaces around the text are removed, while a connection error
    // is replaced by a general sentence that leaves out its detail.
    EXPECT_EQ(ConfigurarPinScreen::mensajeDeError(QStringLiteral("Exception:  Sin permiso  ")), QStringLiteral("Sin permiso"));
    EXPECT_EQ(ConfigurarPinScreen::mensajeDeError(QStringLiteral("Error de conexión: x")),
              QStringLiteral("Problema de conexión temporal. Intenta de nuevo."));
}

TEST_F(SessionScreens, SignInShowsTheCodeAndTheTermsRule) {
    RealtimeDatabase rtdb(&device.messenger);
    VinculacionTerminalProvider vinculacion(device.auth.get(), &rtdb);
    LoginPhoneScreen screen(vinculacion, device.auth.get(), QStringLiteral("https://cobalu.mx"));
    // Nothing here asks for the code: building the holder and the screen is enough, and the code
    // arrives a little later.
    ASSERT_TRUE(waitUntil([&] { return vinculacion.state().codigo.has_value(); }));
    pump(500ms);
    EXPECT_FALSE(vinculacion.state().fallo);
    EXPECT_GT(screen.qr()->moduleCount(), 0);
    // Our own images, from assets/images: the logo 96 high, the Google mark 20.
    auto* logo = screen.findChild<QLabel*>(QStringLiteral("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixmap().height(), 96);
    auto* google = screen.findChild<QPushButton*>(QStringLiteral("botonGoogle"));
    EXPECT_EQ(google->text(), QStringLiteral("Continuar con Google"));
    EXPECT_FALSE(google->icon().isNull());
    EXPECT_EQ(google->iconSize(), QSize(20, 20));
    fotos(&screen, QStringLiteral("sign_in_code"));
    screen.verOtrosMetodos();
    // The box is unticked and the phone field empty, yet the message is about the terms, so
    // consent is what the user is told about first.
    await(screen.sendOtp());
    EXPECT_EQ(FloatingMessages::lastText(),
              QStringLiteral("Para continuar, debes aceptar los Términos de servicio y la Política de privacidad."));
    // Only digits count: this text has eleven characters but nine digits, so it is refused. The
    // next one has ten digits and gives an empty string, which means valid.
    EXPECT_EQ(LoginPhoneScreen::validarTelefono(QStringLiteral("55 1234 567")), QStringLiteral("Mínimo 10 dígitos"));
    EXPECT_EQ(LoginPhoneScreen::validarTelefono(QStringLiteral("55 1234 5678")), QString());
    screen.casillaTerminos()->setChecked(true);
    fotos(&screen, QStringLiteral("sign_in_phone"));
}

TEST_F(SessionScreens, PhoneCodeFromTheBackEndSignsInAfterAWrongOne) {
    RealtimeDatabase rtdb(&device.messenger);
    VinculacionTerminalProvider vinculacion(device.auth.get(), &rtdb);
    LoginPhoneScreen screen(vinculacion, device.auth.get(), QStringLiteral("https://cobalu.mx"));
    screen.verOtrosMetodos();
    screen.casillaTerminos()->setChecked(true);
    const QString telefono = testing_support::nuevoTelefono();
    // Typed as people do, with spaces; sent as +52 and the ten digits.
    const QString digitos = telefono.mid(3);
    // Groups the digits as two, four and four: 5512345678 is typed as "55 1234 5678".
    screen.campoTelefono()->setText(digitos.left(2) + u' ' + digitos.mid(2, 4) + u' ' + digitos.mid(6));
    QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("botonEnviarCodigo")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.esperandoCodigo(); }, 15s)) << FloatingMessages::lastText().toStdString();
    // Read only once the screen waits for a code, because by then the back end has issued one for
    // this number.
    const QString codigo = testing_support::ultimoCodigoSms(telefono);
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("textoEnviadoA"))->text(), QStringLiteral("Enviamos un SMS a ") + telefono);
    screen.campoCodigo()->setText(QStringLiteral("12345"));
    await(screen.verifyOtp());
    EXPECT_EQ(screen.errorCodigo()->text(), QStringLiteral("Ingresa los 6 dígitos."));
    // The wrong code must differ from the real one, so 111111 is used in the one case where the
    // real code is 000000.
    screen.campoCodigo()->setText(codigo == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
    await(screen.verifyOtp(), 15s);
    EXPECT_EQ(screen.errorCodigo()->text(), QStringLiteral("Código incorrecto."));
    // A wrong code signs nobody in and does not use up the real one: the same code is accepted
    // below without a new SMS.
    EXPECT_FALSE(device.auth->currentUser());
    fotos(&screen, QStringLiteral("sign_in_phone_code"));
    screen.campoCodigo()->setText(codigo);
    QTest::mouseClick(screen.botonVerificar(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return device.auth->currentUser().has_value(); }, 15s));
    EXPECT_EQ(device.auth->currentUser()->phoneNumber, telefono);
    await(device.auth->signOut());
}

// Runs the sign-in twice on one screen. After the cancelled round nobody is signed in and the
// button is enabled again, so the second round can succeed without rebuilding anything.
TEST_F(SessionScreens, GoogleThroughTheBrowserSignsInAndCancelSaysNothing) {
    RealtimeDatabase rtdb(&device.messenger);
    VinculacionTerminalProvider vinculacion(device.auth.get(), &rtdb);
    LoginPhoneScreen screen(vinculacion, device.auth.get(), QStringLiteral("https://cobalu.mx"));
    screen.verOtrosMetodos();
    screen.casillaTerminos()->setChecked(true);
    testing_support::NavegadorGoogle navegador;
    // Replaces the system browser with one that answers as navegador.respuesta says. The answer is
    // set before each round, and the hook is removed at the end because navegador is a local.
    identitykit::GoogleSignIn::setBrowser(navegador.abridor());
    navegador.respuesta = testing_support::NavegadorGoogle::Respuesta::cancelar;
    FloatingMessages::hideAll();
    await(screen.signInWithGoogle(), 30s);
    EXPECT_FALSE(device.auth->currentUser());
    EXPECT_TRUE(screen.findChild<QPushButton*>(QStringLiteral("botonGoogle"))->isEnabled());
    navegador.respuesta = testing_support::NavegadorGoogle::Respuesta::elegir;
    navegador.correo = testing_support::nuevoCorreoGoogle("pantalla");
    await(screen.signInWithGoogle(), 30s);
    ASSERT_TRUE(device.auth->currentUser()) << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(device.auth->currentUser()->email, navegador.correo);
    EXPECT_TRUE(device.auth->currentUser()->providerIds.contains(QStringLiteral("google.com")));
    // Google keeps a session of its own beside the device's user, so the two are ended separately.
    await(GoogleAuthService::signOut(device.auth.get()));
    await(device.auth->signOut());
    identitykit::GoogleSignIn::setBrowser({});
}

// The device's sign-out forgets the Google account of the process as well, so the
// next person at the terminal is asked for an account again.
TEST_F(SessionScreens, DeviceSignOutAlsoSignsOutOfGoogle) {
    testing_support::NavegadorGoogle navegador;
    identitykit::GoogleSignIn::setBrowser(navegador.abridor());
    navegador.correo = testing_support::nuevoCorreoGoogle("salida");
    await(GoogleAuthService::signIn(*device.auth), 30s);
    ASSERT_TRUE(device.auth->currentUser()) << navegador.error.toStdString();
    // Reached through this device's messenger, so it is the session that the sign-in above opened.
    identitykit::GoogleSignIn* google = IdentityHost::forMessenger(&device.messenger)->app()->auth()->google();
    ASSERT_TRUE(google->signedIn());
    await(cerrarSesionDispositivo(device.auth.get(), *device.bridge, profile), 15s);
    EXPECT_FALSE(google->signedIn());
    // The Google session must be closed when the call returns, while the device's user may take a
    // moment longer to disappear and is therefore polled.
    EXPECT_TRUE(waitUntil([&] { return !device.auth->currentUser(); }));
    identitykit::GoogleSignIn::setBrowser({});
}

// Takes a new user without an approved business to the waiting screen, then through the sign-up
// form: once without a location, which is refused, and once with it, which creates the blocked
// business.
TEST_F(SessionScreens, ApprovalWaitAndSignUpForm) {
    const QString uid = newUid("registro");
    device.signIn(uid);
    SolicitudPendienteScreen::Acciones acciones;
    SolicitudPendienteScreen espera(false, profile, *device.bridge, device.auth.get(), acciones);
    await(espera.verificarEstado());
    EXPECT_EQ(FloatingMessages::lastText(), QStringLiteral("Tu negocio aún está en proceso de revisión por la plataforma."));
    fotos(&espera, QStringLiteral("approval_wait"));

    FakeHttpServer maps;
    GeocodingService::Settings gs;
    gs.mapsBase = QUrl(maps.base());
    // Both address sources point to the one local server, so a lookup stays on this machine
    // whichever source is asked.
    gs.nominatimBase = QUrl(maps.base());
    GeocodingService geocoding(gs);
    SolicitudRegistroProvider registro(*device.client, device.auth.get(), *device.bridge, profile, geocoding);
    SolicitudRegistroScreen::Navegacion nav;
    bool pendiente = false;
    nav.abrirPendiente = [&](bool) { pendiente = true; };
    SolicitudRegistroScreen form(false, false, registro, nav, kSinTeselas);
    FloatingMessages::setHost(&form);
    // The types come from the back end after construction; until they are here, index 0 of the
    // selector below has nothing to choose.
    ASSERT_TRUE(waitUntil([&] { return !registro.state().tiposLoading && !registro.state().tipos.isEmpty(); }));
    // Descending by name.
    EXPECT_GE(registro.state().tipos.first().nombre, registro.state().tipos.last().nombre);
    form.campoNombre()->setText(QStringLiteral("Tacos Don Beto"));
    // The area digits plus seven taken from the clock make ten. The remainder is padded with
    // zeros, so 42 becomes 0000042, and it repeats only after 10,000 seconds, which keeps runs
    // from sending the same number.
    form.campoTelefono()->setText(QStringLiteral("833 %1").arg(QDateTime::currentMSecsSinceEpoch() % 10000000, 7, 10, QChar(u'0')));
    form.selectorTipo()->setCurrentIndex(0);
    form.resize(390, 844);
    form.show();
    pump(150ms);
    await(form.enviarSolicitud());
    EXPECT_EQ(FloatingMessages::lastText(),
              QStringLiteral("Es obligatorio fijar la ubicación en el mapa o usar GPS para registrar tu negocio."));
    EXPECT_FALSE(pendiente);
    // At phone size the message stays whole and the location notice is scrolled
    // into view above it.
    pump(150ms);
    ASSERT_EQ(FloatingMessages::visible().size(), 1);
    const QRect aviso = FloatingMessages::visible().first()->geometry();
    EXPECT_TRUE(form.rect().contains(aviso));
    // The notice sits inside the scrolled content, so it is mapped to the form's coordinates;
    // lying inside the form's rect then means that it was scrolled into view.
    const QRect nota(form.avisoUbicacion()->mapTo(&form, QPoint(0, 0)), form.avisoUbicacion()->size());
    EXPECT_TRUE(form.rect().contains(nota));
    EXPECT_FALSE(aviso.intersects(nota));
    grabToPng(&form, QStringLiteral("sign_up_message_390x844"));
    FloatingMessages::hideAll();
    fotos(&form, QStringLiteral("sign_up_empty"));
    // Hands over a result in the shape the map screen gives, latLng and direccionFormulario, so
    // the form gets its location without opening the map.
    registro.aplicarResultadoMapa(QJsonObject{{"latLng", QJsonObject{{"lat", 22.2}, {"lng", -97.86}}},
                                              {"direccionFormulario", "Av. Hidalgo 1200, Col. Centro, Tampico"}});
    fotos(&form, QStringLiteral("sign_up_located"));
    await(form.enviarSolicitud());
    EXPECT_TRUE(pendiente);
    // The loaded profile already shows the new role and the block once sending ends, with no
    // separate reload here.
    EXPECT_EQ(profile.profile()->rol, UserRole::admin);
    EXPECT_TRUE(profile.profile()->negocioBloqueado);
    FloatingMessages::hideAll();
    FloatingMessages::setHost(nullptr);
}

TEST_F(SessionScreens, GpsButtonsSayWhatTheLocationServiceAnswered) {
    tema();
    FakeHttpServer maps;
    GeocodingService::Settings gs;
    gs.mapsBase = QUrl(maps.base());
    gs.nominatimBase = QUrl(maps.base());
    GeocodingService geocoding(gs);
    const QString kPermanente = QStringLiteral("Permiso de ubicación denegado permanentemente. Actívalo en los Ajustes de tu teléfono.");
    const QString kMapaDenegado = QStringLiteral("Permiso de ubicación GPS denegado.");
    struct Caso {
        const char* nombre;
        bool servicio;
        QString permiso, respuesta;
        bool posicionFalla;
        // Prompts expected on the map. The form expects the same number, except with the service
        // off, when it stops before asking.
        int solicitudes;
        QString formulario, mapa;  // the message of each screen; empty for none
        // Whether a position can be had at all; each screen adds its own condition below.
        bool ubicado;
    };
    // The two screens differ on purpose in some rows. With servicio_apagado the form asks for the
    // GPS and sets no location, while the map goes on, moves to 22.2 and says nothing. With
    // denegado the form stays silent and the map reports the refusal.
    const QList<Caso> casos = {
        {"servicio_apagado", false, "whileInUse", "", false, 0, "Activa el GPS para continuar", "", true},
        {"denegado", true, "denied", "denied", false, 1, "", kMapaDenegado, false},
        {"denegado_al_pedir_para_siempre", true, "denied", "deniedForever", false, 1, kPermanente, kMapaDenegado, false},
        {"denegado_para_siempre", true, "deniedForever", "", false, 0, kPermanente, kMapaDenegado, false},
        {"concedido_al_pedir", true, "denied", "whileInUse", false, 1, "", "", true},
        {"sin_posicion", true, "always", "", true, 0,
         "Error obteniendo ubicación: PlatformException(TIMEOUT, sin señal)", "No se pudo obtener la ubicación GPS.", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto pedir = [&](QWidget* pantalla, auto ocupado) {
            SCOPED_TRACE(pantalla->metaObject()->className());
            UbicacionSimulada ubicacion;
            ubicacion.servicio = c.servicio;
            ubicacion.permiso = c.permiso;
            ubicacion.respuesta = c.respuesta;
            ubicacion.posicionFalla = c.posicionFalla;
            FloatingMessages::setHost(pantalla);
            FloatingMessages::hideAll();
            auto* gps = pantalla->findChild<QPushButton*>(QStringLiteral("botonGps"));
            // EXPECT with an early return, because ASSERT works only in functions that return
            // nothing.
            EXPECT_NE(gps, nullptr);
            if (!gps) return QString();
            QTest::mouseClick(gps, Qt::LeftButton);
            EXPECT_TRUE(waitUntil([&] { return !ocupado(); }, 5s));
            pump(50ms);
            // The map never looks at the service switch; only the form does.
            if (qobject_cast<SolicitudRegistroScreen*>(pantalla)) EXPECT_EQ(ubicacion.solicitudes, c.servicio ? c.solicitudes : 0);
            else EXPECT_EQ(ubicacion.solicitudes, c.solicitudes);
            return mensajeMostrado();
        };

        SolicitudRegistroProvider registro(*device.client, device.auth.get(), *device.bridge, profile, geocoding);
        SolicitudRegistroScreen form(false, false, registro, {}, kSinTeselas);
        form.resize(390, 844);
        form.show();
        pump(50ms);
        EXPECT_EQ(pedir(&form, [&] { return registro.state().locating; }), c.formulario);
        const bool formUbicado = c.servicio && c.ubicado;
        EXPECT_EQ(registro.state().locationSet, formUbicado);
        if (formUbicado) {
            EXPECT_DOUBLE_EQ(registro.state().location.lat, 22.2);
            EXPECT_NEAR(registro.state().location.lng, -97.86, 1e-9);
        }
        if (!c.formulario.isEmpty()) grabToPng(&form, QStringLiteral("gps_form_%1").arg(QLatin1String(c.nombre)));

        MapaAjustarPinScreen mapa(MapPoint{19.4326, -99.1332}, geocoding, kSinTeselas,
                                  []() -> QCoro::Task<std::optional<QJsonObject>> { co_return std::nullopt; });
        mapa.resize(390, 844);
        mapa.show();
        pump(50ms);
        EXPECT_EQ(pedir(&mapa, [&] { return mapa.provider().state().locating; }), c.mapa);
        const bool mapaMovido = c.ubicado && c.mapa.isEmpty();
        // Without a position the centre has to stay at the starting latitude, so a failed request
        // does not move the pin.
        EXPECT_NEAR(mapa.provider().state().currentCenter.lat, mapaMovido ? 22.2 : 19.4326, 1e-9);
        if (!c.mapa.isEmpty()) grabToPng(&mapa, QStringLiteral("gps_map_%1").arg(QLatin1String(c.nombre)));
        FloatingMessages::hideAll();
        // Both screens end with this round of the loop, so neither may remain the host.
        FloatingMessages::setHost(nullptr);
    }
}

TEST_F(SessionScreens, MapWithoutTileServerStillShowsThePin) {
    FakeHttpServer maps;
    GeocodingService::Settings gs;
    gs.mapsBase = QUrl(maps.base());
    gs.nominatimBase = QUrl(maps.base());
    GeocodingService geocoding(gs);
    // Queued before the screen exists, because it looks up its starting point without being
    // touched.
    maps.enqueue({200, R"({"status":"OK","results":[{"types":["street_address"],"formatted_address":"Madero 1, Centro",
        "address_components":[{"long_name":"Madero","types":["route"]},{"long_name":"1","types":["street_number"]},
        {"long_name":"Centro","types":["neighborhood"]}]}]})"});
    // The tile address is a local port for which the tests start no server; the pin, the dragging
    // and the lookups have to work without tiles.
    MapaAjustarPinScreen screen(MapPoint{19.4326, -99.1332}, geocoding, kSinTeselas,
                                []() -> QCoro::Task<std::optional<QJsonObject>> { co_return std::nullopt; });
    // The outer optional tells whether terminado was emitted, the inner one whether it brought a
    // result.
    std::optional<std::optional<QJsonObject>> fin;
    QObject::connect(&screen, &MapaAjustarPinScreen::terminado, [&](std::optional<QJsonObject> r) { fin = r; });
    screen.resize(390, 844);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.provider().state().address.has_value(); }, 5s));
    fotos(&screen, QStringLiteral("map_pin"));
    // A drag lifts the pin; resting looks the point up once.
    const int antes = screen.provider().consultas();
    // The pictures left the window at 1280x800, and these points are in the map's own coordinates.
    // The pointer travels 60 pixels right and 60 down in two steps.
    QTest::mousePress(screen.mapa(), Qt::LeftButton, {}, QPoint(200, 400));
    QTest::mouseMove(screen.mapa(), QPoint(230, 430));
    QTest::mouseMove(screen.mapa(), QPoint(260, 460));
    EXPECT_TRUE(screen.provider().state().moving);
    // The pointer rests but the button is still down, which counts as moving, so no lookup may
    // start however long it lasts.
    pump(500ms);
    EXPECT_EQ(screen.provider().consultas(), antes);
    QTest::mouseRelease(screen.mapa(), Qt::LeftButton, {}, QPoint(260, 460));
    ASSERT_TRUE(waitUntil([&] { return screen.provider().consultas() == antes + 1; }, 3s));
    // The new address need not have arrived: confirming takes the current point, and terminado has
    // to come within this call because fin is read right after it.
    screen.confirmarUbicacion();
    ASSERT_TRUE(fin && fin->has_value());
    // Dragged down: the point under the pin lies further north.
    EXPECT_GT((*fin)->value("latLng").toObject().value("lat").toDouble(), 19.4326);

    BuscadorDireccionesModal buscador(geocoding);
    // Two characters are one short of the minimum, so the hint appears at once, with no wait for a
    // search.
    buscador.campo()->setText(QStringLiteral("Ma"));
    EXPECT_EQ(buscador.vacio()->text(), QStringLiteral("Escribe al menos 3 caracteres para buscar"));
    fotos(&buscador, QStringLiteral("address_search"));
}

}  // namespace
