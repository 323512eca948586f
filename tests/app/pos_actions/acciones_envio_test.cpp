// Sending to the kitchen: the waiter's summary first, the customer-order
// ticket only for a local order without a table, the blocking progress, and
// the cashier's road from the cart sheet's footer to the order in the back end.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <QCoro/QCoroTimer>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "pos_actions_world.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/cart/cart_bar.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/item_resumen_tile.h"
#include "presentation/screens/cart/modal_resumen_pedido_mesero.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/screens/pos/dialogo_progreso_pos.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/flow_layout.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;
using pos_actions::World;

namespace {

// Counts the ventas rows of the demo business straight from the database, so a test can compare
// before and after without relying on what a provider believes. The count spans the whole
// business, so a sale made by anyone else in it between two calls would shift the result.
int ventasDelNegocio() {
    return BackendFixture::instance()
        .queryOne(u"select count(*)::int as n from ventas where id_negocio = $1::uuid"_s, {ui_test::kDemoNegocio})
        .value(u"n"_s)
        .toInt();
}

// The name doubles as the id, so two options in one configuration need different names to stay
// distinct.
OpcionPersonalizacion opcionEnvio(const QString& nombre, double extra) {
    OpcionPersonalizacion o;
    o.id = nombre;
    o.nombre = nombre;
    o.precioAdicional = extra;
    return o;
}

// ---- a waiter ----------------------------------------------------------------

class SendWaiter : public ::testing::Test {
protected:
    // One World serves the whole suite, because building it signs in and waits for the profile,
    // the business and the catalogue. The tests therefore share its cart, window and navigator.
    static void SetUpTestSuite() { world_ = new World(ui_test::kDemoMesero); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    // The reset runs before and after each test, so a test that stops at a failed ASSERT leaves no
    // cart lines or open routes for the next one.
    void SetUp() override { world_->reset(); }
    void TearDown() override { world_->reset(); }
    static World* world_;
};
World* SendWaiter::world_ = nullptr;

// Searches every widget of the application because the summary may sit in a sheet inside the main
// window or in a dialog window of its own. The isFinished check passes over a summary that has
// been answered but is still on screen, which matters on the second round of the loop below.
// Returns null if none turns up before waitUntil gives up.
ModalResumenPedidoMesero* resumenAbierto() {
    ModalResumenPedidoMesero* found = nullptr;
    waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* m = qobject_cast<ModalResumenPedidoMesero*>(w); m && m->isVisible() && !m->isFinished()) found = m;
        return found != nullptr;
    });
    return found;
}

