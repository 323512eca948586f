// The ticket's road as the people at the counter take it, against the local
// back end with the real holders: on a phone the cashier fills a ticket from
// the grid, edits it in the cart sheet, books it for a slot of the business
// hours with a coupon, a tip for a colleague and a packing charge, and the
// order in the back end carries what the totals card showed; on the wide
// layout a take-away ticket goes to the charge dialog with its totals; a
// waiter gets the dining room only, the tip alone, the summary before sending
// and the registered lines locked once the order is reopened.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/identity/realtime_database.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/cart/agendar_picker.h"
#include "presentation/screens/cart/rejilla_horarios.h"
#include "presentation/screens/cart/cart_bar.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_item_tile.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/cart_totals_card.h"
#include "presentation/screens/cart/modal_ajustes_ticket.h"
#include "presentation/screens/cart/modal_resumen_pedido_mesero.h"
#include "presentation/screens/cart/modalidad_selector_grid.h"
#include "presentation/screens/cart/modality_tile_mobile.h"
#include "presentation/screens/cart/nota_item_sheet.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/screens/cart/qty_stepper.h"
#include "presentation/screens/cart/secondary_cta_button.h"
#include "presentation/screens/cart/selector_monto_porcentaje.h"
#include "presentation/screens/cart/stepper_btn.h"
#include "presentation/screens/cart/tab_cargo_extra.h"
#include "presentation/screens/cart/tab_descuentos.h"
#include "presentation/screens/cart/tab_propina.h"
#include "presentation/screens/cart/tablet_cart_item_row.h"
#include "presentation/screens/cart/tablet_cart_panel.h"
#include "presentation/screens/cart/tablet_modalidad_grid.h"
#include "presentation/screens/cart/tablet_modality_tile.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "presentation/screens/pos/lineas_pedido_abierto.h"
#include "presentation/screens/pos/mini_step_btn.h"
#include "presentation/screens/pos/modal_granel.h"
#include "presentation/screens/pos/modificador_opcion_tile.h"
#include "presentation/screens/pos/modificadores_sheet.h"
#include "presentation/screens/pos/modificadores_view.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/pos/variante_chip.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// The process's own business's copies of the demo catalogue.
QString productoTaco() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000301"_s); }
// The demo ids are fixed, but each process works on its own copy of the business, so the matching
// id is asked for when a test needs it.
QString productoGringa() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000302"_s); }
QString productoCarne() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000305"_s); }
QString varianteDobleCarne() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000404"_s); }
QString opcionQuesoExtra() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000604"_s); }
QString opcionSalsaVerde() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000601"_s); }

// Eight upper-case hexadecimal digits of a random UUID, enough to keep the coupon codes of
// different runs apart.
QString sufijo() { return QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper(); }

// The clock runs from a fixed Tuesday morning, so the business's hours (every day
// 08:00-23:00) always give slots; the date is this test's own, so the slot's
// single place is free.
const QDate kMartes(2031, 3, 11);
// Local time, so the result depends on the time zone set when it is called.
QDateTime martes(int h, int m) { return QDateTime(kMartes, QTime(h, m)); }
// The time moves on with real time instead of standing still: started at 09:00:00, it gives
// 09:00:02.500 after 2500 ms. The timer is shared, so copies of the returned function all count
// from the same start.
std::function<QDateTime()> relojDesde(QDateTime inicio) {
    auto desde = std::make_shared<QElapsedTimer>();
    desde->start();
    return [inicio, desde] { return inicio.addMSecs(desde->elapsed()); };
}

// The window with every open dialog of the navigator drawn over it, dimmed.
QString captura(QWidget* ventana, QSize size, const QString& nombre) {
    // The window takes its final size before the pause, so layouts and movements settle before the
    // picture is taken.
    ventana->resize(size);
    ventana->show();
    pump(std::chrono::milliseconds(250));
    QList<QWidget*> abiertos;
    for (QDialog* d : Navigator::navigatorKey()->openDialogs())
        if (d->isVisible()) abiertos.append(d);
    return ui_test::screenshotWithDialogs(ventana, abiertos, nombre);
}

template <class T>
T* abierto() {
    // The same view can come up in a sheet on the phone and in a dialog on the wide layout, so
    // both lists are searched. Only children are matched: a class that is itself the dialog is not
    // found this way. A hidden view counts as not open.
    Navigator* nav = Navigator::navigatorKey();
    for (BottomSheet* s : nav->openSheets())
        if (auto* v = s->findChild<T*>(); v && v->isVisible()) return v;
    for (QDialog* d : nav->openDialogs())
        if (auto* v = d->findChild<T*>(); v && v->isVisible()) return v;
    return nullptr;
}

template <class T>
T* esperarAbierto() {
    // The last lookup is kept in `v`, so a timeout after 10 s returns null; the tests assert the
    // result before using it.
    T* v = nullptr;
    waitUntil([&] { return (v = abierto<T>()) != nullptr; }, std::chrono::seconds(10));
    return v;
}

// A signed-in device showing one of the two point-of-sale layouts in a navigator.
class Mostrador {
public:
    explicit Mostrador(const QString& uid) {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        // Built before the sign-in, so that they follow it.
        app.container().get<ProfileProvider>();
        app.container().get<ActiveEmpleadoProvider>();
        app.container().get<CartProvider>();
        app.container().get<CortesCajaProvider>();
        app.signIn(uid);
        auto& catalogo = app.container().get<CatalogoProvider>();
        // `listo` gathers the outcome of the waits, as a constructor cannot stop a test with an
        // ASSERT; each test checks it first.
        listo = ui_test::waitForState(catalogo, [](const CatalogoState& s) {
            return s.status == CatalogoStatus::loaded && !s.productos.isEmpty();
        }, std::chrono::seconds(20));
        auto& negocio = app.container().get<NegocioProvider>();
        auto& horarios = app.container().get<HorariosProvider>();
        auto& empleados = app.container().get<EmpleadosProvider>();
        // Opening hours and employees are needed by the slots and by the tip's beneficiary. This
        // wait is skipped when the catalogue has already failed to load.
        listo = listo && waitUntil([&] {
            return negocio.negocio().has_value() && !horarios.horarios().isEmpty() &&
                   empleados.state().status == EmpleadosStatus::loaded;
        }, std::chrono::seconds(20));
        cart().clear();
        // The rail and drawer read the signed-in person and business as the shell gives them.
        binder = std::make_unique<ShellBinder>(app.container(), sources);
        // The routes, the navigator and the messages are global, so what is set here has to be
        // taken back in the destructor.
        ShellRoutes::setContainer(&app.container());
        view = std::make_unique<NavigatorView>();
        Navigator::navigatorKey()->attach(view.get());
        FloatingMessages::setHost(view.get());
    }
    // Widgets go before what they read. The page is swapped for an empty one and the pause lets
    // its deletion happen while the container is still complete; then come the view, the sign-out
    // and the binder. `app` is the first member declared and so the last one destroyed.
    ~Mostrador() {
        cart().clear();
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        Navigator::navigatorKey()->popToFirst();
        Navigator::navigatorKey()->replaceAll(new QWidget);
        pump(std::chrono::milliseconds(20));
        Navigator::navigatorKey()->attach(nullptr);
        ShellRoutes::setContainer(nullptr);
        view.reset();
        app.signOut();
        binder.reset();
    }

