// The console's drawer, group title and group picker over a business's groups,
// with its administrator acting: entries, replace versus push, the
// way back to the point of sale, the lock, and the picker's choice.

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtTest/QSignalSpy>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/erp/widgets/dialogo_pin_erp.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/screens/erp/widgets/erp_group_selector_title.h"
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"
#include "presentation/screens/erp/erp_dashboard_screen.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/categorias/erp_categoria_detalle_screen.h"
#include "presentation/utils/erp_detalle_categoria.h"
#include "presentation/widgets/adaptive_content.h"
#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>
#include "presentation/screens/erp/widgets/dialogo_ticket_erp.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/screens/erp/widgets/modal_exportar_reporte_erp.h"
#include "presentation/widgets/floating_messages.h"
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPlainTextEdit>
#include "presentation/screens/erp/graficos/erp_graficos_screen.h"
#include "presentation/screens/erp/graficos/grafica_comparativa_grupos.h"
#include "presentation/screens/erp/graficos/grafica_metodos_pago.h"
#include "presentation/screens/erp/graficos/graficos_kpi_summary.h"
#include "presentation/screens/erp/widgets/grafica_tendencia_flujo.h"
#include "presentation/screens/erp/widgets/erp_dashboard_tab.h"
#include "presentation/screens/erp/widgets/erp_donut_chart.h"
#include <QtWidgets/QTabBar>
#include "presentation/screens/erp/widgets/erp_fecha_sub_bar.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "core/utils/clock.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Drives the finance console's widgets against the back end and compares what they show with
// ErpProvider's figures. ConsolaMarco starts one program per suite with two groups in the
// database; PeriodoConsola pins the clock, and DashboardConsola adds two categories and 17
// expenses. Tests share the provider's selected group, period and reference date as well as the
// Navigator's stack, so the SetUp methods put these back first. Seeded rows have to be loaded with
// cargarDatos before a widget can show them. Random ids keep the rows apart from other data.
const QString kBar = BackendFixture::newUuid();
const QString kCocina = BackendFixture::newUuid();
// Luz holds the seeded expenses and Renta stays empty, so a category without movements can be
// checked beside a full one.
const QString kLuz = BackendFixture::newUuid();
const QString kRenta = BackendFixture::newUuid();

// Base of the three suites. The program is a static of this class, so derived fixtures use the
// same pointer, and each suite creates and deletes its own program through the static set-up and
// teardown.
class ConsolaMarco : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
        auto& be = BackendFixture::instance();
        // The balances are stored directly, with no movements behind them: 1250.50 for the bar and
        // -200.25 for the kitchen, 1050.25 between them. The negative one makes sure that sums
        // subtract it.
        be.exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, color, icono, orden, balance) values "
                "($1::uuid, $3::uuid, 'Bar (consola)', '#3B82F6', 'glass-water', 1, 1250.5), "
                "($2::uuid, $3::uuid, 'Cocina (consola)', '#EF4444', 'utensils', 2, -200.25) on conflict do nothing"_s,
                {kBar, kCocina, cash_cut::negocio().id});
        programa = new Programa();
        ASSERT_TRUE(programa->entrar(cash_cut::negocio().admin, u"222222"_s));
        ErpProvider& erp = programa->container().get<ErpProvider>();
        // Awaited so that the groups are in the provider before the first test reads them.
        testing_support::await(erp.cargarDatos(cash_cut::negocio().id, true));
    }
    static void TearDownTestSuite() {
        // The program is deleted before its groups, so no screen of it outlives the rows it shows.
        delete programa;
        programa = nullptr;
        BackendFixture::instance().exec(u"delete from grupos_negocio where id_grupo in ($1::uuid, $2::uuid)"_s, {kBar, kCocina});
        cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    }
    // Closes screens left open by the test before, also when that test stopped at a failed
    // assertion, then clears the chosen group and returns to phone width.
    void SetUp() override {
        Navigator::navigatorKey()->popToFirst();
        erp().seleccionarGrupo(std::nullopt);
        programa->root->resize(390, 844);
    }

    static ErpProvider& erp() { return programa->container().get<ErpProvider>(); }
    // Pushes an empty widget whose object name plays the part of a screen. The drawer tells the
    // dashboard from other screens by that name, so these tests need not build the real ones.
    static QWidget* pagina(const QString& ruta) {
        auto* w = new QWidget;
        w->setObjectName(ruta);
        Navigator::navigatorKey()->push(w);
        return w;
    }
    // Name of the screen on top, or an empty string when the stack has none.
    static QString arriba() {
        QWidget* top = Navigator::navigatorKey()->top();
        return top ? top->objectName() : QString();
    }
    // Finds a drawer entry by its accessible name and returns null when there is none.
    static QPushButton* entrada(ErpDrawer* d, const QString& texto) {
        for (QPushButton* b : d->findChildren<QPushButton*>(u"entradaErp"_s))
            if (b->accessibleName() == texto) return b;
        return nullptr;
    }
    // Adds up the groups here, so the expected totals do not come from the widget under test and
    // stay right if the business has other groups.
    static double sumaGrupos() {
        double s = 0;
        for (const GrupoNegocio& g : erp().grupos()) s += g.balance;
        return s;
    }

    static Programa* programa;
};
Programa* ConsolaMarco::programa = nullptr;

TEST_F(ConsolaMarco, ElCajonMuestraQuienYElSaldoDeTodosLosGrupos) {
    // A group is chosen first on purpose: a balance that followed the selection would read
    // 1,250.50 instead of the sum.
    erp().seleccionarGrupo(kBar);
    QWidget* dashboard = pagina(u"ErpDashboardScreen"_s);
    ErpDrawer* d = ErpDrawer::abrir(programa->container(), dashboard);
    EXPECT_EQ(d->width(), ErpDrawer::kWidth);
    EXPECT_EQ(d->findChild<QLabel*>(u"nombreErp"_s)->text(),
              programa->container().get<ProfileProvider>().profile()->nombre);
    // The sum ignores the selected group.
    EXPECT_EQ(d->findChild<QLabel*>(u"balanceErp"_s)->text(), u"Balance: "_s + Money::formatGrouped(sumaGrupos()));
    QStringList textos;
    for (QPushButton* b : d->findChildren<QPushButton*>(u"entradaErp"_s)) textos << b->accessibleName();
    // Compares the whole list, so a missing, additional or reordered entry fails as well.
    EXPECT_EQ(textos, (QStringList{u"Inicio"_s, u"Cuentas (Grupos)"_s, u"Gráficos"_s, u"Categorías"_s, u"Proveedores"_s,
                                   u"Mermas y Pérdidas"_s, u"Cartera y Créditos"_s, u"Personal y Nóminas"_s,
                                   u"Pagos habituales"_s, u"Recordatorios"_s, u"Ajustes"_s, u"Volver al Punto de Venta"_s,
                                   u"Cerrar sesión (Bloquear)"_s}));
    // No provider of overdue payments or reminders yet: no badge.
    EXPECT_TRUE(d->findChildren<QLabel*>(u"badgeErp"_s).isEmpty());
    ui_test::screenshot(programa->root.get(), {390, 844}, u"erp_drawer_390"_s);
    programa->root->resize(1280, 800);
    ui_test::screenshot(programa->root.get(), {1280, 800}, u"erp_drawer_1280"_s);
    d->cerrar();
}

TEST_F(ConsolaMarco, DesdeElDashboardApilaYDesdeOtraPantallaReemplaza) {
    Navigator* nav = Navigator::navigatorKey();
    QWidget* dashboard = pagina(u"ErpDashboardScreen"_s);
    // Measured with the dashboard already pushed; the depths below are relative to it.
    const int base = nav->depth();

    // "Inicio" on the dashboard only closes the drawer.
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), dashboard), u"Inicio"_s));
    EXPECT_EQ(nav->depth(), base);

    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), dashboard), u"Proveedores"_s));
    EXPECT_EQ(arriba(), u"ErpProveedoresScreen"_s);
    // One level more: from the dashboard the new screen is stacked, and the dashboard stays
    // beneath it.
    EXPECT_EQ(nav->depth(), base + 1);

    // The entry of the screen shown only closes the drawer; another one replaces it.
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), nav->top()), u"Proveedores"_s));
    EXPECT_EQ(nav->depth(), base + 1);
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), nav->top()), u"Recordatorios"_s));
    // The top has changed while the depth has not, which shows a replacement and not a second
    // push.
    EXPECT_EQ(arriba(), u"ErpRecordatoriosScreen"_s);
    EXPECT_EQ(nav->depth(), base + 1);

    // "Inicio" elsewhere goes back to the dashboard.
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), nav->top()), u"Inicio"_s));
    EXPECT_EQ(arriba(), u"ErpDashboardScreen"_s);
    // Back at the starting depth: the dashboard beneath was uncovered again and no second one was
    // pushed.
    EXPECT_EQ(nav->depth(), base);
}

