// What the shell reads of the business through the real binder and holders,
// against a business of its own in the local back end: the wait while the
// business loads and the catalogue-import step (guard rules 10 and 11), the
// "Abierto en app" line from the opening hours, and the agenda entry from the
// feature switches.

#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/shell/auth_guard_rules.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Each test gets a business, an owner and a cashier of its own under fresh UUIDs, so rows left by
// another test cannot change its result. SetUp only writes rows and installs the container; a test
// calls entrar() to create the sources and the binder and sign somebody in.
class ShellInputs : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        negocio = BackendFixture::newUuid();
        duena = u"entradas-duena-"_s + BackendFixture::newUuid();
        cajero = u"entradas-cajero-"_s + BackendFixture::newUuid();
        auto& be = BackendFixture::instance();
        be.exec(u"insert into profiles (id, display_name, rol) values ($1, 'Dueña Entradas', 'admin'), "
                "($2, 'Cajero Entradas', 'cajero')"_s, {duena, cajero});
        // Owner and business point at each other, so the profiles go in first without a business,
        // the business follows with the owner's id, and the update below closes the circle. The
        // import flag and the agenda switch both start false.
        be.exec(u"insert into negocios (id, nombre, id_profile, onboarding_completado, configuracion_modulos) "
                "values ($1::uuid, 'Entradas', $2, false, '{\"servicios_agenda\": false}')"_s, {negocio, duena});
        be.exec(u"update profiles set id_negocio = $1::uuid where id in ($2, $3)"_s, {negocio, duena, cajero});
        be.exec(u"insert into empleados_negocio (id, id_negocio, rol) values ($1, $2::uuid, 'cajero')"_s,
                {cajero, negocio});
        abrirHoy(true);
        ShellRoutes::setContainer(&app.container());
    }
    // The order matters: pushed pages and the drawer go while the sources they read still exist,
    // and the binder goes before the sources it was given by reference. The sign-out comes after
    // that, when no binder is left to follow it.
    void TearDown() override {
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        delete drawer;
        binder.reset();
        sources.reset();
        ShellRoutes::setContainer(nullptr);
        app.signOut();
        BackendFixture::instance().exec(u"delete from negocios where id = $1::uuid"_s, {negocio});
    }

    // Today's hours: the whole day, or only tomorrow (closed now).
    void abrirHoy(bool abierto) {
        auto& be = BackendFixture::instance();
        // Deleting first makes a second call replace the hours instead of adding a day to them.
        be.exec(u"delete from horarios where id_negocio = $1::uuid"_s, {negocio});
        const int hoy = QDate::currentDate().dayOfWeek();
        // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so the next day has to wrap: 3 gives 4,
        // and 7 gives 7 % 7 + 1 = 1.
        const int dia = abierto ? hoy : hoy % 7 + 1;
        be.exec(u"insert into horarios (id_negocio, dia_semana, hora_apertura, hora_cierre) "
                "values ($1::uuid, $2, '00:00:00', '23:59:59')"_s, {negocio, dia});
    }

    // Signs `uid` in and follows the binder until the business record is held.
    void entrar(const QString& uid) {
        sources = std::make_unique<ShellSources>();
        binder = std::make_unique<ShellBinder>(app.container(), *sources);
        // Connected before the sign-in so that the short-lived loading states are caught too. Both
        // lists grow together, which makes one index refer to the same change in each.
        QObject::connect(sources.get(), &ShellSources::changed, [this] {
            estados.append(sources->snapshot().guard.businessStatus);
            // A fresh, empty count makes the rules adopt the register closings as already seen, so
            // rule 12 cannot colour the recorded decisions.
            std::optional<int> vistos;
            decisiones.append(AuthGuardRules::decide(sources->snapshot().guard, vistos).screen);
        });
        app.signIn(uid);
        ASSERT_TRUE(waitUntil([&] {
            return sources->snapshot().guard.businessStatus == AuthGuardInput::Business::loaded;
        }, 20s));
    }

    // Decides again from the present snapshot with an empty closings count, so asking twice
    // without a change gives the same answer.
    GuardDecision decision() const {
        std::optional<int> vistos;
        return AuthGuardRules::decide(sources->snapshot().guard, vistos);
    }

    QString estadoDrawer() const {
        // isHidden() looks at the label's own state and not at its ancestors'. With no label left
        // the result is an empty string, which fails the caller's comparison instead of crashing.
        for (QLabel* l : drawer->findChildren<QLabel*>(u"drawerBusinessStatus"_s))
            if (!l->isHidden()) return l->text();
        return {};
    }

    static QString estadoRail(QWidget& rail) {
        for (QLabel* l : rail.findChildren<QLabel*>(u"railBusinessStatus"_s))
            if (!l->isHidden()) return l->text();
        return {};
    }

    // Declared first and therefore destroyed last: the binder and the sources below work against
    // its container.
    ui_test::LiveApp app;
    QString negocio, duena, cajero;
    std::unique_ptr<ShellSources> sources;
    std::unique_ptr<ShellBinder> binder;
    // Owned by the fixture: it is created without a parent and deleted in TearDown; it stays null
    // in tests that never build one.
    CobaluDrawer* drawer = nullptr;
    QList<AuthGuardInput::Business> estados;
    QList<GuardScreen> decisiones;
};

