// The scheduled-prices screen and its editor driven offscreen over the real
// rules and catalogue holders and the local back end.

#include "promos_screens_support.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolButton>

#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/precios_programados/arbol_seleccion_productos.h"
#include "presentation/screens/precios_programados/crear_editar_regla_dialog.h"
#include "presentation/screens/precios_programados/dias_horarios_card.h"
#include "presentation/screens/precios_programados/modificador_precio_card.h"
#include "presentation/screens/precios_programados/precios_programados_screen.h"
#include "presentation/screens/precios_programados/regla_precio_card.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/dialogo_hora_12h.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Gives every test a menu of two categories and four products: Bebidas with three products and
// Tacos with one. The uneven sizes matter, since the tests count on three products when they check
// whole and partial selection of Bebidas.
class PreciosScreens : public PromosScreensFixture {
protected:
    void SetUp() override {
        // Has to run first, because it builds the `catalogo` holder that the load below uses.
        PromosScreensFixture::SetUp();
        bebidas = insertCategoria(u"Bebidas"_s);
        tacos = insertCategoria(u"Tacos"_s);
        refresco = insertProducto(u"Refresco"_s, 25, bebidas);
        jamaica = insertProducto(u"Agua de Jamaica"_s, 30, bebidas);
        cafe = insertProducto(u"Café de olla"_s, 28, bebidas);
        pastor = insertProducto(u"Taco al pastor"_s, 22.5, tacos);
        await(catalogo->cargarCatalogo(negocio));
        // Waiting on the load call alone is not enough: the holder must also have no task left
        // running and hold all four products. A failed assertion here makes GoogleTest skip the
        // test body, so no test runs on half a catalogue.
        ASSERT_TRUE(waitUntil([&] { return catalogo->tareasEnCurso() == 0 && catalogo->productos().size() == 4; }));
    }

    // Clicks the box of a category row of the tree.
    static void clickCaja(ArbolSeleccionProductos* arbol, const QString& idCategoria) {
        QListWidgetItem* item = arbol->fila(idCategoria);
        // A failed assertion leaves this helper only. The calling test is marked as failed but
        // goes on with its next line.
        ASSERT_TRUE(item);
        // The box has no widget of its own to look up, so its place is worked out from the row's
        // rectangle. That rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the list.
        const QRect caja = ArbolSeleccionProductos::rectCaja(arbol->lista()->visualItemRect(item));
        QTest::mouseClick(arbol->lista()->viewport(), Qt::LeftButton, {}, caja.center());
    }
    static void clickFila(ArbolSeleccionProductos* arbol, const QString& id) {
        QListWidgetItem* item = arbol->fila(id);
        ASSERT_TRUE(item);
        const QRect r = arbol->lista()->visualItemRect(item);
        // Aims 40 px right of the row's middle and 20 px below its top, to hit the row and not its
        // box. On a category row this opens or folds it; on a product row it toggles the product.
        QTest::mouseClick(arbol->lista()->viewport(), Qt::LeftButton, {}, QPoint(r.center().x() + 40, r.top() + 20));
    }
    // Reads each item the list holds, in list order, without looking at a hidden flag. It
    // therefore relies on filtered or folded rows being absent from the list, not just hidden.
    static QStringList filasVisibles(ArbolSeleccionProductos* arbol) {
        QStringList out;
        for (int i = 0; i < arbol->lista()->count(); ++i) out << arbol->lista()->item(i)->data(ArbolSeleccionProductos::kNombre).toString();
        return out;
    }

    QString bebidas, tacos, refresco, jamaica, cafe, pastor;
};