TEST_F(ConsolaMarco, VolverAlPuntoDeVentaYBloquear) {
    ActiveEmpleadoProvider& activo = programa->container().get<ActiveEmpleadoProvider>();
    activo.setModoErp(true);
    // Two screens are stacked so that the return has to remove both: it must end at depth 1, not
    // one step back.
    pagina(u"ErpDashboardScreen"_s);
    pagina(u"GruposScreen"_s);
    ErpDrawer* d = ErpDrawer::abrir(programa->container(), Navigator::navigatorKey()->top());
    d->volverAlPuntoDeVenta();
    EXPECT_FALSE(activo.state().modoErp);
    EXPECT_EQ(Navigator::navigatorKey()->depth(), 1);

    activo.setModoErp(true);
    // The argument is evaluated first: the page is pushed, and the drawer then opens over it.
    ErpDrawer::abrir(programa->container(), pagina(u"ErpDashboardScreen"_s))->cerrarSesion();
    // The lock signs the employee out asynchronously, so the state is polled before it is checked.
    ASSERT_TRUE(waitUntil([&] { return !activo.empleadoActivo(); }));
    EXPECT_FALSE(activo.state().modoErp);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(programa->guard()->screen()) != nullptr; }));
    auto* teclado = qobject_cast<PinLoginScreen*>(programa->guard()->screen());
    // Signs the administrator in again with the access PIN. SetUp does not do this, and later
    // tests need someone acting.
    for (QChar c : u"222222"_s) teclado->onNumberPressed(c.digitValue());
    ASSERT_TRUE(waitUntil([&] { return activo.empleadoActivo().has_value(); }));
}

// The way in and out: the finance PIN opens the dashboard as the guard's screen, the
// drawer goes back to the point of sale, and the lock's PIN entry takes the finance PIN.
TEST_F(ConsolaMarco, DelPinAlDashboardYDeVuelta) {
    ActiveEmpleadoProvider& activo = programa->container().get<ActiveEmpleadoProvider>();
    // The task is kept and not awaited yet: it completes when the dialog closes, and the test
    // still has to type the PIN.
    auto tarea = DialogoPinErp::solicitarAcceso(programa->root.get(), DialogoPinErp::serviciosDe(programa->container()));
    DialogoPinErp* pin = cash_cut::dialogo<DialogoPinErp>();
    ASSERT_NE(pin, nullptr);
    for (QChar c : u"999222"_s) ui_test::click(pin->tecla(QString(c)));
    ASSERT_TRUE(testing_support::await(std::move(tarea)));
    activo.setModoErp(true);  // what the branch menu does on true
    // The guard's decision and the screen it builds are awaited separately, since the widget may
    // follow the decision later.
    ASSERT_TRUE(waitUntil([&] { return programa->guard()->decision().screen == GuardScreen::erpDashboard; }));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ErpDashboardScreen*>(programa->guard()->screen()) != nullptr; }));
    auto* dashboard = qobject_cast<ErpDashboardScreen*>(programa->guard()->screen());
    ui_test::screenshot(programa->root.get(), {390, 844}, u"erp_road_dashboard_390"_s);

    // The drawer opens over the guard's own screen here; nothing has been pushed on the Navigator.
    ErpDrawer::abrir(programa->container(), dashboard)->volverAlPuntoDeVenta();
    ASSERT_TRUE(waitUntil([&] { return programa->guard()->decision().screen == GuardScreen::home; }));

    // Enters console mode a second time to try the other way out, the lock.
    activo.setModoErp(true);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ErpDashboardScreen*>(programa->guard()->screen()) != nullptr; }));
    ErpDrawer::abrir(programa->container(), programa->guard()->screen())->cerrarSesion();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(programa->guard()->screen()) != nullptr; }));
    auto* teclado = qobject_cast<PinLoginScreen*>(programa->guard()->screen());
    // The finance PIN, not the access PIN, typed at the ordinary PIN entry: it signs in and leads
    // straight to the dashboard.
    for (QChar c : u"999222"_s) teclado->onNumberPressed(c.digitValue());
    // A longer limit than the usual one, because the server has to check the PIN before the guard
    // can decide.
    ASSERT_TRUE(waitUntil([&] { return programa->guard()->decision().screen == GuardScreen::erpDashboard; },
                          std::chrono::seconds(15)));
    EXPECT_TRUE(activo.state().modoErp);
    // Leaves console mode so that the tests after this one find the point of sale as the guard's
    // screen.
    activo.setModoErp(false);
    ASSERT_TRUE(waitUntil([&] { return programa->guard()->decision().screen == GuardScreen::home; }));
}

TEST_F(ConsolaMarco, ElSelectorEligeGrupoOTotal) {
    // The same title is read before and after the choice, so it must follow the provider and not
    // keep what it showed when built.
    ErpGroupSelectorTitle titulo(erp());
    EXPECT_EQ(titulo.nombreMostrado(), u"Total"_s);
    EXPECT_EQ(titulo.balanceMostrado(), Money::formatGrouped(sumaGrupos()));

    auto tarea = ModalSelectorGrupo::show(programa->root.get(), erp());
    ModalSelectorGrupo* m = nullptr;
    // The picker appears after show has returned its task, so it is polled for among the root's
    // children.
    ASSERT_TRUE(waitUntil([&] { return (m = programa->root->findChild<ModalSelectorGrupo*>()) != nullptr; }));
    // A sheet below 750 wide.
    EXPECT_FALSE(m->presentedAsDialog());
    // At least the total and the two seeded groups; the business may have more. The total comes
    // first and is checked, because SetUp cleared the selection.
    ASSERT_GE(m->tiles().size(), 3);
    EXPECT_TRUE(m->tiles().first()->isChecked());
    ui_test::screenshotWithDialogs(programa->root.get(), {}, u"erp_selector_grupo_390"_s);
    QPushButton* bar = nullptr;
    for (QPushButton* b : m->tiles())
        if (b->accessibleName() == u"Bar (consola)"_s) bar = b;
    // Stops here if the group is not listed, before the click uses the pointer.
    ASSERT_NE(bar, nullptr);
    ui_test::click(bar);
    // Completes once the picker has closed; the provider holds the choice by then.
    testing_support::await(std::move(tarea));
    EXPECT_EQ(erp().idGrupoSeleccionado(), kBar);
    EXPECT_EQ(titulo.nombreMostrado(), u"Bar (consola)"_s);
    EXPECT_EQ(titulo.balanceMostrado(), u"$1,250.50"_s);
}

TEST_F(ConsolaMarco, DialogoDesde750SinGruposMuestraElAviso) {
    // The two widths on either side of the limit: at 749 the picker is a sheet, at 750 a dialog.
    for (int ancho : {749, 750}) {
        programa->root->resize(ancho, 800);
        // Lets the resize take effect before the picker chooses its form from the width.
        testing_support::pump(std::chrono::milliseconds(50));
        auto tarea = ModalSelectorGrupo::show(programa->root.get(), erp());
        ModalSelectorGrupo* m = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Looks through the application's widgets because a dialog may live in a window of its
            // own. The visibility check passes over a hidden picker from the first round.
            for (QWidget* w : QApplication::allWidgets())
                if (auto* x = qobject_cast<ModalSelectorGrupo*>(w); x && x->isVisible()) m = x;
            return m != nullptr;
        }));
        EXPECT_EQ(m->presentedAsDialog(), ancho == 750) << ancho;
        if (ancho == 750) {
            // Widened just for the picture; the form was settled when the picker opened at 750.
            programa->root->resize(1280, 800);
            ui_test::screenshotWithDialogs(programa->root.get(), {m->window()}, u"erp_selector_grupo_1280"_s);
        }
        // Closes the picker without a tap on a tile, so that the awaited task can complete.
        m->finish(0);
        testing_support::await(std::move(tarea));
    }
    // Choosing the selected one changes nothing; "Total Consolidado" clears the choice.
    erp().seleccionarGrupo(kCocina);
    ModalSelectorGrupo m(erp());
    // Created after the kitchen was selected, so it counts the signal of the click and not that of
    // the preparation.
    QSignalSpy cambios(&erp(), &ErpProvider::changed);
    ui_test::click(m.tiles().first());
    EXPECT_FALSE(erp().idGrupoSeleccionado());
    EXPECT_EQ(cambios.count(), 1);
}

// The pickers with the clock pinned to Wednesday 16 December 2026, 10:30.
class PeriodoConsola : public ConsolaMarco {
protected:
    // The base runs first, since it clears the group and the stack. Month and reference date are
    // then set, because tests of this suite leave others behind.
    void SetUp() override {
        ConsolaMarco::SetUp();
        erp().setFiltroPeriodo(ErpPeriodoFiltro::mes);
        erp().setFechaReferencia(ahora);
    }
    // Must stay declared before reloj: members are initialised in this order, and the clock is
    // built from this value.
    const QDateTime ahora{QDate(2026, 12, 16), QTime(10, 30)};
    // Being a member, it pins the clock before SetUp runs and holds it until the fixture is
    // destroyed, after TearDown.
    ScopedClock reloj{ahora};
};

