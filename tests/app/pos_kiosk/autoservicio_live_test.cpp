// The kiosk against the local back end with the real holders: a table tablet
// orders, adds to the same order through "Pedir algo más" (the kitchen gets
// only the change) and the cashier's PIN leaves; the exit PIN's cases; a
// counter kiosk's folio; an order that finishes after its sheet was closed;
// the menu's tabs and sections.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include <cmath>
#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/autoservicio/autoservicio_cart_sheet.h"
#include "presentation/screens/autoservicio/autoservicio_catalog.h"
#include "presentation/screens/autoservicio/autoservicio_categorias_sheet.h"
#include "presentation/screens/autoservicio/autoservicio_folio_dialog.h"
#include "presentation/screens/autoservicio/autoservicio_menu_view.h"
#include "presentation/screens/autoservicio/autoservicio_resumen_dialog.h"
#include "presentation/screens/autoservicio/autoservicio_screen.h"
#include "presentation/screens/cart/cart_bar.h"
#include "presentation/screens/pos/modificadores_view.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"

using testing_support::BackendFixture;
using testing_support::await;
using testing_support::waitUntil;
using namespace Qt::StringLiterals;

namespace {

// The test's own business (so its kiosk staff and tables never touch the demo's),
// with the demo's PINs for its staff and a small menu.
QString kNegocio, kRefresco, kTacos, kBebidas, kCarnes;

// Writes a new business straight to the database and leaves its ids in the globals above. SetUp
// calls it for each test, so stock, tables and orders start fresh every time.
void crearNegocio() {
    auto& be = BackendFixture::instance();
    // A random suffix keeps the staff ids from clashing with the rows left by earlier runs.
    const QString x = BackendFixture::newUuid().left(8);
    kNegocio = BackendFixture::newUuid();
    const QString duena = u"kduena-"_s + x;
    be.exec(u"insert into public.profiles (id, display_name, rol) values ($1, 'Dueña', 'admin')"_s, {duena});
    be.exec(u"insert into public.negocios (id, nombre, id_profile, bloqueado) values ($1::uuid, 'Taquería Kiosko', $2, false)"_s,
            {kNegocio, duena});
    // The owner and the business point at each other, so the owner is inserted without a business,
    // the business is then created with her as its owner, and only now is her own row completed.
    be.exec(u"update public.profiles set id_negocio = $2::uuid where id = $1"_s, {duena, kNegocio});
    struct Gente {
        QString id, rol, nombre, pin;
    };
    // Each PIN stands for a role the tests use: 222222 administrator, 333333 cashier, 444444
    // waiter and 555555 cook. The first two may end kiosk mode, the other two may not.
    for (const Gente& g : {Gente{duena, u"admin"_s, u"Lucía"_s, u"222222"_s},
                           Gente{u"kcajero-"_s + x, u"cajero"_s, u"Ana"_s, u"333333"_s},
                           Gente{u"kmesero-"_s + x, u"mesero"_s, u"Luis"_s, u"444444"_s},
                           Gente{u"kcocinero-"_s + x, u"cocinero"_s, u"Rosa"_s, u"555555"_s}}) {
        // The owner's profile was already inserted above, so she gets just the employee row. Note
        // the order of the parameters: the name is $3 and the role $2.
        if (g.id != duena)
            be.exec(u"insert into public.profiles (id, display_name, rol, id_negocio) values ($1, $3, $2, $4::uuid)"_s,
                    {g.id, g.rol, g.nombre, kNegocio});
        be.exec(u"insert into public.empleados_negocio (id, id_negocio, rol, nombre_pos, pin_acceso) values ($1, $2::uuid, $3, $4, $5)"_s,
                {g.id, kNegocio, g.rol, g.nombre, g.pin});
    }
    kTacos = BackendFixture::newUuid();
    kBebidas = BackendFixture::newUuid();
    kCarnes = BackendFixture::newUuid();
    be.exec(u"insert into public.categorias (id_categoria, id_negocio, nombre) values ($1::uuid, $4::uuid, 'Tacos'),"
            " ($2::uuid, $4::uuid, 'Bebidas'), ($3::uuid, $4::uuid, 'Carnes por kilo')"_s,
            {kTacos, kBebidas, kCarnes, kNegocio});
    kRefresco = BackendFixture::newUuid();
    // Refresco is the one product with a known id, because the tests tap it and follow its stock:
    // 48 pieces, counted, at 28 each. The other three fill the menu and get ids from the database.
    be.exec(u"insert into public.productos (id, id_negocio, id_categoria, nombre, precio_base, unidad_medida, en_stock,"
            " controlar_stock, sku) values"
            " ($1::uuid, $2::uuid, $3::uuid, 'Refresco', 28, 'pza', 48, true, 'K-REF'),"
            " (gen_random_uuid(), $2::uuid, $3::uuid, 'Agua natural', 18, 'pza', 0, false, 'K-AGU'),"
            " (gen_random_uuid(), $2::uuid, $4::uuid, 'Taco al pastor', 22, 'pza', 0, false, 'K-TAC'),"
            " (gen_random_uuid(), $2::uuid, $5::uuid, 'Carne al pastor por kilo', 320, 'kg', 12.5, true, 'K-KG')"_s,
            {kRefresco, kNegocio, kBebidas, kTacos, kCarnes});
}

// One call of the kitchen printing hook, as the screen made it.
struct Cocina {
    Venta venta;
    bool soloCambios = false;
    // The number of lines in the list passed, or -1 when no list was passed, which keeps "none
    // given" apart from an empty list.
    int originales = -1;
    int actuales = -1;
};

// What a test needs to sign a kiosk in and check it. mesaId is empty for a counter kiosk, and that
// is what separates the two kinds.
struct Kiosko {
    QString id;
    QString pin;
    std::optional<QString> mesaId;
    QString mesaNombre;
};

// A kiosk employee of the test business, bound to a new table when asked.
Kiosko crearKiosko(bool conMesa) {
    auto& be = BackendFixture::instance();
    Kiosko k;
    const QString sufijo = BackendFixture::newUuid().left(8);
    k.id = u"kiosko-"_s + sufijo;
    // bounded gives 0 to 299999, so the PIN has six digits between 600000 and 899999 and cannot
    // equal a staff PIN or the 000001 that is tried as an unknown one.
    k.pin = QString::number(600000 + QRandomGenerator::global()->bounded(300000));
    QJsonObject filtro;
    if (conMesa) {
        k.mesaId = BackendFixture::newUuid();
        k.mesaNombre = u"Kiosko "_s + sufijo.left(4);
        be.exec(u"insert into public.mesas (id_mesa, id_negocio, nombre_mesa) values ($1::uuid, $2::uuid, $3)"_s,
                {*k.mesaId, kNegocio, k.mesaNombre});
        // The table is tied to the employee through this JSON, stored in filtro_kds; the first
        // test checks that the cart takes its table from it after the login.
        filtro = QJsonObject{{u"mesaId"_s, *k.mesaId}, {u"mesaNombre"_s, k.mesaNombre}};
    }
    be.exec(u"insert into public.profiles (id, display_name, rol, id_negocio) values ($1, 'Kiosko', 'autoservicio', $2::uuid)"_s,
            {k.id, kNegocio});
    // A counter kiosk passes an empty QVariant in place of the JSON, so it has no table at all.
    be.exec(u"insert into public.empleados_negocio (id, id_negocio, rol, nombre_pos, pin_acceso, filtro_kds) "
            "values ($1, $2::uuid, 'autoservicio', 'Kiosko', $3, $4::jsonb)"_s,
            {k.id, kNegocio, k.pin,
             conMesa ? QVariant(QString::fromUtf8(QJsonDocument(filtro).toJson(QJsonDocument::Compact))) : QVariant()});
    return k;
}

// Finds a product in the loaded catalogue. An unknown id fails the test without stopping it, and
// the static empty product gives the reference something valid to point at. Callers read enStock
// at once and keep the number, not the reference.
const Producto& productoDe(const CatalogoProvider& c, const QString& id) {
    for (const Producto& p : c.productos())
        if (p.id == id) return p;
    static Producto none;
    ADD_FAILURE() << "no product " << id.toStdString();
    return none;
}

class KioskoLive : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        app = std::make_unique<ui_test::LiveApp>();
        AppContainer& c = app->container();
        catalogo = &c.get<CatalogoProvider>();
        cart = &c.get<CartProvider>();
        empleados = &c.get<ActiveEmpleadoProvider>();
        profile = &c.get<ProfileProvider>();
        ventas = &c.get<VentasProvider>();
        pedidos = &c.get<PedidosProvider>();
        // The business has to exist before the sign-in, because the id to sign in with is read
        // back from its row.
        crearNegocio();
        app->signIn(BackendFixture::instance()
                        .queryOne(u"select id_profile from negocios where id = $1::uuid"_s, {kNegocio})
                        .value("id_profile").toString());
        // A loaded state with an empty list is not enough, since the tests look up Refresco and
        // tap it.
        ASSERT_TRUE(ui_test::waitForState(*catalogo, [](const CatalogoState& s) {
            return s.status == CatalogoStatus::loaded && !s.productos.isEmpty();
        }, std::chrono::seconds(20)));
        ASSERT_TRUE(ui_test::waitForState(*pedidos, [](const PedidosState& s) { return s.status == PedidosStatus::loaded; },
                                          std::chrono::seconds(20)));
        // Starts from an empty cart, so the counts of lines in the tests are their own.
        cart->clear();
        view = std::make_unique<NavigatorView>();
        Navigator::navigatorKey()->attach(view.get());
        FloatingMessages::setHost(view.get());
    }
    // Googletest runs this even when SetUp stopped early, hence the null checks. The cart and the
    // search are cleared while their holders exist, the pages and the view go next, and the app
    // that owns the holders goes last.
    void TearDown() override {
        if (cart) cart->clear();
        if (catalogo) catalogo->clearQueryBusqueda();
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        Navigator::navigatorKey()->popToFirst();
        Navigator::navigatorKey()->attach(nullptr);
        view.reset();
        app.reset();
    }

    // Signs the kiosk's employee in by PIN and checks that the role is the kiosk's. A failed
    // ASSERT leaves this helper only; the test goes on and fails at its next check.
    void entrarComo(const Kiosko& k) {
        ASSERT_TRUE(await(empleados->loginEmpleadoConPin(kNegocio, k.pin, true), std::chrono::seconds(20)));
        ASSERT_TRUE(empleados->empleadoActivo());
        ASSERT_EQ(empleados->empleadoActivo()->rol, UserRole::autoservicio);
    }
    // Shows the kiosk screen with its printing replaced by hooks that record what would be
    // printed. The employee must be signed in before, as the tests do with entrarComo.
    void mostrarKiosko(QSize size = {390, 844}) {
        screen = new AutoservicioScreen(AutoservicioScreen::serviciosDe(app->container()));
        AutoservicioCartSheet::Impresion imp;
        // Keeps the sale, the changes-only flag and the sizes of the two lists: the lines before
        // and after an edit.
        imp.cocina = [this](QWidget*, Venta v, bool solo, std::optional<QList<CartItem>> o, std::optional<QList<CartItem>> a) {
            cocina.push_back({v, solo, o ? int(o->size()) : -1, a ? int(a->size()) : -1});
        };
        // Read from the fixture at the time of the call, so a test can change the printers after
        // the screen is up.
        imp.impresoras = [this] { return impresoras; };
        // Counts the attempt before answering, so a ticket that fails to print still counts as
        // tried.
        imp.ticketCliente = [this](QWidget*, Venta) -> QCoro::Task<bool> {
            ++ticketsCliente;
            co_return ticketSale;
        };
        screen->setImpresion(imp);
        Navigator::navigatorKey()->replaceAll(screen);
        view->resize(size);
        view->show();
        QApplication::setActiveWindow(view.get());
        testing_support::pump(std::chrono::milliseconds(50));
    }
    // The card list now on screen: the full menu when the body is "menu", otherwise the search
    // results.
    AutoservicioMenuView* menu() const {
        return screen->bodyShown() == u"menu" ? screen->catalog()->menu() : screen->results();
    }
    // Puts a product in the cart the way a customer would. revealCard brings the card into view
    // and gives its rectangle there, and an empty one means the product is not in the list shown.
    void tocar(const QString& id) {
        const QRect r = menu()->revealCard(id);
        ASSERT_FALSE(r.isEmpty()) << id.toStdString();
        QTest::mouseClick(menu()->viewport(), Qt::LeftButton, {}, r.center());
        testing_support::pump(std::chrono::milliseconds(20));
        // A product sold by the piece opens the configurator: Enter takes it as it is.
        Navigator* nav = Navigator::navigatorKey();
        // Matches a configurator that is the window itself as well as one placed inside it.
        const auto configurador = [](QWidget* w) { return qobject_cast<ModificadoresView*>(w) || w->findChild<ModificadoresView*>(); };
        QWidget* abierto = nullptr;
        // The configurator may come up as a dialog or as a sheet, so both lists are searched.
        for (QDialog* d : nav->openDialogs())
            if (configurador(d)) abierto = d;
        for (BottomSheet* b : nav->openSheets())
            if (configurador(b)) abierto = b;
        // Finding none is not a failure: a product that needs no configuring is added by the tap
        // alone.
        if (abierto) {
            QTest::keyClick(abierto, Qt::Key_Return);
            testing_support::pump(std::chrono::milliseconds(20));
        }
    }
    // Clicks the cart bar and returns the cart inside the topmost sheet, or null if no sheet
    // opened or it holds something else. Callers assert on the result before using it.
    AutoservicioCartSheet* abrirCarrito() {
        QTest::mouseClick(screen->cartBar(), Qt::LeftButton, {}, screen->cartBar()->rect().center());
        testing_support::pump(std::chrono::milliseconds(50));
        const auto sheets = Navigator::navigatorKey()->openSheets();
        if (sheets.isEmpty()) return nullptr;
        return sheets.last()->findChild<AutoservicioCartSheet*>();
    }
    // "Crear pedido", then the answer given to the review.
    AutoservicioResumenDialog* revisar(AutoservicioCartSheet* sheet) {
        // The button does not send the order yet. It opens the review dialog, and the order starts
        // when the test presses "Confirmar pedido" there.
        QTest::mouseClick(sheet->crearButton(), Qt::LeftButton);
        testing_support::pump(std::chrono::milliseconds(30));
        // Null when nothing opened or when the topmost dialog is not the review, so the caller's
        // ASSERT covers both.
        const auto dialogs = Navigator::navigatorKey()->openDialogs();
        return dialogs.isEmpty() ? nullptr : qobject_cast<AutoservicioResumenDialog*>(dialogs.last());
    }
    // Sends real key presses one by one, as a person would type the PIN, while other tests put the
    // whole text in at once with replaceText.
    void teclear(const QString& texto) {
        QLineEdit* f = screen->searchBar()->field();
        f->setFocus();
        QTest::keyClicks(f, texto);
    }
    // Reads the order back from the database, so the checks cover what was stored and not what the
    // screen believes. The id is cast to text and the amounts to float8 so they can be read as
    // plain strings and numbers, and the subquery counts the order's lines.
    QJsonObject fila(const QString& idVenta) {
        return BackendFixture::instance().queryOne(
            u"select v.tipo_entrega, v.id_mesa::text as id_mesa, v.personas, v.numero_tapetes, v.total::float8 as total,"
            " v.subtotal::float8 as subtotal, v.nombre_cliente_mostrador, v.folio,"
            " (select count(*) from detalles_venta d where d.id_venta = v.id_venta) as lineas"
            " from ventas v where v.id_venta = $1::uuid"_s,
            {idVenta});
    }

    // Owns the holders that the pointers below borrow.
    std::unique_ptr<ui_test::LiveApp> app;
    CatalogoProvider* catalogo = nullptr;
    CartProvider* cart = nullptr;
    ActiveEmpleadoProvider* empleados = nullptr;
    ProfileProvider* profile = nullptr;
    VentasProvider* ventas = nullptr;
    PedidosProvider* pedidos = nullptr;
    std::unique_ptr<NavigatorView> view;
    AutoservicioScreen* screen = nullptr;
    // One entry for each kitchen print, in order. Its size is also how the tests know that an
    // order has got that far.
    std::vector<Cocina> cocina;
    // The printers the screen is told about. It is empty by default, so tests that do not set it
    // run with no printer.
    QList<PrinterConfig> impresoras;
    bool ticketSale = false;
    int ticketsCliente = 0;
};