    // The page takes the place of whatever the navigator showed, so pointers into an earlier page
    // must not be used after this call. The same holds for amplio().
    PosPhonePage* telefono() {
        auto* page = new PosPhonePage(app.container(), nullptr, [] {});
        Navigator::navigatorKey()->replaceAll(page);
        mostrar({390, 844});
        return page;
    }
    TabletLayout* amplio() {
        auto* layout = new TabletLayout(app.container(), sources, &app.prefs());
        // The sale flows, as the home screen hands them in.
        auto* acciones = new AccionesVentaPos(app.container(), VariantePos::amplia, layout, {}, layout);
        // Set before the layout is shown, so that its buttons have their actions from the start.
        layout->setAcciones(acciones->botones<TabletLayout::Acciones>());
        Navigator::navigatorKey()->replaceAll(layout);
        mostrar({1280, 800});
        return layout;
    }
    void mostrar(QSize size) {
        view->resize(size);
        view->show();
        // setFocus gives a field real keyboard focus only in the active window, and escribir()
        // relies on that.
        QApplication::setActiveWindow(view.get());
        pump(std::chrono::milliseconds(50));
    }

    CartProvider& cart() { return app.container().get<CartProvider>(); }

    // Taps the product's card in the grid.
    static bool tocar(ProductGrid* grid, const QString& idProducto) {
        // The card may be scrolled out of sight, so it is revealed first. The rectangle is in the
        // viewport's coordinates, which is why the click goes to the viewport and not to the grid.
        const QRect r = grid->revealCard(idProducto);
        if (r.isEmpty()) return false;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        return true;
    }

    ui_test::LiveApp app;
    ShellSources sources;
    std::unique_ptr<ShellBinder> binder;
    std::unique_ptr<NavigatorView> view;
    bool listo = false;
};

void clic(QWidget* w) {
    // A failed ASSERT leaves only this helper, not the test that called it. Tests that go on to
    // use the same pointer therefore assert it themselves.
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

// Replaces the field's text as typed.
void escribir(QLineEdit* campo, const QString& texto) {
    // Typed key by key rather than set: QLineEdit sends textEdited only for a user's edits, not
    // for setText().
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
}

// Opens the cart sheet from the bar; the sheet once shown.
CartSheet* abrirCarrito(PosPhonePage* page) {
    auto* bar = qobject_cast<CartBar*>(page->body()->cartBar());
    if (!bar || !waitUntil([&] { return bar->shown(); })) return nullptr;
    Navigator* nav = Navigator::navigatorKey();
    // The bar takes taps once it has slid in.
    waitUntil([&] {
        // The taps are repeated until a sheet is up, and each one is made only while none is open,
        // so a late tap cannot land on a sheet that has just opened.
        if (nav->openSheets().isEmpty()) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
        if (nav->openSheets().isEmpty()) pump(std::chrono::milliseconds(60));
        return !nav->openSheets().isEmpty();
    });
    return esperarAbierto<CartSheet>();
}

// A click on the slot `texto` where the picker's grid draws it; false when it is not shown.
bool clicHorario(AgendarPicker* p, const QString& texto) {
    // The list of times and the grid's boxes share one order, so the index of the text is also the
    // index of its box.
    const int i = int(p->horarios().indexOf(texto));
    if (i < 0) return false;
    QTest::mouseClick(p->rejilla(), Qt::LeftButton, {}, p->rejilla()->caja(i).center());
    QCoreApplication::processEvents();
    return true;
}

// Finds the first line with that product, or null. Use the pointer before the cart changes again;
// for later steps the tests keep the line's id.
const CartItem* lineaDe(const CartProvider& cart, const QString& idProducto) {
    for (const CartItem& it : cart.values())
        if (it.producto.id == idProducto) return &it;
    return nullptr;
}

// The text must match exactly. Visibility is judged relative to `raiz`, so hidden buttons with the
// same text are passed over.
QPushButton* botonConTexto(QWidget* raiz, const QString& texto) {
    for (QPushButton* b : raiz->findChildren<QPushButton*>())
        if (b->text() == texto && b->isVisibleTo(raiz)) return b;
    return nullptr;
}

// Scrolls the list that holds the widget until it shows.
void mostrarEnSuLista(QWidget* w) {
    // Stops at the nearest scroll area; a widget outside any scroll area is left as it is.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* lista = qobject_cast<QScrollArea*>(p)) {
            lista->ensureWidgetVisible(w);
            return;
        }
}

// Turns a shown amount into a number without its sign: "-$1,234.50" gives 1234.5. A discount
// therefore compares as a positive figure, and a text without digits gives 0.
double dinero(const QString& texto) {
    QString t = texto;
    t.remove(u'$').remove(u',').remove(u'-').remove(u'+').remove(u' ');
    return t.toDouble();
}

// ---- on the phone: from the grid to a booked order --------------------------------

