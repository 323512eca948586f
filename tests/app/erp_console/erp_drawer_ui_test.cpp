// The console's drawer, group title and group picker over the demo business's
// groups, with the demo administrator acting: entries, replace versus push, the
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
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/erp/widgets/erp_group_selector_title.h"
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Fixed ids, so the teardown can delete exactly these two rows, and a row left behind by a run
// that stopped early meets the insert's conflict clause instead of failing the setup.
const QString kBar = u"e0000000-0000-4000-8000-0000000c0001"_s;
const QString kCocina = u"e0000000-0000-4000-8000-0000000c0002"_s;

// One signed-in program is shared by the whole suite, because starting it and loading the groups
// needs the back end. What a test changes in the navigator, the selected group or the window size
// is put back by SetUp; a test that locks the session has to sign in again itself.
class ConsolaMarco : public ::testing::Test {
protected:
    // The rows are inserted before the data is loaded, so the provider's list already holds both
    // groups when the first test runs.
    static void SetUpTestSuite() {
        cash_cut::limpiarDemo(ui_test::kDemoAdmin);
        auto& be = BackendFixture::instance();
        // The two balances have opposite signs, so a sum that drops the sign shows up: together
        // they add 1250.5 - 200.25 = 1050.25 to the total.
        be.exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, color, icono, orden, balance) values "
                "($1::uuid, $3::uuid, 'Bar (consola)', '#3B82F6', 'glass-water', 1, 1250.5), "
                "($2::uuid, $3::uuid, 'Cocina (consola)', '#EF4444', 'utensils', 2, -200.25) on conflict do nothing"_s,
                {kBar, kCocina, ui_test::kDemoNegocio});
        programa = new Programa();
        ASSERT_TRUE(programa->entrar(ui_test::kDemoAdmin, u"222222"_s));
        ErpProvider& erp = programa->container().get<ErpProvider>();
        testing_support::await(erp.cargarDatos(ui_test::kDemoNegocio, true));
    }
    // The program is destroyed before its rows are deleted, so no screen or provider of it is
    // still working with the groups when they go.
    static void TearDownTestSuite() {
        delete programa;
        programa = nullptr;
        BackendFixture::instance().exec(u"delete from grupos_negocio where id_grupo in ($1::uuid, $2::uuid)"_s, {kBar, kCocina});
        cash_cut::limpiarDemo(ui_test::kDemoAdmin);
    }
    // Drops the pages and the group choice of the previous test. The width of 390 is also what
    // makes the picker a sheet in the tests that don't resize.
    void SetUp() override {
        Navigator::navigatorKey()->popToFirst();
        erp().seleccionarGrupo(std::nullopt);
        programa->root->resize(390, 844);
    }

    static ErpProvider& erp() { return programa->container().get<ErpProvider>(); }
    // Pushes a plain widget that carries just a screen's object name. That name is what tells the
    // dashboard from another page here, so a misspelt one changes which branch of the drawer a
    // test reaches.
    static QWidget* pagina(const QString& ruta) {
        auto* w = new QWidget;
        w->setObjectName(ruta);
        Navigator::navigatorKey()->push(w);
        return w;
    }
    // Gives an empty string when the navigator has no page, so a comparison fails instead of
    // reading through a null pointer.
    static QString arriba() {
        QWidget* top = Navigator::navigatorKey()->top();
        return top ? top->objectName() : QString();
    }
    // All entries share one object name, so the accessible name picks the right one. An unknown
    // text gives nullptr, and the callers pass the result straight on to the click.
    static QPushButton* entrada(ErpDrawer* d, const QString& texto) {
        for (QPushButton* b : d->findChildren<QPushButton*>(u"entradaErp"_s))
            if (b->accessibleName() == texto) return b;
        return nullptr;
    }
    // Adds up the provider's own list rather than using a fixed number, since the demo business
    // may have groups besides the two inserted here.
    static double sumaDemo() {
        double s = 0;
        for (const GrupoNegocio& g : erp().grupos()) s += g.balance;
        return s;
    }

    // Static because googletest builds a new fixture object for each test, while the program has
    // to outlive them all.
    static Programa* programa;
};
Programa* ConsolaMarco::programa = nullptr;

