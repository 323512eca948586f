// A fleet manager on his fleet's home opens the drawer and reaches the courier
// status, the errand form and the fleet finances from its entries; the courier
// status shows its live title, the couriers with access "N de M" and each
// courier's access; both it and the errand form offer the same drawer, and the
// finances have their own way back. On the wide
// layout the rail shows the same three entries in its content area; an owner
// or a cashier never sees them. Screenshots at phone and wide sizes.
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/admin/estatus_repartidores_screen.h"
#include "presentation/screens/empleados/administrador_empleados_page.h"
#include "presentation/screens/flotilla/formulario_mandado_screen.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "presentation/widgets/drawer/cobalu_drawer_overlay.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "case_names.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// A fleet of its own: its manager, one courier with access and one without.
struct Flota {
    // The ids are made by the member initialisers, before the constructor body runs, so the
    // inserts can already use them. Profiles take readable text ids with a short random tail,
    // while the fleet needs a full uuid.
    QString gestor = u"gestor-"_s + BackendFixture::newUuid().left(8);
    QString id = BackendFixture::newUuid();
    QString lucia = u"rep-"_s + BackendFixture::newUuid().left(8);
    QString mario = u"rep-"_s + BackendFixture::newUuid().left(8);

    // Profiles go in first because the fleet and the couriers refer to them. Mario has neither
    // name nor phone, which makes the status screen fall back to "Sin nombre" for him.
    Flota() {
        auto& be = BackendFixture::instance();
        be.exec(u"insert into profiles (id, display_name, rol, telefono) values ($1, 'Gestor', 'fleet_manager', null), "
                "($2, 'Lucía Paz', 'repartidor', '5512121212'), ($3, null, 'repartidor', null)"_s,
                {gestor, lucia, mario});
        be.exec(u"insert into flotillas (id, nombre, id_administrador, pin_acceso) values ($1, 'Flota Norte', $2, '767676')"_s,
                {id, gestor});
        // One courier is approved and the other pending; this is where the "1 de 2" checked on
        // both layouts comes from.
        be.exec(u"insert into repartidores (id, id_flotilla, estado_aprobacion) values ($1, $3::uuid, 'aprobado'), "
                "($2, $3::uuid, 'pendiente')"_s,
                {lucia, mario, id});
    }
    // Deletes the fleet before the profiles, since the fleet row names its manager. Being a
    // destructor, it also runs when a failed ASSERT leaves the test early.
    ~Flota() {
        auto& be = BackendFixture::instance();
        be.exec(u"delete from flotillas where id = $1"_s, {id});
        be.exec(u"delete from profiles where id in ($1, $2, $3)"_s, {gestor, lucia, mario});
    }
};

// The fleet screens a fleet manager opens from the menu: the entry's key and the screen it opens.
struct Destino {
    // Also the tail of the button names: "mandados" is found as drawerTile_mandados in the drawer
    // and as railTile_mandados in the rail.
    const char* clave;
    // Compared with the objectName of the page that opens, so one value serves for screens of
    // different classes.
    const char* pantalla;
};
// The order counts: the first entry is the pass that takes the picture of the open menu.
constexpr Destino kDestinos[] = {{"repartidores_estatus", "EstatusRepartidoresScreen"},
                                 {"mandados", "FormularioMandadoScreen"},
                                 {"flotilla_finanzas", "FlotillaFinanzasScreen"}};