TEST_F(PeriodoConsola, MesesFuturosDeshabilitadosEIrAlMesActual) {
    // The held month is March while the clock says December, which separates the selected month
    // from the current one.
    erp().setFechaReferencia(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    ModalFiltroMes m(erp());
    EXPECT_EQ(m.anio(), 2026);
    // 2026 is the current year, so there is no later year to go to.
    EXPECT_FALSE(m.botonSiguiente()->isEnabled());
    EXPECT_TRUE(m.botonMes(12)->isEnabled());
    EXPECT_TRUE(m.botonMes(3)->property("estado").toInt() == int(ModalFiltroMes::EstadoMes::seleccionado));
    // Only the months after the current one are off; "Ir al Mes Actual" shows while March is held.
    for (int mes = 1; mes <= 12; ++mes) EXPECT_TRUE(m.botonMes(mes)->isEnabled()) << mes;
    EXPECT_FALSE(m.botonMesActual()->isHidden());
    // The year goes from 2026 to 2025, back to 2026, and stays there at the next step.
    m.anioAnterior();
    EXPECT_TRUE(m.botonSiguiente()->isEnabled());
    m.anioSiguiente();
    m.anioSiguiente();  // never past the current year
    EXPECT_EQ(m.anio(), 2026);

    erp().setFechaReferencia(QDateTime(QDate(2025, 11, 20), QTime(0, 0)));
    // A picker takes its year from the reference date when it is built, so each new date is tried
    // on a new picker.
    ModalFiltroMes n(erp());
    EXPECT_EQ(n.anio(), 2025);
    for (int mes = 1; mes <= 12; ++mes) EXPECT_TRUE(n.botonMes(mes)->isEnabled()) << mes;
    // The choice is stored as the first day of the month: 20 November 2025 becomes 1 April 2025.
    n.elegirMes(4);
    EXPECT_EQ(erp().state().fechaReferencia, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    EXPECT_EQ(erp().etiquetaRangoActivo(), u"Abril 2025"_s);

    ModalFiltroMes o(erp());
    // Takes the month from the pinned clock and stores 1 December 2026, although the picker was
    // built while April 2025 was held.
    ui_test::click(o.botonMesActual());
    EXPECT_EQ(erp().state().fechaReferencia, QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    ModalFiltroMes p(erp());
    // The shortcut hides once the current month is the one held.
    EXPECT_TRUE(p.botonMesActual()->isHidden());
}

TEST_F(PeriodoConsola, LosMesesDespuesDelActualNoSeEligen) {
    erp().setFechaReferencia(QDateTime(QDate(2026, 6, 10), QTime(0, 0)));
    // Replaces the fixture's December for this test. As a local object it is destroyed before the
    // fixture's own clock.
    ScopedClock junio(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    ModalFiltroMes m(erp());
    // The current month itself can be chosen: June is enabled, July is the first one off.
    for (int mes = 1; mes <= 12; ++mes) EXPECT_EQ(m.botonMes(mes)->isEnabled(), mes <= 6) << mes;
    m.elegirMes(9);  // future: nothing
    // Still the 10th. A choice that had been taken would have moved the date to the first of a
    // month.
    EXPECT_EQ(erp().state().fechaReferencia.date(), QDate(2026, 6, 10));
    m.resize(420, m.sizeHint().height());
    ui_test::screenshot(&m, {420, m.sizeHint().height()}, u"erp_filtro_mes_1280"_s);
    ui_test::screenshot(&m, {390, m.sizeHint().height()}, u"erp_filtro_mes_390"_s);
}

TEST_F(PeriodoConsola, SemanasDelMesYLasFuturas) {
    // December 2026: the 1st is a Tuesday, the 31st a Thursday.
    const QList<ErpSemana> dic = ModalFiltroSemana::calcularSemanasDelMes(QDate(2026, 12, 1));
    // Weeks run from Monday to Sunday and cover the whole month, so the outer ones reach into its
    // neighbours: 30 November to 6 December is the first, 28 December to 3 January the fifth.
    ASSERT_EQ(dic.size(), 5);
    EXPECT_EQ(dic.first().inicio, QDateTime(QDate(2026, 11, 30), QTime(0, 0)));
    EXPECT_EQ(dic.last().fin.date(), QDate(2027, 1, 3));
    // A month starting on a Monday and ending on a Sunday: its own four weeks.
    const QList<ErpSemana> feb = ModalFiltroSemana::calcularSemanasDelMes(QDate(2027, 2, 1));
    // 1 February 2027 is a Monday and the 28th a Sunday, so four weeks fit exactly and no
    // neighbouring week is added.
    ASSERT_EQ(feb.size(), 4);
    EXPECT_EQ(feb.first().inicio.date(), QDate(2027, 2, 1));
    EXPECT_EQ(feb.last().fin.date(), QDate(2027, 2, 28));

    ModalFiltroSemana s(erp());
    EXPECT_EQ(s.findChild<QLabel*>(u"mesMostrado"_s)->text(), u"DIC 2026"_s);
    // Rows follow the list above: 0 is 30 November, 1 the 7th, 2 the 14th, 3 the 21st and 4 the
    // 28th.
    ASSERT_EQ(s.filas().size(), 5);
    EXPECT_FALSE(s.botonSiguiente()->isEnabled());
    // The week of the 14th holds the reference date; the 21st and 28th start after today.
    EXPECT_TRUE(s.filas()[2]->property("seleccionada").toBool());
    // This week ends on the 20th, after today, and is still open: what counts is the day it
    // starts.
    EXPECT_TRUE(s.filas()[2]->isEnabled());
    EXPECT_FALSE(s.filas()[3]->isEnabled());
    EXPECT_FALSE(s.filas()[4]->isEnabled());
    ui_test::screenshot(&s, {440, s.sizeHint().height()}, u"erp_filtro_semana_1280"_s);
    ui_test::screenshot(&s, {390, s.sizeHint().height()}, u"erp_filtro_semana_390"_s);
    // One click changes two things: the filter becomes the week, and the reference date becomes
    // its Monday.
    ui_test::click(s.filas()[1]);
    EXPECT_EQ(erp().state().filtroPeriodo, ErpPeriodoFiltro::semana);
    EXPECT_EQ(erp().state().fechaReferencia, QDateTime(QDate(2026, 12, 7), QTime(0, 0)));
    // Week 1 of 2026 starts on Monday 29 December 2025. 7 December 2026 is 343 days later, 49 full
    // weeks, which makes it week 50.
    EXPECT_EQ(erp().etiquetaRangoActivo(), u"Semana 50 (7 dic - 13 dic)"_s);

    // A week that started today can be chosen.
    ScopedClock lunes(QDateTime(QDate(2026, 12, 21), QTime(8, 0)));
    // A second picker under the later clock. The held date is now the 7th, so it still opens on
    // December and the row numbers keep their meaning.
    ModalFiltroSemana t(erp());
    EXPECT_TRUE(t.filas()[3]->isEnabled());
    EXPECT_FALSE(t.filas()[4]->isEnabled());
}

TEST_F(PeriodoConsola, RangoPorDefectoYTodoElHistorico) {
    ModalFiltroPeriodo r(erp());
    EXPECT_FALSE(r.verTodos());
    // With no range held, the picker offers the 30 days up to now: 16 December back to 16
    // November.
    EXPECT_EQ(r.fechaFin(), ahora);
    EXPECT_EQ(r.fechaInicio(), ahora.addDays(-30));
    EXPECT_EQ(r.botonDesde()->accessibleName(), u"16/11/2026"_s);
    r.elegirInicio(QDate(2026, 12, 20));  // after the end: the end follows
    EXPECT_EQ(r.fechaFin().date(), QDate(2026, 12, 20));
    // From here on both ends lie in the past, which the label and the bar below depend on.
    r.elegirInicio(QDate(2026, 10, 1));
    r.elegirFin(QDate(2026, 10, 31));
    ui_test::screenshot(&r, {440, r.sizeHint().height()}, u"erp_filtro_periodo_1280"_s);
    ui_test::screenshot(&r, {390, r.sizeHint().height()}, u"erp_filtro_periodo_390"_s);
    // Hands the range to the provider and switches it to the period filter; the earlier picks
    // stayed in the picker.
    r.aplicar();
    EXPECT_EQ(erp().state().filtroPeriodo, ErpPeriodoFiltro::periodo);
    EXPECT_EQ(erp().etiquetaRangoActivo(), u"1 oct 2026 - 31 oct 2026"_s);

    // The range ends in October, so there is still time ahead to move into.
    ErpFechaSubBar barra(erp());
    EXPECT_TRUE(barra.botonSiguiente()->isEnabled());
    ModalFiltroPeriodo todos(erp());
    // A picker built now starts from the range held by the provider and not from the default 30
    // days.
    EXPECT_EQ(todos.fechaInicio().date(), QDate(2026, 10, 1));
    todos.setVerTodos(true);
    // The dates have no effect on the whole history, so their button is off while the switch is
    // on.
    EXPECT_FALSE(todos.botonDesde()->isEnabled());
    todos.aplicar();
    // The whole history is a flag beside the filter, which stays on the period, so code reading
    // the filter alone cannot tell the two apart.
    EXPECT_TRUE(erp().state().filtroTodos);
    EXPECT_EQ(erp().state().filtroPeriodo, ErpPeriodoFiltro::periodo);
    // The bar was built before the change, so this also shows that it follows the provider.
    EXPECT_EQ(barra.etiqueta(), u"Histórico Completo"_s);
    // The whole history has nothing before or after it. The centre stays enabled, so the picker
    // can still be reached.
    EXPECT_FALSE(barra.botonAnterior()->isEnabled());
    EXPECT_FALSE(barra.botonSiguiente()->isEnabled());
    EXPECT_TRUE(barra.botonCentro()->isEnabled());
    // The range picker opens with the switch on.
    ModalFiltroPeriodo otra(erp());
    EXPECT_TRUE(otra.verTodos());
}

TEST_F(PeriodoConsola, LaBarraAvanzaHastaHoy) {
    ErpFechaSubBar barra(erp());
    EXPECT_EQ(barra.etiqueta(), u"Diciembre 2026"_s);
    // December is the current month in the pinned clock, so the bar cannot go forward and its
    // tooltip gives the reason.
    EXPECT_FALSE(barra.botonSiguiente()->isEnabled());
    EXPECT_EQ(barra.botonSiguiente()->toolTip(), u"Límite alcanzado (actualidad)"_s);
    ui_test::click(barra.botonAnterior());
    EXPECT_EQ(barra.etiqueta(), u"Noviembre 2026"_s);
    // One month back there is room ahead, and the same button goes back to its ordinary tooltip.
    EXPECT_EQ(barra.botonSiguiente()->toolTip(), u"Período siguiente"_s);
    ui_test::click(barra.botonSiguiente());
    EXPECT_EQ(barra.etiqueta(), u"Diciembre 2026"_s);
    erp().setFiltroPeriodo(ErpPeriodoFiltro::dia);
    // Going back and forward has moved the held date from the 16th to the 1st, so the day filter
    // shows Tuesday 1 December and not today.
    EXPECT_EQ(barra.etiqueta(), u"mar, 1 dic 2026"_s);
    erp().setFechaReferencia(ahora);
    // Today and yesterday get names in place of the weekday; both are judged by the pinned clock.
    EXPECT_EQ(barra.etiqueta(), u"Hoy (16 dic)"_s);
    ui_test::click(barra.botonAnterior());
    EXPECT_EQ(barra.etiqueta(), u"Ayer (15 dic)"_s);
}

// The dashboard over 17 expenses of this month in "Luz (consola)", one split with the bar.
class DashboardConsola : public ConsolaMarco {
protected:
    // Hides the base's static method of the same name, so the base has to be called by hand. It
    // must come first: it creates the program and the groups that the expenses refer to.
    static void SetUpTestSuite() {
        ConsolaMarco::SetUpTestSuite();
        auto& be = BackendFixture::instance();
        // The figures below are this fixture's alone: movements earlier tests left in the ledger go first.
        be.exec(u"do $$ begin set local session_replication_role = replica; "
                "delete from erp_transacciones where id_negocio = '"_s + cash_cut::negocio().id + u"'; end $$"_s);
        // Both are expense categories, so both appear on the expenses tab even though Renta gets
        // no movements.
        be.exec(u"insert into erp_categorias (id_categoria_erp, id_negocio, nombre, tipo, icono, color) values "
                "($1::uuid, $3::uuid, 'Luz (consola)', 'gasto', 'zap', '#F59E0B'), "
                "($2::uuid, $3::uuid, 'Renta (consola)', 'gasto', 'building', '#3B82F6') on conflict do nothing"_s,
                {kLuz, kRenta, cash_cut::negocio().id});
        // Sixteen cash expenses for the kitchen: row g is worth 10 * g and falls g hours after the
        // month begins. They add up to 10 * 136 = 1360, and 160 is the latest of them.
        be.exec(u"insert into erp_transacciones (id_negocio, id_categoria_erp, id_grupo, tipo, monto, fecha, metodo_pago, "
                "tipo_asignacion, etiquetas) select $1::uuid, $2::uuid, $3::uuid, 'gasto', 10 * g, "
                "date_trunc('month', localtimestamp) + (g || ' hours')::interval, 'efectivo', 'especifico', '{consola}' "
                "from generate_series(1, 16) g"_s,
                {cash_cut::negocio().id, kLuz, kCocina});
        // The seventeenth, 100 by card at 20:00 on the same day, so it sorts as the newest and
        // brings the total to 1460. It belongs to the bar, with 40 for the bar and 60 for the
        // kitchen in its split.
        be.exec(u"insert into erp_transacciones (id_negocio, id_categoria_erp, id_grupo, tipo, monto, fecha, metodo_pago, "
                "tipo_asignacion, distribucion_prorrateo, etiquetas) values ($1::uuid, $2::uuid, $3::uuid, 'gasto', 100, "
                "date_trunc('month', localtimestamp) + interval '20 hours', 'tarjeta', 'prorrateo', "
                "jsonb_build_array(jsonb_build_object('id_grupo', $3::text, 'nombre_grupo', 'Bar (consola)', 'porcentaje', 40, 'monto', 40), "
                "jsonb_build_object('id_grupo', $4::text, 'nombre_grupo', 'Cocina (consola)', 'porcentaje', 60, 'monto', 60)), '{consola}')"_s,
                {cash_cut::negocio().id, kLuz, kBar, kCocina});
        // The base loaded the provider before these rows existed, so it has to be loaded again.
        testing_support::await(erp().cargarDatos(cash_cut::negocio().id, true));
    }
    static void TearDownTestSuite() {
        // The base teardown deletes the program and the groups first; the expenses and their
        // categories follow.
        ConsolaMarco::TearDownTestSuite();
        auto& be = BackendFixture::instance();
        // The tag finds the seeded rows. The category also finds an expense entered through the
        // screen, which is given no tag.
        be.exec(u"delete from erp_transacciones where id_negocio = $1::uuid and ('consola' = any(etiquetas) or id_categoria_erp = $2::uuid)"_s,
                {cash_cut::negocio().id, kLuz});
        be.exec(u"delete from erp_categorias where id_categoria_erp in ($1::uuid, $2::uuid)"_s, {kLuz, kRenta});
    }
    // The expenses are dated in the database's current month, so the reference is the current time
    // and not a fixed date.
    void SetUp() override {
        ConsolaMarco::SetUp();
        erp().setFiltroPeriodo(ErpPeriodoFiltro::mes);
        erp().setFechaReferencia(QDateTime::currentDateTime());
    }
    // Texts of the labels with one object name, in the order Qt finds them among the children.
    static QStringList textos(QWidget* w, const QString& nombre) {
        QStringList out;
        for (QLabel* l : w->findChildren<QLabel*>(nombre)) out << l->text();
        return out;
    }
    // Returns null when no row has that name, so callers check the result or rely on the category
    // being listed.
    static QPushButton* filaCategoria(ErpDashboardTab* t, const QString& nombre) {
        for (QPushButton* b : t->findChildren<QPushButton*>(u"filaCategoria"_s))
            if (b->accessibleName() == nombre) return b;
        return nullptr;
    }
};

TEST_F(DashboardConsola, GastosPorCategoriaYLosQuinceRecientes) {
    ErpDashboardScreen d(programa->container());
    d.resize(390, 844);
    d.show();
    // Tab 0 shows expenses and tab 1 income.
    ErpDashboardTab* gastos = d.tab(0);
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(gastos->findChild<QLabel*>(u"contextoTab"_s)->text(), u"Consolidado — Todos"_s);
    EXPECT_DOUBLE_EQ(erp().totalGastosPeriodo(), 1460);  // 10 + 20 + … + 160, and 100
    QPushButton* luz = filaCategoria(gastos, u"Luz (consola)"_s);
    QPushButton* renta = filaCategoria(gastos, u"Renta (consola)"_s);
    ASSERT_TRUE(luz && renta);
    // Luz holds the whole 1460, hence 100 %. Renta keeps its row with zero, because categories are
    // listed whether or not they have movements.
    EXPECT_EQ(luz->findChild<QLabel*>(u"porcentaje"_s)->text(), u"100 %"_s);
    EXPECT_EQ(renta->findChild<QLabel*>(u"porcentaje"_s)->text(), u"0 %"_s);
    EXPECT_EQ(renta->findChild<QLabel*>(u"montoCategoria"_s)->text(), u"$0.00"_s);
    EXPECT_EQ(gastos->findChild<QLabel*>(u"tituloRecientes"_s)->text(), u"Movimientos Recientes (17)"_s);
    // The title counts all 17 movements while the list stops at 15.
    EXPECT_EQ(gastos->findChildren<QPushButton*>(u"filaMovimiento"_s).size(), 15);
    // Renta has no amount, so it gets no segment and is not counted in the label inside the ring.
    EXPECT_EQ(gastos->donut()->segmentos().size(), 1);
    // The ring is animated from 0 to 1; its central figure is read after the end.
    ASSERT_TRUE(waitUntil([&] { return gastos->donut()->progreso() == 1.0; }));
    EXPECT_EQ(gastos->donut()->textoCentral(), u"$1,460.00"_s);
    EXPECT_EQ(gastos->donut()->textoCategorias(), u"1 categoría"_s);
    ui_test::screenshot(&d, {390, 844}, u"erp_dashboard_gastos_390"_s);
    ui_test::screenshot(&d, {1280, 800}, u"erp_dashboard_gastos_1280"_s);

    // The bar's context: its split share counts, the row keeps the full amount.
    erp().seleccionarGrupo(kBar);
    // Gives the screen time to take in the new group before its labels are read.
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(gastos->findChild<QLabel*>(u"contextoTab"_s)->text(), u"Cuenta: Bar (consola)"_s);
    // Only 40 of the split belongs to the bar, yet its row below shows the 100 that was paid.
    EXPECT_DOUBLE_EQ(erp().totalGastosPeriodo(), 40);
    EXPECT_EQ(textos(gastos, u"montoMovimiento"_s), QStringList{u"-$100.00"_s});

    d.pestanas()->setCurrentIndex(1);
    ErpDashboardTab* ingresos = d.tab(1);
    // Without movements the heading is absent altogether; it does not show a count of zero.
    EXPECT_EQ(ingresos->findChild<QLabel*>(u"tituloRecientes"_s), nullptr);
    ui_test::screenshot(&d, {390, 844}, u"erp_dashboard_ingresos_390"_s);
    ui_test::screenshot(&d, {1280, 800}, u"erp_dashboard_ingresos_1280"_s);
}

// Rows are kept across refreshes: after the context changes each one shows and
// opens the movement or category now in its place, and a month without
// movements drops them.
TEST_F(DashboardConsola, LasFilasReusadasAbrenLoQueMuestran) {
    std::optional<ErpTransaccion> abierto;
    std::optional<ErpCategoria> categoria;
    // Builds the tab alone and gives it callbacks that just note what was opened, so a click can
    // be checked without opening another screen.
    ErpDashboardTab tab(erp(), u"gasto"_s,
                        {.abrirCategoria = [&](const ErpCategoria& c) { categoria = c; },
                         .editarMovimiento = [&](const ErpTransaccion& m) { abierto = m; }});
    // The link from provider to tab is made here because no dashboard is there to do it. On a
    // single thread the signal calls refrescar directly, so the checks below need no waiting.
    QObject::connect(&erp(), &ErpProvider::changed, &tab, &ErpDashboardTab::refrescar);
    tab.resize(390, 844);
    tab.show();
    ASSERT_EQ(tab.findChildren<QPushButton*>(u"filaMovimiento"_s).size(), 15);
    // Kept as pointers, to find out later whether the widgets themselves were reused.
    const QList<QPushButton*> antes = tab.findChildren<QPushButton*>(u"filaCategoria"_s);

    erp().seleccionarGrupo(kBar);
    const QList<QPushButton*> filas = tab.findChildren<QPushButton*>(u"filaMovimiento"_s);
    // Fifteen rows shrink to one: for the bar, only the split counts.
    ASSERT_EQ(filas.size(), 1);
    ui_test::click(filas.front());
    ASSERT_TRUE(abierto);
    // The callback gets the whole movement, 100 with its split, and not the bar's share of 40.
    EXPECT_DOUBLE_EQ(abierto->monto, 100);
    EXPECT_EQ(abierto->tipoAsignacion, u"prorrateo"_s);
    EXPECT_EQ(filas.front()->findChild<QLabel*>(u"montoMovimiento"_s)->text(), u"-$100.00"_s);
    EXPECT_EQ(tab.findChildren<QPushButton*>(u"filaCategoria"_s), antes);  // same categories, same rows
    ui_test::click(filaCategoria(&tab, u"Luz (consola)"_s));
    ASSERT_TRUE(categoria);
    EXPECT_EQ(categoria->idCategoriaErp, kLuz);
    // The category row shows the bar's share while the movement row shows the full amount, both
    // for the same expense.
    EXPECT_EQ(filaCategoria(&tab, u"Luz (consola)"_s)->findChild<QLabel*>(u"montoCategoria"_s)->text(), u"$40.00"_s);

    erp().seleccionarGrupo(std::nullopt);
    // The rows dropped for the bar are made again when all groups return.
    EXPECT_EQ(tab.findChildren<QPushButton*>(u"filaMovimiento"_s).size(), 15);
    erp().retrocederPeriodo();  // last month: none of these
    EXPECT_TRUE(tab.findChildren<QPushButton*>(u"filaMovimiento"_s).isEmpty());
    EXPECT_EQ(tab.findChild<QLabel*>(u"tituloRecientes"_s), nullptr);
    // Movement rows go, but category rows stay and fall to zero.
    EXPECT_EQ(filaCategoria(&tab, u"Luz (consola)"_s)->findChild<QLabel*>(u"montoCategoria"_s)->text(), u"$0.00"_s);
}

TEST_F(DashboardConsola, UnSegundoToqueAbreElSelectorYPeriodoSiempre) {
    ErpDashboardScreen d(programa->container());
    // Chips are numbered from 0. Number 2 is "Mes", 1 the week and 4 the free period.
    EXPECT_EQ(d.chipResaltado(), 2);
    // Counts the visible pickers of all three kinds, so opening the wrong one or two at once would
    // show up in the waits below.
    auto abiertos = [] {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            if ((qobject_cast<ModalFiltroSemana*>(w) || qobject_cast<ModalFiltroPeriodo*>(w) ||
                 qobject_cast<ModalFiltroMes*>(w)) && w->isVisible())
                ++n;
        return n;
    };
    // The first touch just changes the granularity; the pump gives a picker time to appear if one
    // were opened by mistake.
    d.tocarChip(1);
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(erp().state().filtroPeriodo, ErpPeriodoFiltro::semana);
    EXPECT_EQ(abiertos(), 0);
    // The chip is already active, so this touch opens its picker.
    d.tocarChip(1);
    ASSERT_TRUE(waitUntil([&] { return abiertos() == 1; }));
    // Pickers are on the Navigator's stack, so this closes them; the zero is needed before the
    // next count.
    Navigator::navigatorKey()->popToFirst();
    ASSERT_TRUE(waitUntil([&] { return abiertos() == 0; }));
    // The free period opens its picker on the first touch, unlike the week.
    d.tocarChip(4);
    ASSERT_TRUE(waitUntil([&] { return abiertos() == 1; }));
    EXPECT_EQ(erp().state().filtroPeriodo, ErpPeriodoFiltro::periodo);
    Navigator::navigatorKey()->popToFirst();
    // A new dashboard highlights "Mes" whatever the held granularity.
    ErpDashboardScreen otro(programa->container());
    EXPECT_EQ(otro.chipResaltado(), 2);
}

TEST_F(DashboardConsola, GraficosConLasCifrasDelDashboard) {
    ErpGraficosScreen g(programa->container());
    g.resize(390, 844);
    g.show();
    // The figures are read once the provider has finished loading.
    ASSERT_TRUE(waitUntil([&] { return erp().state().status == ErpStatus::loaded; }));
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(g.kpis()->valor(u"TOTAL EGRESOS"_s), Money::formatGrouped(erp().totalGastosPeriodo()));
    EXPECT_EQ(g.kpis()->valor(u"TOTAL INGRESOS"_s), u"$0.00"_s);
    // No income less 1460 of expenses gives a negative profit, which the subtitle names as a
    // deficit.
    EXPECT_EQ(g.kpis()->valor(u"UTILIDAD NETA"_s), u"-$1,460.00"_s);
    EXPECT_EQ(g.kpis()->subtitulo(u"UTILIDAD NETA"_s), u"Déficit operativo"_s);
    // With no income there is nothing to divide by; the margin then reads 0.0 %.
    EXPECT_EQ(g.kpis()->valor(u"MARGEN OPERATIVO"_s), u"0.0 %"_s);
    // Every movement fell on the first of the month: one point.
    ASSERT_EQ(g.tendencia()->puntos().size(), 1);
    // The 17 expenses share one day, so they fold into a single point with their sum.
    EXPECT_DOUBLE_EQ(g.tendencia()->puntos().first().egresos, 1460);
    g.tendencia()->actualizarSeleccion(500, 300);
    // With one point in the chart, the selection ends on index 0.
    EXPECT_EQ(g.tendencia()->indiceSeleccionado(), 0);
    EXPECT_FALSE(g.comparativa()->isHidden());
    QStringList metodos;
    for (QWidget* w : g.metodos()->findChildren<QWidget*>(u"filaMetodo"_s)) metodos << w->accessibleName();
    // TARJETA with 100 comes before EFECTIVO with 1360, so the rows are not ordered by largest
    // amount.
    EXPECT_EQ(metodos, (QStringList{u"TARJETA"_s, u"EFECTIVO"_s}));
    // 100 / 1460 is 0.0685, shown with one decimal as 6.8%.
    EXPECT_EQ(GraficaMetodosPago::montoYPorcentaje(100, 1460), u"$100.00 (6.8%)"_s);
    ui_test::screenshot(&g, {390, 844}, u"erp_graficos_390"_s);
    ui_test::screenshot(&g, {1280, 800}, u"erp_graficos_1280"_s);

    // A group counts only its own movements (a split for its own group only).
    erp().seleccionarGrupo(kBar);
    // The charts take the whole 100 for the bar, where the dashboard's total counts its share of
    // 40.
    EXPECT_EQ(g.kpis()->valor(u"TOTAL EGRESOS"_s), u"$100.00"_s);
    // The reload is off while loading.
    g.sincronizarDatos(true);
    // The reload was started and not awaited, so the button is seen disabled while it runs.
    EXPECT_FALSE(g.botonRecargar()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return erp().state().status == ErpStatus::loaded; }));
    EXPECT_TRUE(g.botonRecargar()->isEnabled());
}

TEST_F(DashboardConsola, ExportarLaVistaOUnaCategoria) {
    ModalExportarReporteErp todo(programa->container(), std::nullopt, std::nullopt);
    // Without a category the sheet covers the whole view, hence "Total" and all 17 movements.
    EXPECT_EQ(todo.encabezado(), u"Total • "_s + erp().etiquetaRangoActivo() + u" (17 reg.)"_s);
    ui_test::screenshot(&todo, {460, todo.sizeHint().height()}, u"erp_exportar_1280"_s);
    ui_test::screenshot(&todo, {390, todo.sizeHint().height()}, u"erp_exportar_390"_s);
    ModalExportarReporteErp renta(programa->container(), kRenta, u"Renta (consola)"_s);
    // The category narrows the rows to none, while its name takes the place of the account.
    EXPECT_EQ(renta.filas().size(), 0);
    EXPECT_EQ(renta.cuenta(), u"Renta (consola)"_s);
    // The ticket keeps the whole view's totals whatever the category.
    const QString ticket = ErpReporteService::instance().generarTicketTermicoTexto(renta.datosTicket(), QDateTime::currentDateTime());
    // Totals come from the view, so this empty category still prints 1,460.00. The run of blanks
    // belongs to the fixed column layout and is compared exactly.
    EXPECT_TRUE(ticket.contains(u"TOTAL GASTOS:          $1,460.00\n"_s)) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(u"Cuenta: Renta (consola)\n"_s));

    DialogoTicketErp d(programa->container(), ticket, programa->root.get());
    d.open();
    programa->root->resize(1280, 800);
    cash_cut::capturaConDialogo(programa->root.get(), &d, {1280, 800}, u"erp_ticket_1280"_s);
    cash_cut::capturaConDialogo(programa->root.get(), &d, {390, 844}, u"erp_ticket_390"_s);
    // Marco has no cashier printer: the printers' amber notice, and the preview stays.
    testing_support::await(d.imprimir());
    // No printer is a notice and not a failure that closes the preview: the text can still be
    // copied.
    EXPECT_EQ(FloatingMessages::lastText(), u"No hay impresoras de caja activas configuradas."_s);
    EXPECT_TRUE(d.isVisible());
    testing_support::await(d.copiar());
    // The clipboard holds the ticket unchanged, with its column spacing.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ticket);
    EXPECT_EQ(FloatingMessages::lastText(), u"Ticket copiado al portapapeles."_s);
}

// "Imprimir" through the export menu reaches Marco's network cashier printer: the
// printed lines are the preview's, with the totals the dashboard shows, and the
// ticket ends with the cut. A printer that refuses is named and the preview stays.
TEST_F(DashboardConsola, ElTicketSaleEnLaImpresoraDeCajaYUnaCaidaSeNombra) {
    ErpDashboardScreen d(programa->container());
    d.resize(390, 844);
    d.show();
    ASSERT_TRUE(waitUntil([&] { return d.tab(0)->donut()->progreso() == 1.0; }));
    // Taken from the screen once the ring has stopped, so that the paper is compared with what the
    // user saw.
    const QString totalMostrado = d.tab(0)->donut()->textoCentral();
    ASSERT_EQ(totalMostrado, u"$1,460.00"_s);

    FakeNetworkPrinter impresora;
    // Registers the line printer plugin on the program's messenger, so that the print call reaches
    // real plugin code and, through it, the fake printer.
    PluginRegistrar lineas(u"LinePrinterPlugin"_s, &programa->app.messenger(), nullptr);
    LinePrinterPluginRegisterWithRegistrar(&lineas);
    auto& empleados = programa->container().get<EmpleadosProvider>();
    {
        // Gives the administrator a cashier printer at the fake one's port for the length of this
        // block. The staff list is read afterwards, because the provider's copy was made without
        // it.
        cash_cut::ImpresoraDeCaja deMarco(cash_cut::negocio().admin, impresora.port());
        testing_support::await(empleados.cargarEmpleados(cash_cut::negocio().id));

        // Goes from the reports button through the export sheet to the ticket, as a user would. It
        // returns null when the sheet does not appear, and the callers assert on that.
        auto abrirTicket = [&]() -> DialogoTicketErp* {
            ui_test::click(ui_test::find<QPushButton>(&d, u"informesErp"_s));
            ModalExportarReporteErp* modal = nullptr;
            // The result is not used: after a timeout modal is still null, and the next check
            // covers it.
            waitUntil([&] {
                for (QWidget* w : QApplication::allWidgets())
                    if (auto* m = qobject_cast<ModalExportarReporteErp*>(w); m && m->isVisible()) modal = m;
                return modal != nullptr;
            });
            if (!modal) return nullptr;
            ui_test::click(modal->opcion(ModalExportarReporteErp::kTicket));
            return cash_cut::dialogo<DialogoTicketErp>();
        };
        DialogoTicketErp* ticket = abrirTicket();
        ASSERT_NE(ticket, nullptr);
        // Copied before printing, because the dialog closes after a successful print.
        const QStringList vista = ticket->texto()->toPlainText().split(u'\n');
        // The staff list the printer is taken from holds Marco's printer (a list read before the
        // printer was written may still be arriving).
        ASSERT_TRUE(waitUntil([&] {
            // Compares the port and not just the presence of a printer, so one left from an older
            // list does not pass.
            for (const Empleado& e : empleados.empleados())
                if (e.id == cash_cut::negocio().admin) return e.impresoraCaja && e.impresoraCaja->port == impresora.port();
            return false;
        }));
        ui_test::click(ticket->botonImprimir());
        // Waits for the fake printer to hold one complete document, and shows the last message if
        // it does not.
        ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }, std::chrono::seconds(10)))
            << FloatingMessages::lastText().toStdString();
        const QByteArray doc = impresora.documents().first();
        const QStringList impresas = EscPosDecoder::lines(doc);
        // First printed line with the given beginning, or an empty string, which then fails the
        // comparison.
        auto impresa = [&](const QString& inicio) {
            for (const QString& l : impresas)
                if (l.startsWith(inicio)) return l;
            return QString();
        };
        EXPECT_EQ(impresa(u"      COBALU ERP"_s).trimmed(), u"COBALU ERP FINANCIERO"_s);
        EXPECT_EQ(impresa(u"Cuenta:"_s), u"Cuenta: Total"_s);
        EXPECT_EQ(impresa(u"Período:"_s), u"Período: "_s + erp().etiquetaRangoActivo());
        // simplified() folds the padding between label and amount into one blank, so the value is
        // checked apart from the column width.
        EXPECT_EQ(impresa(u"TOTAL GASTOS:"_s).simplified(), u"TOTAL GASTOS: "_s + totalMostrado);
        EXPECT_EQ(impresa(u"TOTAL INGRESOS:"_s).simplified(), u"TOTAL INGRESOS: $0.00"_s);
        // Zero income less the expenses gives the same figure as the dashboard with a minus sign.
        EXPECT_EQ(impresa(u"BALANCE NETO:"_s).simplified(), u"BALANCE NETO: -"_s + totalMostrado);
        EXPECT_TRUE(impresa(u"Luz (consola)"_s).endsWith(totalMostrado)) << impresas.join(u"\n"_s).toStdString();
        // Every line of the preview is printed as it reads (trailing blanks aside), in order.
        QStringList vistaSinBlancos, impresasSinBlancos;
        for (const QString& l : vista)
            if (!l.trimmed().isEmpty()) vistaSinBlancos << l.trimmed();
        for (const QString& l : impresas)
            if (!l.trimmed().isEmpty()) impresasSinBlancos << l.trimmed();
        // Comparing the lists as a whole checks the order and finds missing or additional lines,
        // which the prefix checks above would let pass.
        EXPECT_EQ(impresasSinBlancos, vistaSinBlancos);
        const QList<EscPosRecord> registros = EscPosDecoder::decode(doc);
        // last() needs a non-empty list, so this has to stop the test and not just report.
        ASSERT_FALSE(registros.isEmpty());
        EXPECT_EQ(registros.last().kind, EscPosRecord::Kind::cut);
        EXPECT_EQ(FloatingMessages::lastText(), u"Ticket ERP impreso con éxito (1 impresora(s))."_s);
        // After printing, the dialog closes by itself; the second half of the test opens a new
        // one.
        ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoTicketErp>() == 0; }));

        // The printer goes away: its name and address in red, no success, the preview kept.
        impresora.refuse();
        ticket = abrirTicket();
        ASSERT_NE(ticket, nullptr);
        ui_test::click(ticket->botonImprimir());
        // Off while the job runs, so a second tap cannot start another; its return marks the end
        // of the attempt.
        EXPECT_FALSE(ticket->botonImprimir()->isEnabled());
        // A failing connection can take longer than an ordinary screen change, hence the 20
        // seconds.
        ASSERT_TRUE(waitUntil([&] { return ticket->botonImprimir()->isEnabled(); }, std::chrono::seconds(20)));
        EXPECT_EQ(FloatingMessages::lastText(),
                  u"Error al imprimir Ticket ERP en: Caja Mostrador (127.0.0.1). Verifica la conexión."_s);
        EXPECT_TRUE(ticket->isVisible());
        // Still the one document from before: nothing of the failed ticket arrived.
        EXPECT_EQ(impresora.documents().size(), 1);
        cash_cut::capturaConDialogo(programa->root.get(), ticket, {390, 844}, u"erp_ticket_impresora_caida_390"_s);
        Navigator::navigatorKey()->popToFirst();
    }
    // Reads the staff list again after the block, so that the provider does not keep the printer
    // for later tests.
    testing_support::await(empleados.cargarEmpleados(cash_cut::negocio().id));
}

