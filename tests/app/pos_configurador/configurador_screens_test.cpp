// The configurator's sheet and dialog against the local back end with the real
// holders: which one a width opens, Enter and Escape only while it is on top,
// invalid confirms per layout, labels and stock lines, the dialog's columns,
// and the road from a tap on the point of sale to the cart at both sizes.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "../pos/haptics_recorder.h"
#include "../pos_wide/pos_wide_world.h"
#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/cart/cart_context.h"
#include "presentation/screens/cart/cart_item_tile.h"
#include "presentation/screens/pos/mini_step_btn.h"
#include "presentation/screens/pos/modificador_opcion_tile.h"
#include "presentation/screens/pos/modificadores_dialog_desktop.h"
#include "presentation/screens/pos/modificadores_sheet.h"
#include "presentation/screens/pos/mostrar_modificadores_bottom_sheet.h"
#include "presentation/screens/pos/on_add_producto_al_carrito.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/pos/variante_chip.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "case_names.h"

using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A product of the test's own in the demo business: two variants, a required
// single choice "Pan de torta" and "Extras de torta", shown only with the "Especial" variant.
struct Torta {
    // New ids for every instance, so borrar() can delete just what this test inserted. crear()
    // can't rely on ids to find an earlier run's rows, because those ids are gone; it goes by name
    // instead.
    QString producto = BackendFixture::newUuid();
    QString sencilla = BackendFixture::newUuid();
    QString especial = BackendFixture::newUuid();
    QString pan = BackendFixture::newUuid();
    QString blanco = BackendFixture::newUuid();
    QString integral = BackendFixture::newUuid();
    QString extras = BackendFixture::newUuid();
    QString aguacate = BackendFixture::newUuid();

    // Clears leftovers, then inserts the rows in order of dependence: product, variants, groups,
    // options, and last the links that join product and groups. Each insert uses ids that an
    // earlier one has already stored.
    void crear() {
        auto& be = BackendFixture::instance();
        // What a run that stopped half-way may have left.
        be.exec(u"delete from public.productos where nombre = 'Torta configurable' and id_negocio = $1"_s,
                {ui_test::kDemoNegocio});
        be.exec(u"delete from public.grupos_modificadores where nombre in ('Pan de torta', 'Extras de torta')"
                " and id_negocio = $1"_s,
                {ui_test::kDemoNegocio});
        // The unit "pza" matters: a tap on a product with another unit asks for a weight and
        // doesn't open the configurator. Stock is 0 but its control is off, so the product can
        // still be sold.
        be.exec(u"insert into public.productos (id, id_negocio, id_categoria, nombre, descripcion, precio_base,"
                " unidad_medida, en_stock, controlar_stock) values ($1, $2, 'd0000000-0000-4000-8000-000000000201',"
                " 'Torta configurable', 'Bolillo, frijoles y aguacate', 60, 'pza', 0, false)"_s,
                {producto, ui_test::kDemoNegocio});
        // $3 is the product in both rows. "Especial" at 80 is the price that the road test builds
        // on: 80 plus 5 for "Integral" gives 85.
        be.exec(u"insert into public.producto_variantes (id_variante, id_producto, nombre_variante, precio) values"
                " ($1, $3, 'Sencilla', 60), ($2, $3, 'Especial', 80)"_s,
                {sencilla, especial, producto});
        // A minimum of 1 with a maximum of 1 makes the bread a required single choice, so the
        // product opens invalid until one is picked. The extras have a minimum of 0 and don't hold
        // the confirm back.
        be.exec(u"insert into public.grupos_modificadores (id, id_negocio, nombre, min_selecciones, max_selecciones,"
                " permitir_repeticion) values ($1, $3, 'Pan de torta', 1, 1, false), ($2, $3, 'Extras de torta', 0, 2, false)"_s,
                {pan, extras, ui_test::kDemoNegocio});
        be.exec(u"insert into public.opciones_modificadores (id, id_grupo, nombre, precio_adicional) values"
                " ($1, $4, 'Blanco', 0), ($2, $4, 'Integral', 5), ($3, $5, 'Aguacate', 12)"_s,
                {blanco, integral, aguacate, pan, extras});
        // No variant condition: the bread group shows with either variant.
        be.exec(u"insert into public.producto_grupos_modificadores (id_producto, id_grupo, id_variante_condicion)"
                " values ($1, $2, null)"_s,
                {producto, pan});
        // The third value ties the extras to "Especial". The configurator starts on "Sencilla", so
        // this group stays hidden until the variant changes.
        be.exec(u"insert into public.producto_grupos_modificadores (id_producto, id_grupo, id_variante_condicion)"
                " values ($1, $2, $3)"_s,
                {producto, extras, especial});
    }
    // Deletes by id, so it touches nothing but this instance's product and groups. It must run
    // after the world that shows them is gone.
    void borrar() {
        auto& be = BackendFixture::instance();
        be.exec(u"delete from public.productos where id = $1"_s, {producto});
        be.exec(u"delete from public.grupos_modificadores where id in ($1, $2)"_s, {pan, extras});
    }
};