// Follows one rule the whole way: the editor's defaults, its refusals, the stored rows and at last
// the card drawn from them. The steps build on each other, so the later checks depend on the
// values typed and clicked earlier.
TEST_F(PreciosScreens, TheEditorStoresAnAlCobrarRaiseOnBebidasWithItsTargets) {
    PreciosProgramadosScreen screen(*precios, *catalogo, negocio);
    screen.resize(390, 844);
    screen.show();
    // The business id is part of the condition because `isLoading()` is also false before the load
    // has begun. Without it the wait could end too early.
    ASSERT_TRUE(waitUntil([&] { return precios->state().idNegocio == negocio && !precios->isLoading(); }));
    EXPECT_TRUE(screen.findChild<QWidget*>(u"vacio"_s)->isVisible());
    testing_support::grabToPng(&screen, u"precios_programados_vacio_390x844"_s);

    QTest::mouseClick(screen.findChild<QToolButton*>(u"nuevo"_s), Qt::LeftButton);
    auto* dialogo = esperarDialogo<CrearEditarReglaDialog>();
    ASSERT_TRUE(dialogo);
    // A new rule: Thursday to Saturday, 22:00 to 02:00, +15 % at charge time, both channels, no target.
    EXPECT_EQ(dialogo->diasSemana(), (QList<int>{4, 5, 6}));
    // Days run from 1, Monday, to 7, Sunday. The loop also checks that the four days outside 4 to
    // 6 are off.
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(dialogo->findChild<QPushButton*>(u"dia_"_s + QString::number(d))->property("activo").toBool(), d >= 4 && d <= 6);
    EXPECT_EQ(dialogo->findChild<QPushButton*>(u"horaInicio"_s)->text(), u"10:00 p. m."_s);
    // The label follows from comparing the two hours: an end of 02:00 lies before a start of
    // 22:00, so the rule ends on the following day.
    EXPECT_EQ(dialogo->findChild<QLabel*>(u"medianoche"_s)->text(), u"🌙 Siguiente día"_s);
    EXPECT_EQ(dialogo->findChild<QLineEdit*>(u"valor"_s)->text(), u"15"_s);
    EXPECT_TRUE(dialogo->findChild<QPushButton*>(u"alCobrar"_s)->property("elegido").toBool());
    EXPECT_TRUE(dialogo->findChild<ToggleSwitch*>(u"aplicaPos"_s)->isOn());
    EXPECT_TRUE(dialogo->findChild<ToggleSwitch*>(u"aplicaB2c"_s)->isOn());

    // The checks in order: name, then targets.
    auto* guardar = dialogo->findChild<QPushButton*>(u"guardar"_s);
    // A name made of spaces counts as empty, so the error label must show. The next name has
    // spaces around it and is accepted; the row read further down holds it trimmed, as "Tarifa
    // Nocturna".
    QTest::keyClicks(dialogo->findChild<QLineEdit*>(u"nombre"_s), u"   "_s);
    QTest::mouseClick(guardar, Qt::LeftButton);
    EXPECT_TRUE(dialogo->findChild<QLabel*>(u"nombreError"_s)->isVisible());
    dialogo->findChild<QLineEdit*>(u"nombre"_s)->clear();
    QTest::keyClicks(dialogo->findChild<QLineEdit*>(u"nombre"_s), u"  Tarifa Nocturna "_s);
    QTest::mouseClick(guardar, Qt::LeftButton);
    EXPECT_EQ(FloatingMessages::lastText(), u"Selecciona al menos una categoría o producto para aplicar el precio programado."_s);
    // Neither refused attempt may leave a rule behind.
    EXPECT_TRUE(precios->reglas().isEmpty());

    auto* arbol = dialogo->findChild<ArbolSeleccionProductos*>();
    // One click on the box selects the category and its three products together, so both id lists
    // of the dialog change.
    clickCaja(arbol, bebidas);
    EXPECT_EQ(dialogo->idsCategorias(), QStringList{bebidas});
    EXPECT_EQ(QSet<QString>(dialogo->idsProductos().cbegin(), dialogo->idsProductos().cend()),
              (QSet<QString>{refresco, jamaica, cafe}));
    EXPECT_EQ(arbol->fila(bebidas)->data(ArbolSeleccionProductos::kLinea).toString(), u"Marcada completa (3 items)"_s);

    // The dialog is sized by hand for a narrow and a wide picture. The pump after each resize
    // gives the layout time to settle before the picture is taken.
    dialogo->resize(358, 796);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(dialogo, u"crear_editar_regla_390x844"_s);
    dialogo->resize(560, 720);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(dialogo, u"crear_editar_regla_1280x800"_s);

    QTest::mouseClick(guardar, Qt::LeftButton);
    // The dialog closing is the sign that the save went through, so the message and the list are
    // read only after it.
    ASSERT_TRUE(waitUntil([&] { return dialogoAbierto<CrearEditarReglaDialog>() == nullptr; }));
    EXPECT_EQ(FloatingMessages::lastText(), u"Regla de precio programado creada exitosamente."_s);
    ASSERT_EQ(precios->reglas().size(), 1);
    const QString id = precios->reglas().first().id;

    // Reads the row straight from the database, so the check does not lean on what the holder
    // keeps in memory. The casts give the value as a number and the hours as text with seconds:
    // 22:00 comes back as "22:00:00".
    const QJsonObject fila = be->queryOne(
        u"select nombre, activo, tipo_ajuste, unidad_calculo, valor::float8 as valor, dias_semana, hora_inicio::text as hi, "
        "hora_fin::text as hf, momento_aplicacion, aplica_pos, aplica_b2c from reglas_precio_programado where id = $1::uuid"_s,
        {id});
    EXPECT_EQ(fila.value(u"nombre"_s).toString(), u"Tarifa Nocturna"_s);
    EXPECT_TRUE(fila.value(u"activo"_s).toBool());
    EXPECT_EQ(fila.value(u"tipo_ajuste"_s).toString(), u"aumento"_s);
    EXPECT_EQ(fila.value(u"unidad_calculo"_s).toString(), u"porcentaje"_s);
    EXPECT_DOUBLE_EQ(fila.value(u"valor"_s).toDouble(), 15);
    EXPECT_EQ(fila.value(u"momento_aplicacion"_s).toString(), u"al_cobrar"_s);
    EXPECT_EQ(fila.value(u"hi"_s).toString(), u"22:00:00"_s);
    EXPECT_EQ(fila.value(u"hf"_s).toString(), u"02:00:00"_s);
    // A fully selected category is stored twice over: one row for the category itself and one row
    // for each of its products, here 1 and 3. The card's "1 cat. · 3 prod." shows the same two
    // counts.
    EXPECT_EQ(be->query(u"select 1 from regla_precio_categorias where id_regla = $1::uuid and id_categoria = $2::uuid"_s,
                        {id, bebidas}).size(), 1);
    EXPECT_EQ(be->query(u"select id_producto from regla_precio_productos where id_regla = $1::uuid"_s, {id}).size(), 3);

    // The card.
    ASSERT_TRUE(waitUntil([&] { return screen.tarjetas().size() == 1; }));
    ReglaPrecioCard* card = screen.tarjetas().first();
    EXPECT_EQ(card->findChild<QLabel*>(u"valor"_s)->text(), u"+15% · Aumento (+)"_s);
    // The closing "(Día sig.)" appears because the end hour is earlier than the start hour. The
    // days are written in short form, so 4, 5 and 6 read "Jue, Vie, Sáb".
    EXPECT_EQ(card->findChild<QLabel*>(u"horario"_s)->text(), u"Jue, Vie, Sáb · 10:00 p. m. a 02:00 a. m. (Día sig.)"_s);
    EXPECT_EQ(card->findChild<QLabel*>(u"cuenta"_s)->text(), u"1 cat. · 3 prod."_s);
    EXPECT_EQ(card->findChild<QLabel*>(u"momento"_s)->text(), u"Al cobrar"_s);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&screen, u"precios_programados_390x844"_s);
    screen.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    // On a wide window a single card must not stretch across the 1280 px: its width stays at 480
    // or less and its height is fixed at 180.
    EXPECT_LE(screen.tarjetas().first()->width(), 480);
    EXPECT_EQ(screen.tarjetas().first()->height(), 180);
    testing_support::grabToPng(&screen, u"precios_programados_1280x800"_s);
}