TEST(CartRoad, PhoneCashierBooksAnAdjustedTicketForASlotAndTheBackEndKeepsTheCardsFigures) {
    // Set before the clock, because martes() builds local times: 09:00 here means 09:00 in Mexico
    // City whatever the machine's own zone is.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    ScopedClock reloj(relojDesde(martes(9, 0)));
    auto& be = BackendFixture::instance();
    // The code is unique to this run, so it also serves as the key for finding and deleting what
    // the run creates.
    const QString codigo = u"RUTA"_s + sufijo();
    // A coupon of a fixed $30 with five uses, none taken, no minimum purchase and no end date.
    be.exec(u"insert into cupones (id_negocio, nombre, codigo, tipo_descuento, valor, stock_maximo, stock_usado, "
            "compra_minima, fecha_limite, activo) values ($1::uuid, 'Cupón de la ruta', $2, 'monto', 30, 5, 0, 0, "
            "null, true)"_s,
            {ui_test::negocioDelProceso().id, codigo});
    // What an earlier run left on the test's date.
    const QString miercoles = kMartes.addDays(1).toString(Qt::ISODate);
    // The orders go first: they are found through the agenda, and deleting its rows earlier would
    // lose the link to them.
    be.exec(u"delete from ventas where id_venta in (select id_venta from citas_agenda where id_negocio = $1::uuid "
            "and fecha_servicio = $2::date)"_s,
            {ui_test::negocioDelProceso().id, miercoles});
    be.exec(u"delete from citas_agenda where id_negocio = $1::uuid and fecha_servicio = $2::date"_s,
            {ui_test::negocioDelProceso().id, miercoles});
    // Cleans up in its destructor, so it also runs when an ASSERT ends the test early. It is
    // declared before the device and so runs after the device has been signed out and taken down.
    struct Limpieza {
        QString codigo, dia;
        ~Limpieza() {
            auto& be = BackendFixture::instance();
            be.exec(u"delete from ventas where id_venta in (select id_venta from citas_agenda where id_negocio = $1::uuid "
                    "and fecha_servicio = $2::date)"_s,
                    {ui_test::negocioDelProceso().id, dia});
            // Orders still naming the coupon are unlinked first, so its row can be deleted.
            be.exec(u"update ventas set id_cupon = null where id_cupon in (select id_cupon from cupones where codigo = $1)"_s,
                    {codigo});
            be.exec(u"delete from cupones where codigo = $1"_s, {codigo});
        }
    } limpieza{codigo, miercoles};

    // Other roads sell the meat too: enough of it for this one, loaded with the catalogue.
    be.exec(u"update productos set en_stock = 500 where id = $1::uuid"_s, {productoCarne()});
    Mostrador m(ui_test::negocioDelProceso().cajero);
    ASSERT_TRUE(m.listo);
    PosPhonePage* page = m.telefono();
    CartProvider& cart = m.cart();
    ProductGrid* grid = page->body()->grid();

    // A configured line: the gringa with double meat and an extra cheese.
    ASSERT_TRUE(Mostrador::tocar(grid, productoGringa()));
    // On the phone the view is a ModificadoresSheet, whose buttons are used below. The cast gives
    // null both for a timeout and for another kind of view.
    auto* conf = qobject_cast<ModificadoresSheet*>(esperarAbierto<ModificadoresView>());
    ASSERT_NE(conf, nullptr);
    // Chips and option tiles are found by object name, a prefix followed by the id.
    clic(conf->findChild<VarianteChip*>(u"variante_"_s + varianteDobleCarne()));
    ModificadorOpcionTile* queso = nullptr;
    // The option may appear only after the variant is chosen, and its tile is looked up afresh on
    // each try, so the pointer kept is the current one.
    ASSERT_TRUE(waitUntil([&] {
        queso = conf->findChild<ModificadorOpcionTile*>(u"opcion_"_s + opcionQuesoExtra());
        return queso && queso->isVisibleTo(conf);
    }));
    clic(queso);
    ui_test::screenshot(m.view.get(), {390, 844}, u"cart_road_configurador_390"_s);
    clic(conf->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 1; }));

    // A weighed line: half a kilogram.
    ASSERT_TRUE(Mostrador::tocar(grid, productoCarne()));
    ModalGranel* granel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (granel = m.view->findChild<ModalGranel*>()) && granel->isVisible(); }));
    // Typed in kilograms, while the line holds grams: 0.5 becomes 500, with a quantity of 1.
    QTest::keyClicks(granel->field(), u"0.5"_s);
    clic(granel->confirmar());
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 2; }));

    // A line of three tacos, counted in the configurator.
    ASSERT_TRUE(waitUntil([&] { return abierto<ModificadoresView>() == nullptr && abierto<ModalGranel>() == nullptr; }));
    ASSERT_TRUE(Mostrador::tocar(grid, productoTaco()));
    auto* tacos = qobject_cast<ModificadoresSheet*>(esperarAbierto<ModificadoresView>());
    ASSERT_NE(tacos, nullptr);
    // The configurator starts at one, so two taps make three.
    clic(tacos->qtyMas());
    clic(tacos->qtyMas());
    clic(tacos->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return abierto<ModificadoresView>() == nullptr; }));

    const CartItem* gringa = lineaDe(cart, productoGringa());
    const CartItem* carne = lineaDe(cart, productoCarne());
    const CartItem* taco = lineaDe(cart, productoTaco());
    ASSERT_TRUE(gringa && carne && taco);
    EXPECT_EQ(gringa->qty, 1);
    ASSERT_TRUE(gringa->variante);
    EXPECT_EQ(gringa->variante->idVariante, varianteDobleCarne());
    ASSERT_TRUE(carne->pesoGramos);
    EXPECT_DOUBLE_EQ(*carne->pesoGramos, 500);
    EXPECT_EQ(taco->qty, 3);
    // The ids are kept because the line pointers are not to be used once the steps below change
    // the cart.
    const QString idGringa = gringa->id;
    const QString idTaco = taco->id;
    // Units: the weighed line counts one.
    auto* bar = qobject_cast<CartBar*>(page->body()->cartBar());
    ASSERT_NE(bar, nullptr);
    // One gringa, one weighed line and three tacos make 5. The space after the digit keeps a
    // number such as 50 from passing.
    EXPECT_TRUE(waitUntil([&] { return bar->unitsText().startsWith(u"5 "_s); })) << bar->unitsText().toStdString();
    ui_test::screenshot(m.view.get(), {390, 844}, u"cart_road_barra_390"_s);

    // The sheet: a step up on the gringa and a note on the tacos.
    CartSheet* sheet = abrirCarrito(page);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->countText(), u"5 artículos"_s);
    CartItemTile* tileGringa = sheet->tileFor(idGringa);
    ASSERT_NE(tileGringa, nullptr);
    // Brings the gringa from 1 to 2, so the sheet's count goes from 5 to 6.
    clic(tileGringa->stepper()->incBtn());
    EXPECT_EQ(cart.item(idGringa)->qty, 2);
    EXPECT_EQ(sheet->tileFor(idGringa), tileGringa);  // the same row, updated in place
    EXPECT_EQ(sheet->countText(), u"6 artículos"_s);
    CartItemTile* tileTaco = sheet->tileFor(idTaco);
    ASSERT_NE(tileTaco, nullptr);
    clic(tileTaco->noteLink());
    NotaItemSheet* nota = esperarAbierto<NotaItemSheet>();
    ASSERT_NE(nota, nullptr);
    nota->field()->setPlainText(u"Sin cebolla"_s);
    clic(botonConTexto(nota, u"Guardar nota"_s));
    ASSERT_TRUE(waitUntil([&] { return cart.item(idTaco)->notas == std::optional<QString>(u"Sin cebolla"_s); }));
    EXPECT_EQ(cart.item(idTaco)->qty, 3);
    ASSERT_TRUE(waitUntil([&] { return abierto<NotaItemSheet>() == nullptr; }));
    ui_test::screenshot(m.view.get(), {390, 844}, u"cart_road_hoja_390"_s);

    // Reopened in the configurator, the tacos keep their three and their note and take a salsa.
    QTest::mouseClick(tileTaco, Qt::LeftButton, {}, QPoint(20, tileTaco->height() / 2));
    auto* reabierta = qobject_cast<ModificadoresSheet*>(esperarAbierto<ModificadoresView>());
    ASSERT_NE(reabierta, nullptr);
    // The saved note has to come into the configurator, since confirming writes the line again and
    // an empty field would lose it.
    EXPECT_EQ(reabierta->notaField()->toPlainText(), u"Sin cebolla"_s);
    ModificadorOpcionTile* verde = reabierta->findChild<ModificadorOpcionTile*>(u"opcion_"_s + opcionSalsaVerde());
    ASSERT_NE(verde, nullptr);
    clic(verde);
    ui_test::screenshot(m.view.get(), {390, 844}, u"cart_road_reabrir_390"_s);
    clic(reabierta->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return abierto<ModificadoresView>() == nullptr; }));
    // Confirming changes the line under the id it already had; a new line would make the cart hold
    // four instead of three.
    ASSERT_TRUE(cart.item(idTaco));
    EXPECT_EQ(cart.item(idTaco)->qty, 3);
    EXPECT_EQ(cart.item(idTaco)->notas, std::optional<QString>(u"Sin cebolla"_s));
    ASSERT_EQ(cart.item(idTaco)->opciones.size(), 1);
    EXPECT_EQ(cart.item(idTaco)->opciones.first().nombre, u"Salsa verde"_s);
    EXPECT_EQ(cart.values().size(), 3);

    // "Reservar": tomorrow at 10:00 from the business's hours.
    clic(sheet->grid()->tile(OrderModality::agendar));
    EXPECT_EQ(cart.state().modality, OrderModality::agendar);
    AgendarPicker* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = sheet->findChild<AgendarPicker*>()) && picker->isVisibleTo(sheet); }));
    ASSERT_GE(picker->dayChips().size(), 2);
    clic(picker->dayChips()[1]);
    // The text holds the index of the day, a bar and the time, so a day picked alone leaves the
    // part after the bar empty.
    EXPECT_EQ(cart.state().scheduled, std::optional<QString>(u"1|"_s));
    // A day without a time: the booking is not sent, it would reach no agenda.
    auto& ventas = m.app.container().get<VentasProvider>();
    // The id of the last order before the attempts, empty if there was none. A different id later
    // is the sign that an order was made.
    const QString antes = ventas.state().ultimaVenta ? ventas.state().ultimaVenta->idVenta : QString();
    ASSERT_NE(sheet->footer()->secondary(), nullptr);
    EXPECT_EQ(sheet->footer()->secondary()->text(), u"Agendar reserva"_s);
    clic(sheet->footer()->secondary());
    EXPECT_TRUE(waitUntil([] { return FloatingMessages::lastText() == u"Selecciona fecha y hora para reservar"_s; }));
    // The message alone does not prove that nothing was sent; the pause gives a wrongly sent order
    // time to show up before the ids are compared.
    pump(std::chrono::milliseconds(200));
    EXPECT_EQ(ventas.state().ultimaVenta ? ventas.state().ultimaVenta->idVenta : QString(), antes);
    EXPECT_EQ(cart.values().size(), 3);
    ASSERT_EQ(Navigator::navigatorKey()->openSheets().size(), 1);
    // The second refusal shows the same text, so the first message is cleared before it.
    FloatingMessages::hideAll();
    // Tomorrow at 08:00, then today: 08:00 has passed, the time stays in the text
    // but the booking is not sent for a time gone by.
    ASSERT_TRUE(clicHorario(picker, u"08:00"_s));
    clic(picker->dayChips()[0]);
    // Changing the day replaces the index and keeps the time, which is how a time already gone can
    // end up in the text.
    EXPECT_EQ(cart.state().scheduled, std::optional<QString>(u"0|08:00"_s));
    // The clock stands a little after 09:00, so today's list no longer offers 08:00 even though
    // the text still names it.
    EXPECT_FALSE(picker->horarios().contains(u"08:00"_s));
    clic(sheet->footer()->secondary());
    EXPECT_TRUE(waitUntil([] { return FloatingMessages::lastText() == u"Selecciona fecha y hora para reservar"_s; }));
    pump(std::chrono::milliseconds(200));
    EXPECT_EQ(ventas.state().ultimaVenta ? ventas.state().ultimaVenta->idVenta : QString(), antes);
    FloatingMessages::hideAll();
    clic(picker->dayChips()[1]);
    // Tomorrow's list starts again at opening time. Asserted first, because first() must not be
    // called on an empty list.
    ASSERT_FALSE(picker->horarios().isEmpty());
    EXPECT_EQ(picker->horarios().first(), u"08:00"_s);
    ASSERT_TRUE(clicHorario(picker, u"10:00"_s));
    // The new time takes the place of the old 08:00 in the text, and now both parts name a slot
    // that can be booked.
    EXPECT_EQ(cart.state().scheduled, std::optional<QString>(u"1|10:00"_s));
    pump(std::chrono::milliseconds(100));
    sheet->scroll()->ensureWidgetVisible(picker);
    ui_test::screenshot(m.view.get(), {390, 844}, u"cart_road_agendar_390"_s);

    // The adjustments sheet: the test's coupon, 10 % for the waiter, $20 for packing.
    clic(sheet->ajustesButton());
    ModalAjustesTicket* ajustes = esperarAbierto<ModalAjustesTicket>();
    ASSERT_NE(ajustes, nullptr);
    EXPECT_FALSE(ajustes->presentedAsDialog());
    // Chip 2 is the coupon, the same number that tipoDescuento() gives back when the sheet is
    // reopened below.
    clic(ajustes->tabDescuentos()->tipoChip(2));
    ajustes->cuponCtrl()->setText(codigo);
    clic(ajustes->tabDescuentos()->validarButton());
    // The code is checked asynchronously, so the result is read once the check is over; a refusal
    // prints its reason.
    ASSERT_TRUE(waitUntil([&] { return !ajustes->validandoCupon(); }));
    ASSERT_TRUE(ajustes->cuponValidado()) << ajustes->cuponError().value_or(QString()).toStdString();
    EXPECT_EQ(ajustes->tabDescuentos()->cuponCard()->text(),
              u"Cupón: "_s + codigo + u" (Cupón de la ruta)\nDescuento: -$30.00"_s);
    captura(m.view.get(), {390, 844}, u"cart_road_ajustes_cupon_390"_s);

    ajustes->selectTab(u"Propina"_s);
    TabPropina* propina = ajustes->tabPropina();
    SelectorMontoPorcentaje* selector = propina->selector();
    clic(selector->tipoChip(1));
    ASSERT_GE(selector->presets().size(), 2);
    // The 10 % is taken on the subtotal before the discount: 10 % of 400 is 40, while 10 % of the
    // 370 left after the coupon would be 37.
    EXPECT_EQ(selector->presets()[1]->text(), u"10% (estándar) (+$40.0)"_s);
    clic(selector->presets()[1]);
    QComboBox* combo = propina->combo();
    ASSERT_TRUE(combo->isVisibleTo(propina));
    // The waiter is found by id and not by position; findData gives -1 when the id is not in the
    // list.
    const int luis = combo->findData(ui_test::negocioDelProceso().mesero);
    ASSERT_GE(luis, 0);
    combo->setCurrentIndex(luis);
    // Qt sends activated only when a user picks an entry, not for setCurrentIndex(), so the test
    // sends it to stand for the choice.
    emit combo->activated(luis);
    EXPECT_EQ(ajustes->idEmpleadoPropina(), ui_test::negocioDelProceso().mesero);
    EXPECT_TRUE(propina->resumen()->text().endsWith(u" y se acumulará para Luis."_s)) << propina->resumen()->text().toStdString();
    mostrarEnSuLista(combo);
    captura(m.view.get(), {390, 844}, u"cart_road_ajustes_propina_390"_s);

    ajustes->selectTab(u"Cargo Extra"_s);
    // Stays null if no chip has this text, and the ASSERT after the loop then ends the test.
    QPushButton* empaque = nullptr;
    for (QPushButton* b : ajustes->tabCargo()->conceptoChips())
        if (b->text() == u"Empaque"_s) empaque = b;
    ASSERT_NE(empaque, nullptr);
    clic(empaque);
    // The chip only fills in the concept; the amount still has to be typed.
    EXPECT_EQ(ajustes->cargoConceptoCtrl()->text(), u"Empaque"_s);
    escribir(ajustes->cargoValorCtrl(), u"20"_s);
    captura(m.view.get(), {390, 844}, u"cart_road_ajustes_cargo_390"_s);
    // Discount, tip and charge reach the ticket together with this one button.
    clic(ajustes->aplicarButton());
    ASSERT_TRUE(waitUntil([&] { return abierto<ModalAjustesTicket>() == nullptr; }));

    // The card's figures: 2 × (75 + 12) + 0.5 × 320 + 3 × 22 = 400.
    CartTotalsCard* card = sheet->totals();
    using F = CartTotalsCard::Fila;
    // The charge row was not there before, so its appearance shows that the card has taken in the
    // adjustments and its figures can be read.
    ASSERT_TRUE(waitUntil([&] { return card->rowShown(F::cargoExtra); }));
    struct Fila { F fila; double monto; };
    // The total follows from the rows above it: 400 - 30 + 40 + 20 = 430.
    const QList<Fila> filas = {{F::subtotal, 400}, {F::descuento, 30}, {F::propina, 40}, {F::cargoExtra, 20},
                               {F::total, 430}};
    // Keeps the figures as read from the card, so that the stored order is later compared with
    // what was shown rather than with constants.
    QHash<int, double> tarjeta;
    for (const Fila& f : filas) {
        EXPECT_TRUE(card->rowShown(f.fila)) << int(f.fila);
        tarjeta[int(f.fila)] = dinero(card->amountText(f.fila));
        EXPECT_DOUBLE_EQ(tarjeta[int(f.fila)], f.monto) << card->amountText(f.fila).toStdString();
    }
    EXPECT_FALSE(card->rowShown(F::envio));
    EXPECT_FALSE(card->rowShown(F::puntos));
    sheet->scroll()->ensureWidgetVisible(card);
    ui_test::screenshot(m.view.get(), {390, 844}, u"cart_road_totales_390"_s);

    // The tip row reopens the sheet on what the ticket holds; closing it changes nothing.
    ASSERT_NE(card->shortcut(F::propina), nullptr);
    clic(card->shortcut(F::propina));
    ajustes = esperarAbierto<ModalAjustesTicket>();
    ASSERT_NE(ajustes, nullptr);
    EXPECT_FALSE(ajustes->presentedAsDialog());
    EXPECT_EQ(ajustes->tipoDescuento(), 2);
    EXPECT_EQ(ajustes->cuponCtrl()->text(), codigo);
    ASSERT_TRUE(ajustes->cuponValidado());
    // The field holds the 10 of the percentage, not the $40 it came to, so the tip can still
    // follow a changed subtotal.
    EXPECT_EQ(ajustes->propinaValorCtrl()->text(), u"10"_s);
    pump(std::chrono::milliseconds(50));  // the beneficiary is proposed after the frame
    EXPECT_EQ(ajustes->idEmpleadoPropina(), ui_test::negocioDelProceso().mesero);
    EXPECT_EQ(ajustes->tabPropina()->seleccionado(), ui_test::negocioDelProceso().mesero);
    EXPECT_EQ(ajustes->cargoValorCtrl()->text(), u"20"_s);
    EXPECT_EQ(ajustes->cargoConceptoCtrl()->text(), u"Empaque"_s);
    clic(ajustes->cancelarButton());
    ASSERT_TRUE(waitUntil([&] { return abierto<ModalAjustesTicket>() == nullptr; }));
    // Cancelling leaves both the total and the tip's beneficiary as they were.
    EXPECT_DOUBLE_EQ(cart.total(), 430);
    EXPECT_EQ(cart.state().idEmpleado, std::optional<QString>(ui_test::negocioDelProceso().mesero));

    // "Agendar reserva" sends the booking.
    CartCtaFooter* footer = sheet->footer();
    ASSERT_NE(footer->secondary(), nullptr);
    EXPECT_EQ(footer->secondary()->text(), u"Agendar reserva"_s);
    // While a booking is set up the primary button still offers to charge; the booking itself goes
    // through the secondary one.
    EXPECT_EQ(footer->primary()->text(), u"Cobrar $430"_s);
    auto& catalogo = m.app.container().get<CatalogoProvider>();
    // Reads the stock as the catalogue shows it on the device, not as stored; -1 means the product
    // is not listed.
    auto stockCarne = [&] {
        for (const Producto& p : catalogo.productos())
            if (p.id == productoCarne()) return p.enStock;
        return -1.0;
    };
    const double stockAntes = stockCarne();
    clic(footer->secondary());
    // An order has arrived once the last sale differs from the one noted before the attempts. The
    // error, if any, is printed on a timeout.
    ASSERT_TRUE(waitUntil([&] {
        return ventas.state().ultimaVenta && ventas.state().ultimaVenta->idVenta != antes;
    }, std::chrono::seconds(15))) << ventas.state().error.value_or(QString()).toStdString();
    const QString idVenta = ventas.state().ultimaVenta->idVenta;
    // A booking that went through empties the cart and closes the sheet, in contrast to the two
    // refused attempts.
    EXPECT_TRUE(waitUntil([&] { return cart.isEmpty() && Navigator::navigatorKey()->openSheets().isEmpty(); }));
    // The half kilo leaves the shown stock, not a whole unit.
    EXPECT_DOUBLE_EQ(stockCarne(), stockAntes - 0.5);

    const QJsonObject v = be.queryOne(
        u"select subtotal::float8 as subtotal, descuento::float8 as descuento, propina::float8 as propina, "
        "cargo_extra::float8 as cargo, cargo_extra_concepto as concepto, total::float8 as total, id_usuario, "
        "to_char(agendado_para at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS') as agendado, tipo_entrega::text as tipo, "
        "id_cupon::text as cupon, "
        "(select count(*)::int from detalles_venta d where d.id_venta = v.id_venta) as lineas "
        "from ventas v where id_venta = $1::uuid"_s,
        {idVenta});
    // What the card showed.
    EXPECT_DOUBLE_EQ(v.value(u"subtotal"_s).toDouble(), tarjeta[int(F::subtotal)]);
    EXPECT_DOUBLE_EQ(v.value(u"descuento"_s).toDouble(), tarjeta[int(F::descuento)]);
    EXPECT_DOUBLE_EQ(v.value(u"propina"_s).toDouble(), tarjeta[int(F::propina)]);
    EXPECT_DOUBLE_EQ(v.value(u"cargo"_s).toDouble(), tarjeta[int(F::cargoExtra)]);
    EXPECT_EQ(v.value(u"concepto"_s).toString(), u"Empaque"_s);
    EXPECT_DOUBLE_EQ(v.value(u"total"_s).toDouble(), tarjeta[int(F::total)]);
    // The coupon's id was made by the back end at the insert, so it is looked up by the code.
    EXPECT_EQ(v.value(u"cupon"_s).toString(),
              be.queryOne(u"select id_cupon::text as id from cupones where codigo = $1"_s, {codigo}).value(u"id"_s).toString());
    // The order carries the waiter chosen for the tip, although the cashier is the one signed in.
    EXPECT_EQ(v.value(u"id_usuario"_s).toString(), ui_test::negocioDelProceso().mesero);
    // Wednesday at 10:00 in Mexico City is 16:00 UTC.
    EXPECT_EQ(v.value(u"agendado"_s).toString(), miercoles + u"T16:00:00"_s);
    EXPECT_EQ(v.value(u"lineas"_s).toInt(), 3);
    // The lines as the sheet showed them: quantity, weight, unit price, amount, options and note.
    struct Linea { QString producto; double cantidad; double peso; double precio; double subtotal; const char* opcion; const char* nota; };
    // The weighed line has quantity 1, its amount coming from the weight: 0.5 × 320 = 160. The
    // others multiply: 2 × 87 = 174 and 3 × 22 = 66, and the three add up to the 400 of the
    // subtotal. A weight of 0 stands for none.
    const QList<Linea> lineas = {{productoGringa(), 2, 0, 87, 174, "Queso extra", nullptr},
                                 {productoCarne(), 1, 500, 320, 160, nullptr, nullptr},
                                 {productoTaco(), 3, 0, 22, 66, "Salsa verde", "Sin cebolla"}};
    for (const Linea& l : lineas) {
        SCOPED_TRACE(l.producto.toStdString());
        // Each product is on one line of this order, so order and product together pick out a
        // single row.
        const QJsonObject d = be.queryOne(
            u"select cantidad, coalesce(peso_gramos, 0) as peso, precio_unitario::float8 as precio, subtotal::float8 as subtotal, "
            "opciones::text as opciones, notas_cocina as nota from detalles_venta where id_venta = $1::uuid and id_producto = $2::uuid"_s,
            {idVenta, l.producto});
        EXPECT_DOUBLE_EQ(d.value(u"cantidad"_s).toDouble(), l.cantidad);
        EXPECT_DOUBLE_EQ(d.value(u"peso"_s).toDouble(), l.peso);
        EXPECT_DOUBLE_EQ(d.value(u"precio"_s).toDouble(), l.precio);
        EXPECT_DOUBLE_EQ(d.value(u"subtotal"_s).toDouble(), l.subtotal);
        // The option is looked for inside the stored text, which may hold more than its name. The
        // note must match exactly, and a line without one reads as an empty string.
        if (l.opcion) EXPECT_TRUE(d.value(u"opciones"_s).toString().contains(QString::fromUtf8(l.opcion)));
        EXPECT_EQ(d.value(u"nota"_s).toString(), l.nota ? QString::fromUtf8(l.nota) : QString());
    }
    // Validating the code and reopening the sheet must not use up the coupon: one order takes one
    // of the five.
    EXPECT_EQ(be.queryOne(u"select stock_usado from cupones where codigo = $1"_s, {codigo}).value(u"stock_usado"_s).toInt(), 1);

    // One log entry with what the ticket took off, and one admin alert.
    auto registros = [&] {
        // Filtered by this run's code, so entries left by other runs do not count.
        return be.query(u"select monto::float8 as monto, id_usuario_solicitante from registro_actividad "
                        "where id_negocio = $1::uuid and tipo_evento = 'descuento_aplicado' and detalles_json->>'cupon' = $2"_s,
                        {ui_test::negocioDelProceso().id, codigo});
    };
    ASSERT_TRUE(waitUntil([&] { return registros().size() >= 1; }));
    RealtimeDatabase* rtdb = m.app.startup().objects().realtimeDb;
    ASSERT_NE(rtdb, nullptr);
    const QString motivo = u"Descuento Cupón: "_s + codigo + u" aplicado en mostrador"_s;
    auto alertas = [&] {
        QList<QVariantMap> out;
        // Reads the whole list of alerts and keeps those whose reason matches; the reason contains
        // the code, so the match belongs to this run.
        const QVariant todo = testing_support::await(rtdb->ref(u"negocios/"_s + ui_test::negocioDelProceso().id + u"/alertas_admin"_s).get());
        for (const QVariant& a : todo.toMap())
            if (a.toMap().value(u"motivo"_s).toString() == motivo) out << a.toMap();
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return !alertas().isEmpty(); }));
    // The waits above end at the first entry and the first alert. The pause leaves time for a
    // duplicate to arrive, and only then are both counted.
    pump(std::chrono::milliseconds(300));
    const QJsonArray r = registros();
    ASSERT_EQ(r.size(), 1);
    EXPECT_DOUBLE_EQ(r.at(0).toObject().value(u"monto"_s).toDouble(), 30);
    // The log names the cashier who applied the discount, while the order itself names the waiter
    // who gets the tip.
    EXPECT_EQ(r.at(0).toObject().value(u"id_usuario_solicitante"_s).toString(), ui_test::negocioDelProceso().cajero);
    const QList<QVariantMap> a = alertas();
    ASSERT_EQ(a.size(), 1);
    EXPECT_DOUBLE_EQ(a.first().value(u"monto"_s).toDouble(), 30);
}