OpcionPersonalizacion opcion(const QString& id, double extra, bool disponible = true) {
    OpcionPersonalizacion o;
    o.id = id;
    o.idGrupo = u"g-"_s + id.left(1);
    o.nombre = u"Opción "_s + id;
    o.precioAdicional = extra;
    o.disponible = disponible;
    return o;
}

// Option ids are the group id plus a number from 1, and option i costs i. So grupo("a", "Salsas",
// 0, 3, 3) holds a1, a2 and a3 at 1, 2 and 3, and widgets can be found as "opcion_a2".
GrupoPersonalizacion grupo(const QString& id, const QString& nombre, int min, int max, int opciones) {
    GrupoPersonalizacion g;
    g.id = id;
    g.nombre = nombre;
    g.minSelecciones = min;
    g.maxSelecciones = max;
    for (int i = 1; i <= opciones; ++i) g.opciones.append(opcion(id + QString::number(i), i));
    return g;
}

// A product held in memory only, for what needs no catalogue.
Producto local(QList<GrupoPersonalizacion> grupos = {}) {
    // Without groups this product is valid as soon as it opens, which the tests on keys and labels
    // need. Its price of 45.50 gives 136.50 for three units.
    Producto p;
    p.id = u"local-conf"_s;
    p.nombre = u"Quesadilla"_s;
    p.precioBase = 45.5;
    p.gruposPersonalizacion = std::move(grupos);
    return p;
}

// Every test gets its own product in the back end and a signed-in world that has synchronised it.
// Tests set a size, open the configurator with abrir(), find it with abierta() and then drive it
// with clicks and tecla().
class Configurador : public ::testing::Test {
protected:
    // The rows go in before the world exists and before the sync, so that the sync can bring them.
    // If the wait below fails, the test body is skipped but TearDown still runs and cleans up.
    void SetUp() override {
        torta.crear();
        world = std::make_unique<pos_wide::World>(ui_test::kDemoCajero);
        auto& catalogo = world->catalogo();
        const QString id = torta.producto;
        testing_support::await(catalogo.sincronizarCatalogo(ui_test::kDemoNegocio));
        ASSERT_TRUE(waitUntil([&] {
            // Finding the product isn't enough: it must carry both groups, or a test could open it
            // half loaded. Until then the predicate returns false and the wait goes on, for up to
            // 20 seconds.
            for (const Producto& p : catalogo.productos())
                if (p.id == id) return p.gruposPersonalizacion.size() == 2;
            return false;
        }, 20s));
    }
    // The order matters: overlays close first, the pump lets their pending events run while the
    // window still exists, then the world goes, and the rows are deleted last, when no screen
    // shows them.
    void TearDown() override {
        FloatingMessages::hideAll();
        Navigator::navigatorKey()->popToFirst();
        pump(20ms);
        world.reset();
        torta.borrar();
    }

    // A copy of the product as the catalogue holds it, groups included. If it is missing, the test
    // is marked as failed but goes on with an empty product, so the checks after it may fail as
    // well.
    Producto tortaDelCatalogo() {
        for (const Producto& p : world->catalogo().productos())
            if (p.id == torta.producto) return p;
        ADD_FAILURE() << "no torta";
        return {};
    }

    // Call this before abrir(): the width decides between sheet and dialog. The pump gives the
    // layout time to take the new size.
    void resize(QSize size) {
        world->view().resize(size);
        pump(30ms);
    }