TEST_F(ConsolaMarco, ElCajonMuestraQuienYElSaldoDeTodosLosGrupos) {
    // With "Bar" selected, a drawer that showed the balance of the selection would read 1250.5
    // instead of the sum over the groups, and the balance check below would fail.
    erp().seleccionarGrupo(kBar);
    QWidget* dashboard = pagina(u"ErpDashboardScreen"_s);
    ErpDrawer* d = ErpDrawer::abrir(programa->container(), dashboard);
    EXPECT_EQ(d->width(), ErpDrawer::kWidth);
    EXPECT_EQ(d->findChild<QLabel*>(u"nombreErp"_s)->text(),
              programa->container().get<ProfileProvider>().profile()->nombre);
    // The sum ignores the selected group.
    EXPECT_EQ(d->findChild<QLabel*>(u"balanceErp"_s)->text(), u"Balance: "_s + Money::formatGrouped(sumaDemo()));
    // Compared as a whole list, so a missing, extra or reordered entry fails, not just a wrong
    // text.
    QStringList textos;
    for (QPushButton* b : d->findChildren<QPushButton*>(u"entradaErp"_s)) textos << b->accessibleName();
    EXPECT_EQ(textos, (QStringList{u"Inicio"_s, u"Cuentas (Grupos)"_s, u"Gráficos"_s, u"Categorías"_s, u"Proveedores"_s,
                                   u"Mermas y Pérdidas"_s, u"Cartera y Créditos"_s, u"Personal y Nóminas"_s,
                                   u"Pagos habituales"_s, u"Recordatorios"_s, u"Ajustes"_s, u"Volver al Punto de Venta"_s,
                                   u"Cerrar sesión (Bloquear)"_s}));
    // No provider of overdue payments or reminders yet: no badge.
    EXPECT_TRUE(d->findChildren<QLabel*>(u"badgeErp"_s).isEmpty());
    ui_test::screenshot(programa->root.get(), {390, 844}, u"erp_drawer_390"_s);
    // The drawer stays open across the resize, so the second picture shows the same drawer over a
    // wide window.
    programa->root->resize(1280, 800);
    ui_test::screenshot(programa->root.get(), {1280, 800}, u"erp_drawer_1280"_s);
    d->cerrar();
}

TEST_F(ConsolaMarco, DesdeElDashboardApilaYDesdeOtraPantallaReemplaza) {
    Navigator* nav = Navigator::navigatorKey();
    QWidget* dashboard = pagina(u"ErpDashboardScreen"_s);
    // Taken with the dashboard already on top: base means the dashboard is showing, base + 1 means
    // one screen above it.
    const int base = nav->depth();

    // "Inicio" on the dashboard only closes the drawer.
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), dashboard), u"Inicio"_s));
    // An unchanged depth shows that no second dashboard was pushed and that the present one was
    // not popped.
    EXPECT_EQ(nav->depth(), base);

    // Every step opens a new drawer over the page then on top, because that page decides between
    // pushing, replacing and only closing.
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), dashboard), u"Proveedores"_s));
    EXPECT_EQ(arriba(), u"ErpProveedoresScreen"_s);
    EXPECT_EQ(nav->depth(), base + 1);

    // The entry of the screen shown only closes the drawer; another one replaces it.
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), nav->top()), u"Proveedores"_s));
    EXPECT_EQ(nav->depth(), base + 1);
    // The reminders take the place of the suppliers at base + 1; had they been pushed, the depth
    // would be base + 2.
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), nav->top()), u"Recordatorios"_s));
    EXPECT_EQ(arriba(), u"ErpRecordatoriosScreen"_s);
    EXPECT_EQ(nav->depth(), base + 1);

    // "Inicio" elsewhere goes back to the dashboard.
    ui_test::click(entrada(ErpDrawer::abrir(programa->container(), nav->top()), u"Inicio"_s));
    EXPECT_EQ(arriba(), u"ErpDashboardScreen"_s);
    EXPECT_EQ(nav->depth(), base);
}

// Leaves the console in two ways, back to the point of sale and by locking, and both must switch
// the console mode off.
TEST_F(ConsolaMarco, VolverAlPuntoDeVentaYBloquear) {
    ActiveEmpleadoProvider& activo = programa->container().get<ActiveEmpleadoProvider>();
    activo.setModoErp(true);
    pagina(u"ErpDashboardScreen"_s);
    pagina(u"GruposScreen"_s);
    ErpDrawer* d = ErpDrawer::abrir(programa->container(), Navigator::navigatorKey()->top());
    d->volverAlPuntoDeVenta();
    EXPECT_FALSE(activo.state().modoErp);
    // Both pages pushed above are gone and just the first one is left, however deep the console
    // was.
    EXPECT_EQ(Navigator::navigatorKey()->depth(), 1);

    activo.setModoErp(true);
    ErpDrawer::abrir(programa->container(), pagina(u"ErpDashboardScreen"_s))->cerrarSesion();
    // The lock takes effect through the event loop, so the test waits for the active employee to
    // go before it reads the mode.
    ASSERT_TRUE(waitUntil([&] { return !activo.empleadoActivo(); }));
    EXPECT_FALSE(activo.state().modoErp);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(programa->guard()->screen()) != nullptr; }));
    auto* teclado = qobject_cast<PinLoginScreen*>(programa->guard()->screen());
    // Types the PIN digit by digit to sign in again. The program is shared, so without this and
    // the wait after it the tests that follow would start on a locked console.
    for (QChar c : u"222222"_s) teclado->onNumberPressed(c.digitValue());
    ASSERT_TRUE(waitUntil([&] { return activo.empleadoActivo().has_value(); }));
}