// ---- on the wide layout: a take-away ticket to the charge dialog ------------------

TEST(CartRoad, WideTakeAwayTicketOpensTheChargeDialogWithTheCompactTotals) {
    // Done before the device signs in, so the catalogue it loads already has this stock.
    BackendFixture::instance().exec(u"update productos set en_stock = 500 where id = $1::uuid"_s, {productoCarne()});
    Mostrador m(ui_test::negocioDelProceso().cajero);
    ASSERT_TRUE(m.listo);
    TabletLayout* layout = m.amplio();
    CartProvider& cart = m.cart();
    ProductGrid* grid = layout->column()->grid();
    TabletCartPanel* panel = layout->cartPanel();

    // Three tacos and a half kilo, from the grid.
    ASSERT_TRUE(Mostrador::tocar(grid, productoTaco()));
    ModificadoresView* conf = esperarAbierto<ModificadoresView>();
    ASSERT_NE(conf, nullptr);
    ASSERT_TRUE(conf->presentedAsDialog());
    // Return confirms the dialog with its starting quantity of one; the other two tacos are added
    // in the panel.
    QTest::keyClick(conf, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return abierto<ModificadoresView>() == nullptr; }));
    // The tacos are still the only line, so the first one is theirs; the id is kept for finding
    // the row later.
    const QString idTaco = cart.values().first().id;
    ASSERT_TRUE(Mostrador::tocar(grid, productoCarne()));
    ModalGranel* granel = esperarAbierto<ModalGranel>();
    ASSERT_NE(granel, nullptr);
    clic(granel->quickButtons()[1]);  // "1/2 kg"
    clic(granel->confirmar());
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 2; }));
    // The panel follows the cart with its own rows, so they must exist before rowFor() is asked
    // for one.
    ASSERT_TRUE(waitUntil([&] { return panel->rows().size() == 2; }));
    pump(std::chrono::milliseconds(100));
    // The row is looked up again for the second tap instead of keeping a pointer across the
    // change; the quantity goes from 1 to 3.
    clic(panel->rowFor(idTaco)->stepper()->incBtn());
    clic(panel->rowFor(idTaco)->stepper()->incBtn());
    EXPECT_EQ(cart.item(idTaco)->qty, 3);

    // "Para llevar".
    clic(panel->modalidades()->tile(OrderModality::llevar));
    EXPECT_EQ(cart.state().modality, OrderModality::llevar);
    CartTotalsCard* card = panel->totals();
    ASSERT_TRUE(card->compact());
    captura(m.view.get(), {1280, 800}, u"cart_road_panel_1280"_s);

    // The adjustments as a dialog from the compact card's delivery row: a 10 % discount and a $15 charge.
    using F = CartTotalsCard::Fila;
    ASSERT_TRUE(card->rowShown(F::envio));
    // Shown as a word because nothing is charged for it, so the text itself is compared and not a
    // number.
    EXPECT_EQ(card->amountText(F::envio), u"Gratis"_s);
    ASSERT_NE(card->shortcut(F::envio), nullptr);
    clic(card->shortcut(F::envio));
    ModalAjustesTicket* ajustes = esperarAbierto<ModalAjustesTicket>();
    ASSERT_NE(ajustes, nullptr);
    EXPECT_TRUE(ajustes->presentedAsDialog());
    // The modal is a child inside the dialog, so the width is read from its window.
    EXPECT_EQ(ajustes->window()->width(), 480);
    // Chip 1 takes a percentage, so the 10 typed next means 10 % and not $10.
    clic(ajustes->tabDescuentos()->tipoChip(1));
    escribir(ajustes->descuentoPorcentajeCtrl(), u"10"_s);
    ajustes->selectTab(u"Cargo Extra"_s);
    // Typed this time, where the phone road used the chip; both ways must fill the same field.
    escribir(ajustes->cargoConceptoCtrl(), u"Empaque"_s);
    escribir(ajustes->cargoValorCtrl(), u"15"_s);
    captura(m.view.get(), {1280, 800}, u"cart_road_ajustes_dialogo_1280"_s);
    clic(ajustes->aplicarButton());
    ASSERT_TRUE(waitUntil([&] { return abierto<ModalAjustesTicket>() == nullptr; }));

    // 3 × 22 + 160 = 226; − 22.60; + 15 = 218.40, whole pesos on the compact card.
    ASSERT_TRUE(waitUntil([&] { return card->rowShown(F::cargoExtra); }));
    EXPECT_DOUBLE_EQ(cart.total(), 218.40);
    EXPECT_EQ(card->amountText(F::subtotal), u"$226"_s);
    EXPECT_EQ(card->amountText(F::total), u"$218"_s);
    captura(m.view.get(), {1280, 800}, u"cart_road_panel_ajustado_1280"_s);

    // The charge needs an open register of this cashier: one closed under this road
    // is opened again and the charge asked once more.
    auto& cortes = m.app.container().get<CortesCajaProvider>();
    // Waits for either definite state. Before that, a missing register could just mean that its
    // state has not loaded yet.
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
        return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
    }));
    CartCtaFooter* footer = panel->footer();
    ASSERT_NE(footer->primary(), nullptr);
    // The button gives the exact total with its cents while the compact card rounds the same
    // 218.40 to $218.
    EXPECT_EQ(footer->primary()->text(), u"Cobrar $218.40"_s);
    CobroDialog* cobro = nullptr;
    // Each round opens a register if there is none, asks for the charge and sees which dialog
    // comes. It ends with the charge dialog, or after three rounds with `cobro` still null, which
    // the ASSERT below reports.
    for (int intento = 0; intento < 3 && !cobro; ++intento) {
        if (!cortes.corteOperativo()) {
            ASSERT_TRUE(testing_support::await(cortes.abrir(ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().cajero, false, 500)));
        }
        clic(footer->primary());
        // Belongs to this round: it starts as null so that a dialog of the round before is not
        // taken for a new one.
        QDialog* sinCaja = nullptr;
        // Either dialog ends the wait, so a closed register is noticed at once instead of running
        // into the timeout.
        ASSERT_TRUE(waitUntil([&] {
            for (QDialog* d : Navigator::navigatorKey()->openDialogs()) {
                if (auto* c = qobject_cast<CobroDialog*>(d); c && c->isVisible()) cobro = c;
                if (d->objectName() == u"dialogoAbrirCaja"_s && d->isVisible()) sinCaja = d;
            }
            return cobro != nullptr || sinCaja != nullptr;
        }, std::chrono::seconds(10))) << FloatingMessages::lastText().toStdString();
        if (!cobro && sinCaja) {
            // The flow that showed this dialog must be over before the button is pressed again, so
            // both the dialog's closing and the panel's running() are waited for.
            sinCaja->reject();
            ASSERT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }));
            ASSERT_TRUE(waitUntil([&] { return !panel->running(); }));
        }
    }
    ASSERT_NE(cobro, nullptr);
    ASSERT_TRUE(cobro->state().apertura().draft);
    // The dialog gets the exact parts and not the card's rounded ones: 226 - 22.6 + 15 = 218.4.
    EXPECT_DOUBLE_EQ(cobro->state().apertura().draft->subtotal, 226);
    EXPECT_DOUBLE_EQ(cobro->state().apertura().draft->descuento, 22.6);
    EXPECT_DOUBLE_EQ(cobro->state().apertura().draft->cargoExtra, 15);
    EXPECT_DOUBLE_EQ(cobro->state().totalBase(), 218.40);
    EXPECT_EQ(cobro->findChild<QLabel*>(u"totalCobro"_s)->text(), u"$218.40"_s);
    captura(m.view.get(), {1280, 800}, u"cart_road_cobro_1280"_s);
    // Dismissed without charging, so unlike the other two tests this one has no order to delete at
    // the end.
    cobro->reject();
    ASSERT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }));
}