    // Opens the configurator without waiting for it; the task keeps the result.
    struct Abierto {
        // Two levels of optional tell three states apart: outer empty while the configurator is
        // open, inner empty when it closed without a result, and both filled when it was
        // confirmed. It is shared because the coroutine still writes to it after a test has
        // dropped its Abierto.
        std::shared_ptr<std::optional<std::optional<ConfiguracionPedido>>> resultado =
            std::make_shared<std::optional<std::optional<ConfiguracionPedido>>>();
    };
    // Returns while the configurator is still open, so the test can act on it. The short pump lets
    // it appear before abierta() looks for it.
    Abierto abrir(Producto p, ModificadoresOpciones opciones = {}) {
        Abierto a;
        auto r = a.resultado;
        QWidget* ctx = &world->view();
        CartProvider* cart = &world->cart();
        // The lambda captures nothing and takes all it needs as parameters. Parameters are copied
        // into the coroutine's frame, while captures would live in this temporary lambda and be
        // gone once the statement ends, long before the configurator closes.
        [](QWidget* ctx, CartProvider* cart, Producto p, ModificadoresOpciones o,
           std::shared_ptr<std::optional<std::optional<ConfiguracionPedido>>> r) -> QCoro::Task<> {
            *r = co_await mostrarModificadoresBottomSheet(ctx, cart, std::move(p), std::move(o));
        }(ctx, cart, std::move(p), std::move(opciones), r);
        pump(60ms);
        return a;
    }

    // Looks through the open sheets, then the open dialogs, since both layouts are
    // ModificadoresView objects. Null means that no configurator is open, which the road test uses
    // to prove that confirming closed it.
    ModificadoresView* abierta() const {
        Navigator* nav = Navigator::navigatorKey();
        for (BottomSheet* s : nav->openSheets())
            if (auto* v = s->findChild<ModificadoresView*>()) return v;
        for (QDialog* d : nav->openDialogs())
            if (auto* v = d->findChild<ModificadoresView*>()) return v;
        return nullptr;
    }

    // The key goes to the given widget, else to the one with the focus, else to the configurator.
    // Passing the view makes a test independent of where the focus happens to be.
    void tecla(Qt::Key key, QWidget* en = nullptr) {
        QWidget* target = en ? en : QApplication::focusWidget();
        if (!target) target = abierta();
        QTest::keyClick(target, key);
        pump(30ms);
    }

    Torta torta;
    // Held by pointer so that TearDown can destroy it at a chosen moment, before the rows are
    // deleted.
    std::unique_ptr<pos_wide::World> world;
};

// A window width and whether the dialog, not the sheet, is expected at it.
struct AnchoCase { int ancho; bool dialogo; };
class ConfiguradorAncho : public Configurador, public ::testing::WithParamInterface<AnchoCase> {};
// The product opens with its required bread unchosen, so this also shows that closing doesn't
// depend on a valid selection.
TEST_P(ConfiguradorAncho, TheWidthPicksSheetOrDialogAndEscapeClosesWithoutResult) {
    resize({GetParam().ancho, 800});
    const Abierto a = abrir(tortaDelCatalogo());
    ModificadoresView* v = abierta();
    ASSERT_NE(v, nullptr);
    // The two casts are checked as opposites, so a view that was neither class, or the wrong one
    // for the width, would fail.
    EXPECT_EQ(qobject_cast<ModificadoresDialogDesktop*>(v) != nullptr, GetParam().dialogo);
    EXPECT_EQ(qobject_cast<ModificadoresSheet*>(v) != nullptr, !GetParam().dialogo);
    if (GetParam().dialogo) {
        // value(0) gives null on an empty list, so a missing dialog fails the assertion below and
        // doesn't crash the test.
        QDialog* d = Navigator::navigatorKey()->openDialogs().value(0);
        ASSERT_NE(d, nullptr);
        EXPECT_LE(d->width(), 1040);
        EXPECT_LE(d->height(), 720);
    }
    tecla(Qt::Key_Escape, v);  // invalid (no bread chosen) and still closed
    // The outer optional is filled, so the call has finished; the inner one is empty, so nothing
    // was confirmed and the cart stays as it was.
    ASSERT_TRUE(a.resultado->has_value());
    EXPECT_FALSE(a.resultado->value().has_value());
    EXPECT_TRUE(world->cart().isEmpty());
}
// The two widths sit on either side of the breakpoint: 749 still gives the sheet and 750 already
// gives the dialog.
INSTANTIATE_TEST_SUITE_P(Breakpoint, ConfiguradorAncho,
                         ::testing::Values(AnchoCase{749, false}, AnchoCase{750, true}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar("ancho", c.ancho); }));