TEST_F(DashboardConsola, DetalleDeCategoriaPorDiaYBusqueda) {
    // The text an amount is searched by has at least one decimal and no thousands separator: 150
    // becomes 150.0, and 1150.5 stays as it is.
    EXPECT_EQ(ErpDetalleCategoria::montoBuscable(150), u"150.0"_s);
    EXPECT_EQ(ErpDetalleCategoria::montoBuscable(1150.5), u"1150.5"_s);
    ErpCategoria luz;
    // Takes the category as the provider loaded it, so the screen gets its real name and look as
    // well as its id.
    for (const ErpCategoria& c : erp().categorias())
        if (c.idCategoriaErp == kLuz) luz = c;
    ErpCategoriaDetalleScreen d(programa->container(), luz);
    d.resize(390, 844);
    d.show();
    EXPECT_EQ(d.listados().size(), 17);
    // Whole amounts are shown without cents here, unlike on the dashboard.
    EXPECT_EQ(d.totalMostrado(), u"$1,460 MXN"_s);
    // No sub-categories: no chips. Every movement fell on the 1st: one day section.
    EXPECT_TRUE(d.chips().isEmpty());
    // The sections are computed from the same list the screen shows, then compared with the
    // headings it built.
    const auto secciones = ErpDetalleCategoria::agruparPorFecha(d.listados());
    ASSERT_EQ(secciones.size(), 1);
    EXPECT_TRUE(secciones.first().first.startsWith(u"1 de diciembre de 2026"_s)) << secciones.first().first.toStdString();
    ASSERT_EQ(d.cabecerasDia().size(), 1);
    EXPECT_EQ(d.cabecerasDia().first()->text(), secciones.first().first);
    // Cards newest first: the 100 split, then 160, 150, …; the tag as a chip.
    const QList<QPushButton*> tarjetas = d.tarjetas();
    ASSERT_EQ(tarjetas.size(), 17);
    // The split is dated 20:00 and the 160 expense 16:00, which puts them first and second.
    EXPECT_EQ(tarjetas.first()->findChild<QLabel*>(u"montoMovimiento"_s)->text(), u"$100"_s);
    EXPECT_EQ(tarjetas[1]->findChild<QLabel*>(u"montoMovimiento"_s)->text(), u"$160"_s);
    EXPECT_EQ(tarjetas.first()->findChild<QLabel*>(u"etiquetaMovimiento"_s)->text(), u"consola"_s);
    ui_test::screenshot(&d, {390, 844}, u"erp_categoria_detalle_390"_s);
    ui_test::screenshot(&d, {1280, 800}, u"erp_categoria_detalle_1280"_s);

    d.alternarBusqueda();
    // The blanks around the number are dropped. Among 10, 20, … 160 and 100, just one amount
    // contains 150.
    d.campoBusqueda()->setText(u"  150 "_s);
    ASSERT_EQ(d.listados().size(), 1);
    EXPECT_DOUBLE_EQ(d.listados().first().monto, 150);
    // Blanks alone count as no search, not as a text that nothing matches.
    d.campoBusqueda()->setText(u"   "_s);
    EXPECT_EQ(d.listados().size(), 17);
    d.campoBusqueda()->setText(u"CONSOLA"_s);  // the tag, in capitals
    EXPECT_EQ(d.listados().size(), 17);
    d.campoBusqueda()->setText(u"nada de esto"_s);
    EXPECT_TRUE(d.listados().isEmpty());
    // With an empty list the currency is left out and the blank after the amount remains, so the
    // text is "$0 ".
    EXPECT_EQ(d.totalMostrado(), u"$0 "_s);
    EXPECT_FALSE(d.vacio()->isHidden());
    d.alternarBusqueda();  // hiding the field lists everything again
    EXPECT_EQ(d.listados().size(), 17);

    // Id and name are filled in by hand; these are enough for an empty list and its message.
    ErpCategoria renta;
    renta.idCategoriaErp = kRenta;
    renta.nombre = u"Renta (consola)"_s;
    ErpCategoriaDetalleScreen vacia(programa->container(), renta);
    EXPECT_TRUE(vacia.listados().isEmpty());
    EXPECT_EQ(vacia.vacio()->text(), u"Sin transacciones en Renta (consola)\nPresiona (+) para registrar un nuevo movimiento"_s);
}