TEST(FlotillaNavegacion, ElGestorLlegaALasTresPantallasDeLaFlotillaDesdeElMenu) {
    // Theme and locale are installed on the application before the widgets are built, so the pages
    // start with them.
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // Declared before the app and therefore destroyed after it: the rows stay in place for as long
    // as the app may still ask for them.
    Flota flota;
    ui_test::LiveApp app;
    ShellSources fuentes;
    // Built before signing in. The two waits below then look at both ends of the chain, first the
    // loaded profile and then the fleet's name in the sources' snapshot.
    ShellBinder binder(app.container(), fuentes);
    auto& perfil = app.container().get<ProfileProvider>();
    app.signIn(flota.gestor);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, 20s));
    // A loaded profile is not enough, since the fleet's data arrives on its own. Comparing with a
    // filled optional makes an absent name count as not ready.
    ASSERT_TRUE(waitUntil([&] { return fuentes.snapshot().nombreFlotilla == std::optional<QString>(u"Flota Norte"_s); }, 20s));

    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    // The navigator is reached through a static call and outlives this test, so the view attached
    // here is a local one and the pages are replaced at the end.
    Navigator* nav = Navigator::navigatorKey();
    nav->attach(view);
    // The routes keep what they need to build pages, so container and sources have to be set
    // before create is called below.
    ShellRoutes::setContainer(&app.container());
    ShellRoutes::setSources(&fuentes);
    auto* inicio = qobject_cast<AdministradorEmpleadosPage*>(ShellRoutes::create(u"EmpleadosScreen"_s));
    ASSERT_NE(inicio, nullptr);
    // Leaves the home page alone on the stack at depth 1, the base for the depth of 2 expected
    // after each entry opens.
    nav->replaceAll(inicio);
    FloatingMessages::setHost(&ventana);
    ventana.resize(390, 844);
    ventana.show();

    // Each pass starts and ends on the home page. The first assertion in the loop guards this, so
    // a screen that failed to close is reported under the key of the next entry.
    for (const Destino& d : kDestinos) {
        SCOPED_TRACE(d.clave);
        ASSERT_EQ(nav->top(), inicio);
        ui_test::click(inicio->botonMenu());
        ASSERT_TRUE(inicio->drawer()->isOpen());
        // The outer drawer() is the overlay that opens and closes; the inner one is the panel that
        // holds the entries.
        CobaluDrawer* drawer = inicio->drawer()->drawer();
        // Compares addresses to find the first pass, which works because d is a reference into
        // kDestinos; a copy would never match.
        if (&d == &kDestinos[0]) {
            testing_support::pump(100ms);
            ui_test::screenshot(&ventana, {390, 844}, u"flotilla_menu_entradas_390"_s);
        }
        // The list of keys and the button are checked apart: an entry could be listed without its
        // tile having been built.
        ASSERT_TRUE(drawer->entryKeys().contains(QString::fromLatin1(d.clave)));
        auto* tile = drawer->findChild<QPushButton*>(u"drawerTile_"_s + QString::fromLatin1(d.clave));
        ASSERT_NE(tile, nullptr);
        // Its icon is a glyph of the icon font.
        auto* icono = tile->findChild<UiIcono*>();
        ASSERT_NE(icono, nullptr);
        EXPECT_TRUE(AppGlyphs::isGlyph(icono->simbolo()));
        ui_test::click(tile);
        // The page is looked up again on each poll and tested for null first, because the stack
        // changes while the events run.
        ASSERT_TRUE(waitUntil([&] { return nav->top() && nav->top()->objectName() == QString::fromLatin1(d.pantalla); }));
        // The home page plus the screen just pushed: the entry opens over the home and does not
        // replace it.
        EXPECT_EQ(nav->depth(), 2);
        testing_support::pump(100ms);
        ui_test::screenshot(&ventana, {390, 844}, u"flotilla_desde_menu_"_s + QString::fromLatin1(d.clave) + u"_390"_s);
        // The cast gives null for the other two screens, so this block runs only on the status
        // pass.
        if (auto* estatus = qobject_cast<EstatusRepartidoresScreen*>(nav->top())) {
            // Both conditions are needed: not loading could also hold before the first load
            // starts, and the two couriers show that the data has come.
            ASSERT_TRUE(waitUntil([&] {
                return !estatus->provider().state().cargando && estatus->provider().state().repartidores.size() == 2;
            }, 20s));
            // Lets queued updates run, so the labels read below match the state just seen.
            QCoreApplication::processEvents();
            EXPECT_EQ(estatus->findChild<QLabel*>(u"titulo"_s)->text(), u"Estatus de Repartidores en Vivo"_s);
            // Lucía is approved and Mario pending, so one of two has access.
            EXPECT_EQ(estatus->findChild<QLabel*>(u"conteoAcceso"_s)->text(), u"1 de 2"_s);
            EXPECT_TRUE(ui_test::showsText(estatus, u"REPARTIDORES CON ACCESO"_s));
            // The phone is Lucía's; the missing name on the next line is Mario's, whose profile
            // holds null.
            EXPECT_TRUE(ui_test::showsText(estatus, u"Tel: 5512121212"_s));
            EXPECT_TRUE(ui_test::showsText(estatus, u"Sin nombre"_s));
            // Each row carries its courier's id in its object name, so the access text is checked
            // against the right person whatever the order of the list.
            auto* lucia = estatus->findChild<QWidget*>(u"repartidor_"_s + flota.lucia);
            auto* mario = estatus->findChild<QWidget*>(u"repartidor_"_s + flota.mario);
            ASSERT_TRUE(lucia && mario);
            EXPECT_TRUE(lucia->findChild<QLabel*>(u"acceso"_s)->text().contains(u"Acceso Habilitado"_s));
            EXPECT_TRUE(mario->findChild<QLabel*>(u"acceso"_s)->text().contains(u"Acceso Apagado"_s));
            EXPECT_NE(estatus->findChild<IconBtn*>(u"actualizar"_s), nullptr);
            // Its own side menu is the same drawer.
            ASSERT_NE(estatus->drawer(), nullptr);
            ui_test::screenshot(&ventana, {390, 844}, u"estatus_repartidores_vivo_390"_s);
            ui_test::screenshot(&ventana, {1280, 800}, u"estatus_repartidores_vivo_1280"_s);
            // Puts the phone size back after the wide picture, so the remaining entries are opened
            // on the phone layout again.
            ventana.resize(390, 844);
        }
        if (auto* mandado = qobject_cast<FormularioMandadoScreen*>(nav->top())) {
            ASSERT_NE(mandado->drawer(), nullptr);
            // Visibility is checked and not just existence, because a hidden button would still be
            // found by name.
            EXPECT_TRUE(mandado->findChild<IconBtn*>(u"menu"_s)->isVisible());
        }
        if (nav->top()->objectName() == u"FlotillaFinanzasScreen"_s) {
            // Pushed over the home page, it has its own way back.
            QPushButton* atras = nullptr;
            // The button is searched for again on each poll, as it may appear only once the page
            // has loaded; the pointer kept from the last poll is the one clicked.
            ASSERT_TRUE(waitUntil([&] {
                atras = nav->top()->findChild<QPushButton*>(u"atras"_s);
                return atras && atras->isVisible();
            }, 20s));
            ui_test::click(atras);
            ASSERT_TRUE(waitUntil([&] { return nav->top() == inicio; }));
            // The page has already closed itself, so this skips the pop below, which would
            // otherwise act on the home page.
            continue;
        }
        nav->pop();
        ASSERT_TRUE(waitUntil([&] { return nav->top() == inicio; }));
    }
    // The sources are a local of this test, so the routes must let go of them before it ends.
    ShellRoutes::setSources(nullptr);
    // An empty widget takes the place of the pages that use the app and the sources, and the short
    // pump runs the events this leaves pending while both still exist.
    nav->replaceAll(new QWidget);
    testing_support::pump(20ms);
    // The host is the local window, so it is withdrawn before that window is destroyed.
    FloatingMessages::setHost(nullptr);
}