// The product has no groups, so the configurator is valid and Enter would confirm it. Being
// covered is therefore the one thing that can hold the keys back in the first half of each round.
TEST_F(Configurador, EnterAndEscapeActOnlyWhileItIsOnTop) {
    for (const int ancho : {390, 1280}) {
        SCOPED_TRACE(ancho);
        resize({ancho, 800});
        const Abierto a = abrir(local());
        ModificadoresView* v = abierta();
        ASSERT_NE(v, nullptr);
        // Something opened above it takes the keys.
        auto* encima = new BottomSheet;
        encima->setMinimumHeight(120);
        auto* dialogo = new QDialog;
        // The cover is of the same kind as the layout under test: a sheet above the sheet at 390,
        // a dialog above the dialog at 1280.
        bool sheetAbierto = ancho < 750;
        if (sheetAbierto) Navigator::navigatorKey()->showSheet(encima);
        else Navigator::navigatorKey()->showDialog(dialogo);
        pump(30ms);
        EXPECT_FALSE(v->esTopmost());
        // The keys are sent straight to the covered view, not to the focused widget. That way the
        // test checks that the view itself refuses them, and doesn't pass merely because they went
        // elsewhere.
        tecla(Qt::Key_Return, v);
        tecla(Qt::Key_Escape, v);
        EXPECT_FALSE(a.resultado->has_value());
        // Both covers were created but one was shown. That one is closed through its own call; the
        // other was never given to the navigator or to a parent, so it is deleted by hand.
        if (sheetAbierto) {
            encima->done(0);
            delete dialogo;
        } else {
            dialogo->reject();
            delete encima;
        }
        pump(30ms);
        EXPECT_TRUE(v->esTopmost());
        // Enter while typing in the note confirms.
        QPlainTextEdit* nota = v->findChild<QPlainTextEdit*>(u"notaConfigurador"_s);
        ASSERT_NE(nota, nullptr);
        nota->setFocus();
        // The spaces around the text are there to be trimmed: the result must hold "sin crema".
        QTest::keyClicks(nota, u"  sin crema  "_s);
        // Key_Enter is the keypad key, while the presses above use Key_Return, so both ways of
        // confirming are covered.
        tecla(Qt::Key_Enter, nota);
        ASSERT_TRUE(a.resultado->has_value());
        ASSERT_TRUE(a.resultado->value().has_value());
        EXPECT_EQ(a.resultado->value()->nota, u"sin crema"_s);
    }
}

// The layouts refuse differently. The sheet disables its button and answers Enter with a strong
// vibration and a message; the dialog keeps the button enabled and answers a click by marking the
// card that lacks a choice.
TEST_F(Configurador, AnInvalidConfirmIsNeverSilent) {
    const Producto p = tortaDelCatalogo();
    {
        // The block ends the first recorder before the second one starts, so the count of one
        // heavy vibration further down belongs to the dialog alone.
        resize({390, 844});
        HapticsRecorder haptics;
        const Abierto a = abrir(p);
        auto* sheet = qobject_cast<ModificadoresSheet*>(abierta());
        ASSERT_NE(sheet, nullptr);
        ui_test::screenshot(&world->view(), {390, 844}, u"configurador_sheet_invalido_390"_s);
        // A disabled button can't react to a click, so the sheet's answer to an invalid confirm is
        // tested through Enter.
        EXPECT_FALSE(sheet->confirmButton()->isEnabled());
        EXPECT_EQ(sheet->errorShown(), u"Completa las opciones obligatorias (*)");
        tecla(Qt::Key_Return, sheet);
        EXPECT_FALSE(a.resultado->has_value());
        EXPECT_TRUE(haptics.kinds.contains(HapticKind::heavy));
        EXPECT_EQ(FloatingMessages::lastText(), u"Completa las opciones obligatorias (*)");
        // The sheet has to be closed before the resize, or abierta() would find it first and the
        // cast to the dialog would give null.
        sheet->cerrar();
        pump(30ms);
    }
    resize({1280, 800});
    HapticsRecorder haptics;
    const Abierto a = abrir(p);
    auto* dlg = qobject_cast<ModificadoresDialogDesktop*>(abierta());
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->confirmButton()->isEnabled());  // it always reacts
    // Before any attempt the card has its badge but no mark. The mark comes with the failed click
    // below, so both moments are checked.
    EXPECT_FALSE(dlg->cardMarked(torta.pan));
    EXPECT_EQ(dlg->cardBadge(torta.pan), u"⚠ obligatorio");
    // Unlike the sheet's general text, the dialog's names the groups that still need a choice.
    EXPECT_EQ(dlg->errorShown(), u"Selecciona las opciones requeridas en: Pan de torta");
    QTest::mouseClick(dlg->confirmButton(), Qt::LeftButton);
    pump(30ms);
    EXPECT_FALSE(a.resultado->has_value());
    EXPECT_EQ(haptics.kinds.count(HapticKind::heavy), 1);
    EXPECT_TRUE(dlg->cardMarked(torta.pan));
    ui_test::screenshot(dlg->window(), dlg->window()->size(), u"configurador_dialog_invalido_1280"_s);
    // Choosing clears the mark and the badge reads "listo".
    auto* tile = dlg->findChild<ModificadorOpcionTile*>(u"opcion_"_s + torta.blanco);
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    pump(30ms);
    EXPECT_FALSE(dlg->cardMarked(torta.pan));
    EXPECT_EQ(dlg->cardBadge(torta.pan), u"✓ listo");
    EXPECT_TRUE(dlg->errorShown().isEmpty());
    dlg->cerrar();
}