TEST_F(KioskoLive, MesaPideAgregaAlMismoPedidoYLaCajeraSale) {
    const Kiosko k = crearKiosko(true);
    entrarComo(k);
    mostrarKiosko();
    // The table comes with the login, before anything is ordered.
    EXPECT_EQ(cart->state().mesaId, k.mesaId);
    EXPECT_EQ(screen->caption(), u"AUTOSERVICIO · MESA "_s + k.mesaNombre.toUpper());
    EXPECT_FALSE(screen->accountStrip()->isVisibleTo(screen));
    // Taken before the order, so the check afterwards is a difference and not a fixed number.
    const double stock = productoDe(*catalogo, kRefresco).enStock;

    // Two taps give two lines of one piece each, not one line of two; the count here and "lineas"
    // below rely on it.
    tocar(kRefresco);
    tocar(kRefresco);
    ASSERT_EQ(cart->values().size(), 2);
    EXPECT_EQ(screen->pill(), u"2 en tu pedido");
    ui_test::screenshot(view.get(), {390, 844}, u"kiosko_390"_s);
    ui_test::screenshot(view.get(), {1280, 800}, u"kiosko_1280"_s);
    // Back to the phone's width after the wide picture, because the next steps are made on the
    // phone layout.
    view->resize(390, 844);

    AutoservicioCartSheet* sheet = abrirCarrito();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->countLabel()->text(), u"2 artículos");
    // Two pieces at 28.
    EXPECT_EQ(sheet->crearButton()->text(), u"Crear pedido · $56");
    // The blanks around the name must be gone both in the review's greeting and in the stored
    // order.
    ui_test::typeText(sheet->nombreField(), u"  Ana  "_s);
    ui_test::screenshot(view.get(), {390, 844}, u"kiosko_carrito_390"_s);
    ui_test::screenshot(view.get(), {1280, 800}, u"kiosko_carrito_1280"_s);
    view->resize(390, 844);

    AutoservicioResumenDialog* resumen = revisar(sheet);
    ASSERT_TRUE(resumen);
    EXPECT_TRUE(ui_test::showsText(resumen, u"Antes de mandarlo a cocina, Ana"_s));
    ui_test::screenshot(resumen, resumen->sizeHint().expandedTo(resumen->size()), u"kiosko_resumen_390"_s);
    ASSERT_TRUE(ui_test::clickButton(resumen, u"Confirmar pedido"_s));
    // Three things end an order: the cart is emptied, the kitchen has its print and the sheet is
    // closed. All are waited for together, as they need not happen at once, and the holder's error
    // is printed if they do not come.
    ASSERT_TRUE(waitUntil([&] {
        return cart->isEmpty() && cocina.size() == 1 && Navigator::navigatorKey()->openSheets().isEmpty();
    }, std::chrono::seconds(20)))
        << ventas->state().error.value_or(QString()).toStdString();
    EXPECT_FALSE(cocina[0].soloCambios);
    // A copy, because the second order adds to cocina and a growing vector may move its elements.
    const Venta creada = cocina[0].venta;
    const QJsonObject v = fila(creada.idVenta);
    EXPECT_EQ(v.value("tipo_entrega").toString(), u"local");
    EXPECT_EQ(v.value("id_mesa").toString(), *k.mesaId);
    // The kiosk does not ask for people or place mats here, so these are the values it stores by
    // itself.
    EXPECT_EQ(v.value("personas").toInt(), 1);
    EXPECT_EQ(v.value("numero_tapetes").toInt(), 4);
    EXPECT_EQ(v.value("total").toDouble(), 56);
    EXPECT_EQ(v.value("subtotal").toDouble(), 56);
    EXPECT_EQ(v.value("nombre_cliente_mostrador").toString(), u"Ana");
    EXPECT_EQ(v.value("lineas").toInt(), 2);
    // The loaded catalogue is checked, so the two pieces must come off the stock the kiosk is
    // showing.
    EXPECT_EQ(productoDe(*catalogo, kRefresco).enStock, stock - 2);
    // A table tablet keeps its table, prints no customer ticket and shows no folio.
    EXPECT_EQ(cart->state().mesaId, k.mesaId);
    EXPECT_EQ(screen->caption(), u"AUTOSERVICIO · MESA "_s + k.mesaNombre.toUpper());
    EXPECT_TRUE(Navigator::navigatorKey()->openDialogs().isEmpty());
    EXPECT_TRUE(Navigator::navigatorKey()->openSheets().isEmpty());
    EXPECT_EQ(ticketsCliente, 0);

    // The table's open account.
    ASSERT_TRUE(waitUntil([&] { return screen->cuentaActiva().has_value(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(screen->accountStrip()->isVisibleTo(screen));
    EXPECT_TRUE(ui_test::showsText(screen, u"Cuenta Activa · Folio #"_s + creada.folio));
    EXPECT_TRUE(ui_test::showsText(screen, u"Total acumulado: $56.00"_s));
    ASSERT_TRUE(ui_test::clickButton(screen, u"Pedir algo más"_s));
    // From here the cart edits the existing sale, so confirming must change that order and not
    // create a second one.
    EXPECT_EQ(cart->state().editingVentaId, creada.idVenta);
    ASSERT_EQ(cart->values().size(), 2);
    // Lines brought back from the order get ids made from their position, which tells them apart
    // from the one added next.
    EXPECT_EQ(cart->values()[0].id, u"item_viejo_0");
    EXPECT_EQ(cart->values()[1].id, u"item_viejo_1");
    // The strip hides during the edit, even though the account is still open.
    EXPECT_FALSE(screen->accountStrip()->isVisibleTo(screen));

    tocar(kRefresco);
    sheet = abrirCarrito();
    ASSERT_TRUE(sheet);
    resumen = revisar(sheet);
    ASSERT_TRUE(resumen);
    ASSERT_TRUE(ui_test::clickButton(resumen, u"Confirmar pedido"_s));
    ASSERT_TRUE(waitUntil([&] {
        return cart->isEmpty() && cocina.size() == 2 && Navigator::navigatorKey()->openSheets().isEmpty();
    }, std::chrono::seconds(20)))
        << ventas->state().error.value_or(QString()).toStdString();
    EXPECT_TRUE(cocina[1].soloCambios);
    EXPECT_EQ(cocina[1].venta.idVenta, creada.idVenta);
    // Two lines before and three after: the difference is the single piece the kitchen has to
    // prepare now.
    EXPECT_EQ(cocina[1].originales, 2);
    EXPECT_EQ(cocina[1].actuales, 3);
    const QJsonObject editada = fila(creada.idVenta);
    EXPECT_EQ(editada.value("lineas").toInt(), 3);
    // Three pieces at 28; the order keeps its id and gains one line.
    EXPECT_EQ(editada.value("total").toDouble(), 84);
    // Finishing the edit clears the link to the sale but keeps the table, so the next order starts
    // as a new one at the same table.
    EXPECT_EQ(cart->state().mesaId, k.mesaId);
    EXPECT_FALSE(cart->state().editingVentaId);

    // The cashier's PIN in the search field leaves kiosk mode.
    teclear(u"333333"_s);
    // The login goes through the back end, so the end of the session is waited for.
    ASSERT_TRUE(waitUntil([&] { return !empleados->empleadoActivo().has_value(); }, std::chrono::seconds(20)));
    // Leaving wipes the PIN from the field and from the search, and releases the table from the
    // cart.
    EXPECT_EQ(screen->searchBar()->field()->text(), QString());
    EXPECT_EQ(catalogo->state().queryBusqueda, QString());
    EXPECT_FALSE(cart->state().mesaId);
}

TEST_F(KioskoLive, PinDeSalidaSoloConSeisDigitosDeQuienAutoriza) {
    const Kiosko k = crearKiosko(false);
    entrarComo(k);
    mostrarKiosko();
    QLineEdit* f = screen->searchBar()->field();
    EXPECT_EQ(screen->caption(), u"AUTOSERVICIO");

    // Seven digits never try: they stay and are searched for.
    screen->searchBar()->replaceText(u"3333333"_s);
    // Nothing is expected to happen, so there is no state to wait for; the pause gives a wrong
    // attempt time to show itself.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_EQ(f->text(), u"3333333");
    EXPECT_EQ(catalogo->state().queryBusqueda, u"3333333");
    EXPECT_EQ(screen->bodyShown(), u"sin_resultados");
    EXPECT_TRUE(empleados->empleadoActivo());

    // Text searches in two columns, by name; a blank search is the menu.
    screen->searchBar()->replaceText(u"refres"_s);
    ASSERT_EQ(screen->bodyShown(), u"results");
    // Forces a paint now, because the next check asks which products were actually painted.
    screen->results()->viewport()->repaint();
    // "refres" matches Refresco and none of the other three names.
    EXPECT_EQ(screen->results()->paintedProductIds(), QStringList{kRefresco});
    EXPECT_EQ(screen->results()->disposicion().g.columnas, 2);
    EXPECT_EQ(screen->results()->disposicion().g.spacing, 12);
    ui_test::screenshot(view.get(), {390, 844}, u"kiosko_busqueda_390"_s);
    view->resize(390, 844);
    screen->searchBar()->replaceText(u"   "_s);
    EXPECT_EQ(screen->bodyShown(), u"menu");

    // A waiter's PIN is refused: it leaves the field and the search.
    struct Rechazo {
        QString texto;
    };
    // Three refusals: a waiter, a cook whose PIN has blanks around it, and six digits that belong
    // to nobody. Each must empty the field, return to the menu and leave the kiosk signed in.
    for (const Rechazo& r : {Rechazo{u"444444"_s}, Rechazo{u" 555555 "_s}, Rechazo{u"000001"_s}}) {
        screen->searchBar()->replaceText(r.texto);
        // The emptied field is the sign that the attempt was answered, so the other checks wait
        // for it.
        ASSERT_TRUE(waitUntil([&] { return f->text().isEmpty(); }, std::chrono::seconds(10))) << r.texto.toStdString();
        EXPECT_EQ(catalogo->state().queryBusqueda, QString()) << r.texto.toStdString();
        EXPECT_EQ(screen->bodyShown(), u"menu");
        EXPECT_TRUE(empleados->empleadoActivo()) << r.texto.toStdString();
    }

    // The administrator's, surrounded by blanks, is tried and leaves.
    tocar(kRefresco);
    screen->searchBar()->replaceText(u"  222222 "_s);
    ASSERT_TRUE(waitUntil([&] { return !empleados->empleadoActivo().has_value(); }, std::chrono::seconds(10)));
    // Refresco was added just before, so an empty cart shows that leaving discards an unfinished
    // order.
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(f->text(), QString());
}

TEST_F(KioskoLive, MostradorMuestraElFolioSegunLoImpreso) {
    const Kiosko k = crearKiosko(false);
    entrarComo(k);
    mostrarKiosko();
    PrinterConfig suya;
    suya.id = u"p-kiosko"_s;
    suya.name = u"Kiosko"_s;
    // A printer belongs to the kiosk through the employee it is assigned to; the other one differs
    // in its id and in this field.
    suya.idEmpleadoCajero = k.id;
    PrinterConfig ajena = suya;
    ajena.id = u"p-caja"_s;
    ajena.idEmpleadoCajero = u"otro-cajero"_s;

    struct Caso {
        QList<PrinterConfig> impresoras;
        bool sale;
        // How many customer tickets must be attempted, whether or not they print.
        int tickets;
        QString mensaje, boton;
    };
    // The first case has a printer that would work, but it is another cashier's, so no ticket is
    // tried. In the second the kiosk's own printer is tried and fails, and the customer is asked
    // for a photo as in the first. Only a ticket that came out changes the message and the button.
    const QList<Caso> casos{
        {{ajena}, true, 0, u"Ya lo enviamos a cocina. Guarda tu folio:"_s, u"Listo, ya tomé la foto"_s},
        {{ajena, suya}, false, 1, u"Ya lo enviamos a cocina. Guarda tu folio:"_s, u"Listo, ya tomé la foto"_s},
        {{suya}, true, 1, u"Ya lo enviamos a cocina. Toma tu ticket impreso:"_s, u"Listo, ya tomé mi ticket"_s},
    };
    // The recorders are reset on every turn, so each case counts its own ticket and kitchen print.
    // The screen stays the same, which also shows that it takes a new order after each folio.
    for (const Caso& c : casos) {
        impresoras = c.impresoras;
        ticketSale = c.sale;
        ticketsCliente = 0;
        cocina.clear();
        tocar(kRefresco);
        AutoservicioCartSheet* sheet = abrirCarrito();
        ASSERT_TRUE(sheet);
        AutoservicioResumenDialog* resumen = revisar(sheet);
        ASSERT_TRUE(resumen);
        EXPECT_TRUE(ui_test::showsText(resumen, u"Antes de mandarlo a cocina"_s));
        ASSERT_TRUE(ui_test::clickButton(resumen, u"Confirmar pedido"_s));
        AutoservicioFolioDialog* folio = nullptr;
        // The folio dialog comes after the ticket attempt, so once it is found the number of
        // tickets is final.
        ASSERT_TRUE(waitUntil([&] {
            const auto d = Navigator::navigatorKey()->openDialogs();
            folio = d.isEmpty() ? nullptr : qobject_cast<AutoservicioFolioDialog*>(d.last());
            return folio != nullptr;
        }, std::chrono::seconds(20)));
        EXPECT_EQ(ticketsCliente, c.tickets);
        ASSERT_EQ(cocina.size(), 1u);
        // A counter order must be stored with no table at all, not with an empty text.
        EXPECT_EQ(fila(cocina[0].venta.idVenta).value("id_mesa"), QJsonValue(QJsonValue::Null));
        EXPECT_EQ(folio->findChild<QLabel*>(u"folioMensaje"_s)->text(), c.mensaje);
        // The number shown has to be the one of the sale that went to the kitchen.
        EXPECT_EQ(folio->findChild<QLabel*>(u"folioNumero"_s)->text(), cocina[0].venta.folio);
        ui_test::screenshot(folio, folio->size(), c.sale ? u"kiosko_folio_impreso_390"_s : u"kiosko_folio_390"_s);
        // Escape does not close it; its button does.
        QTest::keyClick(folio, Qt::Key_Escape);
        testing_support::pump(std::chrono::milliseconds(20));
        EXPECT_EQ(Navigator::navigatorKey()->openDialogs().size(), 1);
        ASSERT_TRUE(ui_test::clickButton(folio, c.boton));
        ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }));
        // The next turn relies on this, since it adds one piece to an empty cart.
        EXPECT_TRUE(cart->isEmpty());
    }
}

