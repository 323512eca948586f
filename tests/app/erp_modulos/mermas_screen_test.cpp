// The waste screen and its registration dialog on the demo business: a kilo product
// and a variant written off and given back, the dialog's refusals, and both widths.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "consola_en_vivo.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/screens/erp/mermas/erp_mermas_screen.h"
#include "presentation/screens/erp/mermas/merma_card.h"
#include "presentation/screens/erp/mermas/mermas_kpi_header.h"
#include "presentation/screens/erp/mermas/modal_registrar_merma.h"
#include "presentation/screens/erp/widgets/dialogo_pin_erp.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using erp_modulos_test::ConsolaEnVivo;
using testing_support::await;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// Reads the column straight from the database, so a check does not depend on what the app's
// providers hold at that moment.
double enStock(const QString& nombre) {
    return be().queryOne(u"select en_stock from productos where nombre = $1 and id_negocio = $2::uuid"_s,
                         {nombre, ui_test::kDemoNegocio}).value("en_stock").toDouble();
}
int stockGrande() {
    return be().queryOne(u"select stock from producto_variantes where nombre_variante = 'Grande' and id_producto = "
                         "(select id from productos where nombre = 'Agua fresca' and id_negocio = $1::uuid)"_s,
                         {ui_test::kDemoNegocio}).value("stock").toInt();
}

// Restores the demo stock the test moves and removes its waste rows.
struct DemoStock {
    // Member initialisers run before the constructor body, so these are the values from before the
    // test touches anything. The test declares this object ahead of the console, so it is
    // destroyed after it, and the stock is put back once the console has signed out.
    double carne = enStock(u"Carne al pastor por kilo"_s), agua = enStock(u"Agua fresca"_s);
    int grande = stockGrande();
    // Rows left from an earlier run would upset the counts: the test expects the empty state
    // first, then one card, then two.
    DemoStock() { be().exec(u"delete from erp_mermas where id_negocio = $1::uuid"_s, {ui_test::kDemoNegocio}); }
    // Writes back absolute values and not differences, so the outcome is the same whether the test
    // stopped early or ran to its end.
    ~DemoStock() {
        be().exec(u"delete from erp_mermas where id_negocio = $1::uuid"_s, {ui_test::kDemoNegocio});
        be().exec(u"update productos set en_stock = $2 where nombre = 'Carne al pastor por kilo' and id_negocio = $1::uuid"_s,
                  {ui_test::kDemoNegocio, carne});
        be().exec(u"update productos set en_stock = $2 where nombre = 'Agua fresca' and id_negocio = $1::uuid"_s,
                  {ui_test::kDemoNegocio, agua});
        be().exec(u"update producto_variantes set stock = $2 where nombre_variante = 'Grande' and id_producto = "
                  "(select id from productos where nombre = 'Agua fresca' and id_negocio = $1::uuid)"_s,
                  {ui_test::kDemoNegocio, grande});
    }
};

// Gives null when no dialog appears. A dialog whose product field stays hidden is still returned
// once the wait runs out, so the first caller also asserts that the field is visible.
ModalRegistrarMerma* abrirModal(ErpMermasScreen* s) {
    s->registrar()->click();
    ModalRegistrarMerma* m = ConsolaEnVivo::esperar<ModalRegistrarMerma>();
    if (m) waitUntil([&] { return m->campoProducto()->isVisible(); }, std::chrono::seconds(10));
    return m;
}

// Types the text key by key so the field reacts as it does to a user, then clicks the suggestion
// whose text equals nombre exactly. Returns true only if the dialog then reports that product as
// chosen; with no matching suggestion it returns false.
bool elegir(ModalRegistrarMerma* m, const QString& texto, const QString& nombre) {
    m->campoProducto()->setFocus();
    m->campoProducto()->clear();
    QTest::keyClicks(m->campoProducto(), texto);
    QListWidget* l = m->listaSugerencias();
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text() == nombre) {
            // List items are not widgets, so the click goes to the viewport, at the centre of the
            // item's rectangle.
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
            return m->productoElegido() && m->productoElegido()->nombre == nombre;
        }
    return false;
}

// findChildren also returns hidden cards, which are filtered out here. The list is a picture of
// one moment, so the test calls this again after each change instead of keeping the result.
QList<MermaCard*> tarjetas(QWidget* s) {
    QList<MermaCard*> out;
    for (MermaCard* c : s->findChildren<MermaCard*>())
        if (c->isVisible()) out << c;
    return out;
}

// A missing label reads as an empty string, so the comparison fails with a message instead of
// dereferencing null.
QString texto(QWidget* w, const char* nombre) {
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(nombre));
    return l ? l->text() : QString();
}

}  // namespace