// Opens the summary at phone and desktop width, goes back each time, and then checks that the
// database, the sales flow and the cart are all as they were.
TEST_F(SendWaiter, DecliningTheSummarySendsNothing) {
    CartProvider& cart = world_->cart();
    const Producto& refresco = world_->producto(pos_actions::kRefresco);
    // Two lines of the same product, one with options and a note and one plain. The quantities are
    // 3 and 1, so the expected subtitle "2 productos" shows that lines are counted and not the 4
    // units.
    cart.addConfiguracion(refresco, {opcionEnvio(u"Sin hielo"_s, 0), opcionEnvio(u"Limón extra"_s, 5)}, 3, std::nullopt,
                          u"Bien frío, por favor"_s);
    cart.addConfiguracion(refresco, {}, 1);
    cart.setMesa(u"Terraza 2"_s, u"m-2"_s);
    // Snapshots are taken once the cart is complete and compared only after both rounds, so a
    // change made in either round is caught.
    const QStringList antes = pos_actions::lineas(cart);
    const int ventas = ventasDelNegocio();
    auto& flujo = world_->container().get<VentasProvider>();
    const VentaFlowStatus estado = flujo.state().status;

    // At 390 pixels the summary must not be presented as a dialog, at 1280 it must. Both rounds
    // use the same cart, which works only because declining leaves it untouched.
    struct Camino { QSize size; const char* captura; bool dialogo; };
    for (const Camino& c : {Camino{{390, 844}, "resumen_mesero_390", false}, Camino{{1280, 800}, "resumen_mesero_1280", true}}) {
        SCOPED_TRACE(c.captura);
        world_->resize(c.size);
        AccionesVentaPos acciones(world_->container(), VariantePos::telefono, world_->posicion());
        // The running coroutine holds pointers to acciones and fin, which live in this loop body.
        // The wait for fin at the end keeps them alive until onSendOrder has returned.
        bool fin = false;
        // The lambda captures nothing and takes pointers as arguments: parameters are copied into
        // the coroutine frame, while captures would stay in the closure object.
        auto correr = [](AccionesVentaPos* a, QWidget* pos, bool* f) -> QCoro::Task<> {
            co_await a->onSendOrder(pos);
            *f = true;
        };
        (void)correr(&acciones, world_->posicion(), &fin);
        ModalResumenPedidoMesero* resumen = resumenAbierto();
        ASSERT_NE(resumen, nullptr);
        EXPECT_EQ(resumen->presentedAsDialog(), c.dialogo);
        EXPECT_EQ(resumen->subtituloTexto(), u"Destino: Terraza 2 · 2 productos"_s);
        // The note passes with or without the pencil glyph in front, so the test depends on the
        // wording and not on the icon.
        EXPECT_TRUE(ui_test::showsText(resumen, u"Nota: \"Bien frío, por favor\""_s) ||
                    ui_test::showsText(resumen, u"\u270E  Nota: \"Bien frío, por favor\""_s));
        // Gives the summary time to settle before the picture is taken.
        testing_support::pump(std::chrono::milliseconds(250));
        if (c.dialogo) {
            // A dialog is a top-level window of its own and would be missing from a grab of the
            // main window, so the two are composed into one picture.
            auto* dialogo = qobject_cast<QDialog*>(resumen->window());
            ASSERT_NE(dialogo, nullptr);
            pos_actions::capturaConDialogo(world_->window(), dialogo, c.size, QString::fromUtf8(c.captura));
        } else {
            ui_test::screenshot(&world_->window(), c.size, QString::fromUtf8(c.captura));
        }
        // A second tap while the summary is open does nothing.
        (void)acciones.onSendOrder(world_->posicion());
        // Going back is what lets the pending onSendOrder finish, and fin turns true only then.
        QTest::mouseClick(resumen->regresar(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return fin; }));
    }
    // A sale sent by mistake could arrive late, so events run a little longer before the counts
    // are compared.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_EQ(ventasDelNegocio(), ventas);
    EXPECT_EQ(flujo.state().status, estado);
    EXPECT_EQ(pos_actions::lineas(cart), antes);
    EXPECT_TRUE(FloatingMessages::visible().isEmpty()) << FloatingMessages::lastText().toStdString();
}

// ---- a cashier ---------------------------------------------------------------