// The order exists once the back end answers: closing the sheet meanwhile
// must not skip the stock, the kitchen or emptying the cart.
TEST_F(KioskoLive, PedidoQueTerminaConLaHojaCerrada) {
    const Kiosko k = crearKiosko(true);
    entrarComo(k);
    mostrarKiosko();
    const double stock = productoDe(*catalogo, kRefresco).enStock;
    tocar(kRefresco);
    AutoservicioCartSheet* sheet = abrirCarrito();
    ASSERT_TRUE(sheet);
    // A guarded pointer, because the sheet is destroyed during the test; it then turns null and
    // the handler below stops using it.
    QPointer<BottomSheet> hoja = Navigator::navigatorKey()->openSheets().last();
    // Also marks that the handler has run: it stays empty until the first change seen while the
    // order is being created.
    std::optional<bool> descartableDurante;
    bool sigueAbierta = false;
    // Steps in at the one moment that matters, when the order has been sent and not yet answered.
    // The value is set before the sheet is touched, so any change signalled meanwhile returns at
    // once.
    QMetaObject::Connection c = QObject::connect(ventas, &VentasProvider::changed, [&] {
        if (descartableDurante || ventas->state().status != VentaFlowStatus::creando || !hoja) return;
        descartableDurante = hoja->isDismissible();
        // While the order is being created this must have no effect, and the next line records
        // whether the sheet is still open.
        hoja->dismiss();  // the backdrop or a drag
        sigueAbierta = !hoja->isDone();
        Navigator::navigatorKey()->popToFirst();  // the guard replacing everything
    });
    AutoservicioResumenDialog* resumen = revisar(sheet);
    ASSERT_TRUE(resumen);
    ASSERT_TRUE(ui_test::clickButton(resumen, u"Confirmar pedido"_s));
    // Only the kitchen is waited for; the sheet was already removed by the handler.
    ASSERT_TRUE(waitUntil([&] { return cocina.size() == 1; }, std::chrono::seconds(20)));
    // The handler refers to locals of this test, so it is disconnected before they go away.
    QObject::disconnect(c);
    // Compared with an optional, so the check also fails if the handler did not run and the value
    // is still empty.
    EXPECT_EQ(descartableDurante, false);
    EXPECT_TRUE(sigueAbierta);
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(cart->state().mesaId, k.mesaId);
    EXPECT_EQ(productoDe(*catalogo, kRefresco).enStock, stock - 1);
    EXPECT_EQ(fila(cocina[0].venta.idVenta).value("lineas").toInt(), 1);
}

