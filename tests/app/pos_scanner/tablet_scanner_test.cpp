// The wide layout against the local back end with the real holders: the
// column's keyboard-wedge reader and search keys only while the column is on
// top, "Escanear" opening the shared-cart sheet, and the table flow with
// floor-plan results handed in (the floor plan itself is not built yet).

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/di/app_container.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "domain/entities/mesa_action.h"
#include "pos_wide_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/mesas/mesa_selection.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/pos/selector_mesas_page.h"
#include "presentation/screens/shell/proximamente_screen.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using pos_wide::World;
using testing_support::pump;

namespace {

const QString kTacoTableta = u"d0000000-0000-4000-8000-000000000301"_s;   // "Salsas" group
const QString kAguaTableta = u"d0000000-0000-4000-8000-000000000303"_s;   // variants Chica / Grande
const QString kCarne = u"d0000000-0000-4000-8000-000000000305"_s;  // kg, 320
const QString kSalsaVerde = u"d0000000-0000-4000-8000-000000000601"_s;

// Sends the keys to the widget given, focused or not by the test; the column's reader must decide
// for itself whether they are its own.
void wedge(QWidget* target, const QString& code) {
    ui_test::typeAsReader(target, code);
    pump(std::chrono::milliseconds(10));
}

// One code is typed in four places in turn: the search field, a dialog, a content page and the
// product grid. The cart may grow at the first and the last.
TEST(WideScanner, WedgeAddsOnlyWhileTheColumnIsOnTop) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    QLineEdit* field = l->column()->searchBar()->field();
    field->setFocus();
    wedge(field, u"BEB-REF"_s);
    ASSERT_EQ(w.cart().values().size(), 1);
    EXPECT_EQ(w.cart().values()[0].producto.id, pos_wide::kRefresco);
    EXPECT_EQ(FloatingMessages::lastText(), u"Agregado: Refresco");
    // The code does not stay in the search.
    EXPECT_EQ(field->text(), QString());
    // The catalogue's filter must be empty as well, or the grid would stay narrowed to the code
    // while the field looks clear.
    EXPECT_EQ(w.catalogo().state().queryBusqueda, QString());

    // Without this wait the next code could be dropped for coming too soon, and the check on the
    // dialog would pass for the wrong reason.
    QTest::qWait(1600);  // past the reader's window
    // A dialog over the layout takes the keys.
    auto* dialog = new QDialog;
    Navigator::navigatorKey()->showDialog(dialog);
    pump(std::chrono::milliseconds(20));
    wedge(dialog, u"BEB-REF"_s);
    EXPECT_EQ(w.cart().values().size(), 1);
    // The dialog has to be gone before the next step, so that the content page alone is what keeps
    // the code out.
    dialog->reject();
    pump(std::chrono::milliseconds(20));
    // A content page hides the column.
    l->onRailSelect(u"catalog"_s);
    pump(std::chrono::milliseconds(30));
    wedge(l->contentPage(), u"BEB-REF"_s);
    EXPECT_EQ(w.cart().values().size(), 1);
    l->onRailSelect(u"pos"_s);
    pump(std::chrono::milliseconds(30));
    // Typed on the grid, to show that the reader does not depend on the search field having focus.
    // It comes well within 1.6 s of the two ignored codes, so those must not have opened a window.
    wedge(l->column()->grid(), u"BEB-AGU-CH"_s);
    ASSERT_EQ(w.cart().values().size(), 2);
    EXPECT_EQ(w.cart().values()[1].variante->nombre, u"Chica");
}