// The account sheet narrows the detail's rows for the whole console; a long description
// keeps to two lines.
TEST_F(DashboardConsola, DetalleFiltraPorCuentaDesdeSuHoja) {
    auto& be = BackendFixture::instance();
    const QString larga = u"Recibo bimestral de la luz del local pagado en ventanilla, con el comprobante impreso "
                          "guardado en la carpeta de gastos fijos del mes junto a los demás recibos"_s;
    // Among the seeded rows only one is worth 160, so a single card gets the long text.
    be.exec(u"update erp_transacciones set descripcion = $3 where id_negocio = $1::uuid and id_categoria_erp = $2::uuid and monto = 160"_s,
            {cash_cut::negocio().id, kLuz, larga});
    // The change was made behind the provider's back, so the screen would otherwise show the row
    // without a description.
    testing_support::await(erp().cargarDatos(cash_cut::negocio().id, true));
    ErpCategoria luz;
    for (const ErpCategoria& c : erp().categorias())
        if (c.idCategoriaErp == kLuz) luz = c;
    // Pushed on the Navigator, not shown by itself, so that the account sheet opens over the
    // program's root window.
    auto* d = new ErpCategoriaDetalleScreen(programa->container(), luz);
    Navigator::navigatorKey()->push(d);
    programa->root->resize(390, 844);
    testing_support::pump(std::chrono::milliseconds(50));
    // Card 1 is the 160 expense, after the newer split.
    auto* desc = d->tarjetas().value(1)->findChild<QLabel*>(u"descripcionMovimiento"_s);
    ASSERT_NE(desc, nullptr);
    // One line break means two lines, and the ellipsis shows that the rest was cut.
    EXPECT_EQ(desc->text().count(u'\n'), 1) << desc->text().toStdString();
    EXPECT_TRUE(desc->text().endsWith(u"…"_s)) << desc->text().toStdString();
    EXPECT_TRUE(desc->text().startsWith(u"Recibo bimestral"_s));
    ui_test::screenshot(programa->root.get(), {390, 844}, u"erp_categoria_detalle_tarjetas_390"_s);

    // Opens the sheet and returns the task still pending, so the test can tap a row before
    // awaiting it. The QPointer turns null when a sheet is deleted, so the second call does not
    // see a dead one.
    auto abrir = [&](QPointer<AdaptiveContent>& hoja) {
        auto tarea = d->abrirFiltroCuenta();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; the callers assert on the pointer.
        EXPECT_TRUE(waitUntil([&] { return (hoja = programa->root->window()->findChild<AdaptiveContent*>(u"filtroCuenta"_s)) != nullptr; }));
        return tarea;
    };
    auto fila = [](AdaptiveContent* hoja, const QString& nombre) -> QPushButton* {
        for (QPushButton* b : hoja->findChildren<QPushButton*>(u"filaCuenta"_s))
            if (b->accessibleName() == nombre) return b;
        return nullptr;
    };
    QPointer<AdaptiveContent> hoja;
    auto tarea = abrir(hoja);
    ASSERT_TRUE(hoja);
    EXPECT_FALSE(hoja->presentedAsDialog());
    const QList<QPushButton*> filas = hoja->findChildren<QPushButton*>(u"filaCuenta"_s);
    // One row for all accounts and one per group, in the provider's order.
    ASSERT_EQ(filas.size(), 1 + erp().grupos().size());
    EXPECT_EQ(filas.first()->accessibleName(), u"Todas las Cuentas (Consolidado)"_s);
    EXPECT_TRUE(filas.first()->isChecked());
    for (int i = 0; i < erp().grupos().size(); ++i) EXPECT_EQ(filas[i + 1]->accessibleName(), erp().grupos()[i].nombre);
    ui_test::screenshotWithDialogs(programa->root.get(), {}, u"erp_filtro_cuenta_390"_s);
    ASSERT_NE(fila(hoja, u"Bar (consola)"_s), nullptr);
    ui_test::click(fila(hoja, u"Bar (consola)"_s));
    testing_support::await(std::move(tarea));
    // The choice lands in the shared provider, so it holds for the other screens of the console
    // too.
    EXPECT_EQ(erp().idGrupoSeleccionado(), kBar);
    // Only the split reaches the bar; the card keeps its whole amount.
    ASSERT_EQ(d->listados().size(), 1);
    EXPECT_EQ(d->tarjetas().size(), 1);
    // The heading adds up whole movements: 100, not the bar's share of 40.
    EXPECT_EQ(d->totalMostrado(), u"$100 MXN"_s);
    EXPECT_EQ(d->findChild<QLabel*>(u"textoCuenta"_s)->text(), u"Bar (consola)"_s);

    // Wide: a centred dialog with the bar checked; "Todas" lists everything again.
    programa->root->resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    // The first task was moved from when awaited; the variable now takes the second one.
    tarea = abrir(hoja);
    ASSERT_TRUE(hoja);
    EXPECT_TRUE(hoja->presentedAsDialog());
    // The sheet was built anew and marks the group the provider holds.
    EXPECT_TRUE(fila(hoja, u"Bar (consola)"_s)->isChecked());
    EXPECT_FALSE(fila(hoja, u"Todas las Cuentas (Consolidado)"_s)->isChecked());
    ui_test::screenshotWithDialogs(programa->root.get(), {hoja->window()}, u"erp_filtro_cuenta_1280"_s);
    ui_test::click(fila(hoja, u"Todas las Cuentas (Consolidado)"_s));
    testing_support::await(std::move(tarea));
    EXPECT_FALSE(erp().idGrupoSeleccionado());
    EXPECT_EQ(d->tarjetas().size(), 17);
    EXPECT_EQ(d->findChild<QLabel*>(u"textoCuenta"_s)->text(), u"Todas las cuentas"_s);
    testing_support::pump(std::chrono::milliseconds(50));
    ui_test::screenshot(programa->root.get(), {1280, 800}, u"erp_categoria_detalle_tarjetas_1280"_s);

    // Takes the description away again: the seeded rows serve the whole suite and are deleted just
    // once, at its end.
    be.exec(u"update erp_transacciones set descripcion = null where id_negocio = $1::uuid and id_categoria_erp = $2::uuid and monto = 160"_s,
            {cash_cut::negocio().id, kLuz});
    testing_support::await(erp().cargarDatos(cash_cut::negocio().id, true));
    Navigator::navigatorKey()->popToFirst();
}