class SendCashier : public ::testing::Test {
protected:
    // Same arrangement as for the waiter, signed in as the cashier. CustomerTicket inherits it,
    // and since suites run one after another, each builds and deletes its own World through this
    // one pointer.
    static void SetUpTestSuite() { world_ = new World(ui_test::kDemoCajero); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override { world_->reset(); }
    void TearDown() override { world_->reset(); }
    static World* world_;
};
World* SendCashier::world_ = nullptr;

// Writes under the key the cart footer itself declares, so the test and the footer cannot drift
// apart on its spelling.
QCoro::Task<> fijarPreferencia(DevicePreferences* prefs, bool valor) {
    co_await prefs->setBool(QString::fromLatin1(CartCtaFooter::kPrefImprimir), valor);
}

// One row of the table below: the order's modality, whether it has a table, the stored preference,
// and whether a customer ticket is expected. nombre becomes part of the test name, so it must be
// unique and made of letters, digits and underscores.
struct TicketCase {
    const char* nombre;
    OrderModality modalidad;
    bool mesa;
    bool preferencia;
    bool imprime;
};
class CustomerTicket : public SendCashier, public ::testing::WithParamInterface<TicketCase> {};

// Sends a real order with the printing hooks replaced by recorders, then checks what was printed,
// in what order, and that the sale reached the database.
TEST_P(CustomerTicket, OnlyForALocalOrderWithoutTableWithThePreferenceOn) {
    const TicketCase c = GetParam();
    CartProvider& cart = world_->cart();
    // World::reset does not touch preferences, so each case stores its own value instead of
    // inheriting the previous one.
    ASSERT_TRUE(pos_actions::esperar(fijarPreferencia(&world_->app.prefs(), c.preferencia)));
    cart.addConfiguracion(world_->producto(pos_actions::kRefresco), {}, 1);
    cart.setModality(c.modalidad);
    if (c.mesa) cart.setMesa(u"Mesa 1"_s, u"d0000000-0000-4000-8000-000000000901"_s);

    // The hooks hold references to registro and refrescos, so both are declared before acciones
    // and outlive it.
    QStringList registro;
    AccionesVentaPos::Enlaces enlaces;
    enlaces.imprimirComandas = [&registro](QWidget*, Venta v, bool soloCambios, std::optional<QList<CartItem>>,
                                           std::optional<QList<CartItem>>) -> QCoro::Task<> {
        // The prefix tells a full kitchen ticket from a changes-only one, so a new order printed
        // as changes would fail the comparison below.
        registro << (soloCambios ? u"comanda-cambios "_s : u"comanda "_s) + v.folio;
        co_return;
    };
    enlaces.imprimirOrdenCliente = [&registro](QWidget*, Venta v) -> QCoro::Task<> {
        registro << u"cliente "_s + v.folio;
        co_return;
    };
    int refrescos = 0;
    enlaces.refrescarDashboard = [&refrescos] { ++refrescos; };
    AccionesVentaPos acciones(world_->container(), VariantePos::telefono, world_->posicion(), enlaces);
    ASSERT_TRUE(pos_actions::esperar(acciones.onSendOrder(world_->posicion())));
    const std::optional<Venta>& venta = world_->container().get<VentasProvider>().state().ultimaVenta;
    ASSERT_TRUE(venta.has_value());
    // Comparing whole lists checks order and number as well as content. For a folio "A-1" with the
    // customer ticket expected, the log must be exactly "comanda A-1", "cliente A-1"; otherwise
    // only the first entry may appear.
    QStringList esperado{u"comanda "_s + venta->folio};
    if (c.imprime) esperado << u"cliente "_s + venta->folio;
    EXPECT_EQ(registro, esperado);
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_EQ(refrescos, 1);
    // Looks the sale up by its own id, so other sales in the demo business do not matter.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select count(*)::int as n from ventas where id_venta = $1::uuid"_s, {venta->idVenta})
                  .value(u"n"_s).toInt(), 1);
}
// The first row meets all three conditions and prints. Each of the others breaks exactly one: the
// preference, the missing table, or the local modality.
INSTANTIATE_TEST_SUITE_P(Casos, CustomerTicket, ::testing::Values(
    TicketCase{"local_sin_mesa", OrderModality::local, false, true, true},
    TicketCase{"local_sin_mesa_apagada", OrderModality::local, false, false, false},
    TicketCase{"local_con_mesa", OrderModality::local, true, true, false},
    TicketCase{"para_llevar", OrderModality::llevar, false, true, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Covers two ways of ending without a sale: an empty cart, which shows a message and leaves no
// dialog open, and an operation that throws while the progress is up.
TEST_F(SendCashier, EmptyCartToastsAndAFailingOperationClosesTheProgress) {
    AccionesVentaPos acciones(world_->container(), VariantePos::amplia, world_->posicion());
    ASSERT_TRUE(pos_actions::esperar(acciones.onSendOrder(world_->posicion())));
    EXPECT_EQ(FloatingMessages::lastText(), u"No hay productos en el carrito"_s);
    EXPECT_TRUE(Navigator::navigatorKey()->openDialogs().isEmpty());

    // The progress stays through the wait, ignores Escape, closes on a failure and passes it on.
    bool seguir = false;
    // Keeps the operation pending by polling the flag every 20 ms, so the test decides when it
    // fails. The closure refers to seguir, and op keeps that closure alive while the coroutine
    // runs.
    std::function<QCoro::Task<int>()> op = [&seguir]() -> QCoro::Task<int> {
        while (!seguir) co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        throw std::runtime_error("sin red");
    };
    std::optional<QString> fallo;
    // The task is started without being awaited, so the exception is caught inside it and handed
    // out as text; nobody outside would receive it.
    auto correr = [](std::function<QCoro::Task<int>()> o, QWidget* pos, std::optional<QString>* f) -> QCoro::Task<> {
        try {
            co_await AccionesVentaPos::conLoading<int>(pos, u"Enviando a cocina…"_s, std::move(o));
        } catch (const std::exception& e) {
            *f = QString::fromUtf8(e.what());
        }
    };
    (void)correr(op, world_->posicion(), &fallo);
    auto* progreso = pos_actions::esperarDialogo<DialogoProgresoPos>();
    ASSERT_NE(progreso, nullptr);
    EXPECT_EQ(progreso->mensaje(), u"Enviando a cocina…"_s);
    // Tries both ways a user could dismiss the dialog, the key and the window's close, then lets
    // events run so that a delayed closing would show.
    QTest::keyClick(progreso, Qt::Key_Escape);
    progreso->close();
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(progreso->isVisible());
    // From here the operation may throw. The error has to reach the caller, and the dialog has to
    // go as well.
    seguir = true;
    ASSERT_TRUE(waitUntil([&] { return fallo.has_value(); }));
    EXPECT_EQ(*fallo, u"sin red"_s);
    EXPECT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }));
}