TEST_F(PreciosScreens, TheCardSwitchStoresAtOnceAndDeleteAsksFirst) {
    PreciosProgramadosRepository::NuevaRegla nueva;
    nueva.nombre = u"Happy Hour"_s;
    nueva.tipoAjuste = TipoAjustePrecio::descuento;
    nueva.unidadCalculo = UnidadCalculoPrecio::montoFijo;
    nueva.valor = 7.5;
    nueva.diasSemana = {1, 2, 3, 4, 5, 6, 7};
    // Start and end are equal on purpose. The card below must show such a rule without the
    // next-day note.
    nueva.horaInicio = u"09:00"_s;
    nueva.horaFin = u"09:00"_s;
    nueva.idsProductos = {refresco};
    // Loading first makes the holder's state belong to this business before a rule is created;
    // `nueva` is given no business id here.
    await(precios->cargarReglas(negocio));
    ASSERT_TRUE(await(precios->crearRegla(nueva)));
    const QString id = precios->reglas().first().id;

    // The screen's own load, started after its first frame, ends first. It can start
    // and end within one wait, so its start is caught as it is announced.
    bool cargoLaPantalla = false;
    // The `|=` latches the flag: once a change is announced while loading, it stays true even if
    // the load ends at once. The connection is made before the screen exists so that the start
    // cannot be missed. Without the flag, the wait below could be met by the rule already in the
    // holder, before the screen's own load had begun.
    const QMetaObject::Connection vigia = QObject::connect(
        precios.get(), &PreciosProgramadosProvider::changed, [&] { cargoLaPantalla |= precios->isLoading(); });
    PreciosProgramadosScreen screen(*precios, *catalogo, negocio);
    screen.resize(1280, 800);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return cargoLaPantalla && screen.tarjetas().size() == 1 && !precios->isLoading(); }));
    // The lambda writes to a local variable by reference, while the holder belongs to the fixture
    // and outlives it. Left connected, a later signal would write to a variable that is gone.
    QObject::disconnect(vigia);
    ReglaPrecioCard* card = screen.tarjetas().first();
    EXPECT_EQ(card->findChild<QLabel*>(u"valor"_s)->text(), u"-$7.50 · Descuento (-)"_s);
    EXPECT_EQ(card->findChild<QLabel*>(u"horario"_s)->text(), u"Todos los días · 09:00 a. m. a 09:00 a. m."_s);

    QTest::mouseClick(card->interruptor(), Qt::LeftButton);
    EXPECT_FALSE(precios->reglas().first().activo);  // at once, before the answer
    // The switch has changed in memory already; this polls the table until the change has reached
    // it too.
    ASSERT_TRUE(waitUntil([&] {
        return !be->queryOne(u"select activo from reglas_precio_programado where id = $1::uuid"_s, {id})
                    .value(u"activo"_s)
                    .toBool();
    }));
    // Asks the screen for its cards again on each try instead of using `card`, so the check does
    // not depend on the earlier widget surviving the update.
    ASSERT_TRUE(waitUntil([&] { return screen.tarjetas().size() == 1 && !screen.tarjetas().first()->interruptor()->isOn(); }));

    // Delete: cancelled once, then confirmed.
    QTest::mouseClick(screen.tarjetas().first()->findChild<QToolButton*>(u"eliminar"_s), Qt::LeftButton);
    auto* pregunta = esperarDialogo<DialogoConfirmarEliminar>();
    ASSERT_TRUE(pregunta);
    EXPECT_EQ(pregunta->findChild<QLabel*>(u"titulo"_s)->text(), u"¿Eliminar precio programado?"_s);
    EXPECT_EQ(pregunta->findChild<QLabel*>(u"texto"_s)->text(),
              u"La regla \"Happy Hour\" se eliminará permanentemente y los productos volverán a su precio regular."_s);
    QTest::mouseClick(pregunta->findChild<QPushButton*>(u"cancelar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialogoAbierto<DialogoConfirmarEliminar>() == nullptr; }));
    // Gives a deletion started by mistake time to show up before the rule is counted.
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(precios->reglas().size(), 1);

    QTest::mouseClick(screen.tarjetas().first()->findChild<QToolButton*>(u"eliminar"_s), Qt::LeftButton);
    pregunta = esperarDialogo<DialogoConfirmarEliminar>();
    ASSERT_TRUE(pregunta);
    QTest::mouseClick(pregunta->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
    // An empty list alone could be seen while work is still under way, so the wait also asks that
    // loading has ended before the table is read.
    ASSERT_TRUE(waitUntil([&] { return precios->reglas().isEmpty() && !precios->isLoading(); }));
    EXPECT_TRUE(be->query(u"select 1 from reglas_precio_programado where id = $1::uuid"_s, {id}).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return screen.findChild<QWidget*>(u"vacio"_s)->isVisible(); }));
}