// A product that exists in memory alone, to fill sections to a chosen length. Adding 100 keeps the
// numbers at three digits, so the names sort in the same order as i. An empty cat means no
// category.
Producto generado(int i, std::optional<QString> cat) {
    Producto p;
    p.id = u"gen-"_s + QString::number(i);
    p.idNegocio = kNegocio;
    p.idCategoria = cat;
    p.nombre = u"Platillo "_s + QString::number(100 + i);
    p.precioBase = 10 + i;
    return p;
}

TEST_F(KioskoLive, PestanasSiguenLaSeccionYLlevanAElla) {
    const Kiosko k = crearKiosko(false);
    entrarComo(k);
    // The catalogue is tested on a plain page, without the kiosk screen, so the test decides which
    // products it gets.
    auto* host = new QWidget;
    AppContainer& ac = app->container();
    auto* cat = new AutoservicioCatalog(*catalogo, *cart, ac.get<SettingsProvider>(), ac.get<PreciosProgramadosProvider>(), host);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(cat);
    Navigator::navigatorKey()->replaceAll(host);
    view->resize(390, 844);
    view->show();
    testing_support::pump(std::chrono::milliseconds(30));

    // An empty menu shows its message and hides the tabs, since there is no section to go to.
    cat->setProductos({});
    EXPECT_TRUE(cat->showsEmptyState());
    EXPECT_TRUE(ui_test::showsText(host, u"Aún no hay productos en el menú"_s));
    EXPECT_FALSE(cat->tabStrip()->isVisibleTo(host));

    // 49 products: 12 in Tacos, 12 in Bebidas, 24 with no category and one whose category was not
    // loaded. The last 25 belong together under "Otros", and so many make that section long enough
    // for its heading to reach the top.
    QList<Producto> ps;
    for (int i = 0; i < 12; ++i) ps << generado(i, kTacos);
    for (int i = 12; i < 24; ++i) ps << generado(i, kBebidas);
    for (int i = 24; i < 48; ++i) ps << generado(i, std::nullopt);
    ps << generado(48, u"c-no-cargada"_s);
    cat->setProductos(ps);
    testing_support::pump(std::chrono::milliseconds(30));
    EXPECT_FALSE(cat->showsEmptyState());
    // "Carnes por kilo" has no product here: no tab; "Otros" last.
    EXPECT_EQ(cat->tabIds(), (QList<std::optional<QString>>{kBebidas, kTacos, std::nullopt}));
    EXPECT_EQ(cat->selectedTab(), 0);
    ui_test::screenshot(view.get(), {390, 844}, u"kiosko_menu_390"_s);
    view->resize(390, 844);

    AutoservicioMenuView* m = cat->menu();
    // Clicks a tab by its position and waits for the scroll to end, since the distances are final
    // only then.
    auto irA = [&](int tab) {
        QTest::mouseClick(cat->tab(cat->tabIds().at(tab)), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !m->animando(); }, std::chrono::seconds(3)));
        testing_support::pump(std::chrono::milliseconds(20));
    };
    irA(1);
    // The distance from the section's heading to the top of the view; one pixel is allowed for the
    // rounding of the scroll position.
    EXPECT_NEAR(m->distancias().at(1), 0, 1);
    EXPECT_EQ(cat->selectedTab(), 1);
    irA(2);
    EXPECT_NEAR(m->distancias().at(2), 0, 1);
    EXPECT_EQ(cat->selectedTab(), 2);
    // Back to the first section by its tab; the last is then far below.
    irA(0);
    EXPECT_NEAR(m->distancias().at(0), 0, 1);
    EXPECT_EQ(cat->selectedTab(), 0);
    // The 48-pixel rule on the live scroll.
    QScrollBar* bar = m->verticalScrollBar();
    // The heading's position may have a fraction while the scroll bar takes whole numbers, so it
    // is rounded up for one check and down for the other. With 1000.4, the first sets 953, which
    // leaves the heading 47.4 below the top and selects its tab; the second sets 951, which leaves
    // 49.4 and keeps the previous tab.
    const double h1 = m->disposicion().headerTop.at(1);
    bar->setValue(int(std::ceil(h1)) - 48);  // the header 48 or a fraction less below the top
    EXPECT_EQ(cat->selectedTab(), 1);
    bar->setValue(int(std::floor(h1)) - 49);
    EXPECT_EQ(cat->selectedTab(), 0);
    bar->setValue(0);
    EXPECT_EQ(cat->selectedTab(), 0);

    // "Menú" lists the categories with products by name, never "Otros"; a card takes there.
    QTest::mouseClick(cat->menuChip(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !Navigator::navigatorKey()->openSheets().isEmpty(); }));
    testing_support::pump(std::chrono::milliseconds(30));
    auto* sheet = Navigator::navigatorKey()->openSheets().last()->findChild<AutoservicioCategoriasSheet*>();
    ASSERT_TRUE(sheet);
    QStringList cards;
    QPushButton* tacos = nullptr;
    // The cards are compared in the order they were found, so the check covers their order as well
    // as which ones exist. "Carnes por kilo" is missing because none of the products belongs to
    // it.
    for (QPushButton* b : sheet->findChildren<QPushButton*>(u"categoriaCard"_s)) {
        cards << b->accessibleName();
        // The card is picked by the category's id, not by its text.
        if (b->property("idCategoria").toString() == kTacos) tacos = b;
    }
    EXPECT_EQ(cards, (QStringList{u"Bebidas"_s, u"Tacos"_s}));
    ui_test::screenshot(view.get(), {390, 844}, u"kiosko_categorias_390"_s);
    view->resize(390, 844);
    ASSERT_TRUE(tacos);
    QTest::mouseClick(tacos, Qt::LeftButton);
    // The sheet closes and the menu scrolls, and both must be over before the position is read.
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->openSheets().isEmpty() && !m->animando(); },
                          std::chrono::seconds(3)));
    testing_support::pump(std::chrono::milliseconds(20));
    // Tacos is the second section, so the card has to end exactly where its tab does.
    EXPECT_NEAR(m->distancias().at(1), 0, 1);
    EXPECT_EQ(cat->selectedTab(), 1);
}

}  // namespace
