// The point-of-sale tour: its five cards and buttons, the card's width on
// either side of the breakpoint, and over the home screen once per business:
// closing it on any card counts as finishing and is remembered on the device.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "core/di/app_container.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/pos/pos_tour_overlay.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/semaforo_demanda_widget.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// Reads a label's text by its object name, so the checks depend on the names of the card's labels
// and not on where they sit in the layout.
QString texto(QWidget* root, const char* name) { return ui_test::find<QLabel>(root, QString::fromUtf8(name))->text(); }

TEST(PosTour, FiveCardsForwardAndBackThenTheLastButtonCompletes) {
    AppTheme::install(*qApp, AppTheme::light());
    QWidget host;
    host.resize(390, 844);
    int completado = 0;
    // The overlay is a child of host, which deletes it at the end of the test. The callback just
    // counts, so the test can tell one completion from two.
    auto* tour = new PosTourOverlay([&] { ++completado; }, &host);
    host.show();
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(tour->geometry(), host.rect());

    const QList<PosTourOverlay::TourStep> pasos = PosTourOverlay::pasos();
    // An ASSERT, because the loop below indexes pasos up to 4.
    ASSERT_EQ(pasos.size(), 5);
    // Each card is checked before moving on, and the button is pressed on the first four alone.
    // The loop so ends on the fifth card with its last button untouched, which is why the count is
    // still 0 afterwards.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tour->paso(), i);
        EXPECT_EQ(texto(tour, "tourContador"), u"Paso %1 de 5"_s.arg(i + 1));
        EXPECT_EQ(texto(tour, "tourTitulo"), pasos[i].titulo);
        EXPECT_EQ(texto(tour, "tourUbicacion"), pasos[i].ubicacion.toUpper());
        // isVisible is true only if the parents are shown too, so host has to be on screen before
        // this can tell the first card from the others.
        EXPECT_EQ(tour->botonAtras()->isVisible(), i > 0);
        EXPECT_EQ(tour->botonPrincipal()->text(), i < 4 ? u"Siguiente"_s : u"¡Comenzar a Vender!"_s);
        if (i == 0) ui_test::screenshot(&host, {390, 844}, u"tour_390_paso1"_s);
        if (i < 4) ui_test::click(tour->botonPrincipal());
    }
    EXPECT_EQ(completado, 0);
    // One step back goes from index 4 to 3. The first of the two presses that follow returns to
    // the last card and the second completes the tour.
    ui_test::click(tour->botonAtras());
    EXPECT_EQ(tour->paso(), 3);
    ui_test::click(tour->botonPrincipal());
    ui_test::click(tour->botonPrincipal());
    EXPECT_EQ(completado, 1);
    // A second tap on the way out does not complete twice.
    ui_test::click(tour->botonCerrar());
    EXPECT_EQ(completado, 1);
}

TEST(PosTour, TheCardSpansThePhoneAndIsAtMost500Wide) {
    struct Caso { int ancho; int tarjeta; };
    // Below the breakpoint the card is 48 narrower than the host: 390 gives 342 and 749 gives 701.
    // From 750 on it stays at 500, and the neighbours 749 and 750 pin the exact width where the
    // rule changes.
    for (const Caso& c : {Caso{390, 342}, Caso{749, 701}, Caso{750, 500}, Caso{1280, 500}}) {
        QWidget host;
        host.resize(c.ancho, 800);
        auto* tour = new PosTourOverlay([] {}, &host);
        host.show();
        pump(std::chrono::milliseconds(10));
        EXPECT_EQ(tour->card()->width(), c.tarjeta) << c.ancho;
        // The two centres can be compared directly because the overlay fills its host, so both use
        // the same origin.
        EXPECT_EQ(tour->card()->geometry().center().x(), host.rect().center().x()) << c.ancho;
    }
}