TEST(WideScanner, SearchKeysOnlyOnTopAndEscanearOpensTheSharedCart) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    QLineEdit* field = l->column()->searchBar()->field();
    // The field needs some text so that the selection can be checked after each shortcut.
    field->setText(u"agua"_s);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    // Both shortcuts must do the same: focus the field and select its whole text, so that typing
    // replaces the old search.
    for (const Key k : {Key{Qt::Key_F3, Qt::NoModifier}, Key{Qt::Key_F, Qt::ControlModifier}}) {
        // Focus is moved away before each key, so finding it in the field proves that the key
        // brought it there.
        l->column()->grid()->setFocus();
        QTest::keyClick(l->column()->grid(), k.key, k.mods);
        EXPECT_TRUE(field->hasFocus()) << k.key;
        // The focus is expected at once, the selection after pending events have run.
        pump(std::chrono::milliseconds(30));
        EXPECT_EQ(field->selectedText(), u"agua") << k.key;
    }
    // Escape clears a field with text and keeps the focus; then it leaves.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());

    // "Escanear": the shared-cart sheet, with the hint to pair a phone.
    ui_test::click(l->column()->scanButton());
    pump(std::chrono::milliseconds(80));
    // Exactly one sheet, so the first in the list is the one the button opened.
    ASSERT_EQ(Navigator::navigatorKey()->openSheets().size(), 1);
    BottomSheet* sheet = Navigator::navigatorKey()->openSheets().first();
    // The texts are joined so that the hint is found whichever label shows it.
    EXPECT_TRUE(ui_test::visibleTexts(sheet).join(u' ').contains(u"Para escanear desde Windows, vincula tu teléfono"_s));
    // With the sheet over the layout, F3 is not the column's.
    l->column()->grid()->setFocus();
    // The field has just lost focus to the grid; if the column still answered the key, the field
    // would have it back.
    QTest::keyClick(sheet, Qt::Key_F3);
    EXPECT_FALSE(field->hasFocus());
    sheet->done(0);
    pump(std::chrono::milliseconds(30));
}

Mesa mesa(const QString& id, const QString& nombre) {
    Mesa m;
    m.id = id;
    m.nombre = nombre;
    return m;
}

// Each call builds an equal sale, so a test can hand one over and compare with a fresh one later.
// It has a customer and an extra charge but no table: the table comes with the action.
Venta venta() {
    Venta v;
    v.idVenta = u"d0000000-0000-4000-8000-00000000aa01"_s;
    v.folio = u"A-31"_s;
    v.idNegocio = ui_test::kDemoNegocio;
    v.idCliente = u"cliente-9"_s;
    v.nombreClienteMostrador = u"Lupita"_s;
    v.cargoExtra = 15;
    v.cargoExtraConcepto = u"Servicio"_s;
    v.total = 137;
    return v;
}

// Wraps an action on Mesa 7 the way the floor plan returns it. A missing sale or missing lines are
// left as no value, which is not the same as an empty list of lines.
QVariant action(const char* word, std::optional<Venta> v, std::optional<QList<DetalleVentaDraft>> items) {
    MesaAction a;
    a.mesa = mesa(u"m7"_s, u"Mesa 7"_s);
    a.venta = std::move(v);
    a.items = std::move(items);
    a.action = QString::fromLatin1(word);
    return QVariant::fromValue(a);
}

// First the results that settle at once, changing at most the ticket's table, then the one that
// has to stop at a dialog.
TEST(WideTableFlow, FloorPlanResultsOnTheTicket) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    struct Case {
        const char* what;
        QVariant result;
        std::optional<QString> mesa, mesaId;  // the ticket's table after it
    };
    // An empty list, but a list: the rows that use it fail to load an order for another reason,
    // the missing sale or the unknown word.
    const QList<DetalleVentaDraft> sinLineas;
    // Closing the plan or returning something unknown keeps the table, CLEAR removes it, and a
    // free table replaces it. Adding to an order needs both the sale and its lines; with either
    // missing, the action just sets its table, as charging does when there is no sale.
    const Case cases[] = {
        {"closed", QVariant(), u"Mesa 1"_s, u"m1"_s},
        {"another text", QVariant(u"OTRA"_s), u"Mesa 1"_s, u"m1"_s},
        {"CLEAR", QVariant(u"CLEAR"_s), std::nullopt, std::nullopt},
        {"free table", QVariant::fromValue(mesa(u"m3"_s, u"Terraza 3"_s)), u"Terraza 3"_s, u"m3"_s},
        {"charge a free table", action("COBRAR", std::nullopt, std::nullopt), u"Mesa 7"_s, u"m7"_s},
        {"add without sale", action("AGREGAR_MAS", std::nullopt, sinLineas), u"Mesa 7"_s, u"m7"_s},
        {"add without lines", action("AGREGAR_MAS", venta(), std::nullopt), u"Mesa 7"_s, u"m7"_s},
        {"unknown action word", action("OTRA", venta(), sinLineas), u"Mesa 1"_s, u"m1"_s},
    };
    for (const Case& c : cases) {
        w.cart().clear();
        // Starting from Mesa 1 every time tells the three outcomes apart: kept, cleared and
        // replaced.
        w.cart().setMesa(u"Mesa 1"_s, u"m1"_s);
        // Waiting right here works because none of these results opens a dialog; one that did
        // would leave the call pending.
        testing_support::await(l->aplicarSeleccionMesa(c.result));
        EXPECT_EQ(w.cart().state().mesa, c.mesa) << c.what;
        EXPECT_EQ(w.cart().state().mesaId, c.mesaId) << c.what;
        EXPECT_FALSE(w.cart().state().editingVentaId.has_value()) << c.what;
        EXPECT_TRUE(Navigator::navigatorKey()->openDialogs().isEmpty()) << c.what;
    }

    // Charging a table with an open sale checks the cashier's register first, then
    // opens the charge on that sale; without her own register she is asked to open it.
    bool terminado = false;
    // The call stays pending while its dialog is open, so it is started without waiting and
    // reports its end through the flag. The lambda captures nothing: arguments are copied into the
    // coroutine and stay valid after it suspends, which captures of a lambda that is gone would
    // not.
    auto cobro = [](TabletLayout* l, QVariant r, bool* fin) -> QCoro::Task<> {
        co_await l->aplicarSeleccionMesa(std::move(r));
        *fin = true;
    };
    // Asked of the provider and not assumed, so the test holds whether or not this cashier has a
    // register open.
    const bool cajaPropia = w.app.container().get<CortesCajaProvider>().cortePropio().has_value();
    cobro(l, action("COBRAR", venta(), std::nullopt), &terminado);
    ASSERT_TRUE(testing_support::waitUntil([] { return !Navigator::navigatorKey()->openDialogs().isEmpty(); }));
    EXPECT_EQ(Navigator::navigatorKey()->openDialogs().first()->objectName(),
              cajaPropia ? u"CobroDialog"_s : u"dialogoAbrirCaja"_s);
    // The flow must still be waiting on the dialog; ending early would mean it ignored the answer.
    EXPECT_FALSE(terminado);
    // Turning the dialog down is what lets the pending call go on to its end.
    Navigator::navigatorKey()->openDialogs().first()->reject();
    EXPECT_TRUE(testing_support::waitUntil([&] { return terminado; }));
    // The last row of the table left Mesa 1 on the ticket, and a charge that was given up must not
    // put Mesa 7 there.
    EXPECT_EQ(w.cart().state().mesa, u"Mesa 1"_s);
}