TEST_F(Configurador, LabelsAndStockLinesPerLayout) {
    // tres is the confirm label at three units, sinStock the label at zero units, and
    // lineaSinStock the stock line of a sold-out product.
    struct Caso { int ancho; QString tres; QString sinStock; QString lineaSinStock; };
    // At three units both labels show 3 × 45.50 = 136.50. At zero they part: the sheet falls back
    // to the price of one unit, 45.50, while the dialog multiplies and shows 0.00.
    const QList<Caso> casos = {
        {390, u"Agregar 3 al carrito  ·  $136.50"_s, u"Agregar al carrito  ·  $45.50"_s, u"Sin stock disponible"_s},
        {1280, u"Agregar · $136.50"_s, u"Agregar · $0.00"_s, u"0 disp."_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ancho);
        resize({c.ancho, 844});
        {
            abrir(local());
            ModificadoresView* v = abierta();
            ASSERT_NE(v, nullptr);
            // The quantity button and the label belong to the concrete layouts, not to the common
            // view, hence the casts by width.
            MiniStepBtn* mas = c.ancho < 750 ? qobject_cast<ModificadoresSheet*>(v)->qtyMas()
                                             : qobject_cast<ModificadoresDialogDesktop*>(v)->qtyMas();
            // The quantity starts at 1, so two clicks give 3.
            QTest::mouseClick(mas, Qt::LeftButton);
            QTest::mouseClick(mas, Qt::LeftButton);
            pump(20ms);
            const QString label = c.ancho < 750 ? qobject_cast<ModificadoresSheet*>(v)->confirmLabel()
                                                : qobject_cast<ModificadoresDialogDesktop*>(v)->confirmLabel();
            EXPECT_EQ(label, c.tres);
            if (c.ancho >= 750) {
                // No modifier groups: the right part says so.
                auto* d = qobject_cast<ModificadoresDialogDesktop*>(v);
                EXPECT_TRUE(d->sinModificadores()->isVisible());
                EXPECT_EQ(d->sinModificadores()->text(), u"Este producto no tiene modificadores adicionales.");
            }
            v->cerrar();
            pump(30ms);
        }
        // With stock control on and nothing left, the configurator still opens but at quantity 0,
        // which no new line can be confirmed with.
        Producto agotado = local();
        agotado.controlarStock = true;
        agotado.enStock = 0;
        abrir(agotado);
        ModificadoresView* v = abierta();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->state().cantidad(), 0);
        if (c.ancho < 750) {
            auto* s = qobject_cast<ModificadoresSheet*>(v);
            EXPECT_EQ(s->stockLine(), c.lineaSinStock);
            EXPECT_EQ(s->errorShown(), u"Este producto está agotado / sin stock");
            EXPECT_FALSE(s->confirmButton()->isEnabled());
            EXPECT_EQ(s->confirmLabel(), c.sinStock);
        } else {
            auto* d = qobject_cast<ModificadoresDialogDesktop*>(v);
            EXPECT_EQ(d->stockLine(), c.lineaSinStock);
            EXPECT_EQ(d->confirmLabel(), c.sinStock);
        }
        v->cerrar();
        pump(30ms);
    }
}