// Edits a stored rule in a dialog built directly, without the screen. It checks that saving
// changes the edited fields and leaves the off switch alone.
TEST_F(PreciosScreens, EditingKeepsTheSwitchOffAndTheLastDayStays) {
    PreciosProgramadosRepository::NuevaRegla nueva;
    nueva.nombre = u"Viernes"_s;
    nueva.valor = 12.5;
    nueva.diasSemana = {5};
    nueva.idsCategorias = {tacos};
    nueva.idsProductos = {pastor};
    await(precios->cargarReglas(negocio));
    ASSERT_TRUE(await(precios->crearRegla(nueva)));
    // Switched off before the editor opens, because a save that wrote the rule back as active
    // would otherwise go unnoticed.
    await(precios->toggleActivo(precios->reglas().first().id, false));
    // A copy, not a reference: its id is still needed after the save has changed the holder's
    // list.
    const ReglaPrecioProgramado regla = precios->reglas().first();

    CrearEditarReglaDialog dialogo(*precios, *catalogo, regla);
    dialogo.resize(560, 720);
    dialogo.show();
    EXPECT_EQ(dialogo.findChild<QLabel*>(u"titulo"_s)->text(), u"Editar Precio Programado"_s);
    EXPECT_EQ(dialogo.findChild<QLineEdit*>(u"valor"_s)->text(), u"12.5"_s);
    // Friday is the only day selected, so a click on it is ignored: a rule keeps at least one day.
    // Once other days are on, the list comes out sorted, as the clicks on 3 and then 1 give 1, 3,
    // 5.
    QTest::mouseClick(dialogo.findChild<QPushButton*>(u"dia_5"_s), Qt::LeftButton);
    EXPECT_EQ(dialogo.diasSemana(), QList<int>{5});
    QTest::mouseClick(dialogo.findChild<QPushButton*>(u"dia_3"_s), Qt::LeftButton);
    QTest::mouseClick(dialogo.findChild<QPushButton*>(u"dia_1"_s), Qt::LeftButton);
    EXPECT_EQ(dialogo.diasSemana(), (QList<int>{1, 3, 5}));

    // The end time through the 12-hour picker: 09:00 to 09:00 is the same day.
    QTest::mouseClick(dialogo.findChild<QPushButton*>(u"horaInicio"_s), Qt::LeftButton);
    auto* picker = esperarDialogo<DialogoHora12h>();
    ASSERT_TRUE(picker);
    picker->setHora(QTime(9, 0));
    picker->accept();
    // The dialog takes over the chosen hour after the picker closes, not necessarily inside
    // `accept()`, so the button text is waited for.
    ASSERT_TRUE(waitUntil([&] { return dialogo.findChild<QPushButton*>(u"horaInicio"_s)->text() == u"09:00 a. m."_s; }))
        << dialogo.findChild<QPushButton*>(u"horaInicio"_s)->text().toStdString();
    QTest::mouseClick(dialogo.findChild<QPushButton*>(u"horaFin"_s), Qt::LeftButton);
    // Only a visible dialog counts, so the first picker, hidden by `accept()`, cannot be taken for
    // the second one.
    ASSERT_TRUE(waitUntil([&] { return (picker = dialogoAbierto<DialogoHora12h>()) != nullptr; }));
    picker->setHora(QTime(9, 0));
    picker->accept();
    ASSERT_TRUE(waitUntil([&] { return dialogo.findChild<QPushButton*>(u"horaFin"_s)->text() == u"09:00 a. m."_s; }));
    EXPECT_EQ(dialogo.findChild<QLabel*>(u"medianoche"_s)->text(), u"\u2600\uFE0F Mismo día"_s);

    // Value field: two decimals at most, letters dropped.
    auto* valor = dialogo.findChild<QLineEdit*>(u"valor"_s);
    valor->clear();
    // Keys arrive one at a time: "12.34" is reached, then the 5 would be a third decimal and is
    // refused.
    QTest::keyClicks(valor, u"12.345"_s);
    EXPECT_EQ(valor->text(), u"12.34"_s);
    valor->clear();
    QTest::keyClicks(valor, u"abc"_s);
    EXPECT_EQ(valor->text(), QString());
    QTest::keyClicks(valor, u"20"_s);

    QTest::mouseClick(dialogo.findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    // This dialog is a local object of the test, so the test waits for its own `guardado()` flag
    // rather than for it to disappear.
    ASSERT_TRUE(waitUntil([&] { return dialogo.guardado(); }));
    EXPECT_EQ(FloatingMessages::lastText(), u"Regla actualizada correctamente."_s);
    const QJsonObject fila = be->queryOne(
        u"select activo, valor::float8 as valor, dias_semana, hora_inicio::text as hi, hora_fin::text as hf "
        "from reglas_precio_programado where id = $1::uuid"_s,
        {regla.id});
    EXPECT_FALSE(fila.value(u"activo"_s).toBool());
    EXPECT_DOUBLE_EQ(fila.value(u"valor"_s).toDouble(), 20);
    EXPECT_EQ(fila.value(u"hi"_s).toString(), u"09:00:00"_s);
    EXPECT_EQ(fila.value(u"hf"_s).toString(), u"09:00:00"_s);
    // The holder's copy must agree with the table, with the rule still off and the new days in
    // place.
    EXPECT_FALSE(precios->reglas().first().activo);
    EXPECT_EQ(precios->reglas().first().diasSemana, (QList<int>{1, 3, 5}));
}

TEST_F(PreciosScreens, TheTreeTogglesAndSearchesWithoutFoldingAccents) {
    ArbolSeleccionProductos arbol(catalogo->categorias(), catalogo->productos(), {}, {});
    QStringList cats, prods;
    // The tree reports a new selection by signal and is told the result through `setDatos`. These
    // two handlers play the part of the owner: each stores its list and hands both back. Without
    // that return step the rows would not show the new state.
    QObject::connect(&arbol, &ArbolSeleccionProductos::categoriasCambiadas, [&](QStringList c) {
        cats = c;
        arbol.setDatos(catalogo->categorias(), catalogo->productos(), cats, prods);
    });
    QObject::connect(&arbol, &ArbolSeleccionProductos::productosCambiados, [&](QStringList p) {
        prods = p;
        arbol.setDatos(catalogo->categorias(), catalogo->productos(), cats, prods);
    });
    arbol.resize(520, 600);
    arbol.show();
    // The order of the categories is not assumed. Whichever comes first is the one that starts
    // open, and the later checks adapt to it.
    const QString primera = catalogo->categorias().first().idCategoria;
    const QString segunda = primera == bebidas ? tacos : bebidas;
    // Only the first category starts expanded.
    EXPECT_TRUE(arbol.fila(primera)->data(ArbolSeleccionProductos::kExpandida).toBool());
    EXPECT_FALSE(arbol.fila(segunda)->data(ArbolSeleccionProductos::kExpandida).toBool());
    // A click folds a category that is already open, so it is made only when Bebidas starts
    // folded. Product rows exist only under an open category, which the next line confirms.
    if (primera != bebidas) clickFila(&arbol, bebidas);  // expand it
    ASSERT_TRUE(arbol.fila(refresco));

    // Product by product: the last one completes the category; taking one out
    // removes the category and keeps the others.
    clickFila(&arbol, refresco);
    clickFila(&arbol, jamaica);
    EXPECT_EQ(arbol.fila(bebidas)->data(ArbolSeleccionProductos::kLinea).toString(), u"Marcada parcial (2 de 3 items)"_s);
    EXPECT_TRUE(cats.isEmpty());
    clickFila(&arbol, cafe);
    EXPECT_EQ(cats, QStringList{bebidas});
    clickFila(&arbol, jamaica);
    EXPECT_TRUE(cats.isEmpty());
    // Removal keeps the order of the rest: refresco, jamaica, cafe becomes refresco, cafe.
    // Selecting everything through the box then adds the missing one at the end, giving refresco,
    // cafe, jamaica.
    EXPECT_EQ(prods, (QStringList{refresco, cafe}));
    // The box of a partial category selects it all; of a complete one clears it all.
    clickCaja(&arbol, bebidas);
    EXPECT_EQ(cats, QStringList{bebidas});
    EXPECT_EQ(prods, (QStringList{refresco, cafe, jamaica}));
    clickCaja(&arbol, bebidas);
    EXPECT_TRUE(cats.isEmpty());
    EXPECT_TRUE(prods.isEmpty());

    struct Caso {
        QString filtro;
        QStringList filas;
    };
    // Case and outer spaces are ignored but accents are not: "CAFÉ" finds the coffee and "cafe"
    // finds nothing. A match on the category name, as with "bebi", lists all its products; a match
    // on a product lists it under its category.
    const QList<Caso> casos{
        {u"cafe"_s, {}},
        {u"CAFÉ"_s, {u"Bebidas"_s, u"Café de olla"_s}},
        {u"café"_s, {u"Bebidas"_s, u"Café de olla"_s}},
        {u"  bebi "_s, {u"Bebidas"_s, u"Refresco"_s, u"Agua de Jamaica"_s, u"Café de olla"_s}},
        {u"pastor"_s, {u"Tacos"_s, u"Taco al pastor"_s}},
    };
    for (const Caso& c : casos) {
        arbol.buscador()->setText(c.filtro);
        QStringList filas = filasVisibles(&arbol);
        QStringList esperadas = c.filas;
        // Both lists are sorted, so the cases check which rows appear and not their order.
        std::sort(filas.begin(), filas.end());
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(filas, esperadas) << c.filtro.toStdString();
    }
    // The state line still counts every product of the category.
    arbol.buscador()->setText(u"olla"_s);
    EXPECT_EQ(arbol.fila(bebidas)->data(ArbolSeleccionProductos::kLinea).toString(), u"Desmarcada (0 de 3 items)"_s);
    // Clearing the search restores the expanded set as it was.
    QTest::mouseClick(arbol.findChild<QToolButton*>(u"limpiarBusqueda"_s), Qt::LeftButton);
    EXPECT_TRUE(arbol.buscador()->text().isEmpty());
    EXPECT_TRUE(arbol.fila(bebidas)->data(ArbolSeleccionProductos::kExpandida).toBool());
    // The search for "pastor" listed a Tacos product, yet that must not leave Tacos open. It is
    // open now only if it was the first category.
    EXPECT_EQ(arbol.fila(tacos)->data(ArbolSeleccionProductos::kExpandida).toBool(), primera == tacos);
}

// Needs no fixture, window or back end, because the functions under test are static and work on
// plain values.
TEST(ReglaEditorTextos, ValueFilterDaysAndValueTexts) {
    struct Filtro {
        QString entrada, salida;
    };
    // The filter keeps the longest valid start of the text: "15x" gives "15", and ".5" gives
    // nothing because a digit must come first. "7." stays as it is, so that decimals can still be
    // typed after it.
    for (const Filtro& f : {Filtro{u"12.345"_s, u"12.34"_s}, Filtro{u"abc"_s, u""_s}, Filtro{u".5"_s, u""_s},
                            Filtro{u"7."_s, u"7."_s}, Filtro{u"15x"_s, u"15"_s}})
        EXPECT_EQ(ModificadorPrecioCard::filtrarValor(f.entrada), f.salida) << f.entrada.toStdString();
    // Sunday comes first here to show that the order of the days does not matter when all seven
    // are present.
    EXPECT_EQ(ReglaPrecioCard::formatearDias({7, 1, 2, 3, 4, 5, 6}), u"Todos los días"_s);
    EXPECT_EQ(ReglaPrecioCard::formatearDias({4, 5, 6}), u"Jue, Vie, Sáb"_s);
    ReglaPrecioProgramado r;
    r.valor = 10;
    EXPECT_EQ(ReglaPrecioCard::textoValor(r), u"+10%"_s);
    r.tipoAjuste = TipoAjustePrecio::descuento;
    r.valor = 12.5;
    // A whole percentage is written without decimals, as "+10%" above, and a broken one with two.
    // A fixed amount has two decimals even when whole, so 10 becomes "+$10.00".
    EXPECT_EQ(ReglaPrecioCard::textoValor(r), u"-12.50%"_s);
    r.tipoAjuste = TipoAjustePrecio::aumento;
    r.unidadCalculo = UnidadCalculoPrecio::montoFijo;
    r.valor = 10;
    EXPECT_EQ(ReglaPrecioCard::textoValor(r), u"+$10.00"_s);
}

}  // namespace