TEST(WideTableFlow, TheTableTapOpensTheFloorPlanAndTakesItsResult) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    ASSERT_TRUE(l->column()->titleTappable());
    // The closed plan goes first: it must leave the ticket without a table, which the check inside
    // the loop sees when the plan is opened the second time.
    for (const QVariant& result : {QVariant(), QVariant::fromValue(mesa(u"m2"_s, u"Barra 2"_s))}) {
        l->column()->titleButton()->click();
        pump(std::chrono::milliseconds(30));
        // The cast gives null for any other page, so this also checks which page the tap opened.
        auto* plano = qobject_cast<SelectorMesasPage*>(Navigator::navigatorKey()->top());
        ASSERT_NE(plano, nullptr);
        EXPECT_EQ(plano->objectName(), u"SelectorMesasScreen");
        EXPECT_FALSE(w.cart().state().mesa.has_value());
        // The value given to pop is what the code that opened the plan receives as its result.
        Navigator::navigatorKey()->pop(result);
        pump(std::chrono::milliseconds(30));
        EXPECT_EQ(Navigator::navigatorKey()->top(), l);
    }
    EXPECT_EQ(w.cart().state().mesa, u"Barra 2"_s);
    EXPECT_EQ(w.cart().state().mesaId, u"m2"_s);
    // The title must follow the ticket, so the cashier sees the table just chosen.
    EXPECT_EQ(l->column()->titleText(), u"Barra 2"_s);
}

// A stored line as sold by the piece: 3 at 22 gives a subtotal of 66. A weighed line needs its
// subtotal set afterwards, because price times count ignores the weight.
DetalleVentaDraft linea(const QString& idProducto, const QString& nombre, int cantidad, double precio) {
    DetalleVentaDraft d;
    d.idDetalle = u"det-"_s + nombre;
    d.idProducto = idProducto;
    d.nombreProducto = nombre;
    d.cantidad = cantidad;
    d.precioUnitario = precio;
    d.subtotal = precio * cantidad;
    return d;
}

