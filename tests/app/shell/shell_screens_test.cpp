/*
 * Checks the shell's rules and screens from state filled in by hand. ready() and cashier() build
 * inputs in which everything is in order; a test changes a field or two and either asks a pure
 * rule for its answer or puts the snapshot into a ShellSources and looks at what the guard, home
 * or drawer then shows. Much of that happens in the event loop, so tests wait or pump before they
 * look. The navigator, the host of the floating messages and the beacon are shared by the whole
 * process: a test that lends them a local object takes it back before that object dies.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <QtWidgets/QApplication>

#include <memory>

#include "core/services/test_mode_beacon.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/storage/device_preferences.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/home/aviso_nuevo_pedido.h"
#include "presentation/screens/home/home_layout_rules.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/home/pos_nav_item.h"
#include "presentation/screens/onboarding/onboarding_screen.h"
#include "presentation/screens/auth/login_phone_screen.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/screens/shell/guard_screens.h"
#include "presentation/screens/shell/proximamente_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/aviso_archivo_guardado.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "presentation/widgets/drawer/drawer_format.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "case_names.h"

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Id and name stay the same for every role, so two employees made here differ in nothing but the
// role.
Empleado empleado(UserRole::Value rol) {
    Empleado e;
    e.id = QStringLiteral("e1");
    e.nombre = QStringLiteral("Ana Torres");
    e.rol = rol;
    return e;
}

// A staff member past every rule up to the acting employee.
AuthGuardInput ready(UserRole::Value rol) {
    // Sets what the rules look at so that a cashier gets through to rule 19, home; a table row
    // then has to spoil just the field it is about. The profile's role and the acting employee's
    // role are separate fields that merely start equal, and some rows change only one of them.
    AuthGuardInput in;
    in.identityUser = true;
    in.profileStatus = AuthGuardInput::Profile::loaded;
    in.rol = rol;
    in.idNegocio = QStringLiteral("n1");
    in.businessStatus = AuthGuardInput::Business::loaded;
    in.businessHeld = true;
    in.onboardingCompletado = true;
    in.empleadoActivo = empleado(rol);
    in.registerStatus = AuthGuardInput::Register::known;
    in.hayCajaAbierta = true;
    return in;
}

// One row of the rule table: `change` is applied to a ready cashier, and the remaining fields are
// the complete decision expected from it.
struct RuleCase {
    const char* what;
    std::function<void(AuthGuardInput&)> change;
    GuardScreen screen;
    // The number of the deciding rule, checked besides the screen because several rules lead to
    // the same screen: loading comes from rules 2, 6, 10, 14, 15 and 16.
    int rule;
    QString message;
    // The reason given when the decision also logs the acting employee out; empty when nobody is
    // logged out.
    std::optional<QString> logout;
    // Whether pushed routes are cleared. In the table it is false for loading and for the working
    // screens (home, self-service, ERP console) and true for the others, so a short reload does
    // not throw away the page somebody is on.
    bool pop;
};

class GuardRules : public ::testing::TestWithParam<RuleCase> {};
TEST_P(GuardRules, FirstRuleThatAppliesChooses) {
    const RuleCase& c = GetParam();
    AuthGuardInput in = ready(UserRole::cajero);
    c.change(in);
    // Starts with a count already adopted. Rule 12 depends on the count carried from one call to
    // the next, so it has a test of its own below and no row here.
    std::optional<int> vistos = 0;
    const GuardDecision d = AuthGuardRules::decide(in, vistos);
    EXPECT_EQ(int(d.screen), int(c.screen)) << c.what;
    EXPECT_EQ(d.rule, c.rule) << c.what;
    EXPECT_EQ(d.message, c.message) << c.what;
    EXPECT_EQ(d.logoutReason, c.logout) << c.what;
    EXPECT_EQ(d.popRoutes, c.pop) << c.what;
}

using P = AuthGuardInput::Profile;
using EstadoNegocio = AuthGuardInput::Business;
// The rows go by rule number, and several pin down precedence. Fleet roles are settled by rule 6,
// so a missing register does not hold them up. A super admin passes rules 7 and 8 even without a
// business and blocked. A business that failed to load skips the import check of rule 11. Without
// an open register a cashier still reaches home, while a waiter stops at rule 16, and is logged
// out only once the register is known to be closed, not while it is being checked.
INSTANTIATE_TEST_SUITE_P(Order, GuardRules, ::testing::Values(
    RuleCase{"sin usuario", [](auto& i) { i.identityUser = false; }, GuardScreen::loginPhone, 1, {}, {}, true},
    RuleCase{"perfil cargando", [](auto& i) { i.profileStatus = P::loading; }, GuardScreen::loading, 2, {}, {}, false},
    RuleCase{"perfil inicial", [](auto& i) { i.profileStatus = P::initial; }, GuardScreen::loading, 2, {}, {}, false},
    RuleCase{"sin perfil", [](auto& i) { i.profileStatus = P::notFound; }, GuardScreen::solicitudRegistro, 3, {}, {}, true},
    RuleCase{"error de perfil", [](auto& i) { i.profileStatus = P::error; i.profileError = QStringLiteral("sin red"); },
             GuardScreen::accessDenied, 4, QStringLiteral("Error al cargar perfil: sin red"), {}, true},
    RuleCase{"flotilla pendiente", [](auto& i) { i.rol = UserRole::fleetManagerPending; }, GuardScreen::solicitudPendiente, 5, {}, {}, true},
    RuleCase{"flotilla sin empleado", [](auto& i) { i.rol = UserRole::fleetManager; i.empleadoActivo.reset(); },
             GuardScreen::pinLogin, 6, {}, {}, true},
    RuleCase{"flotilla sin PIN", [](auto& i) { i.rol = UserRole::fleetOperator; i.empleadoActivo.reset(); i.necesitaConfigurarPin = true; },
             GuardScreen::configurarPin, 6, {}, {}, true},
    RuleCase{"flotilla restaurando", [](auto& i) { i.rol = UserRole::fleetManager; i.empleadoIsLoading = true; },
             GuardScreen::loading, 6, {}, {}, false},
    RuleCase{"flotilla lista sin caja", [](auto& i) { i.rol = UserRole::fleetOperator; i.hayCajaAbierta = false; },
             GuardScreen::administradorEmpleados, 6, {}, {}, true},
    RuleCase{"sin negocio", [](auto& i) { i.idNegocio.reset(); }, GuardScreen::solicitudRegistro, 7, {}, {}, true},
    RuleCase{"superadmin sin negocio sigue", [](auto& i) { i.rol = UserRole::superAdmin; i.idNegocio.reset(); i.negocioBloqueado = true; i.empleadoActivo = empleado(UserRole::superAdmin); },
             GuardScreen::home, 19, {}, {}, false},
    RuleCase{"bloqueado", [](auto& i) { i.negocioBloqueado = true; }, GuardScreen::solicitudPendiente, 8, {}, {}, true},
    RuleCase{"repartidor", [](auto& i) { i.rol = UserRole::repartidor; }, GuardScreen::accessDenied, 9,
             QStringLiteral("Tu cuenta está registrada como repartidor. Solo personal del negocio puede acceder aquí."), {}, true},
    RuleCase{"negocio cargando", [](auto& i) { i.businessStatus = EstadoNegocio::loading; }, GuardScreen::loading, 10, {}, {}, false},
    RuleCase{"catálogo inicial, admin", [](auto& i) { i.rol = UserRole::admin; i.onboardingCompletado = false; i.empleadoActivo.reset(); },
             GuardScreen::menuOnboarding, 11, {}, {}, true},
    RuleCase{"catálogo inicial, cajero", [](auto& i) { i.onboardingCompletado = false; }, GuardScreen::accessDenied, 11,
             AuthGuardRules::kCatalogoInicial, {}, true},
    RuleCase{"negocio con error pasa", [](auto& i) { i.businessStatus = EstadoNegocio::error; i.onboardingCompletado = false; },
             GuardScreen::home, 19, {}, {}, false},
    RuleCase{"sin empleado", [](auto& i) { i.empleadoActivo.reset(); }, GuardScreen::pinLogin, 13, {}, {}, true},
    RuleCase{"restaurando empleado", [](auto& i) { i.empleadoIsLoading = true; }, GuardScreen::loading, 14, {}, {}, false},
    RuleCase{"fuera de turno", [](auto& i) {
                 // All three fields are needed for rule 15: the restriction has to be switched on,
                 // and the hours give it a shift to compare with, here 08:00 to 09:00.
                 i.empleadoActivo->restringirFueraHorario = true;
                 i.empleadoActivo->horaInicio = QStringLiteral("08:00");
                 i.empleadoActivo->horaFin = QStringLiteral("09:00");
                 // The time is part of the input, so 20:00 lies outside the shift whenever the
                 // test runs.
                 i.now = QDateTime(QDate(2026, 12, 15), QTime(20, 0));
             }, GuardScreen::loading, 15, {}, AuthGuardRules::kFueraDeTurno, false},
    RuleCase{"mesero sin caja abierta", [](auto& i) { i.empleadoActivo = empleado(UserRole::mesero); i.hayCajaAbierta = false; },
             GuardScreen::loading, 16, {}, AuthGuardRules::kSinCajaAbierta, false},
    RuleCase{"mesero, caja sin saber", [](auto& i) { i.empleadoActivo = empleado(UserRole::mesero); i.registerStatus = AuthGuardInput::Register::checking; },
             GuardScreen::loading, 16, {}, {}, false},
    RuleCase{"cajero sin caja pasa", [](auto& i) { i.hayCajaAbierta = false; }, GuardScreen::home, 19, {}, {}, false},
    RuleCase{"autoservicio", [](auto& i) { i.empleadoActivo = empleado(UserRole::autoservicio); }, GuardScreen::autoservicio, 17, {}, {}, false},
    RuleCase{"consola ERP", [](auto& i) { i.modoErp = true; }, GuardScreen::erpDashboard, 18, {}, {}, false}),
    testing_support::nombresDeCasos([](const auto& c) { return c.what; }));

TEST(GuardRules, RegisterClosingLogsOutOnceAndANewGuardAdoptsTheCount) {
    AuthGuardInput in = ready(UserRole::mesero);
    in.cierresDetectados = 2;
    // Empty stands for a guard that has just been created. decide() writes to it, so the same
    // variable has to be passed to each call that follows.
    std::optional<int> vistos;
    EXPECT_EQ(AuthGuardRules::decide(in, vistos).screen, GuardScreen::home);  // adopted, nobody logged out
    EXPECT_EQ(vistos, 2);
    in.cierresDetectados = 3;
    // One closing more than the 2 adopted: rule 12 logs the employee out and the count moves to 3,
    // which is why the next call with the same input reaches home again.
    const GuardDecision d = AuthGuardRules::decide(in, vistos);
    EXPECT_EQ(d.rule, 12);
    EXPECT_EQ(d.logoutReason, AuthGuardRules::kCorteRealizado);
    EXPECT_EQ(AuthGuardRules::decide(in, vistos).screen, GuardScreen::home);  // same count: once only
    in.cierresDetectados = 4;
    // With nobody acting there is nobody to log out, so the PIN screen comes up. The count still
    // moves on to 4; otherwise the next employee to enter their PIN would be logged out for a
    // closing that came before them.
    in.empleadoActivo.reset();
    EXPECT_EQ(AuthGuardRules::decide(in, vistos).screen, GuardScreen::pinLogin);
    EXPECT_EQ(vistos, 4);
}

// Runs a real AuthGuard as the first route of the shared navigator. Tests drive it through set()
// and read its decision, its screen and the recorded logouts.
struct GuardHost {
    NavigatorView view;
    ShellSources sources;
    QList<std::optional<QString>> logouts;
    // Handed to the navigator by replaceAll(), so this is a plain pointer for looking at it and is
    // not deleted here.
    AuthGuard* guard = nullptr;
    GuardHost() {
        view.resize(390, 844);
        Navigator::navigatorKey()->attach(&view);
        // Records the reason and changes nothing else. The employee stays in the input, so the
        // guard remains on the screen of the rule that asked for the logout and a test can look at
        // it.
        sources.actions.logoutEmpleado = [this](std::optional<QString> r) { logouts.append(r); };
        guard = new AuthGuard(sources, [this](const GuardDecision& d, QWidget* p) { return createGuardScreen(d, sources, p); });
        // The view has to be attached before this call, since the navigator needs somewhere to put
        // the route.
        Navigator::navigatorKey()->replaceAll(guard);
        view.show();
    }
    // The navigator outlives this host and must not keep pointing at a view that is being
    // destroyed.
    ~GuardHost() { Navigator::navigatorKey()->attach(nullptr); }
    void set(const AuthGuardInput& in) {
        // Starts from the current snapshot, so fields outside the guard's input keep their values.
        ShellSnapshot s = sources.snapshot();
        s.guard = in;
        // Role and name are taken from the same employee the guard sees, so that the guard and the
        // screen it builds cannot disagree about who is acting.
        s.actingRole = in.empleadoActivo ? std::optional<UserRole>(in.empleadoActivo->rol) : std::nullopt;
        s.actingName = in.empleadoActivo ? in.empleadoActivo->nombre : QString();
        sources.set(s);
    }
};

TEST(AuthGuard, SignOutShowsSignInAndPopsEveryPushedRoute) {
    GuardHost h;
    h.set(ready(UserRole::cajero));
    ASSERT_TRUE(waitUntil([&] { return h.guard->decision().screen == GuardScreen::home; }));
    EXPECT_NE(qobject_cast<HomeScreen*>(h.guard->screen()), nullptr);
    // A page and a sheet are put on top of home, to have something of each kind above the guard
    // when the sign-out comes.
    Navigator::navigatorKey()->push(new QLabel(QStringLiteral("Pedidos")));
    auto* sheet = new BottomSheet;
    Navigator::navigatorKey()->showSheet(sheet);
    // A default input has no identity user, which is rule 1: sign-in, with the pushed routes
    // cleared.
    AuthGuardInput out;
    h.set(out);
    ASSERT_TRUE(waitUntil([&] { return !Navigator::navigatorKey()->canPop(); }));
    EXPECT_EQ(h.guard->decision().screen, GuardScreen::loginPhone);
    EXPECT_NE(qobject_cast<LoginPhoneScreen*>(h.guard->screen()), nullptr);
}

TEST(AuthGuard, LogoutsRunAfterTheRebuildWithTheirReason) {
    GuardHost h;
    AuthGuardInput in = ready(UserRole::mesero);
    in.hayCajaAbierta = false;
    h.set(in);
    // The logout is not made inside set() but after the guard has rebuilt, so it has to be waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return !h.logouts.isEmpty(); }));
    EXPECT_EQ(h.logouts.first(), AuthGuardRules::kSinCajaAbierta);
    EXPECT_EQ(h.guard->decision().screen, GuardScreen::loading);
    // The working screen keeps pushed routes.
    h.set(ready(UserRole::cajero));
    ASSERT_TRUE(waitUntil([&] { return h.guard->decision().screen == GuardScreen::home; }));
    Navigator::navigatorKey()->push(new QLabel(QStringLiteral("Corte")));
    // The same input a second time makes the guard decide again without a change of screen.
    h.set(ready(UserRole::cajero));
    // That nothing was popped cannot be waited for, so the event loop gets some time in which a
    // wrong pop would show. Depth 2 is the guard plus the pushed page.
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(Navigator::navigatorKey()->depth(), 2);
}

// ---- home -----------------------------------------------------------------

TEST(HomeLayout, ByRegisterRoleAndWidth) {
    // The width is fractional and the limit is exactly 750: 749.9 is still a phone and 750 is a
    // tablet.
    HomeLayoutInput in{.registerKnown = true, .actingRole = UserRole::mesero, .hayCajaAbierta = false, .width = 749.9};
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::phone);  // a waiter never gets the opening here
    in.width = 750;
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::tablet);
    in.actingRole = UserRole::cocinero;
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::tablet);  // a cook on a wide window
    in.width = 749;
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::kds);
    // From here the width stays at 749, so only the register changes the answer. A cashier needs a
    // register of their own (cortePropio), while for an administrator any open one will do
    // (hayCajaAbierta).
    in.actingRole = UserRole::cajero;
    in.hayCajaAbierta = true;  // another cashier's register does not count
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::aperturaCaja);
    in.cortePropio = true;
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::phone);
    in.actingRole = UserRole::admin;
    in.cortePropio = false;
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::phone);  // any open register
    in.hayCajaAbierta = false;
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::aperturaCaja);
    // Not knowing comes before "none open": the same administrator who was just offered the
    // opening now waits, instead of being asked to open a register that may turn out to be open.
    in.registerKnown = false;
    EXPECT_EQ(HomeLayoutRules::choose(in), HomeLayout::waiting);
}

// A loaded business with its cashier at work and the agenda switched on, the common start of the
// home and drawer tests. Those tests change actingRole and leave the guard's input alone, because
// they show the widgets without an AuthGuard around them.
ShellSnapshot cashier() {
    ShellSnapshot s;
    s.guard = ready(UserRole::cajero);
    s.actingRole = UserRole::cajero;
    s.actingName = QStringLiteral("Ana Torres");
    s.profileRole = UserRole::cajero;
    s.negocioLoaded = true;
    s.negocioNombre = QStringLiteral("Taquería Demo");
    s.estaAbierto = true;
    s.cortePropio = true;
    s.numeroPedidos = 7;
    s.deudaPropina = 150.5;
    s.serviciosAgenda = true;
    return s;
}

// Which change of the inbox a notice announces: only an order not seen before, and
// only while something was seen; the first delivery or take-away of the new ones.
using namespace Qt::StringLiterals;

// `vistos` are the ids known before the change and `actuales` the inbox after it, in order;
// `anunciado` is the id of the one order to announce, or empty for silence.
struct AnuncioCase {
    const char* what;
    QStringList vistos;
    QList<std::pair<QString, TipoEntrega>> actuales;
    std::optional<QString> anunciado;
};

class AvisoNuevoPedidoRegla : public ::testing::TestWithParam<AnuncioCase> {};

// The orders carry only an id and a delivery type, so the expected answers can rest on nothing
// else.
TEST_P(AvisoNuevoPedidoRegla, AnunciaElPrimerEnvioNuevo) {
    const AnuncioCase& c = GetParam();
    QList<Venta> actuales;
    for (const auto& [id, tipo] : c.actuales) {
        Venta v;
        v.idVenta = id;
        v.tipoEntrega = tipo;
        actuales.append(v);
    }
    const std::optional<Venta> v = AvisoNuevoPedido::aAnunciar(c.vistos, actuales);
    EXPECT_EQ(v ? std::optional<QString>(v->idVenta) : std::nullopt, c.anunciado);
}

// In "localYLuegoParaLlevar" a is known, e is new but eaten on the premises and is passed over,
// and f, new and for take-away, is announced. With nothing seen before, the three orders of the
// first row are a first load and stay silent. In the last row an order has merely left the inbox,
// which is no news either.
INSTANTIATE_TEST_SUITE_P(
    HomeScreen, AvisoNuevoPedidoRegla,
    ::testing::Values(
        AnuncioCase{"deVacioATresNoEsNoticia", {},
                    {{u"a"_s, TipoEntrega::domicilio}, {u"b"_s, TipoEntrega::llevar}, {u"c"_s, TipoEntrega::local}},
                    std::nullopt},
        AnuncioCase{"elSiguienteSeAnuncia", {u"a"_s, u"b"_s},
                    {{u"a"_s, TipoEntrega::domicilio}, {u"b"_s, TipoEntrega::llevar}, {u"d"_s, TipoEntrega::domicilio}},
                    u"d"_s},
        AnuncioCase{"localYLuegoParaLlevar", {u"a"_s},
                    {{u"a"_s, TipoEntrega::domicilio}, {u"e"_s, TipoEntrega::local}, {u"f"_s, TipoEntrega::llevar}},
                    u"f"_s},
        AnuncioCase{"soloLocalNoSeAnuncia", {u"a"_s}, {{u"a"_s, TipoEntrega::domicilio}, {u"g"_s, TipoEntrega::local}},
                    std::nullopt},
        AnuncioCase{"agendadoNoSeAnuncia", {u"a"_s}, {{u"h"_s, TipoEntrega::agendar}}, std::nullopt},
        AnuncioCase{"loQueQuedaYaSeVio", {u"a"_s, u"b"_s}, {{u"b"_s, TipoEntrega::llevar}}, std::nullopt}),
    testing_support::nombresDeCasos([](const auto& c) { return c.what; }));

// The notice of a new order: the whole pesos (centavos dropped, never rounded up),
// the transfer mark, and white texts on its dark gradient at both widths.
TEST(HomeScreen, TheNewOrderNoticeCutsTheTotalAndReadsOnItsGradient) {
    AppTheme::install(*qApp, AppTheme::light());
    Venta v;
    v.tipoEntrega = TipoEntrega::domicilio;
    // 1250.99 tells cutting from rounding: cut it reads 1,250, rounded it would read 1,251.
    v.total = 1250.99;
    EXPECT_EQ(AvisoNuevoPedido::linea(v, QStringLiteral("Rosa")), QStringLiteral("Rosa · $1,250"));
    v.metodoPago = MetodoPago::transferencia;
    EXPECT_EQ(AvisoNuevoPedido::linea(v, QStringLiteral("Rosa")), QStringLiteral("Rosa · $1,250 · Transferencia"));
    for (const int ancho : {390, 1280}) {
        QWidget window;
        window.resize(ancho, ancho == 390 ? 844 : 800);
        window.show();
        // The notice appears inside this window. The host is cleared at the end of each pass,
        // before the window goes out of scope, so that the shared messages are not left with a
        // dead one.
        FloatingMessages::setHost(&window);
        bool revisado = false;
        AvisoNuevoPedido::mostrar(&window, v, QStringLiteral("Rosa"), [&revisado] { revisado = true; });
        testing_support::pump(std::chrono::milliseconds(50));
        // Exactly one notice, which also shows that the previous width left none behind.
        ASSERT_EQ(FloatingMessages::visible().size(), 1);
        auto* titulo = FloatingMessages::visible().first()->findChild<QLabel*>(QStringLiteral("tituloNuevoPedido"));
        ASSERT_NE(titulo, nullptr);
        EXPECT_EQ(titulo->text(), QStringLiteral("¡Nuevo Pedido a Domicilio!"));
        EXPECT_EQ(titulo->palette().color(QPalette::WindowText), QColor(Qt::white));
        testing_support::grabToPng(&window, QStringLiteral("aviso_nuevo_pedido_%1").arg(ancho));
        auto* revisar = FloatingMessages::visible().first()->findChild<QPushButton*>(QStringLiteral("revisarNuevoPedido"));
        ASSERT_NE(revisar, nullptr);
        // The button does two things, both checked below: it runs the callback and takes the
        // notice away.
        revisar->click();
        EXPECT_TRUE(revisado);
        EXPECT_TRUE(FloatingMessages::visible().isEmpty());
        FloatingMessages::setHost(nullptr);
    }
}

// The saved-file notice under the application's theme: its path and "Abrir".
TEST(HomeScreen, TheSavedFileNoticeShowsThePathAndItsAction) {
    AppTheme::install(*qApp, AppTheme::light());
    for (const int ancho : {390, 1280}) {
        QWidget window;
        window.resize(ancho, ancho == 390 ? 844 : 800);
        window.show();
        FloatingMessages::setHost(&window);
        AvisoArchivoGuardado::mostrar(QStringLiteral("/tmp/Informe_Stock.pdf"));
        testing_support::pump(std::chrono::milliseconds(50));
        ASSERT_EQ(FloatingMessages::visible().size(), 1);
        auto* aviso = FloatingMessages::visible().first();
        EXPECT_EQ(aviso->findChild<QLabel*>(QStringLiteral("textoGuardado"))->text(), QStringLiteral("Guardado en: /tmp/Informe_Stock.pdf"));
        EXPECT_EQ(aviso->findChild<QPushButton*>(QStringLiteral("abrirGuardado"))->text(), QStringLiteral("Abrir"));
        testing_support::grabToPng(&window, QStringLiteral("aviso_archivo_guardado_%1").arg(ancho));
        // Nothing is clicked in this test, so the notice is taken down by hand before its window
        // goes and the next width begins.
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
    }
}

TEST(HomeScreen, PhoneBelow750WideFrom750AndKdsForACook) {
    AppTheme::install(*qApp, AppTheme::light());
    NavigatorView view;
    Navigator::navigatorKey()->attach(&view);
    ShellSources sources;
    // Filled before the screen is built, so its first layout is already chosen for a cashier whose
    // own register is open.
    sources.set(cashier());
    auto* home = new HomeScreen(sources);
    Navigator::navigatorKey()->replaceAll(home);
    view.resize(749, 800);
    view.show();
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(home->layoutShown(), HomeLayout::phone);
    // One pixel more than before. The same HomeScreen has to swap its layout on a resize, and the
    // pump lets the resize reach it.
    view.resize(750, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(home->layoutShown(), HomeLayout::tablet);
    // Without holders the wide body is an empty stand-in: the real one is shot by the live tests.
    view.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(home->layoutShown(), HomeLayout::tablet);
    view.resize(390, 844);
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(home->layoutShown(), HomeLayout::phone);
    testing_support::grabToPng(&view, QStringLiteral("home_390"));
    home->openDrawer();
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(home->drawerOpen());
    testing_support::grabToPng(&view, QStringLiteral("home_390_drawer"));
    // Only the acting role changes, at the 390 width set above, so the switch to the kitchen
    // layout is due to the role and not to the size.
    ShellSnapshot cook = cashier();
    cook.actingRole = UserRole::cocinero;
    sources.set(cook);
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(home->layoutShown(), HomeLayout::kds);
    Navigator::navigatorKey()->attach(nullptr);
}

// ---- drawer ---------------------------------------------------------------

QStringList keys(bool admin, std::optional<UserRole> role, bool agenda) {
    // Reduces the entries to their keys and keeps their order, so that the comparisons also fix
    // the sequence in the menu.
    QStringList out;
    for (const PosNavItem& i : buildPosNavItems(admin, role, agenda)) out.append(i.key);
    return out;
}

TEST(NavItems, EntriesPerRole) {
    // The agenda is switched on here and for the waiter, and neither list shows it: the switch
    // alone is not enough, the role has to allow the entry as well.
    EXPECT_EQ(keys(false, UserRole::cocinero, true), QStringList{QStringLiteral("kds")});
    EXPECT_EQ(keys(false, UserRole::mesero, true), (QStringList{QStringLiteral("pos"), QStringLiteral("orders")}));
    EXPECT_EQ(keys(false, UserRole::cajero, true),
              (QStringList{QStringLiteral("pos"), QStringLiteral("orders"), QStringLiteral("kds"), QStringLiteral("cash"),
                           QStringLiteral("cuentas_por_cobrar"), QStringLiteral("agenda")}));
    EXPECT_EQ(keys(true, UserRole::admin, true).size(), 17);
    EXPECT_EQ(keys(true, UserRole::admin, true).last(), QStringLiteral("agenda"));
    // One entry fewer than with the switch on: the agenda is the only administrator entry that
    // depends on it.
    EXPECT_EQ(keys(true, UserRole::admin, false).size(), 16);
    EXPECT_EQ(keys(false, std::nullopt, false), (QStringList{QStringLiteral("pos"), QStringLiteral("orders"), QStringLiteral("kds")}));
    EXPECT_EQ(keys(false, UserRole::repartidor, true).size(), 4);
    // The fleet's screens: all three for its manager, the errand form for an operator.
    EXPECT_EQ(keys(false, UserRole::fleetManager, false),
              (QStringList{QStringLiteral("pos"), QStringLiteral("orders"), QStringLiteral("kds"),
                           QStringLiteral("repartidores_estatus"), QStringLiteral("mandados"), QStringLiteral("flotilla_finanzas")}));
    EXPECT_EQ(keys(false, UserRole::fleetOperator, false),
              (QStringList{QStringLiteral("pos"), QStringLiteral("orders"), QStringLiteral("kds"), QStringLiteral("mandados")}));
    EXPECT_FALSE(keys(false, UserRole::fleetManagerPending, false).contains(QStringLiteral("mandados")));
    EXPECT_EQ(buildPosNavItems(true, UserRole::admin, false)[1].badge, PosNavBadge::pedidos);
    EXPECT_EQ(toString(PosNavBadge::pedidos), QStringLiteral("PosNavBadge.pedidos"));
}

// Every entry shows a glyph of the icon font, and no two entries of one list share it.
TEST(NavItems, EachEntryHasAnIconOfItsOwn) {
    // Lists are built with the agenda on, so its icon takes part in the comparison wherever the
    // role gets that entry.
    const std::optional<UserRole> roles[] = {UserRole::admin, UserRole::cajero, UserRole::mesero, UserRole::cocinero,
                                             UserRole::fleetManager, UserRole::fleetOperator, std::nullopt};
    for (const auto& role : roles) {
        const bool admin = role && *role == UserRole::admin;
        // Maps each icon to the entry that uses it, so that a clash can name both. It starts empty
        // for every role, because two different lists may share an icon.
        QHash<QString, QString> dueno;
        for (const PosNavItem& i : buildPosNavItems(admin, role, true)) {
            EXPECT_TRUE(AppGlyphs::isGlyph(i.icon)) << i.key.toStdString();
            EXPECT_FALSE(dueno.contains(i.icon))
                << i.key.toStdString() << " shows the icon of " << dueno.value(i.icon).toStdString();
            dueno.insert(i.icon, i.key);
        }
    }
}

// 99 is the last count written out and 100 the first to read "99+"; zero gives no text at all, not
// "0". Amounts appear in whole pesos with a comma every three digits.
TEST(NavItems, BadgeAndMoneyTexts) {
    EXPECT_EQ(badgeText(0), QString());
    EXPECT_EQ(badgeText(7), QStringLiteral("7"));
    EXPECT_EQ(badgeText(99), QStringLiteral("99"));
    EXPECT_EQ(badgeText(100), QStringLiteral("99+"));
    EXPECT_EQ(DrawerFormat::money(0), QStringLiteral("$0"));
    EXPECT_EQ(DrawerFormat::money(999), QStringLiteral("$999"));
    EXPECT_EQ(DrawerFormat::money(1234.4), QStringLiteral("$1,234"));
    EXPECT_EQ(DrawerFormat::money(1234567.4), QStringLiteral("$1,234,567"));
    EXPECT_EQ(DrawerFormat::roleLabel(UserRole::cocinero), QStringLiteral("Cocina"));
    EXPECT_EQ(DrawerFormat::roleLabel(std::nullopt), QStringLiteral("Empleado"));
}

TEST(CobaluDrawer, ActingRoleDecidesEntriesFooterAndTheAccountSheet) {
    NavigatorView view;
    view.resize(390, 844);
    Navigator::navigatorKey()->attach(&view);
    // A first route to return to, so depth 1 below means that nothing is open on top.
    Navigator::navigatorKey()->replaceAll(new QLabel(QStringLiteral("inicio")));
    view.show();
    ShellSources sources;
    // An owner whose waiter employee is acting.
    ShellSnapshot s = cashier();
    // The acting role and the account's role differ on purpose: if the drawer went by the account,
    // the full administrator menu would show up here.
    s.actingRole = UserRole::mesero;
    s.profileRole = UserRole::admin;
    s.sucursales = {{QStringLiteral("n1"), QStringLiteral("Centro")}, {QStringLiteral("n2"), QStringLiteral("Norte")}};
    s.idNegocioActivo = QStringLiteral("n2");
    sources.set(s);
    int logouts = 0;
    // Counts instead of logging out, so that the snapshot stays as the test set it.
    sources.actions.logoutEmpleado = [&](std::optional<QString>) { ++logouts; };
    // Declared after the view, its parent, and so destroyed before it: the view never tries to
    // delete a drawer that lives on the stack.
    CobaluDrawer drawer(sources, &view);
    drawer.resize(CobaluDrawer::kWidth, 844);
    drawer.show();
    EXPECT_EQ(drawer.entryKeys(), (QStringList{QStringLiteral("pos"), QStringLiteral("orders")}));
    EXPECT_NE(drawer.findChild<QLabel*>(QStringLiteral("drawerPropinas")), nullptr);
    // Tips keep their centavos, 150.5 becoming $150.50, unlike the day's sales further down, which
    // are shown in whole pesos.
    EXPECT_EQ(drawer.findChild<QLabel*>(QStringLiteral("drawerPropinas"))->text(), QStringLiteral("$150.50"));
    EXPECT_EQ(drawer.findChild<QLabel*>(QStringLiteral("drawerActingRole"))->text(), QStringLiteral("Mesero · Taquería Demo"));
    // "kds" for a waiter: the drawer closes and nothing opens.
    int closes = 0;
    QObject::connect(&drawer, &CobaluDrawer::closeRequested, [&] { ++closes; });
    // The key is passed in directly although the waiter's menu has no such entry, so the refusal
    // has to come from handleNav() itself.
    await(drawer.handleNav(QStringLiteral("kds")));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Navigator::navigatorKey()->depth(), 1);
    await(drawer.handleNav(QStringLiteral("orders")));
    EXPECT_EQ(Navigator::navigatorKey()->depth(), 2);
    EXPECT_EQ(Navigator::navigatorKey()->top()->objectName(), QStringLiteral("PedidosScreen"));
    // The point of sale is the first route, so going there means popping back to it: the depth
    // falls from 2 to 1 instead of growing to 3.
    await(drawer.handleNav(QStringLiteral("pos")));
    EXPECT_EQ(Navigator::navigatorKey()->depth(), 1);

    drawer.mostrarOpcionesSucursal();
    ASSERT_EQ(Navigator::navigatorKey()->openSheets().size(), 1);
    BottomSheet* sheet = Navigator::navigatorKey()->openSheets().first();
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("accountSheetTitle"))->text(), QStringLiteral("Sucursal Asignada"));
    QStringList labels;
    // The rows are told apart by their accessible names, so those texts are part of what this test
    // fixes.
    for (auto* b : sheet->findChildren<QPushButton*>()) labels.append(b->accessibleName());
    // The active branch is n2, so its name is the one to be listed. Registering a branch and the
    // ERP console stay away although the account is an administrator's, because a waiter is
    // acting.
    EXPECT_TRUE(labels.contains(QStringLiteral("Norte")));
    EXPECT_FALSE(labels.contains(QStringLiteral("Registrar nueva sucursal...")));
    EXPECT_FALSE(labels.contains(QStringLiteral("Consola ERP (Finanzas)")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Relevo de Turno (Cambiar Empleado)")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Cerrar Sesión del Negocio (Salir)")));
    testing_support::grabToPng(&view, QStringLiteral("account_sheet_390"));
    for (auto* b : sheet->findChildren<QPushButton*>())
        if (b->accessibleName() == u"Relevo de Turno (Cambiar Empleado)") b->click();
    // The shift change reaches the logout action only after the click has returned, so the count
    // is waited for.
    ASSERT_TRUE(waitUntil([&] { return logouts == 1; }));

    // An administrator: the shift summary and every administrator entry.
    s.actingRole = UserRole::admin;
    s.totalVentas = 1234567.4;
    // The drawer is the same object as before and has to rebuild its entries and footer from the
    // new snapshot.
    sources.set(s);
    // The full administrator menu including the agenda, which cashier() leaves switched on.
    EXPECT_EQ(drawer.entryKeys().size(), 17);
    EXPECT_EQ(drawer.findChild<QLabel*>(QStringLiteral("drawerVentasHoy"))->text(), QStringLiteral("$1,234,567"));
    // A cook: one entry and no footer.
    s.actingRole = UserRole::cocinero;
    sources.set(s);
    EXPECT_EQ(drawer.entryKeys(), QStringList{QStringLiteral("kds")});
    // Runs the event loop before looking for the footer, so that a removal left to the loop has
    // been completed.
    testing_support::pump(std::chrono::milliseconds(20));
    EXPECT_EQ(drawer.findChild<QWidget*>(QStringLiteral("drawerFooter")), nullptr);
    Navigator::navigatorKey()->attach(nullptr);
}

// The summary's refresh: the dashboard at once, then the catalogue sync of the
// profile's business and, while the drawer still shows, its modifier groups.
struct CasoRefresco {
    const char* nombre;
    const char* negocio;   // the profile's business ("" without one)
    // Hides the drawer from within the catalogue sync, that is, between the second and the third
    // step of the refresh.
    bool cerrarAlSincronizar;
    // The calls expected, in order, each with the business id it was given.
    QStringList llamadas;
};

class RefrescoDelDrawer : public ::testing::TestWithParam<CasoRefresco> {};

TEST_P(RefrescoDelDrawer, TableroCatalogoYGrupos) {
    AppTheme::install(*qApp, AppTheme::light());
    const CasoRefresco& c = GetParam();
    ShellSources sources;
    ShellSnapshot s = cashier();
    s.actingRole = UserRole::admin;
    s.profileRole = UserRole::admin;
    s.idNegocioPerfil = QString::fromLatin1(c.negocio);
    sources.set(s);
    CobaluDrawer drawer(sources);
    drawer.resize(CobaluDrawer::kWidth, 844);
    drawer.show();
    QStringList llamadas;
    // The actions are set after the drawer was built, so the drawer has to look them up in the
    // sources when the button is pressed.
    sources.actions.refreshDashboard = [&] { llamadas << QStringLiteral("tablero"); };
    sources.actions.sincronizarCatalogo = [&](QString id) -> QCoro::Task<> {
        llamadas << QStringLiteral("catalogo ") + id;
        // Hiding it here means the drawer no longer shows when the sync returns, and the modifier
        // groups must then not be asked for.
        if (c.cerrarAlSincronizar) drawer.hide();
        co_return;
    };
    sources.actions.cargarGrupos = [&](QString id) -> QCoro::Task<> {
        llamadas << QStringLiteral("grupos ") + id;
        co_return;
    };
    auto* refrescar = drawer.findChild<QPushButton*>(QStringLiteral("drawerRefresh"));
    ASSERT_NE(refrescar, nullptr);
    EXPECT_EQ(refrescar->toolTip(), QStringLiteral("Refrescar"));
    refrescar->click();
    // Waits only until enough calls have come. The short pump after it leaves room for one too
    // many, which the comparison of the whole list would then catch.
    EXPECT_TRUE(waitUntil([&] { return llamadas.size() >= c.llamadas.size(); }));
    testing_support::pump(std::chrono::milliseconds(20));
    EXPECT_EQ(llamadas, c.llamadas);
}

// The expected list gets shorter the earlier the refresh stops: three calls when the drawer stays
// open, two when it closes during the sync, and only the dashboard without a business.
INSTANTIATE_TEST_SUITE_P(
    Casos, RefrescoDelDrawer,
    ::testing::Values(
        CasoRefresco{"ConNegocio", "n1", false,
                     {QStringLiteral("tablero"), QStringLiteral("catalogo n1"), QStringLiteral("grupos n1")}},
        CasoRefresco{"CerradoDuranteLaSincronizacion", "n1", true,
                     {QStringLiteral("tablero"), QStringLiteral("catalogo n1")}},
        CasoRefresco{"SinNegocio", "", false, {QStringLiteral("tablero")}}),
    [](const ::testing::TestParamInfo<CasoRefresco>& i) { return std::string(i.param.nombre); });

// ---- first run, settings, beacon --------------------------------------------

TEST(Placeholders, ShowOnlySpanishTextsNeverTheRouteName) {
    // Every route still described as coming (none once all are built), and routes the
    // table does not describe (a layout's own name among them).
    QStringList routes = ShellRoutes::placeholderRoutes();
    // Two names without a description are added, so the loop has something to check even when the
    // list of placeholder routes is empty.
    routes << QStringLiteral("TabletLayout") << QStringLiteral("RutaSinDescripcion");
    for (const QString& route : routes) {
        std::unique_ptr<QWidget> screen(ShellRoutes::create(route));
        ASSERT_TRUE(qobject_cast<ProximamenteScreen*>(screen.get())) << route.toStdString();
        screen->resize(390, 844);
        QStringList shown;
        // The screen is never shown, so isVisible() would be false for every label; isVisibleTo()
        // tells whether a label would appear once the screen did.
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->isVisibleTo(screen.get()) && !l->text().isEmpty()) shown << l->text();
        EXPECT_TRUE(shown.contains(QStringLiteral("Disponible próximamente"))) << route.toStdString();
        for (const QString& text : shown) EXPECT_FALSE(text.contains(route)) << route.toStdString();
        const QString description = ShellRoutes::descriptionOf(route);
        // A description is required only where the table has one; the routes without it must still
        // show the general text checked above.
        if (!description.isEmpty()) EXPECT_TRUE(shown.contains(description)) << route.toStdString();
    }
    EXPECT_EQ(ShellRoutes::descriptionOf(QStringLiteral("TabletLayout")), QString());
}

TEST(Onboarding, SkipOrFinishStoresTheFlagAndShowsTheGuard) {
    QTemporaryDir dir;
    DevicePreferences prefs(dir.filePath(QStringLiteral("p.json")));
    ShellSources sources;
    AppTheme::install(*qApp, AppTheme::light());
    OnboardingOrAuthGuard gate(prefs, sources);
    gate.resize(390, 844);
    gate.show();
    auto* intro = qobject_cast<OnboardingScreen*>(gate.child());
    ASSERT_NE(intro, nullptr);
    auto* next = intro->findChild<QPushButton*>(QStringLiteral("onboardingNext"));
    auto* skip = intro->findChild<QPushButton*>(QStringLiteral("onboardingSkip"));
    // Two steps lead from page 0 to page 2, the last one, where the button's text changes to the
    // closing one.
    next->click();
    next->click();
    EXPECT_EQ(intro->currentPage(), 2);
    EXPECT_TRUE(next->text().startsWith(QStringLiteral("Comenzar")));
    skip->click();  // no working "Omitir" on the last page
    // Gives a wrongly accepted skip the time to store its flag before the gate is checked.
    testing_support::pump(std::chrono::milliseconds(20));
    EXPECT_TRUE(gate.showOnboarding());
    // Going back a page has to undo what the last page did: the button says "Siguiente" again and
    // skipping works.
    intro->goTo(1);
    EXPECT_TRUE(next->text().startsWith(QStringLiteral("Siguiente")));
    skip->click();
    // The flag is stored first and the gate changes afterwards, so the change is waited for and
    // not read straight after the click.
    ASSERT_TRUE(waitUntil([&] { return !gate.showOnboarding(); }));
    EXPECT_EQ(prefs.getBool(QStringLiteral("show_onboarding")), false);
    EXPECT_NE(qobject_cast<AuthGuard*>(gate.child()), nullptr);
    // The next start goes straight to the guard.
    OnboardingOrAuthGuard again(prefs, sources);
    EXPECT_FALSE(again.showOnboarding());
}

// Every text of the shown page at its full wrapped height, not cut by the window
// or any frame around it, and the buttons whole inside the window.
void expectPageReadsWhole(OnboardingScreen& intro, int page, QSize size) {
    const OnboardingScreen::PageData& data = OnboardingScreen::pages().at(page);
    const QRect window(QPoint(0, 0), size);
    // The tag is looked up in capitals, the way the page shows it.
    for (const QString& text : {data.tag.toUpper(), data.title, data.description}) {
        QLabel* label = nullptr;
        for (auto* l : intro.findChildren<QLabel*>())
            if (l->isVisible() && l->text() == text) label = l;
        ASSERT_NE(label, nullptr) << text.toStdString();
        SCOPED_TRACE(text.toStdString());
        // A wrapping label is cut when it is lower than its text needs at its present width; a
        // label of one line is cut when it is narrower than its text.
        if (label->wordWrap()) EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        else EXPECT_GE(label->width(), label->sizeHint().width());
        // A label can have its full size and still be clipped by a frame around it. In that case
        // its visible region is smaller than its own rectangle.
        EXPECT_EQ(label->visibleRegion(), QRegion(label->rect())) << "recortado por su marco";
        // The label's position is relative to its parent, so it is mapped to the screen before
        // being compared with the window.
        EXPECT_TRUE(window.contains(QRect(label->mapTo(&intro, QPoint(0, 0)), label->size())));
    }
    for (const char* name : {"onboardingSkip", "onboardingNext"}) {
        auto* button = intro.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(window.contains(QRect(button->mapTo(&intro, QPoint(0, 0)), button->size()))) << name;
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
    }
}

// Share of the button's pixels in `colour` (the theme's fill, not the platform's grey).
double shareOf(QPushButton* button, QRgb colour) {
    const QImage img = button->grab().toImage();
    int hits = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const QColor want = QColor::fromRgba(colour);
            // The differences of the three channels are added up and must stay below 30: being off
            // by 10, 10 and 9 still counts, by 10, 10 and 10 does not. That admits slight shading
            // of the fill but not another colour.
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 30) ++hits;
        }
    // An empty picture gives 0 instead of a division by zero, so a button without a size fails the
    // caller's limit.
    return img.isNull() ? 0.0 : double(hits) / (img.width() * img.height());
}

class OnboardingSizes : public ::testing::TestWithParam<QSize> {};

TEST_P(OnboardingSizes, EveryPageReadsWholeWithThemedButtons) {
    AppTheme::install(*qApp, AppTheme::light());
    const QSize size = GetParam();
    // The callback at the end of the introduction is left empty: this test only looks at pages and
    // needs neither preferences nor a guard.
    OnboardingScreen intro([] {});
    intro.resize(size);
    intro.show();
    // All sizes are checked, but only these two are also saved as pictures.
    const bool named = size == QSize(390, 844) || size == QSize(1280, 800);
    for (int page = 0; page < OnboardingScreen::pages().size(); ++page) {
        SCOPED_TRACE(page);
        intro.goTo(page);
        testing_support::pump(std::chrono::milliseconds(250));  // the fade of "Omitir"
        expectPageReadsWhole(intro, page, size);
        auto* next = intro.findChild<QPushButton*>(QStringLiteral("onboardingNext"));
        // The last page's button finishes the introduction and has the success colour; on the
        // pages before it the button is blue.
        const bool last = page == OnboardingScreen::pages().size() - 1;
        // The label and the rounded edges take their share of the pixels, so 40 percent in the
        // theme's colour is enough.
        EXPECT_GT(shareOf(next, last ? AppTheme::kSuccess : AppTheme::kPrimaryBlue), 0.4);
        if (named)
            testing_support::grabToPng(&intro, QStringLiteral("onboarding_%1_%2").arg(page + 1).arg(size.width()));
    }
}

// The test names come from the size, as in "390x844", so a size may appear only once in this list.
INSTANTIATE_TEST_SUITE_P(Ventanas, OnboardingSizes,
                         ::testing::Values(QSize(390, 844), QSize(430, 800), QSize(600, 820), QSize(834, 800),
                                           QSize(1024, 800), QSize(1280, 800)),
                         [](const auto& info) { return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height()); });

TEST(Onboarding, AFlagThatCannotBeStoredKeepsTheIntroduction) {
    QTemporaryDir dir;
    // A directory is created at the very path where the preferences want their file, which makes
    // every attempt to store fail.
    QDir().mkpath(dir.filePath(QStringLiteral("bloqueado")));
    DevicePreferences prefs(dir.filePath(QStringLiteral("bloqueado")));
    ShellSources sources;
    OnboardingOrAuthGuard gate(prefs, sources);
    // Called directly and awaited, so the failed attempt is over when the gate is checked: the
    // introduction has to stay instead of disappearing for this start only.
    await(gate.completeOnboarding());
    EXPECT_TRUE(gate.showOnboarding());
    EXPECT_NE(qobject_cast<OnboardingScreen*>(gate.child()), nullptr);
}

TEST(SettingsProvider, DefaultsStoredValuesAndTheFee) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.json"));
    {
        // The inner block ends the life of these preferences before the file is opened again, so
        // the values read at the end can only have come from the disk.
        DevicePreferences prefs(path);
        SettingsProvider s(prefs);
        // The file does not exist yet, so these are the defaults.
        EXPECT_EQ(s.posColumns(), 3);
        EXPECT_EQ(s.tarifaEnvioLlevar(), 0);
        EXPECT_TRUE(s.notificacionesSistemaAndroid());
        // Written past the provider, straight into the preferences; it is the second provider that
        // has to pick up the 4 columns.
        await(prefs.setInt(QStringLiteral("pos_columns"), 4));
        // Counting begins after the columns were written, so the single change belongs to the fee
        // alone.
        int changes = 0;
        QObject::connect(&s, &SettingsProvider::changed, [&] { ++changes; });
        await(s.setTarifaEnvioLlevar(25));
        EXPECT_EQ(changes, 1);
    }
    DevicePreferences prefs(path);
    SettingsProvider again(prefs);
    EXPECT_EQ(again.posColumns(), 4);
    EXPECT_EQ(again.tarifaEnvioLlevar(), 25);
}

TEST(TestModeBeacon, OneLinePerLoadAndNothingWithoutABusiness) {
    QStringList lines;
    TestModeBeacon& b = TestModeBeacon::instance();
    b.setSink([&](const QString& l) { lines.append(l); });
    b.setActiveBusiness(QStringLiteral("d0000000-0000-4000-8000-000000000001"));
    // The same business again still writes a line, because the beacon reports each load and not
    // each change.
    b.setActiveBusiness(QStringLiteral("d0000000-0000-4000-8000-000000000001"));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("[COBALU_ACTIVE_BUSINESS] pid=0 id=d0000000-0000-4000-8000-000000000001 is_test=false"));
    // An id that begins with "test-" is reported as a test business, while the UUID above was not.
    b.setActiveBusiness(QStringLiteral("test-negocio-demo"));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("is_test=true")));
    // An empty id forgets the active business without writing a line, so the count stays at 3.
    b.setActiveBusiness(QString());
    EXPECT_EQ(lines.size(), 3);
    EXPECT_FALSE(b.activeBusiness().has_value());
    // The beacon outlives this test and its sink refers to the local list, so the sink has to be
    // removed before the list is gone.
    b.setSink({});
}

}  // namespace