TEST_F(DashboardConsola, VolverAlPuntoDeVenta) {
    ActiveEmpleadoProvider& activo = programa->container().get<ActiveEmpleadoProvider>();
    activo.setModoErp(true);
    auto* d = new ErpDashboardScreen(programa->container());
    // Pushed above the first screen, so that the return has something to remove.
    Navigator::navigatorKey()->push(d);
    // "+" opens the movement entry over the dashboard.
    d->anadirTransaccion();
    ASSERT_NE(Navigator::navigatorKey()->top(), nullptr);
    // The entry screen is recognised by its class name, and popping it uncovers the dashboard
    // again.
    EXPECT_STREQ(Navigator::navigatorKey()->top()->metaObject()->className(), "ErpTransaccionScreen");
    Navigator::navigatorKey()->pop();
    d->volverAlPos();
    EXPECT_FALSE(activo.state().modoErp);
    // Leaving clears console mode and also empties the stack down to its first screen.
    EXPECT_EQ(Navigator::navigatorKey()->depth(), 1);
}

// RFC 4180 fields of one CSV text (";" separated, quotes doubled inside quoted fields).
QList<QStringList> leerCsv(const QString& texto) {
    QList<QStringList> filas;
    QStringList fila;
    QString campo;
    // True inside a quoted field, where ";" and line breaks are content and not separators.
    bool comillas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (comillas) {
            // A doubled quote stands for one: "a""b" inside quotes gives a"b. The extra ++i skips
            // the second quote, which would otherwise close the field.
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"') campo += c, ++i;
            else if (c == u'"') comillas = false;
            else campo += c;
        } else if (c == u'"') {
            comillas = true;
        } else if (c == u';') {
            fila << campo, campo.clear();
        } else if (c == u'\n') {
            // A line break ends both field and row. An empty line therefore counts as a row with
            // one empty field, and text after the last line break is not returned.
            fila << campo, campo.clear();
            filas << fila, fila.clear();
        } else {
            campo += c;
        }
    }
    // A quote left open would have swallowed the following rows into one field.
    EXPECT_FALSE(comillas);
    return filas;
}