TEST_F(ShellInputs, TheOwnerWaitsForTheBusinessThenGetsTheCatalogueImport) {
    entrar(duena);
    // While the business loaded the guard waited (rule 10).
    const int cargando = int(estados.indexOf(AuthGuardInput::Business::loading));
    // indexOf() gives -1 when no loading state was recorded, and this stops the test before at()
    // is called with it.
    ASSERT_GE(cargando, 0);
    EXPECT_EQ(decisiones.at(cargando), GuardScreen::loading);
    EXPECT_FALSE(sources->snapshot().guard.onboardingCompletado);
    EXPECT_EQ(decision().screen, GuardScreen::menuOnboarding);
    EXPECT_EQ(decision().rule, 11);

    // Once the import is done the owner goes on to her PIN.
    BackendFixture::instance().exec(u"update negocios set onboarding_completado = true where id = $1::uuid"_s, {negocio});
    // The flag was changed directly in the database, so the provider is told to read the business
    // again; the wait that follows covers the binder carrying it into the sources.
    await(app.container().get<NegocioProvider>().cargarNegocio(negocio));
    ASSERT_TRUE(waitUntil([&] { return sources->snapshot().guard.onboardingCompletado; }));
    EXPECT_NE(decision().screen, GuardScreen::menuOnboarding);
    // Which later rule applies depends on the owner's employee and PIN, so only "past rule 11" is
    // required.
    EXPECT_GT(decision().rule, 11);
}

TEST_F(ShellInputs, ACashierWaitsForTheAdministratorsImport) {
    entrar(cajero);
    // The same unfinished import that sends the owner to the import screen only gives a cashier a
    // message.
    EXPECT_EQ(decision().screen, GuardScreen::accessDenied);
    EXPECT_EQ(decision().message, AuthGuardRules::kCatalogoInicial);
}

