// At the counter: on a phone the cashier taps a product sold by weight, asks
// for half a kilogram in the bulk dialog and the cart gets one line of
// quantity 1 carrying 500 g, priced per kilogram; on the wide layout the same
// from the column, and a tap on the panel's line reopens the dialog on its
// grams and changes them.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/cart/tablet_cart_item_row.h"
#include "presentation/screens/cart/tablet_cart_panel.h"
#include "presentation/screens/pos/modal_granel.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

const QString kCarne = u"d0000000-0000-4000-8000-000000000305"_s;  // demo product sold by the kilogram

// Runs the real container, signed in as the demo cashier, through the phone page. The tap only
// opens the bulk dialog, and the line enters the cart on confirming.
TEST(GranelRoad, HalfAKiloFromTheGridBecomesOneWeighedLine) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    auto& catalogo = app.container().get<CatalogoProvider>();
    auto& cart = app.container().get<CartProvider>();
    app.signIn(ui_test::kDemoCajero);
    // The catalogue fills after signing in. Both conditions are needed, since a loaded state with
    // an empty list would leave no card to tap.
    ASSERT_TRUE(ui_test::waitForState(catalogo, [](const CatalogoState& s) {
        return s.status == CatalogoStatus::loaded && !s.productos.isEmpty();
    }, std::chrono::seconds(20)));
    // Starts from an empty cart, because the checks below count its lines.
    cart.clear();
    const Producto* carne = nullptr;
    for (const Producto& p : catalogo.productos())
        if (p.id == kCarne) carne = &p;
    ASSERT_NE(carne, nullptr);
    // The steps below assume a product that is weighed. If the demo data ever sold it as "pza",
    // the test stops here and not at a dialog that fails to open.
    ASSERT_NE(carne->unidadMedida, u"pza"_s);
    const double precioKilo = carne->precioBase;

    auto view = std::make_unique<NavigatorView>();
    // The navigator and the message host are reached globally, so both keep pointing at this view
    // until the end of the test detaches them.
    Navigator::navigatorKey()->attach(view.get());
    FloatingMessages::setHost(view.get());
    auto* page = new PosPhonePage(app.container(), nullptr, [] {});
    Navigator::navigatorKey()->replaceAll(page);
    view->resize(390, 844);
    view->show();
    QApplication::setActiveWindow(view.get());
    pump(std::chrono::milliseconds(50));

    ProductGrid* grid = page->body()->grid();
    // The card is addressed as a rectangle in the grid's viewport, so the click goes to the
    // viewport at its centre. An empty rectangle means the product has no card.
    const QRect r = grid->revealCard(kCarne);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    ModalGranel* modal = nullptr;
    // Each poll looks the dialog up again and stores it, so after the wait modal points to the
    // visible one.
    ASSERT_TRUE(waitUntil([&] { return (modal = view->findChild<ModalGranel*>()) && modal->isVisible(); }));
    EXPECT_FALSE(modal->presentedAsDialog());
    // Opening the dialog must not touch the cart yet.
    EXPECT_TRUE(cart.values().isEmpty());
    QTest::keyClicks(modal->field(), u"0.5"_s);
    // The field takes kilograms while base() gives grams: 0.5 typed is 500.
    EXPECT_DOUBLE_EQ(modal->base(), 500);
    pump(std::chrono::milliseconds(200));
    ui_test::screenshot(view.get(), {390, 844}, u"granel_road_390"_s);
    ui_test::click(modal->confirmar());

    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 1; }));
    const CartItem& linea = cart.values().first();
    EXPECT_EQ(linea.producto.id, kCarne);
    // The weight travels in pesoGramos and the quantity stays 1. Putting the grams in qty would
    // multiply the price by 500.
    EXPECT_EQ(linea.qty, 1);
    ASSERT_TRUE(linea.pesoGramos);
    EXPECT_DOUBLE_EQ(*linea.pesoGramos, 500);
    // The unit price is per kilogram, so 500 g cost half of it: at 200 per kilogram the line comes
    // to 100.
    EXPECT_NEAR(linea.subtotal(), linea.precioUnitario() * 0.5, 1e-9);
    // The catalogue price is only a valid yardstick when the line carries no adjusted unit price.
    if (!linea.precioUnitarioAjustado) EXPECT_NEAR(linea.subtotal(), precioKilo / 2, 1e-9);
    pump(std::chrono::milliseconds(50));
    ModalGranel* queda = view->findChild<ModalGranel*>();
    // After confirming, the dialog may be gone or merely hidden. Both count as closed.
    EXPECT_TRUE(!queda || !queda->isVisible());

    cart.clear();
    FloatingMessages::hideAll();
    // The message host and the navigator let go of the view before it is destroyed, or these
    // globals would keep a pointer to a dead widget for the next test.
    FloatingMessages::setHost(nullptr);
    Navigator::navigatorKey()->popToFirst();
    Navigator::navigatorKey()->attach(nullptr);
    view.reset();
}