// Both conditions are needed: an inner width above 520 and more than two options. Group a has
// three options and gets two columns at 1280; group b has two and keeps one at the same width.
TEST_F(Configurador, DialogCardsUseTwoColumnsOnlyWhenWideWithMoreThanTwoOptions) {
    resize({1280, 800});
    const Producto p = local({grupo(u"a"_s, u"Salsas"_s, 0, 3, 3), grupo(u"b"_s, u"Tortilla"_s, 1, 1, 2)});
    abrir(p);
    auto* d = qobject_cast<ModificadoresDialogDesktop*>(abierta());
    ASSERT_NE(d, nullptr);
    pump(30ms);
    // Makes sure that the window really gives the wide case before the columns are counted. The 32
    // is taken off the card's width to get the width that is compared with 520.
    ASSERT_GT(d->card(u"a"_s)->width() - 32, 520);
    EXPECT_EQ(d->cardColumns(u"a"_s), 2);
    EXPECT_EQ(d->cardColumns(u"b"_s), 1);
    d->cerrar();
    pump(30ms);
    // A narrower dialog: one column.
    resize({800, 800});
    // The same product again, so the width is all that differs: the three options of group a now
    // go in a single column.
    abrir(p);
    d = qobject_cast<ModificadoresDialogDesktop*>(abierta());
    ASSERT_NE(d, nullptr);
    pump(30ms);
    EXPECT_LE(d->card(u"a"_s)->width() - 32, 520);
    EXPECT_EQ(d->cardColumns(u"a"_s), 1);
    d->cerrar();
}

// The three units in stock are all in the line being edited. Counted as stock taken by others they
// would block the edit, so the line's own units have to be given back to it.
TEST_F(Configurador, ReopeningALineKeepsItsUnitsAndTheLastUnitsStayEditable) {
    resize({390, 844});
    Producto p = local({grupo(u"a"_s, u"Salsas"_s, 0, 2, 3)});
    p.controlarStock = true;
    p.enStock = 3;
    CartProvider& cart = world->cart();
    cart.addConfiguracion(p, {}, 3);  // all the stock in one line
    // Confirms the starting point: for a new line this product would be sold out.
    ASSERT_EQ(cart.getAvailableStock(p, std::nullopt), 0);
    CartContext ctx;
    ctx.cart = &cart;
    ctx.precios = &world->app.container().get<PreciosProgramadosProvider>();
    // The tile has no parent and is never shown; it is here for its reabrir(), and the test
    // deletes it at the end.
    auto* tile = new CartItemTile(ctx, cart.values()[0]);
    tile->reabrir();
    pump(60ms);
    auto* sheet = qobject_cast<ModificadoresSheet*>(abierta());
    ASSERT_NE(sheet, nullptr);
    // Editing a line doesn't change its units, so the quantity row is hidden and the label shows
    // the price of one unit, 45.50, not the 136.50 of all three.
    EXPECT_FALSE(sheet->qtyRow()->isVisible());
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->confirmLabel(), u"Actualizar artículo  ·  $45.50");
    auto* salsa = sheet->findChild<ModificadorOpcionTile*>(u"opcion_a2"_s);
    QTest::mouseClick(salsa, Qt::LeftButton);
    pump(20ms);
    tecla(Qt::Key_Return, sheet);
    pump(30ms);
    // The edit replaced the line and didn't add a second one: still one line, still three units,
    // now with the option a2.
    ASSERT_EQ(cart.values().size(), 1);
    EXPECT_EQ(cart.values()[0].qty, 3);
    ASSERT_EQ(cart.values()[0].opciones.size(), 1);
    EXPECT_EQ(cart.values()[0].opciones[0].id, u"a2");
    delete tile;
}