TEST(FlotillaNavegacion, EnPantallaAnchaElRielMuestraLasTresPantallasEnSuContenido) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    Flota flota;
    ui_test::LiveApp app;
    ShellSources fuentes;
    ShellBinder binder(app.container(), fuentes);
    auto& perfil = app.container().get<ProfileProvider>();
    app.signIn(flota.gestor);
    // Only the profile is awaited here; the wait for each rail tile further down covers the fleet
    // data that arrives later.
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, 20s));

    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator* nav = Navigator::navigatorKey();
    nav->attach(view);
    ShellRoutes::setContainer(&app.container());
    ShellRoutes::setSources(&fuentes);
    auto* layout = new TabletLayout(app.container(), fuentes, &app.prefs());
    // The whole layout is the single page of the navigator, so opening an entry in its content
    // area must leave the depth at 1.
    nav->replaceAll(layout);
    FloatingMessages::setHost(&ventana);
    ventana.resize(1280, 800);
    ventana.show();

    for (const Destino& d : kDestinos) {
        SCOPED_TRACE(d.clave);
        const QString clave = QString::fromLatin1(d.clave);
        QPushButton* tile = nullptr;
        // Searches until the tile exists and keeps it in the same expression, since the rail may
        // gain its entries after the window is shown.
        ASSERT_TRUE(waitUntil([&] { return (tile = layout->rail()->findChild<QPushButton*>(u"railTile_"_s + clave)) != nullptr; }, 20s));
        ui_test::click(tile);
        // The content key follows the click, so it is awaited before the page itself is examined.
        ASSERT_TRUE(waitUntil([&] { return layout->contentKey() == clave; }));
        ASSERT_NE(layout->contentPage(), nullptr);
        EXPECT_EQ(layout->contentPage()->objectName(), QString::fromLatin1(d.pantalla));
        // In the content area beside the rail, not over the whole layout.
        EXPECT_EQ(nav->depth(), 1);
        EXPECT_TRUE(layout->rail()->isVisible());
        if (auto* estatus = qobject_cast<EstatusRepartidoresScreen*>(layout->contentPage())) {
            ASSERT_TRUE(waitUntil([&] {
                return !estatus->provider().state().cargando && estatus->provider().state().repartidores.size() == 2;
            }, 20s));
            QCoreApplication::processEvents();
            // The count alone shows that the page loaded the same fleet inside the rail layout;
            // its texts are checked in the phone test.
            EXPECT_EQ(estatus->findChild<QLabel*>(u"conteoAcceso"_s)->text(), u"1 de 2"_s);
        }
        testing_support::pump(100ms);
        ui_test::screenshot(&ventana, {1280, 800}, u"flotilla_riel_"_s + clave + u"_1280"_s);
        // Empties the content area, so the next pass cannot mistake the page of this one for its
        // own.
        layout->popContent();
        ASSERT_EQ(layout->contentPage(), nullptr);
    }
    // Same order as in the phone test: sources released, pages replaced, events run, and the
    // message host withdrawn last.
    ShellRoutes::setSources(nullptr);
    nav->replaceAll(new QWidget);
    testing_support::pump(20ms);
    FloatingMessages::setHost(nullptr);
}