// Follows two records through the screen and checks the cards against the database: the kilo
// product goes 12.5 - 0.75 = 11.75 and the variant 20 - 2 = 18, then deleting the first record
// brings 12.5 back. The steps build on one another, so ASSERT is used where a later step needs the
// result.
TEST(ErpMermasPantalla, RegistraEliminaYDevuelveElStock) {
    DemoStock demo;
    ConsolaEnVivo consola;
    ASSERT_TRUE(consola.listo());
    // A known starting stock. 12.5 and 0.75 are both exact in binary, so the comparisons further
    // down carry no rounding.
    be().exec(u"update productos set en_stock = 12.5 where nombre = 'Carne al pastor por kilo' and id_negocio = $1::uuid"_s,
              {ui_test::kDemoNegocio});
    be().exec(u"update producto_variantes set stock = 20 where nombre_variante = 'Grande'"_s);
    // Marco enters the console with his finance PIN.
    consola.tamano({1280, 800});
    // The result is kept and awaited only after the keys are pressed; awaiting it at once would
    // wait for a PIN that nobody has typed yet.
    auto acceso = DialogoPinErp::solicitarAcceso(consola.root.get(), DialogoPinErp::serviciosDe(consola.c()));
    auto* pin = ConsolaEnVivo::esperar<DialogoPinErp>();
    ASSERT_NE(pin, nullptr);
    for (QChar d : u"999222"_s) ui_test::click(pin->tecla(QString(d)));
    ASSERT_TRUE(await(std::move(acceso)));
    auto* s = new ErpMermasScreen(consola.c());
    consola.abrir(s, {1280, 800});
    auto& mermas = consola.c().get<ErpMermasProvider>();
    // The empty state must be seen together with the end of loading, otherwise a list that is
    // merely not loaded yet could pass for an empty one.
    ASSERT_TRUE(waitUntil([&] { return !mermas.isLoading() && s->vacio()->isVisible(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(s->kpis()->enUnaFila());
    ui_test::screenshot(consola.root.get(), {1280, 800}, u"erp_mermas_vacio_1280"_s);

    // The period bar moves the console's period: "Año" opens no picker, "Semana" opens the week's.
    auto& erp = consola.c().get<ErpProvider>();
    EXPECT_TRUE(s->chipPeriodo(2)->isChecked());
    s->chipPeriodo(3)->click();
    EXPECT_EQ(erp.state().filtroPeriodo, ErpPeriodoFiltro::anio);
    s->chipPeriodo(1)->click();
    auto* semana = ConsolaEnVivo::esperar<ModalFiltroSemana>();
    ASSERT_NE(semana, nullptr);
    // Checked while the picker is still open: the period changes with the chip and does not wait
    // for a week to be picked.
    EXPECT_EQ(erp.state().filtroPeriodo, ErpPeriodoFiltro::semana);
    semana->finish(0);
    ASSERT_TRUE(waitUntil([] { return ConsolaEnVivo::abierto<ModalFiltroSemana>() == nullptr; }));
    // Returns to the chip that was checked at the start, so the records below are created and
    // counted under that period.
    s->chipPeriodo(2)->click();
    auto* mes = ConsolaEnVivo::esperar<ModalFiltroMes>();
    ASSERT_NE(mes, nullptr);
    mes->finish(0);
    ASSERT_TRUE(waitUntil([] { return ConsolaEnVivo::abierto<ModalFiltroMes>() == nullptr; }));

    // The dialog's refusals keep what was typed.
    ModalRegistrarMerma* m = abrirModal(s);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->campoProducto()->isVisible());
    // Both fields are wrong at the same time and both messages are expected, so the validation
    // must not stop at the first error.
    m->campoCantidad()->setText(u"abc"_s);
    m->campoCosto()->clear();
    m->botonGuardar()->click();
    EXPECT_EQ(m->errorCantidad()->text(), u"Mayor a 0"_s);
    EXPECT_TRUE(m->errorCantidad()->isVisible());
    EXPECT_EQ(m->errorCosto()->text(), u"Inválido"_s);
    // The comma is accepted as a decimal separator, and the card later shows 0.75. With both
    // numbers valid, the refusal moves on to the product that has not been chosen.
    m->campoCantidad()->setText(u"0,75"_s);
    m->campoCosto()->setText(u"180"_s);
    m->botonGuardar()->click();
    EXPECT_FALSE(m->errorCantidad()->isVisible());
    EXPECT_EQ(FloatingMessages::lastText(), u"Por favor, selecciona un producto del catálogo."_s);

    // The calculator works the cost out from what is typed: 180 ÷ 2 is written 90.00.
    ui_test::click(m->findChild<QPushButton*>(u"calcCostoMerma"_s));
    auto* calc = ConsolaEnVivo::esperar<ErpCalculadoraModal>();
    ASSERT_NE(calc, nullptr);
    for (const QString& k : {u"÷"_s, u"2"_s}) calc->pulsar(k);
    ui_test::click(calc->findChild<QPushButton*>(u"calcAplicar"_s));
    ASSERT_TRUE(waitUntil([&] { return m->campoCosto()->text() == u"90.00"_s; })) << m->campoCosto()->text().toStdString();
    // The calculator left 90.00 in the field, and the total expected below needs 180.
    m->campoCosto()->setText(u"180"_s);

    // 0,75 of the kilo product at 180 for decomposition, stock taken.
    ASSERT_TRUE(elegir(m, u"CARNE"_s, u"Carne al pastor por kilo"_s));
    EXPECT_TRUE(m->descontar()->isChecked()) << "a product with stock control takes stock";
    m->elegirMotivo(ErpMotivoMerma::descomposicion);
    // 0.75 × 180 = 135.00, shown before anything is saved.
    EXPECT_EQ(m->total()->text(), u"$135.00"_s);
    testing_support::pump(std::chrono::milliseconds(50));  // the new total's width reaches the layout
    ui_test::screenshotWithDialogs(consola.root.get(), {m->window()}, u"erp_modal_merma_1280"_s);
    m->botonGuardar()->click();
    // Has to be read right after the click, before any wait, because the dialog closes once the
    // save succeeds.
    EXPECT_FALSE(m->botonGuardar()->isEnabled()) << "the save button waits for its save";
    ASSERT_TRUE(waitUntil([] { return ConsolaEnVivo::abierto<ModalRegistrarMerma>() == nullptr; }, std::chrono::seconds(10)));
    // The card gets a wait of its own, as the list may refresh only after the dialog has closed.
    ASSERT_TRUE(waitUntil([&] { return tarjetas(s).size() == 1; }));
    MermaCard* carne = tarjetas(s).first();
    EXPECT_EQ(texto(carne, "mermaTotal"), u"-$135.00"_s);
    EXPECT_EQ(texto(carne, "mermaDetalle"), u"0.75 u. × $180.00"_s);
    EXPECT_EQ(texto(carne, "mermaStock"), u"Stock descontado"_s);
    EXPECT_DOUBLE_EQ(enStock(u"Carne al pastor por kilo"_s), 11.75);

    // Two of the variant "Grande": its own stock moves, the product's does not.
    const double agua = enStock(u"Agua fresca"_s);
    m = abrirModal(s);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(elegir(m, u"agua"_s, u"Agua fresca"_s));
    // Matched by its beginning, so text after the name in the entry does no harm. findText gives
    // -1 when nothing matches.
    const int grande = m->variantes()->findText(u"Grande"_s, Qt::MatchStartsWith);
    ASSERT_GE(grande, 0);
    m->variantes()->setCurrentIndex(grande);
    m->campoCantidad()->setText(u"2"_s);
    m->campoCosto()->setText(u"8"_s);
    m->botonGuardar()->click();
    // A refused save shows up here only as a missing card, so the failure output adds the last
    // floating message and the card count.
    ASSERT_TRUE(waitUntil([&] { return tarjetas(s).size() == 2; }, std::chrono::seconds(10)))
        << FloatingMessages::lastText().toStdString() << " " << tarjetas(s).size();
    EXPECT_EQ(stockGrande(), 18);
    EXPECT_DOUBLE_EQ(enStock(u"Agua fresca"_s), agua);
    ui_test::screenshot(consola.root.get(), {1280, 800}, u"erp_mermas_1280"_s);
    consola.tamano({390, 844});
    // The new width reaches the layout through events, so the change to several rows is waited for
    // and not read at once.
    EXPECT_TRUE(waitUntil([&] { return !s->kpis()->enUnaFila(); }));
    ui_test::screenshot(consola.root.get(), {390, 844}, u"erp_mermas_390"_s);
    consola.tamano({1280, 800});

    // Search by the reason's label, then back.
    QTest::keyClicks(s->busqueda(), u"DESCOMPOSICIÓN"_s);
    // The variant's record kept the reason the dialog offered by itself, so only the kilo record
    // matches this label.
    EXPECT_TRUE(waitUntil([&] { return tarjetas(s).size() == 1; }));
    s->busqueda()->clear();
    ASSERT_TRUE(waitUntil([&] { return tarjetas(s).size() == 2; }));

    // "Eliminar y Revertir" on the kilo record gives its stock back.
    carne = nullptr;
    for (MermaCard* c : tarjetas(s))
        if (c->merma().nombreProducto == u"Carne al pastor por kilo"_s) carne = c;
    ASSERT_NE(carne, nullptr);
    EXPECT_EQ(MermaCard::textoConfirmacion(carne->merma()),
              u"Se eliminará el registro de pérdida económica (Carne al pastor por kilo). "
              "Las 0.75 unidades serán devueltas al inventario actual."_s);
    // This only opens the question; the record goes when the confirm button below is clicked.
    carne->confirmarEliminacion();
    auto* pregunta = ConsolaEnVivo::esperar<DialogoConfirmarEliminar>();
    ASSERT_NE(pregunta, nullptr);
    ui_test::screenshotWithDialogs(consola.root.get(), {pregunta}, u"erp_mermas_eliminar_1280"_s);
    pregunta->botonConfirmar()->click();
    ASSERT_TRUE(waitUntil([&] { return tarjetas(s).size() == 1; }, std::chrono::seconds(10)));
    // 11.75 + 0.75 = 12.5, the stock from before the record was made.
    EXPECT_DOUBLE_EQ(enStock(u"Carne al pastor por kilo"_s), 12.5);
    EXPECT_EQ(FloatingMessages::lastText(), u"Registro de merma eliminado y stock actualizado."_s);
}