TEST_F(Configurador, RowTapsFollowTheGroupAndSoldOutThingsIgnoreThem) {
    resize({390, 844});
    // A group with repeats and a shared maximum of 2. The third option is unavailable, so it stays
    // in the list but can't be chosen.
    GrupoPersonalizacion extras = grupo(u"r"_s, u"Extras"_s, 0, 2, 3);
    extras.permitirRepeticion = true;
    extras.opciones[2].disponible = false;
    Producto p = local({extras});
    p.controlarStock = true;
    // With variants the stock is read from each variant, not from the product. The first has 4
    // units and the second none, so the configurator starts on the first.
    ProductoVariante chica, grande;
    chica.idVariante = u"v-chica"_s;
    chica.nombre = u"Chica"_s;
    chica.precio = 40;
    chica.stock = 4;
    grande.idVariante = u"v-grande"_s;
    grande.nombre = u"Grande"_s;
    grande.precio = 55;
    grande.stock = 0;
    p.variantes = {chica, grande};
    abrir(p);
    auto* sheet = qobject_cast<ModificadoresSheet*>(abierta());
    ASSERT_NE(sheet, nullptr);
    // Finds a row by its option id; the tests then click either the row itself or its plus button,
    // which follow different rules.
    auto tile = [&](const QString& id) { return sheet->findChild<ModificadorOpcionTile*>(u"opcion_"_s + id); };
    auto click = [&](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        pump(10ms);
    };
    const QString g = u"r"_s;
    click(tile(u"r1"_s));                                 // unchosen: +1
    EXPECT_EQ(sheet->state().countOf(g, u"r1"_s), 1);
    click(tile(u"r1"_s));                                 // chosen: -1
    EXPECT_EQ(sheet->state().countOf(g, u"r1"_s), 0);
    click(tile(u"r1"_s)->mas());
    click(tile(u"r1"_s)->mas());                          // the group is full at 2
    EXPECT_EQ(sheet->state().countOf(g, u"r1"_s), 2);
    click(tile(u"r2"_s));                                 // full: an unchosen row does nothing
    EXPECT_EQ(sheet->state().countOf(g, u"r2"_s), 0);
    // With the group full at 2, the plus button is dead on both rows: the one that holds the units
    // and the one that holds none.
    for (const QString& id : {u"r1"_s, u"r2"_s}) EXPECT_FALSE(tile(id)->mas()->reacciona()) << id.toStdString();
    click(tile(u"r3"_s));                                 // sold out
    EXPECT_EQ(sheet->state().countOf(g, u"r3"_s), 0);
    EXPECT_TRUE(tile(u"r3"_s)->badges().contains(u"Agotado"_s));
    // A variant without stock stays listed with its badge and cannot be chosen.
    VarianteChip* sinStock = sheet->findChild<VarianteChip*>(u"variante_v-grande"_s);
    ASSERT_NE(sinStock, nullptr);
    EXPECT_EQ(sinStock->textoStock(), u"Agotado");
    EXPECT_EQ(sheet->findChild<VarianteChip*>(u"variante_v-chica"_s)->textoStock(), u"4 disp.");
    click(sinStock);
    // The tap on the sold-out variant changed nothing, so the price is still that of the first
    // one: 40 plus two units of r1 at 1 each gives the 42.00 in the label.
    EXPECT_EQ(sheet->state().variante()->idVariante, u"v-chica");
    EXPECT_EQ(sheet->confirmLabel(), u"Agregar al carrito  ·  $42.00");
    sheet->cerrar();
}

// A tap opens the configurator only for "pza"; a rule's price is compared with
// the chosen variant's price, not the base price.
TEST_F(Configurador, OnlyPieceProductsGoThroughTheConfigurator) {
    // The comparison is exact: "PZA" in capitals and an empty unit both take the road of products
    // sold by weight.
    struct Caso { const char* unidad; bool configurador; };
    auto& precios = world->app.container().get<PreciosProgramadosProvider>();
    CartProvider& cart = world->cart();
    for (const Caso& c : {Caso{"pza", true}, Caso{"kg", false}, Caso{"PZA", false}, Caso{"", false}, Caso{"ml", false}}) {
        SCOPED_TRACE(c.unidad);
        // The cart is shared by all rounds, so it is emptied to let each one expect exactly one
        // line.
        cart.clear();
        Producto p = local();
        // The variant costs 60 while the base price is 45.50. They have to differ, or the check on
        // the adjusted price couldn't tell which of them was compared.
        ProductoVariante v;
        v.idVariante = u"v"_s;
        v.nombre = u"Grande"_s;
        v.precio = 60;
        p.variantes = {v};
        p.unidadMedida = QString::fromUtf8(c.unidad);
        int configurados = 0, pesados = 0;
        // Both dialogs are replaced by functions that answer at once and count their calls, so the
        // choice between them is tested without opening anything.
        AddProductoDialogos d;
        d.configurador = [&](QWidget*, Producto prod, QList<OpcionPersonalizacion>)
            -> QCoro::Task<std::optional<ConfiguracionPedido>> {
            ++configurados;
            ConfiguracionPedido r;
            r.producto = prod;
            r.variante = prod.variantes[0];
            r.cantidad = 2;
            co_return r;
        };
        // Stands for a weight of 250 grams typed by the cashier.
        d.granel = [&](QWidget*, Producto) -> QCoro::Task<std::optional<double>> {
            ++pesados;
            co_return 250.0;
        };
        testing_support::await(onAddProductoAlCarrito(&world->view(), cart, precios, p, {}, d));
        EXPECT_EQ(configurados, c.configurador ? 1 : 0);
        EXPECT_EQ(pesados, c.configurador ? 0 : 1);
        ASSERT_EQ(cart.values().size(), 1);
        const CartItem& it = cart.values()[0];
        if (c.configurador) {
            EXPECT_EQ(it.qty, 2);
            // The line costs 60 a unit, equal to the variant's price, so no adjusted price is
            // stored. Compared with the base of 45.50 it would have been, and the product would
            // look repriced.
            EXPECT_FALSE(it.precioUnitarioAjustado.has_value());
            EXPECT_DOUBLE_EQ(it.subtotal(), 120);
        } else {
            // A weighed product is one line of one unit; the amount is in the grams, not in the
            // quantity.
            EXPECT_EQ(it.qty, 1);
            EXPECT_EQ(it.pesoGramos, 250.0);
        }
    }
}