// Roles that run no fleet: their drawer has none of the fleet's entries.
struct SinFlotilla {
    // Becomes the name of the case in the test report, while uid is the account that signs in.
    const char* nombre;
    QString uid;
};

class FlotillaNavegacionAjena : public ::testing::TestWithParam<SinFlotilla> {};

TEST_P(FlotillaNavegacionAjena, ElMenuNoOfreceLasPantallasDeLaFlotilla) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    ShellSources fuentes;
    ShellBinder binder(app.container(), fuentes);
    auto& perfil = app.container().get<ProfileProvider>();
    // These are demo accounts that already exist, so this test inserts no rows and has none to
    // delete.
    app.signIn(GetParam().uid);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, 20s));
    ShellRoutes::setContainer(&app.container());
    ShellRoutes::setSources(&fuentes);
    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    // The panel is placed straight in the window, without overlay or navigator, because only its
    // list of entries matters here.
    auto* drawer = new CobaluDrawer(fuentes, &ventana);
    col->addWidget(drawer);
    ventana.resize(390, 844);
    ventana.show();
    // Both roles get the register cut; once it is listed the entries are this role's.
    ASSERT_TRUE(waitUntil([&] { return drawer->entryKeys().contains(u"cash"_s); }, 20s)) << drawer->entryKeys().join(u',').toStdString();
    for (const Destino& d : kDestinos) {
        const QString clave = QString::fromLatin1(d.clave);
        EXPECT_FALSE(drawer->entryKeys().contains(clave)) << d.clave;
        // Looks for the button as well as the key, so a tile built outside the list would be
        // noticed too.
        EXPECT_EQ(drawer->findChild<QPushButton*>(u"drawerTile_"_s + clave), nullptr) << d.clave;
    }
    ShellRoutes::setSources(nullptr);
}

// The lambda picks the text used to name each case, which keeps "duena" and "cajero" readable in a
// failure instead of a number.
INSTANTIATE_TEST_SUITE_P(Roles, FlotillaNavegacionAjena,
                         ::testing::Values(SinFlotilla{"duena", ui_test::kDemoDuena}, SinFlotilla{"cajero", ui_test::kDemoCajero}),
                         testing_support::nombresDeCasos([](const SinFlotilla& c) { return c.nombre; }));

}  // namespace