// The console's road over the seeded month: a 150 expense from "GASTOS", the previous month,
// the bar's context, the category's detail and CSV, and the charts' total.
TEST_F(DashboardConsola, UnGastoDe150RecorreLaConsola) {
    ErpDashboardScreen* d = new ErpDashboardScreen(programa->container());
    Navigator::navigatorKey()->push(d);
    programa->root->resize(1280, 800);
    d->anadirTransaccion();
    auto* mov = qobject_cast<ErpTransaccionScreen*>(Navigator::navigatorKey()->top());
    // Stops the test if another screen is on top, since the pointer is used right below.
    ASSERT_NE(mov, nullptr);
    ErpCategoria luz;
    for (const ErpCategoria& c : erp().categorias())
        if (c.idCategoriaErp == kLuz) luz = c;
    // Fills in just the amount and the category; the entry screen supplies the rest, and "Gasto"
    // in the message shows the type it took.
    mov->monto()->setText(u"150"_s);
    mov->elegirCategoria(luz);
    // This really writes to the ledger, and the row stays until the suite's teardown. The tests
    // that expect 17 movements and 1460 therefore have to run before this one.
    testing_support::await(mov->guardarTransaccion(), std::chrono::seconds(20));
    EXPECT_EQ(FloatingMessages::lastText(), u"Gasto registrado correctamente por $150.0 MXN."_s);
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->top() == d; }));
    testing_support::pump(std::chrono::milliseconds(50));
    // 1460 from the fixture and the new 150.
    EXPECT_DOUBLE_EQ(erp().totalGastosPeriodo(), 1610);
    // The new movement is the most recent, so it heads the list. value(0) gives an empty text, not
    // a crash, if there are no rows.
    EXPECT_EQ(textos(d->tab(0), u"montoMovimiento"_s).value(0), u"-$150.00"_s);
    ui_test::screenshot(d, {1280, 800}, u"erp_road_gasto_1280"_s);

    // The previous month changes the figures; back again.
    erp().retrocederPeriodo();
    // The month before has no movements; going forward again returns the same 1610, so the way
    // back loses nothing.
    EXPECT_DOUBLE_EQ(erp().totalGastosPeriodo(), 0);
    erp().avanzarPeriodo();
    EXPECT_DOUBLE_EQ(erp().totalGastosPeriodo(), 1610);

    // The detail finds 150; its CSV reads back field by field.
    ErpCategoriaDetalleScreen detalle(programa->container(), luz);
    detalle.alternarBusqueda();
    detalle.campoBusqueda()->setText(u"150"_s);
    // Two now: the seeded 150, row 15 of the series, and the one just entered.
    EXPECT_EQ(detalle.listados().size(), 2);
    // The export takes the whole category, all 18 movements, whatever is being searched in the
    // detail.
    ModalExportarReporteErp exportar(programa->container(), kLuz, luz.nombre);
    const QString csv = ErpReporteService::instance().generarCsvString(erp().categorias(), erp().grupos(), exportar.cuenta(),
                                                                       erp().etiquetaRangoActivo(), exportar.filas(),
                                                                       QDateTime::currentDateTime());
    const QList<QStringList> filas = leerCsv(csv);
    // Six rows come before the 18 movements: five of heading, whose width is not checked, and the
    // column titles at index 5.
    ASSERT_EQ(filas.size(), 6 + 18);
    for (int i = 5; i < filas.size(); ++i) EXPECT_EQ(filas[i].size(), 10) << i;
    // Row 6 is the first movement and its field 6 the amount, with two decimals and no currency
    // sign; the newest comes first here too.
    EXPECT_EQ(filas[6][6], u"150.00"_s);

    // Charts: "TOTAL EGRESOS" is the dashboard's total.
    ErpGraficosScreen g(programa->container());
    g.show();
    ASSERT_TRUE(waitUntil([&] { return erp().state().status == ErpStatus::loaded; }));
    testing_support::pump(std::chrono::milliseconds(50));
    // No group is selected, so charts and dashboard agree; they differ for a group with a split.
    EXPECT_EQ(g.kpis()->valor(u"TOTAL EGRESOS"_s), u"$1,610.00"_s);
    Navigator::navigatorKey()->popToFirst();
}

}  // namespace