// ---- the road from the cart sheet ----------------------------------------------

AuthGuard* guardOf(CobaluMerkandoApp& root) {
    // Walks from the update gate through the onboarding guard to the auth guard. Returns null
    // while any step is not yet built or holds another widget, so callers can poll it.
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

// Drives the whole application through its widgets: sign-in, PIN, product card, cart bar, sheet
// and footer button, ending with a look at the stored sale.
TEST(SendRoad, CashierWithAnOpenRegisterSendsFromTheCartSheet) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    auto& be = BackendFixture::instance();
    // Closes any register the cashier still has open, so the one inserted next is the only open
    // one.
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1::uuid "
            "and id_usuario = 'demo-cajero' and estado = 'abierta'"_s, {ui_test::kDemoNegocio});
    const QString corte = BackendFixture::newUuid();
    be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, 'demo-cajero', 500, 'abierta')"_s, {corte, ui_test::kDemoNegocio});
    // A destructor does the closing because a failed ASSERT returns from the middle of the test.
    // It is declared before app and root, so it runs after both are destroyed, and it closes only
    // the register created here.
    struct Cleanup {
        QString id;
        ~Cleanup() {
            BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                                            "where id_corte = $1::uuid"_s, {id});
        }
    } cleanup{corte};

    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    // The guard must exist before signing in, since the following waits read its screen and
    // decision.
    ASSERT_TRUE(waitUntil([&] { return guardOf(root) != nullptr; }));
    AuthGuard* guard = guardOf(root);
    app.signIn(ui_test::kDemoCajero);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; },
                          std::chrono::seconds(15)));
    auto* pin = qobject_cast<PinLoginScreen*>(guard->screen());
    for (int digit : {3, 3, 3, 3, 3, 3}) pin->onNumberPressed(digit);
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::home; }, std::chrono::seconds(15)));
    PosPhonePage* pos = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pos = root.findChild<PosPhonePage*>();
        return pos != nullptr && pos->isVisible();
    }, std::chrono::seconds(15)));
    auto& catalogo = app.container().get<CatalogoProvider>();
    // The grid can only offer the product once the catalogue has loaded with something in it.
    ASSERT_TRUE(ui_test::waitForState(catalogo, [](const CatalogoState& s) {
        return s.status == CatalogoStatus::loaded && !s.productos.isEmpty();
    }, std::chrono::seconds(20)));
    testing_support::pump(std::chrono::milliseconds(50));
    auto& cart = app.container().get<CartProvider>();
    // Starts from an empty cart, so the size of 1 checked later can come only from the click.
    cart.clear();

    ProductGrid* grid = pos->body()->grid();
    // Brings the card into view and gives its rectangle in viewport coordinates, which is why the
    // click goes to the viewport and not to the grid. An empty rectangle means there is nothing to
    // click.
    const QRect r = grid->revealCard(pos_actions::kRefresco);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    testing_support::pump(std::chrono::milliseconds(30));
    QTest::keyClick(pos, Qt::Key_Return);  // the configurator, nothing to choose
    testing_support::pump(std::chrono::milliseconds(30));
    ASSERT_EQ(cart.values().size(), 1);
    auto* bar = qobject_cast<CartBar*>(pos->body()->cartBar());
    ASSERT_TRUE(waitUntil([&] { return bar->shown(); }));
    // Lets the bar come to rest after it reports itself shown, so the click lands on its final
    // position.
    testing_support::pump(std::chrono::milliseconds(600));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    Navigator* nav = Navigator::navigatorKey();
    ASSERT_TRUE(waitUntil([&] { return !nav->openSheets().isEmpty(); }));
    CartSheet* sheet = nav->openSheets().first()->findChild<CartSheet*>();
    ASSERT_NE(sheet, nullptr);
    testing_support::pump(std::chrono::milliseconds(300));
    QAbstractButton* crear = ui_test::findButton(sheet->footer(), u"Crear pedido"_s);
    ASSERT_NE(crear, nullptr) << ui_test::visibleTexts(sheet->footer()).join(u" | "_s).toStdString();
    auto& ventas = app.container().get<VentasProvider>();
    // Remembers the last sale, if there was one, so the wait below recognises the new one by a
    // different id. With none before, any non-empty id counts as new.
    const std::optional<QString> antes = ventas.state().ultimaVenta ? std::optional<QString>(ventas.state().ultimaVenta->idVenta) : std::nullopt;
    QTest::mouseClick(crear, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return ventas.state().ultimaVenta && ventas.state().ultimaVenta->idVenta != antes.value_or(QString());
    }, std::chrono::seconds(15))) << ventas.state().error.value_or(QString()).toStdString();
    // Works on a copy, so later changes to the provider's state cannot alter what is compared with
    // the database.
    const Venta venta = *ventas.state().ultimaVenta;
    EXPECT_TRUE(waitUntil([&] { return cart.isEmpty() && nav->openSheets().isEmpty(); }));
    // Reads the sale back with the sum of its units, which must be 1 for the single click on the
    // card.
    const QJsonObject fila = be.queryOne(
        u"select v.folio::text as folio, v.id_usuario, (select sum(cantidad)::int from detalles_venta d where d.id_venta = v.id_venta) as u "
        "from ventas v where v.id_venta = $1::uuid"_s, {venta.idVenta});
    EXPECT_EQ(fila.value(u"folio"_s).toString(), venta.folio);
    // A folio with this prefix fails the test even if it matches the stored row.
    EXPECT_FALSE(venta.folio.startsWith(u"OFF-"_s));
    EXPECT_EQ(fila.value(u"u"_s).toInt(), 1);
    EXPECT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }));
    ui_test::screenshot(&root, {390, 844}, u"pos_actions_road_390"_s);
    app.signOut();
}

}  // namespace