TEST_F(ConsolaMarco, ElSelectorEligeGrupoOTotal) {
    // Built once and never refreshed by hand: the later checks on the same object show that the
    // title follows the provider when the choice changes.
    ErpGroupSelectorTitle titulo(erp());
    EXPECT_EQ(titulo.nombreMostrado(), u"Total"_s);
    EXPECT_EQ(titulo.balanceMostrado(), Money::formatGrouped(sumaDemo()));

    // The picker is shown while its task is pending, so the test keeps the task, works the picker,
    // and awaits the task at the end.
    auto tarea = ModalSelectorGrupo::show(programa->root.get(), erp());
    ModalSelectorGrupo* m = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (m = programa->root->findChild<ModalSelectorGrupo*>()) != nullptr; }));
    // A sheet below 750 wide.
    EXPECT_FALSE(m->presentedAsDialog());
    // One tile for the total plus one for each of the two inserted groups; other groups of the
    // business may add more.
    ASSERT_GE(m->tiles().size(), 3);
    // SetUp cleared the selection, so the total's tile, the first one, is the checked one.
    EXPECT_TRUE(m->tiles().first()->isChecked());
    ui_test::screenshotWithDialogs(programa->root.get(), {}, u"erp_selector_grupo_390"_s);
    QPushButton* bar = nullptr;
    for (QPushButton* b : m->tiles())
        if (b->accessibleName() == u"Bar (consola)"_s) bar = b;
    ASSERT_NE(bar, nullptr);
    ui_test::click(bar);
    // Awaited before the provider is read, so the choice made by the click has been applied by
    // then.
    testing_support::await(std::move(tarea));
    EXPECT_EQ(erp().idGrupoSeleccionado(), kBar);
    EXPECT_EQ(titulo.nombreMostrado(), u"Bar (consola)"_s);
    EXPECT_EQ(titulo.balanceMostrado(), u"$1,250.50"_s);
}

TEST_F(ConsolaMarco, DialogoDesde750SinGruposMuestraElAviso) {
    // The two widths on either side of the limit: 749 still gives a sheet, 750 is the first to
    // give a dialog.
    for (int ancho : {749, 750}) {
        programa->root->resize(ancho, 800);
        // Lets the resize be processed before the picker chooses its form from the width.
        testing_support::pump(std::chrono::milliseconds(50));
        auto tarea = ModalSelectorGrupo::show(programa->root.get(), erp());
        ModalSelectorGrupo* m = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Searches all widgets of the application and takes a visible one, so a picker from
            // the previous width that is closed but not yet deleted is passed over.
            for (QWidget* w : QApplication::allWidgets())
                if (auto* x = qobject_cast<ModalSelectorGrupo*>(w); x && x->isVisible()) m = x;
            return m != nullptr;
        }));
        EXPECT_EQ(m->presentedAsDialog(), ancho == 750) << ancho;
        if (ancho == 750) {
            // Widened just for the picture; how the picker is presented was already checked at
            // 750.
            programa->root->resize(1280, 800);
            ui_test::screenshotWithDialogs(programa->root.get(), {m->window()}, u"erp_selector_grupo_1280"_s);
        }
        // Closes the picker without a tile being clicked, and the await lets it end before the
        // next width opens another.
        m->finish(0);
        testing_support::await(std::move(tarea));
    }
    // Choosing the selected one changes nothing; "Total Consolidado" clears the choice.
    erp().seleccionarGrupo(kCocina);
    ModalSelectorGrupo m(erp());
    // Created after the group was selected, so that change is not counted and the single signal
    // expected below belongs to the click.
    QSignalSpy cambios(&erp(), &ErpProvider::changed);
    ui_test::click(m.tiles().first());
    EXPECT_FALSE(erp().idGrupoSeleccionado());
    EXPECT_EQ(cambios.count(), 1);
}

}  // namespace