// The demo cashier taps the product, picks "Especial", the required bread, and presses Enter.
class ConfiguradorRoad : public Configurador, public ::testing::WithParamInterface<int> {};
TEST_P(ConfiguradorRoad, TheCashierConfiguresAPieceProductAndTheCartGetsTheLine) {
    const int ancho = GetParam();
    const bool wide = ancho >= 750;
    const QSize size = wide ? QSize(1280, 800) : QSize(390, 844);
    ProductGrid* grid = nullptr;
    // The world already shows the wide layout, so its grid is used as it is. For the phone size
    // the page is built here and takes the place of whatever the navigator held.
    if (wide) {
        TabletLayout* l = world->layout();
        grid = l->column()->grid();
    } else {
        auto* page = new PosPhonePage(world->app.container(), nullptr, [] {});
        Navigator::navigatorKey()->replaceAll(page);
        grid = page->body()->grid();
    }
    // Done after the page is in place and before the card is looked up, since the card's position
    // depends on the final size.
    resize(size);
    // Brings the card into view and gives its rectangle within the grid's viewport, which is where
    // the click is sent. An empty rectangle means that the product isn't in the grid.
    const QRect r = grid->revealCard(torta.producto);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    pump(80ms);
    ModificadoresView* v = abierta();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(qobject_cast<ModificadoresDialogDesktop*>(v) != nullptr, wide);
    EXPECT_EQ(v->state().variante()->nombre, u"Sencilla");  // the first active variant

    VarianteChip* especial = v->findChild<VarianteChip*>(u"variante_"_s + torta.especial);
    ASSERT_NE(especial, nullptr);
    QTest::mouseClick(especial, Qt::LeftButton);
    pump(20ms);
    // isVisibleTo() asks whether the group is hidden within the configurator, not whether it is on
    // screen, so a group that needs scrolling still counts as shown.
    EXPECT_TRUE(v->findChild<QWidget*>(u"grupo_"_s + torta.extras)->isVisibleTo(v));
    // "Integral" meets the required bread choice and adds 5, so its price can be seen in the cart
    // at the end.
    auto* integral = v->findChild<ModificadorOpcionTile*>(u"opcion_"_s + torta.integral);
    ASSERT_NE(integral, nullptr);
    QTest::mouseClick(integral, Qt::LeftButton);
    pump(20ms);
    EXPECT_TRUE(v->state().esValido());
    const QString nombre = wide ? u"configurador_dialog_1280"_s : u"configurador_sheet_390"_s;
    ui_test::screenshot(v->window(), v->window()->size(), nombre);
    tecla(Qt::Key_Return, v);
    pump(50ms);

    EXPECT_EQ(abierta(), nullptr);
    CartProvider& cart = world->cart();
    ASSERT_EQ(cart.values().size(), 1);
    const CartItem& it = cart.values()[0];
    EXPECT_EQ(it.producto.id, torta.producto);
    ASSERT_TRUE(it.variante.has_value());
    EXPECT_EQ(it.variante->idVariante, torta.especial);
    ASSERT_EQ(it.opciones.size(), 1);
    EXPECT_EQ(it.opciones[0].id, torta.integral);
    EXPECT_EQ(it.qty, 1);
    // No scheduled price changes this product, so the line keeps its computed price: 80 for
    // "Especial" plus 5 for "Integral", 85 for the one unit.
    EXPECT_FALSE(it.precioUnitarioAjustado.has_value());
    EXPECT_DOUBLE_EQ(it.precioUnitario(), 85);
    EXPECT_DOUBLE_EQ(cart.subtotal(), 85);
    ui_test::screenshot(&world->view(), size, wide ? u"configurador_road_cart_1280"_s : u"configurador_road_cart_390"_s);
}
// One width on each side of the 750 breakpoint, so the same steps run through the sheet and
// through the dialog.
INSTANTIATE_TEST_SUITE_P(Sizes, ConfiguradorRoad, ::testing::Values(390, 1280),
    testing_support::nombresDeCasos([](int ancho) { return testing_support::juntar("ancho", ancho); }));

}  // namespace