TEST(GranelRoad, OnTheWideLayoutTheDialogAddsAndTheLineReopensOnItsGrams) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    auto& catalogo = app.container().get<CatalogoProvider>();
    auto& cart = app.container().get<CartProvider>();
    app.signIn(ui_test::kDemoCajero);
    ASSERT_TRUE(ui_test::waitForState(catalogo, [](const CatalogoState& s) {
        return s.status == CatalogoStatus::loaded && !s.productos.isEmpty();
    }, std::chrono::seconds(20)));
    cart.clear();
    // Set before the layout is built and cleared at the end, since the container belongs to the
    // local app and dies with it.
    ShellRoutes::setContainer(&app.container());
    ShellSources sources;
    auto view = std::make_unique<NavigatorView>();
    Navigator::navigatorKey()->attach(view.get());
    FloatingMessages::setHost(view.get());
    auto* layout = new TabletLayout(app.container(), sources, &app.prefs());
    Navigator::navigatorKey()->replaceAll(layout);
    view->resize(1280, 800);
    view->show();
    QApplication::setActiveWindow(view.get());
    pump(std::chrono::milliseconds(50));

    // Waits for a visible bulk dialog and returns null when none appears in time, so callers check
    // the result before using it. It serves both the first opening and the reopening from the cart
    // line.
    auto dialogo = [&]() -> ModalGranel* {
        ModalGranel* m = nullptr;
        if (!waitUntil([&] { return (m = view->findChild<ModalGranel*>()) && m->isVisible(); })) return nullptr;
        return m;
    };
    ProductGrid* grid = layout->column()->grid();
    const QRect r = grid->revealCard(kCarne);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    ModalGranel* m = dialogo();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->presentedAsDialog());
    // On the wide layout the same content sits inside an AdaptiveDialog, where the phone test
    // expects it not to be presented as a dialog.
    EXPECT_NE(qobject_cast<AdaptiveDialog*>(m->parentWidget()), nullptr);
    ui_test::click(m->quickButtons()[1]);  // "1/2 kg"
    ui_test::click(m->confirmar());
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 1; }));
    ASSERT_TRUE(cart.values().first().pesoGramos);
    EXPECT_DOUBLE_EQ(*cart.values().first().pesoGramos, 500);
    // Kept to prove later that the edit changed this very line and did not replace it with a new
    // one.
    const QString id = cart.values().first().id;

    TabletCartPanel* panel = layout->cartPanel();
    // The panel builds its rows from the cart, so the row is awaited separately from the cart
    // line.
    ASSERT_TRUE(waitUntil([&] { return panel->rows().size() == 1; }));
    pump(std::chrono::milliseconds(250));
    TabletCartItemRow* row = panel->rows().first();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    m = dialogo();
    ASSERT_NE(m, nullptr);
    // The reopened dialog starts from the line's 500 g, written in kilograms with three decimals.
    EXPECT_EQ(m->texto(), u"0.500"_s);
    ui_test::click(m->quickButtons()[2]);  // "1 kg"
    pump(std::chrono::milliseconds(200));
    testing_support::grabToPng(m->window(), u"granel_modal_linea_1280"_s);
    ui_test::click(m->confirmar());
    // The size alone would already be 1 before the edit, so the weight is part of the condition.
    // It must be 1000 and not 1500: the new weight replaces the old one and is not added to it.
    ASSERT_TRUE(waitUntil([&] {
        return cart.values().size() == 1 && cart.values().first().pesoGramos == std::optional<double>(1000.0);
    }));
    EXPECT_EQ(cart.values().first().id, id);
    EXPECT_EQ(cart.values().first().qty, 1);

    cart.clear();
    FloatingMessages::hideAll();
    FloatingMessages::setHost(nullptr);
    Navigator::navigatorKey()->popToFirst();
    // An empty page takes the layout's place and the event loop runs briefly while the container
    // and the sources the layout was built on still exist. Only then is the navigator detached.
    Navigator::navigatorKey()->replaceAll(new QWidget);
    pump(std::chrono::milliseconds(20));
    Navigator::navigatorKey()->attach(nullptr);
    ShellRoutes::setContainer(nullptr);
    view.reset();
}

}  // namespace