// ---- a waiter --------------------------------------------------------------------

TEST(CartRoad, WaiterSendsThroughTheSummaryAndTheReopenedOrderLocksItsLines) {
    Mostrador m(ui_test::negocioDelProceso().mesero);
    ASSERT_TRUE(m.listo);
    PosPhonePage* page = m.telefono();
    CartProvider& cart = m.cart();
    ProductGrid* grid = page->body()->grid();

    ASSERT_TRUE(Mostrador::tocar(grid, productoTaco()));
    auto* conf = qobject_cast<ModificadoresSheet*>(esperarAbierto<ModificadoresView>());
    ASSERT_NE(conf, nullptr);
    // One tap brings the quantity from one to two, which makes 2 × 22 = 44 before the tip.
    clic(conf->qtyMas());
    clic(conf->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return abierto<ModificadoresView>() == nullptr; }));

    CartSheet* sheet = abrirCarrito(page);
    ASSERT_NE(sheet, nullptr);
    // Only the dining room.
    for (ModalityTileMobile* t : sheet->grid()->tiles())
        EXPECT_EQ(t->isEnabled(), t == sheet->grid()->tile(OrderModality::local));
    // A disabled widget ignores the tap, so the modality must not become take-away.
    clic(sheet->grid()->tile(OrderModality::llevar));
    EXPECT_NE(cart.state().modality, std::optional<OrderModality>(OrderModality::llevar));
    // Tapped only if the dining room is not chosen yet, so the test does not depend on the
    // modality the ticket starts with.
    if (cart.state().modality != OrderModality::local) clic(sheet->grid()->tile(OrderModality::local));
    EXPECT_EQ(cart.state().modality, OrderModality::local);

    // The tip alone, for himself.
    clic(sheet->ajustesButton());
    ModalAjustesTicket* ajustes = esperarAbierto<ModalAjustesTicket>();
    ASSERT_NE(ajustes, nullptr);
    // Discounts and extra charges are not offered to a waiter at all, rather than shown and
    // refused.
    EXPECT_EQ(ajustes->tabNames(), QStringList{u"Propina"_s});
    // With no type chosen the figure is an amount: the tip is $10, not the $4.40 that 10 % of 44
    // would give.
    escribir(ajustes->propinaValorCtrl(), u"10"_s);
    captura(m.view.get(), {390, 844}, u"cart_road_mesero_propina_390"_s);
    clic(ajustes->aplicarButton());
    ASSERT_TRUE(waitUntil([&] { return abierto<ModalAjustesTicket>() == nullptr; }));
    EXPECT_DOUBLE_EQ(cart.propina(), 10);
    // No beneficiary was picked; the waiter's own id comes in with the tip.
    EXPECT_EQ(cart.state().idEmpleado, std::optional<QString>(ui_test::negocioDelProceso().mesero));

    // Sending shows the summary first.
    CartCtaFooter* footer = sheet->footer();
    ASSERT_NE(footer->primary(), nullptr);
    // Two tacos and the tip: 2 × 22 + 10 = 54.
    EXPECT_EQ(footer->primary()->text(), u"Crear pedido · $54"_s);
    // In the dining room a waiter has one way out of the ticket, so there is no second button.
    EXPECT_EQ(footer->secondary(), nullptr);
    auto& ventas = m.app.container().get<VentasProvider>();
    const QString antes = ventas.state().ultimaVenta ? ventas.state().ultimaVenta->idVenta : QString();
    clic(footer->primary());
    ModalResumenPedidoMesero* resumen = esperarAbierto<ModalResumenPedidoMesero>();
    ASSERT_NE(resumen, nullptr);
    // Pressing the button must not have sent anything yet; the order is made only when the summary
    // is confirmed.
    EXPECT_FALSE(ventas.state().ultimaVenta && ventas.state().ultimaVenta->idVenta != antes);
    captura(m.view.get(), {390, 844}, u"cart_road_mesero_resumen_390"_s);
    clic(resumen->confirmar());
    ASSERT_TRUE(waitUntil([&] {
        return ventas.state().ultimaVenta && ventas.state().ultimaVenta->idVenta != antes;
    }, std::chrono::seconds(15))) << ventas.state().error.value_or(QString()).toStdString();
    // A copy, because the provider's last sale can change while the id and folio are still needed
    // below.
    const Venta venta = *ventas.state().ultimaVenta;
    // Deletes the order when the test ends, also after a failed ASSERT. It is declared after the
    // device, so it runs while the device is still up.
    struct Limpieza {
        QString id;
        ~Limpieza() { BackendFixture::instance().exec(u"delete from ventas where id_venta = $1::uuid"_s, {id}); }
    } limpieza{venta.idVenta};
    ASSERT_TRUE(waitUntil([&] { return cart.isEmpty() && Navigator::navigatorKey()->openSheets().isEmpty(); }));

    // Reopened to add to it: the registered line is locked, its note still changes.
    const VentaParaEditar guardada =
        testing_support::await(m.app.container().get<VentasRepository>().getVentaParaEditar(venta.idVenta));
    ASSERT_EQ(guardada.drafts.size(), 1);
    // Rebuilds the cart from the saved lines and the loaded catalogue. The id and folio of the
    // order go along, so the cart edits that order instead of starting a new one, as the "Guardar
    // cambios" button shows further down.
    CartProvider::CargaVenta carga;
    carga.items = LineasPedidoAbierto::aCarrito(m.app.container().get<CatalogoProvider>().productos(),
                                                guardada.drafts.values());
    carga.idVenta = venta.idVenta;
    carga.folio = venta.folio;
    carga.modality = OrderModality::local;
    cart.cargarDesdeVenta(carga);
    ASSERT_EQ(cart.values().size(), 1);
    // Read from the loaded cart, because the id the line had before sending belonged to a cart
    // that has since been emptied.
    const QString idRegistrada = cart.values().first().id;
    EXPECT_EQ(cart.values().first().qty, 2);
    sheet = abrirCarrito(page);
    ASSERT_NE(sheet, nullptr);
    CartItemTile* tile = sheet->tileFor(idRegistrada);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->locked());
    // Hiding the stepper or disabling its plus button both count as locked.
    EXPECT_FALSE(tile->stepper()->isVisibleTo(tile) && tile->stepper()->incBtn()->isEnabled());
    // A locked row shows its quantity with a multiplication sign, as fixed text, where an editable
    // one shows the bare number.
    EXPECT_EQ(tile->quantityText(), u"×2"_s);
    clic(tile->noteLink());
    NotaItemSheet* nota = esperarAbierto<NotaItemSheet>();
    ASSERT_NE(nota, nullptr);
    nota->field()->setPlainText(u"Con todo"_s);
    clic(botonConTexto(nota, u"Guardar nota"_s));
    ASSERT_TRUE(waitUntil([&] { return cart.item(idRegistrada)->notas == std::optional<QString>(u"Con todo"_s); }));
    EXPECT_EQ(cart.item(idRegistrada)->qty, 2);
    ASSERT_TRUE(waitUntil([&] { return abierto<NotaItemSheet>() == nullptr; }));
    ui_test::screenshot(m.view.get(), {390, 844}, u"cart_road_mesero_edicion_390"_s);
    // The footer is taken from the sheet opened for the edit; the pointer from before belonged to
    // the sheet that closed on sending.
    EXPECT_NE(footer = sheet->footer(), nullptr);
    ASSERT_NE(footer->primary(), nullptr);
    EXPECT_TRUE(footer->primary()->text().startsWith(u"Guardar cambios"_s));

    // On the wide layout the same rules: the dining room only, the tip alone, the summary as a dialog.
    Navigator::navigatorKey()->popToFirst();
    ASSERT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openSheets().isEmpty(); }));
    // Destroys the closed sheet now, before the cart is emptied and the page replaced. From here
    // on `sheet`, `tile` and `footer` must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Lets go of the reopened order too, so the wide layout starts on a new ticket.
    cart.clear();
    TabletLayout* layout = m.amplio();
    TabletCartPanel* panel = layout->cartPanel();
    ASSERT_TRUE(Mostrador::tocar(layout->column()->grid(), productoTaco()));
    ModificadoresView* dialogo = esperarAbierto<ModificadoresView>();
    ASSERT_NE(dialogo, nullptr);
    QTest::keyClick(dialogo, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 1 && abierto<ModificadoresView>() == nullptr; }));
    for (TabletModalityTile* t : panel->modalidades()->tiles())
        EXPECT_EQ(t->isEnabled(), t == panel->modalidades()->tile(OrderModality::local));
    // As on the phone, the tile is tapped only when the dining room is not chosen already.
    if (cart.state().modality != OrderModality::local) clic(panel->modalidades()->tile(OrderModality::local));
    clic(panel->ajustesButton());
    ajustes = esperarAbierto<ModalAjustesTicket>();
    ASSERT_NE(ajustes, nullptr);
    EXPECT_TRUE(ajustes->presentedAsDialog());
    EXPECT_EQ(ajustes->tabNames(), QStringList{u"Propina"_s});
    captura(m.view.get(), {1280, 800}, u"cart_road_mesero_propina_1280"_s);
    // Left without a tip, so the button below shows the single taco's $22.
    ajustes->cancelar();
    ASSERT_TRUE(waitUntil([&] { return abierto<ModalAjustesTicket>() == nullptr; }));
    ASSERT_NE(panel->footer()->primary(), nullptr);
    EXPECT_EQ(panel->footer()->primary()->text(), u"Crear pedido · $22"_s);
    // Noted again, because the order sent on the phone layout is now the last sale and the earlier
    // id would no longer do for the comparison.
    const QString ultima = ventas.state().ultimaVenta ? ventas.state().ultimaVenta->idVenta : QString();
    clic(panel->footer()->primary());
    resumen = esperarAbierto<ModalResumenPedidoMesero>();
    ASSERT_NE(resumen, nullptr);
    EXPECT_TRUE(resumen->presentedAsDialog());
    captura(m.view.get(), {1280, 800}, u"cart_road_mesero_resumen_1280"_s);
    // Going back closes the summary without sending. After a pause for a late order, the last sale
    // must be the same and the line still in the cart.
    clic(resumen->regresar());
    ASSERT_TRUE(waitUntil([&] { return abierto<ModalResumenPedidoMesero>() == nullptr; }));
    pump(std::chrono::milliseconds(200));
    EXPECT_EQ(ventas.state().ultimaVenta ? ventas.state().ultimaVenta->idVenta : QString(), ultima);
    EXPECT_EQ(cart.values().size(), 1);
}

}  // namespace