// The shell state of a signed-in waiter with nothing left for the guard to ask for: profile and
// business loaded, onboarding done and a register open. The acting role and the profile's role are
// both waiter, so no other employee is acting on the session.
ShellSnapshot meseroConNegocio() {
    ShellSnapshot s;
    s.guard.identityUser = true;
    s.guard.profileStatus = AuthGuardInput::Profile::loaded;
    s.guard.rol = UserRole::mesero;
    s.guard.idNegocio = ui_test::kDemoNegocio;
    s.guard.businessStatus = AuthGuardInput::Business::loaded;
    s.guard.businessHeld = true;
    s.guard.onboardingCompletado = true;
    s.guard.registerStatus = AuthGuardInput::Register::known;
    s.guard.hayCajaAbierta = true;
    s.actingRole = UserRole::mesero;
    s.actingName = u"Luis"_s;
    s.profileRole = UserRole::mesero;
    s.negocioLoaded = true;
    s.negocioNombre = u"Demo"_s;
    return s;
}

// The real holders signed in, the home screen as the guard shows it.
class TourEnCasa : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        ui_test::LiveAppOptions opciones;
        // Asks the test app for the tour, which the first test below waits to see over the home
        // screen.
        opciones.showPosTour = true;
        app = std::make_unique<ui_test::LiveApp>(opciones);
        // These pointers are borrowed from the app's container and hold until app.reset() in
        // TearDown.
        perfil = &app->container().get<ProfileProvider>();
        catalogo = &app->container().get<CatalogoProvider>();
        negocio = &app->container().get<NegocioProvider>();
        app->signIn(ui_test::kDemoMesero);
        // Signing in finishes later, so the profile and then the business are waited for. Both
        // tests depend on them: clave() reads the profile's business id and the demand light is
        // compared with the business.
        ASSERT_TRUE(waitUntil([&] { return perfil->status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        ASSERT_TRUE(waitUntil([&] { return negocio->negocio().has_value(); }, std::chrono::seconds(20)));
        ShellRoutes::setContainer(&app->container());
        view = std::make_unique<NavigatorView>();
        Navigator::navigatorKey()->attach(view.get());
        FloatingMessages::setHost(view.get());
        // The shell state is set by hand and does not follow from the sign-in above, so the layout
        // depends on this snapshot and the width.
        sources.set(meseroConNegocio());
    }
    // Messages go first, while their host exists. The home screen is then replaced by an empty
    // page and given time to go while the container is still set, and the view and the app are
    // dropped last, since the screen uses the holders that the app owns.
    void TearDown() override {
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        Navigator::navigatorKey()->popToFirst();
        Navigator::navigatorKey()->replaceAll(new QWidget);
        pump(std::chrono::milliseconds(20));
        Navigator::navigatorKey()->attach(nullptr);
        ShellRoutes::setContainer(nullptr);
        view.reset();
        app.reset();
    }
    // Puts a fresh home screen in place of the current page. The view is resized first, so the
    // screen comes up at the tested width, and calling this again stands for building the home
    // screen anew.
    HomeScreen* home(QSize size) {
        view->resize(size);
        auto* h = new HomeScreen(sources);
        Navigator::navigatorKey()->replaceAll(h);
        view->show();
        QApplication::setActiveWindow(view.get());
        pump(std::chrono::milliseconds(60));
        return h;
    }
    // The key contains the business id, so the tour is remembered for each business apart. It
    // dereferences the profile and its business, and may be called only once SetUp has seen the
    // profile loaded.
    QString clave() const { return HomeScreen::tourPreference(*perfil->profile()->idNegocio); }

    std::unique_ptr<ui_test::LiveApp> app;
    ProfileProvider* perfil = nullptr;
    CatalogoProvider* catalogo = nullptr;
    NegocioProvider* negocio = nullptr;
    // Declared before view, so it is destroyed after the view and the screens built from it.
    ShellSources sources;
    std::unique_ptr<NavigatorView> view;
};

TEST_F(TourEnCasa, ClosingOnTheThirdCardFinishesItForTheBusiness) {
    // A preference that was not written yet reads as an empty optional, which counts as not done.
    ASSERT_FALSE(app->prefs().getBool(clave()).value_or(false));
    HomeScreen* h = home({1280, 800});
    ASSERT_EQ(h->layoutShown(), HomeLayout::tablet);
    ASSERT_TRUE(waitUntil([&] { return h->tourOverlay() && h->tourOverlay()->isVisible(); }));
    PosTourOverlay* tour = h->tourOverlay();
    EXPECT_EQ(tour->geometry(), h->rect());
    // Two presses go from index 0 to 2, the third card, so the tour is closed well before its last
    // button.
    ui_test::click(tour->botonPrincipal());
    ui_test::click(tour->botonPrincipal());
    EXPECT_EQ(tour->paso(), 2);
    // The card's fade has to be over before the picture is taken, hence its length plus a margin.
    pump(std::chrono::milliseconds(PosTourOverlay::kFadeMs + 80));
    ui_test::screenshot(view.get(), {1280, 800}, u"tour_1280_paso3"_s);
    ui_test::click(tour->botonCerrar());
    // The overlay is gone from here on, so tour must not be used below this line.
    ASSERT_TRUE(waitUntil([&] { return !h->tourOverlay(); }));
    EXPECT_TRUE(app->prefs().getBool(clave()).value_or(false));

    // Remembered: a home screen built again shows no tour, at either width.
    HomeScreen* otra = home({390, 844});
    pump(std::chrono::milliseconds(60));
    EXPECT_EQ(otra->layoutShown(), HomeLayout::phone);
    EXPECT_EQ(otra->tourOverlay(), nullptr);
}

TEST_F(TourEnCasa, TheDemandLightSitsInTheOpenRailAndInTheDrawer) {
    // Done already on this device: nothing over the point of sale.
    testing_support::await(app->prefs().setBool(clave(), true));
    HomeScreen* h = home({1280, 800});
    pump(std::chrono::milliseconds(60));
    EXPECT_EQ(h->tourOverlay(), nullptr);
    auto* layout = h->findChild<TabletLayout*>();
    ASSERT_NE(layout, nullptr);
    // Returns the first light that is really visible under root. findChildren also returns hidden
    // widgets, so the mere presence of one would not show that the rail is open.
    auto luzEn = [](QWidget* root) {
        for (SemaforoDemandaWidget* w : root->findChildren<SemaforoDemandaWidget*>())
            if (w->isVisible()) return w;
        // The cast gives both returns the same type, which the lambda needs to deduce its own.
        return static_cast<SemaforoDemandaWidget*>(nullptr);
    };
    // Only the open rail holds it (the pointer may rest on the rail offscreen).
    EXPECT_EQ(luzEn(layout->rail()) != nullptr, layout->rail()->expanded());
    // Pinning opens the rail wherever the pointer rests, so from here the light must appear.
    layout->setPinned(true);
    ASSERT_TRUE(waitUntil([&] { return luzEn(layout->rail()) != nullptr; }));
    SemaforoDemandaWidget* luz = luzEn(layout->rail());
    // The light has to start on the level the business currently holds, not on a default.
    EXPECT_EQ(luz->seleccionado(), negocio->negocio()->demandaActual);
    // Lets the rail finish opening, so the picture shows it at full width.
    pump(std::chrono::milliseconds(TabletRail::kAnimationMs + 60));
    ui_test::screenshot(view.get(), {1280, 800}, u"semaforo_rail_1280"_s);
    layout->setPinned(false);
    pump(std::chrono::milliseconds(30));

    HomeScreen* phone = home({390, 844});
    ASSERT_EQ(phone->layoutShown(), HomeLayout::phone);
    phone->openDrawer();
    pump(std::chrono::milliseconds(60));
    ASSERT_NE(phone->drawer(), nullptr);
    // The same search on the phone's drawer, where the light must be visible as soon as the drawer
    // is open.
    SemaforoDemandaWidget* enDrawer = luzEn(phone->drawer());
    ASSERT_NE(enDrawer, nullptr);
    EXPECT_GE(enDrawer->width(), 200);
    ui_test::screenshot(view.get(), {390, 844}, u"semaforo_drawer_390"_s);
}

}  // namespace
