// At the counter on a phone: the cashier taps a product sold by weight, asks
// for half a kilogram in the bulk dialog and the cart gets one line of
// quantity 1 carrying 500 g, priced per kilogram.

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
#include "presentation/screens/pos/modal_granel.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

const QString kCarne = u"d0000000-0000-4000-8000-000000000305"_s;  // demo product sold by the kilogram

TEST(GranelRoad, HalfAKiloFromTheGridBecomesOneWeighedLine) {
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
    const Producto* carne = nullptr;
    for (const Producto& p : catalogo.productos())
        if (p.id == kCarne) carne = &p;
    ASSERT_NE(carne, nullptr);
    ASSERT_NE(carne->unidadMedida, u"pza"_s);
    const double precioKilo = carne->precioBase;

    auto view = std::make_unique<NavigatorView>();
    Navigator::navigatorKey()->attach(view.get());
    FloatingMessages::setHost(view.get());
    auto* page = new PosPhonePage(app.container(), nullptr, [] {});
    Navigator::navigatorKey()->replaceAll(page);
    view->resize(390, 844);
    view->show();
    QApplication::setActiveWindow(view.get());
    pump(std::chrono::milliseconds(50));

    ProductGrid* grid = page->body()->grid();
    const QRect r = grid->revealCard(kCarne);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    ModalGranel* modal = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (modal = view->findChild<ModalGranel*>()) && modal->isVisible(); }));
    EXPECT_FALSE(modal->presentedAsDialog());
    EXPECT_TRUE(cart.values().isEmpty());
    QTest::keyClicks(modal->field(), u"0.5"_s);
    EXPECT_DOUBLE_EQ(modal->base(), 500);
    pump(std::chrono::milliseconds(200));
    ui_test::screenshot(view.get(), {390, 844}, u"granel_road_390"_s);
    ui_test::click(modal->confirmar());

    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 1; }));
    const CartItem& linea = cart.values().first();
    EXPECT_EQ(linea.producto.id, kCarne);
    EXPECT_EQ(linea.qty, 1);
    ASSERT_TRUE(linea.pesoGramos);
    EXPECT_DOUBLE_EQ(*linea.pesoGramos, 500);
    EXPECT_NEAR(linea.subtotal(), linea.precioUnitario() * 0.5, 1e-9);
    if (!linea.precioUnitarioAjustado) EXPECT_NEAR(linea.subtotal(), precioKilo / 2, 1e-9);
    pump(std::chrono::milliseconds(50));
    ModalGranel* queda = view->findChild<ModalGranel*>();
    EXPECT_TRUE(!queda || !queda->isVisible());

    cart.clear();
    FloatingMessages::hideAll();
    FloatingMessages::setHost(nullptr);
    Navigator::navigatorKey()->popToFirst();
    Navigator::navigatorKey()->attach(nullptr);
    view.reset();
}

}  // namespace