// Loads an order with three kinds of line: one still in the catalogue, one whose product is gone
// and one sold by weight. None may be lost or change its price, and the ticket must then know
// which sale it is editing.
TEST(WideTableFlow, AddingToAnOpenOrderKeepsEveryLine) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    // Three lines; the second product was deleted from the catalogue since.
    DetalleVentaDraft taco = linea(kTacoTableta, u"Taco al pastor"_s, 3, 22);
    // The entry has no group, so the group expected on the cart line has to come from the
    // catalogue's option.
    taco.opciones = {QJsonObject{{u"id"_s, kSalsaVerde}, {u"nombre"_s, u"Salsa verde"_s}, {u"precioExtra"_s, 0}}};
    taco.notas = u"sin cebolla"_s;
    DetalleVentaDraft borrado = linea(u"d0000000-0000-4000-8000-00000000dead"_s, u"Pozole"_s, 2, 95);
    borrado.idCategoria = u"d0000000-0000-4000-8000-000000000201"_s;
    borrado.opciones = {QJsonObject{{u"id"_s, u"op-queso"_s}, {u"nombre"_s, u"Queso"_s}, {u"precioExtra"_s, 10}}};
    DetalleVentaDraft carne = linea(kCarne, u"Carne al pastor por kilo"_s, 1, 320);
    carne.pesoGramos = 750;
    carne.unidadMedida = u"kg"_s;
    // 320 the kilo × 0.750 kg; the helper had put 320 for one piece.
    carne.subtotal = 240;

    FloatingMessages::hideAll();
    // Sale and lines are both present, which is what makes the whole order load instead of just
    // the table.
    testing_support::await(l->aplicarSeleccionMesa(action("AGREGAR_MAS", venta(), QList{taco, borrado, carne})));
    const CartState& s = w.cart().state();
    ASSERT_EQ(s.items.size(), 3);
    // The ids number the lines by their place in the order, so the stored order of the lines is
    // kept too.
    EXPECT_EQ(s.items[0].id, u"item_viejo_0");
    EXPECT_EQ(s.items[1].id, u"item_viejo_1");
    EXPECT_EQ(s.items[2].id, u"item_viejo_2");
    // The catalogue's product with its option from the catalogue.
    EXPECT_EQ(s.items[0].producto.nombre, u"Taco al pastor");
    ASSERT_EQ(s.items[0].opciones.size(), 1);
    EXPECT_EQ(s.items[0].opciones[0].idGrupo, u"d0000000-0000-4000-8000-000000000501");
    EXPECT_EQ(s.items[0].qty, 3);
    EXPECT_EQ(s.items[0].notas, u"sin cebolla"_s);
    // The deleted one stands in as sold: same id, name and price.
    EXPECT_EQ(s.items[1].producto.id, borrado.idProducto);
    EXPECT_EQ(s.items[1].producto.nombre, u"Pozole");
    ASSERT_EQ(s.items[1].opciones.size(), 1);
    EXPECT_EQ(s.items[1].opciones[0].nombre, u"Queso");
    // The stored price already includes the 10 for the cheese, so the unit must come out at 95 and
    // not at 105; two of them make 190.
    EXPECT_DOUBLE_EQ(s.items[1].precioUnitario(), 95);
    EXPECT_DOUBLE_EQ(s.items[1].subtotal(), 190);
    // The weighed line keeps its weight: 750 g at 320 the kilo.
    EXPECT_EQ(s.items[2].pesoGramos, 750.0);
    EXPECT_DOUBLE_EQ(s.items[2].subtotal(), 240);
    // Nothing is seen as added or removed until the cashier changes something.
    EXPECT_TRUE(w.cart().itemsAgregadosResumen().isEmpty());
    EXPECT_TRUE(w.cart().itemsEliminadosResumen().isEmpty());

    // The table comes from the action; the sale gives the id, folio, customer and extra charge.
    EXPECT_EQ(s.editingVentaId, venta().idVenta);
    EXPECT_EQ(s.editingFolio, u"A-31"_s);
    EXPECT_EQ(s.mesa, u"Mesa 7"_s);
    EXPECT_EQ(s.mesaId, u"m7"_s);
    EXPECT_EQ(s.clienteId, u"cliente-9"_s);
    EXPECT_EQ(s.clienteNombre, u"Lupita"_s);
    EXPECT_DOUBLE_EQ(s.cargoExtraMonto, 15);
    EXPECT_EQ(s.cargoExtraConcepto, u"Servicio"_s);
    EXPECT_EQ(FloatingMessages::lastText(), u"Pedido cargado. Agrega los nuevos productos.");
    // While the order is edited the column offers no table action.
    pump(std::chrono::milliseconds(20));
    EXPECT_FALSE(l->column()->titleTappable());
    ui_test::screenshot(&w.view(), {1280, 800}, u"pos_wide_agregar_mas_1280"_s);
}

}  // namespace