TEST_F(ShellInputs, TheDrawerAndRailSayWhetherTheBusinessIsOpenAndOfferTheAgendaByItsSwitch) {
    // Set before the sign-in, so the first load already finds the import done.
    BackendFixture::instance().exec(u"update negocios set onboarding_completado = true where id = $1::uuid"_s, {negocio});
    entrar(duena);
    auto& horarios = app.container().get<HorariosProvider>();
    // The provider must hold the hours of this very business before its open state means anything;
    // the next wait is for the same answer to reach the sources.
    ASSERT_TRUE(waitUntil([&] { return horarios.idNegocio() == negocio && horarios.estaAbierto(); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return sources->snapshot().estaAbierto; }));
    auto& modulos = app.container().get<ModulosProvider>();
    // Without this wait a missing agenda entry could just mean that the switches had not arrived
    // yet.
    ASSERT_TRUE(waitUntil([&] { return modulos.state().status == ModulosStatus::loaded; }, 10s));

    drawer = new CobaluDrawer(*sources);
    drawer->resize(CobaluDrawer::kWidth, 844);
    drawer->show();
    pump(100ms);
    EXPECT_EQ(estadoDrawer(), u"Abierto en app"_s);
    EXPECT_FALSE(drawer->entryKeys().contains(u"agenda"_s));
    ui_test::screenshot(drawer, {CobaluDrawer::kWidth, 844}, u"drawer_abierto_en_app_390"_s);

    TabletRail rail(*sources, TabletRail::Callbacks{});
    TabletRail::Estado fijo;
    fijo.pinned = true;
    rail.setEstado(fijo);
    rail.resize(TabletRail::kExpanded, 800);
    rail.show();
    pump(100ms);
    EXPECT_TRUE(estadoRail(rail).endsWith(u"Abierto en app"_s)) << estadoRail(rail).toStdString();

    // Hours that leave today closed, and the agenda switched on: both follow.
    abrirHoy(false);
    BackendFixture::instance().exec(
        u"update negocios set configuracion_modulos = '{\"servicios_agenda\": true}' where id = $1::uuid"_s, {negocio});
    // The hours are reloaded before the open check is repeated, so the check runs after the new
    // rows were read.
    await(horarios.cargarDatos());
    await(horarios.verificarAbierto());
    await(modulos.cargar(negocio));
    // Drawer and rail are not built again: the ones already on screen have to follow this change
    // of the sources.
    ASSERT_TRUE(waitUntil([&] { return !sources->snapshot().estaAbierto && sources->snapshot().serviciosAgenda; }));
    pump(100ms);
    EXPECT_EQ(estadoDrawer(), u"Cerrado en app"_s);
    // value() gives an empty string for an empty list, so a drawer without entries fails here
    // instead of crashing.
    EXPECT_EQ(drawer->entryKeys().value(drawer->entryKeys().size() - 1), u"agenda"_s);
    EXPECT_TRUE(estadoRail(rail).endsWith(u"Cerrado en app"_s)) << estadoRail(rail).toStdString();
    ui_test::screenshot(drawer, {CobaluDrawer::kWidth, 844}, u"drawer_cerrado_en_app_390"_s);
}

// A fleet manager lands on the fleet's home: it can sign out from there.
TEST_F(ShellInputs, AFleetManagerCanSignOutFromTheFleetHome) {
    const QString gerente = u"entradas-flotilla-"_s + BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into profiles (id, display_name, rol) values ($1, 'Gerente', 'fleet_manager')"_s, {gerente});
    auto& perfil = app.container().get<ProfileProvider>();
    app.signIn(gerente);
    // entrar() would not do here: it waits for a loaded business, and this profile names none.
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, 20s));
    std::unique_ptr<QWidget> pagina(ShellRoutes::create(u"AdministradorEmpleadosPage"_s));
    pagina->resize(390, 844);
    pagina->show();
    pump(50ms);
    auto* salir = pagina->findChild<QAbstractButton*>(u"cerrarSesion"_s);
    ASSERT_NE(salir, nullptr);
    EXPECT_TRUE(salir->isVisible());
    ui_test::click(salir);
    // The sign-out runs asynchronously and is recognised by the provider letting go of the
    // profile.
    EXPECT_TRUE(waitUntil([&] { return !perfil.profile().has_value(); }, 10s));
    // Tied to no business, this profile has to be removed by the test itself.
    BackendFixture::instance().exec(u"delete from profiles where id = $1"_s, {gerente});
}

}  // namespace
