// The console's form parts on their own: the calculator's keys, the split
// editor's shares, the success amount text, the tag chooser and which receipt
// paths are taken.
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QPushButton>

#include <memory>

#include "domain/entities/grupo_negocio.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_selector_colores.h"
#include "case_names.h"
#include "test_support.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/screens/erp/widgets/erp_comprobantes_picker.h"
#include "presentation/screens/erp/widgets/erp_etiquetas_selector.h"
#include "presentation/screens/erp/widgets/modal_reparto_prorrateo.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_muestra_color.h"

using namespace Qt::StringLiterals;

namespace {

// Builds n groups with ids g0, g1 and so on, so a test can name a group or its field by id.
// Balances keep their default, as the split tests don't read them.
QList<GrupoNegocio> grupos(int n) {
    QList<GrupoNegocio> out;
    for (int i = 0; i < n; ++i) {
        GrupoNegocio g;
        g.idGrupo = u"g"_s + QString::number(i);
        g.nombre = u"Grupo "_s + QString::number(i);
        out << g;
    }
    return out;
}

}  // namespace

// Presses the keys one by one on a fresh calculator, then checks two separate things: the
// expression as shown and the running result, which is worked out without waiting for "=".
TEST(ErpPantallas, CalculatorKeys) {
    struct Caso { QStringList teclas; QString expresion; QString resultado; };
    // Whole results show no decimals (14), others show two (10÷4 gives 2.50). "=" puts the rounded
    // result in place of the expression, so 10÷3 becomes 3.33, but a division by zero keeps 5÷0
    // and shows Error. A second operator replaces the first (5+ then × gives 5×), a leading + is
    // dropped and a leading - is kept. After "borrar" the expression is 5+ while the result still
    // reads 8.
    const std::vector<Caso> casos = {
        {{u"2"_s, u"×"_s, u"("_s, u"3"_s, u"+"_s, u"4"_s, u")"_s}, u"2×(3+4)"_s, u"14"_s},
        {{u"2"_s, u"+"_s, u"3"_s, u"×"_s, u"4"_s}, u"2+3×4"_s, u"14"_s},
        {{u"1"_s, u"0"_s, u"÷"_s, u"3"_s, u"="_s}, u"3.33"_s, u"3.33"_s},
        {{u"1"_s, u"0"_s, u"÷"_s, u"4"_s}, u"10÷4"_s, u"2.50"_s},
        {{u"5"_s, u"÷"_s, u"0"_s, u"="_s}, u"5÷0"_s, u"Error"_s},
        {{u"-"_s, u"5"_s, u"+"_s, u"2"_s}, u"-5+2"_s, u"-3"_s},
        {{u"5"_s, u"+"_s}, u"5+"_s, u"5"_s},
        {{u"5"_s, u"+"_s, u"×"_s}, u"5×"_s, u"5"_s},
        {{u"+"_s}, QString(), u"0"_s},
        {{u"="_s}, u"0"_s, u"0"_s},
        {{u"5"_s, u"+"_s, u"3"_s, u"borrar"_s}, u"5+"_s, u"8"_s},
        {{u"8"_s, u"×"_s, u"("_s, u"2"_s}, u"8×(2"_s, u"8"_s},  // unbalanced: the last preview stays
        {{u"1"_s, u"."_s, u"2"_s, u"."_s, u"3"_s}, u"1.2.3"_s, u"1.20"_s},
        {{u"5"_s, u"+"_s, u"="_s}, u"5"_s, u"5"_s},
    };
    for (const Caso& c : casos) {
        ErpCalculadoraModal calc(std::nullopt);
        for (const QString& k : c.teclas) calc.pulsar(k);
        EXPECT_EQ(calc.expresion(), c.expresion) << c.teclas.join(u' ').toStdString();
        EXPECT_EQ(calc.resultado(), c.resultado) << c.teclas.join(u' ').toStdString();
    }
}

// Covers both ends of the dialog: which starting amounts are put into the expression, and which
// number is handed back on applying.
TEST(ErpPantallas, CalculatorStartAndApply) {
    EXPECT_EQ(ErpCalculadoraModal(1234.5).expresion(), u"1234.50"_s);
    // No amount, zero and a negative amount start alike: an empty expression with 0 as the result,
    // so the first key typed doesn't follow an old figure.
    for (std::optional<double> inicio : {std::optional<double>{}, std::optional(0.0), std::optional(-3.0)}) {
        ErpCalculadoraModal calc(inicio);
        EXPECT_EQ(calc.expresion(), QString());
        EXPECT_EQ(calc.resultado(), u"0"_s);
    }
    // The second member is the amount handed back. 10÷4 gives 2.5 without pressing "=", while the
    // error of 5÷0 and the negative -5+2 both come back as 0. After "borrar" the 8 that was still
    // showing is what gets applied.
    const std::vector<std::pair<QStringList, double>> casos = {
        {{u"1"_s, u"0"_s, u"÷"_s, u"4"_s}, 2.5}, {{u"5"_s, u"÷"_s, u"0"_s}, 0}, {{u"-"_s, u"5"_s, u"+"_s, u"2"_s}, 0},
        {{u"5"_s, u"+"_s, u"3"_s, u"borrar"_s}, 8},
    };
    for (const auto& [teclas, aplicado] : casos) {
        ErpCalculadoraModal calc(std::nullopt);
        for (const QString& k : teclas) calc.pulsar(k);
        calc.aplicar();
        EXPECT_DOUBLE_EQ(calc.aplicado(), aplicado) << teclas.join(u' ').toStdString();
    }
}

TEST(ErpPantallas, EqualSplitsAndSharesThatAddUp) {
    // Equal parts are rounded to two decimals and the last one closes the sum to 100. For six,
    // 100/6 rounds to 16.67, five of them make 83.35 and the last is 16.65. For seven, six times
    // 14.29 is 85.74, which leaves 14.26.
    const std::vector<std::pair<int, QList<double>>> iguales = {
        {1, {100}}, {3, {33.33, 33.33, 33.34}}, {6, {16.67, 16.67, 16.67, 16.67, 16.67, 16.65}},
        {7, {14.29, 14.29, 14.29, 14.29, 14.29, 14.29, 14.26}},
    };
    for (const auto& [n, partes] : iguales) {
        const QList<double> p = ModalRepartoProrrateo::partesIguales(n);
        // Stops the test here on a size mismatch, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(p.size(), partes.size());
        for (qsizetype i = 0; i < p.size(); ++i) EXPECT_DOUBLE_EQ(p[i], partes[i]) << n << " " << i;
    }
    // The shares are centavos of the amount; the last one takes what rounding leaves.
    const std::vector<std::tuple<int, double, QList<double>>> repartos = {
        {3, 100, {33.33, 33.33, 33.34}}, {3, 10, {3.33, 3.33, 3.34}}, {7, 1000, {142.9, 142.9, 142.9, 142.9, 142.9, 142.9, 142.6}},
        {6, 0.05, {0.01, 0.01, 0.01, 0.01, 0.01, 0.0}},
    };
    for (const auto& [n, total, montos] : repartos) {
        const QList<GrupoNegocio> gs = grupos(n);
        QHash<QString, double> pct;
        const QList<double> p = ModalRepartoProrrateo::partesIguales(n);
        // The percentages are keyed by group id in a hash, which has no order. The items must
        // therefore follow the order of the group list, or the comparison by index below would
        // fail.
        for (int i = 0; i < n; ++i) pct.insert(gs[i].idGrupo, p[i]);
        const QList<ProrrateoItem> items = ModalRepartoProrrateo::distribuir(gs, pct, total);
        // Counts the zero share too: distribuir has to keep a group whose amount rounds down to
        // nothing.
        const qsizetype esperados = std::count_if(montos.begin(), montos.end(), [](double) { return true; });
        ASSERT_EQ(items.size(), esperados);
        qint64 centavos = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_NEAR(items[i].monto, montos[i], 1e-9) << n << " " << total << " " << i;
            // Each amount becomes whole centavos before it is added, so the total can be compared
            // exactly, free of floating point error.
            centavos += std::llround(items[i].monto * 100);
        }
        EXPECT_EQ(centavos, std::llround(total * 100)) << n << " " << total;
    }
}

// Takes the editor through its starting states, then through typed edits to a confirmed split. The
// status line, the confirm button and the result all depend on the same sum of percentages.
TEST(ErpPantallas, SplitEditorStatusAndConfirm) {
    // With no groups there is nothing to share out, so the sum is 0 and the editor must not count
    // as valid.
    ModalRepartoProrrateo vacio({}, {}, 100);
    EXPECT_FALSE(vacio.esValido100());
    const UiAviso* estado = vacio.findChild<UiAviso*>(u"repartoEstado"_s);
    ASSERT_TRUE(estado);
    EXPECT_EQ(estado->text(), u"Debe sumar 100% (Actual: 0.0%)"_s);
    EXPECT_EQ(estado->tono(), UiEstilo::Tono::danger);

    const QList<GrupoNegocio> gs = grupos(3);
    // With no earlier split, the editor starts from equal parts.
    ModalRepartoProrrateo iguales({}, gs, 100);
    // The field shows one decimal while the editor holds the finer share. Three times 33.3 would
    // be 99.9, yet the split is valid, so the sum can't be taken from the texts shown.
    EXPECT_EQ(iguales.campo(u"g0"_s)->text(), u"33.3"_s);
    EXPECT_TRUE(iguales.esValido100());
    const UiAviso* exacto = iguales.findChild<UiAviso*>(u"repartoEstado"_s);
    EXPECT_EQ(exacto->text(), u"Distribución exacta: 100.0%"_s);
    EXPECT_EQ(exacto->tono(), UiEstilo::Tono::success);

    // A kept split of 60/40 plus a group no longer offered counts in the sum.
    const QList<ProrrateoItem> previo = {{u"g0"_s, u"Grupo 0"_s, 60, 60}, {u"g1"_s, u"Grupo 1"_s, 40, 40},
                                         {u"viejo"_s, u"Viejo"_s, 10, 10}};
    // The sum is 60 + 40 + 10 = 110, although the offered groups alone reach 100. The group g2,
    // which the earlier split lacks, starts at 0.0.
    ModalRepartoProrrateo editor(previo, gs, 200);
    EXPECT_EQ(editor.campo(u"g2"_s)->text(), u"0.0"_s);
    EXPECT_FALSE(editor.esValido100());
    editor.dividirEnPartesIguales();
    EXPECT_TRUE(editor.esValido100()) << "equal parts drop the missing group";
    QLineEdit* campo = editor.campo(u"g2"_s);
    campo->clear();
    // Qt sends textEdited only for typing by the user, not for clear() or setText(). The test
    // emits it by hand after each change so that the editor takes in the new text.
    emit campo->textEdited(QString());
    campo->setText(u"150"_s);
    emit campo->textEdited(u"150"_s);
    // A share above 100 stays as typed instead of being cut down. The sum is then 33.33 + 33.33 +
    // 150 = 216.66, so confirming is disabled.
    EXPECT_EQ(campo->text(), u"150"_s);
    EXPECT_FALSE(editor.findChild<QPushButton*>(u"confirmarReparto"_s)->isEnabled());
    campo->setText(u"0"_s);
    emit campo->textEdited(u"0"_s);
    // Brings the sum back to 100: g0 still has 33.33 from the equal parts, g1 gets 66.67 and g2 is
    // 0.
    editor.campo(u"g1"_s)->setText(u"66.67"_s);
    emit editor.campo(u"g1"_s)->textEdited(u"66.67"_s);
    ASSERT_TRUE(editor.esValido100());
    editor.confirmar();
    ASSERT_EQ(editor.resultado().size(), 2) << "a group at 0 is left out";
    // 33.33% of 200 is 66.66 and the other group takes the remaining 133.34, so the confirmed
    // amounts add up to the whole total.
    EXPECT_DOUBLE_EQ(editor.resultado()[0].monto + editor.resultado()[1].monto, 200);
}

// A whole amount keeps one decimal (150.0), and other amounts show just the decimals they have,
// with no padding to two.
TEST(ErpPantallas, SuccessAmountText) {
    for (const auto& [v, t] : {std::pair{150.0, u"150.0"_s}, {99.5, u"99.5"_s}, {0.1, u"0.1"_s}, {1234.56, u"1234.56"_s}})
        EXPECT_EQ(ErpTransaccionScreen::montoMensaje(v), t) << v;
}

TEST(ErpPantallas, TagChooser) {
    // Holds the list from the latest callback, so each check below sees what the owner of the
    // selector was last told.
    QStringList recibidas;
    const QStringList sugerencias = {u"Tavrin"_s, u"Dolmeo"_s, u"Proveedores"_s, u"Nómina"_s, u"Servicios"_s};
    ErpEtiquetasSelector sel({u"Nómina"_s, u"Renta"_s}, [&](QStringList l) { recibidas = l; }, sugerencias);
    // The suggestions come first, followed by chosen tags that aren't among them. Nómina is in
    // both lists and is offered once.
    EXPECT_EQ(sel.disponibles(), sugerencias + QStringList{u"Renta"_s});
    // A typed tag is trimmed, chosen, and added at the end of the offered tags.
    sel.agregar(u"  Luz "_s);
    EXPECT_EQ(recibidas, (QStringList{u"Nómina"_s, u"Renta"_s, u"Luz"_s}));
    EXPECT_EQ(sel.disponibles().last(), u"Luz"_s);
    // Adding a tag that is already chosen takes it off again. It stays on offer, which is why
    // seven tags are visible at the end.
    sel.agregar(u"Nómina"_s);
    EXPECT_EQ(recibidas, (QStringList{u"Renta"_s, u"Luz"_s}));
    // Text made of spaces alone is ignored: it neither adds a tag nor removes one.
    sel.agregar(u"   "_s);
    EXPECT_EQ(recibidas.size(), 2);
    sel.mostrarFiltro(true);
    // The filter ignores letter case but not accents, so "nom" misses Nómina and "NÓM" finds it.
    sel.filtro()->setText(u"nom"_s);
    EXPECT_TRUE(sel.visibles().isEmpty()) << "accents count";
    sel.filtro()->setText(u"NÓM"_s);
    EXPECT_EQ(sel.visibles(), QStringList{u"Nómina"_s});
    // Closing the filter drops its text as a condition, and the five suggestions, Renta and Luz
    // show again.
    sel.mostrarFiltro(false);
    EXPECT_EQ(sel.visibles().size(), 7);
}

TEST(ErpPantallas, OnlyLocalAbsoluteReceiptPathsAreTaken) {
    const QStringList elegidas = {u"/home/ana/tickets/luz.jpg"_s, u""_s, u"//servidor/comparte/a.png"_s,
                                  u"\\\\servidor\\c\\b.png"_s, u"https://ejemplo.mx/c.png"_s, u"file:///tmp/d.png"_s,
                                  u"relativa/e.png"_s, u"/tmp/../tmp/f.png"_s};
    EXPECT_EQ(ErpComprobantesPicker::rutasLocales(elegidas),
              (QStringList{u"/home/ana/tickets/luz.jpg"_s, u"/tmp/f.png"_s}));

    QStringList lista = {u"/no/existe/1.png"_s};
    // The callback writes the picker's new list back into lista, so lista shows what the owner
    // would hold after each action.
    ErpComprobantesPicker picker(lista, [&](QStringList l) { lista = l; });
    // Stands in for the file dialog and answers at once. One of its paths is a network share,
    // which shows that picked files pass through the same filter.
    picker.setSelector([]() -> QCoro::Task<QStringList> {
        co_return QStringList{u"/a/1.png"_s, u"//otro/2.png"_s, u"/a/3.png"_s};
    });
    testing_support::await(picker.seleccionarFotos());
    EXPECT_EQ(lista, (QStringList{u"/no/existe/1.png"_s, u"/a/1.png"_s, u"/a/3.png"_s}));
    // Hands the current list back to the picker, as its owner would, before removing by position.
    // Index 1 then means /a/1.png.
    picker.setComprobantes(lista);
    picker.eliminarFoto(1);
    EXPECT_EQ(lista, (QStringList{u"/no/existe/1.png"_s, u"/a/3.png"_s}));
    picker.setComprobantes(lista);
    // Lets the event loop run for a moment before looking up the tile by its object name.
    testing_support::pump(std::chrono::milliseconds(10));
    auto* tile = picker.findChild<QPushButton*>(u"comprobante_0"_s);
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->property("disponible").toBool()) << "a file of another device shows the placeholder";
}

// Typed amounts: the transfer and movement forms read only a plain decimal with a point (else 0);
// the waste, reminder and split forms also take a comma and say when nothing parses.
struct CasoLectura {
    const char* nombre;
    const char* texto;
    // What leerMonto gives; text it can't read counts as 0.
    double monto;
    // What leerNumero gives; empty means that nothing could be read, which is different from a
    // typed 0.
    std::optional<double> numero;
};
class LecturaDeMontos : public ::testing::TestWithParam<CasoLectura> {};

// Reads the same text with both readers, so each case shows where they agree and where they part.
TEST_P(LecturaDeMontos, ReadsWhatTheFormsAccept) {
    const CasoLectura& c = GetParam();
    const QString texto = QString::fromUtf8(c.texto);
    EXPECT_DOUBLE_EQ(ErpFormulario::leerMonto(texto), c.monto);
    EXPECT_EQ(ErpFormulario::leerNumero(texto), c.numero);
}

// The comma case is where the readers differ: "12,5" is 0 for one and 12.5 for the other. Neither
// accepts thousands separators, trailing letters or "inf", while outer spaces are ignored and a
// minus sign is kept.
INSTANTIATE_TEST_SUITE_P(
    Textos, LecturaDeMontos,
    ::testing::Values(CasoLectura{"entero", "1500", 1500, 1500.0}, CasoLectura{"punto", " 12.50 ", 12.5, 12.5},
                      CasoLectura{"coma", "12,5", 0, 12.5}, CasoLectura{"negativo", "-3", -3, -3.0},
                      CasoLectura{"vacio", "", 0, std::nullopt}, CasoLectura{"letras", "12a", 0, std::nullopt},
                      CasoLectura{"agrupado", "1,234.50", 0, std::nullopt},
                      CasoLectura{"infinito", "inf", 0, std::nullopt}),
    testing_support::nombresDeCasos([](const CasoLectura& c) { return c.nombre; }));

// The consolidated balance adds whole centavos, so many groups with centavos do not drift.
TEST(ErpPantallas, SumOfBalancesInCentavos) {
    // Ten times 0.1 added as doubles gives 0.9999999999999999. In centavos it is 10 × 10 - 35 =
    // 65, so the sum can be compared with 0.65 exactly. This local list hides the helper function
    // of the same name.
    QList<GrupoNegocio> grupos;
    for (int i = 0; i < 10; ++i) {
        GrupoNegocio g;
        g.balance = 0.1;
        grupos.append(g);
    }
    GrupoNegocio deuda;
    deuda.balance = -0.35;
    grupos.append(deuda);
    EXPECT_EQ(GrupoNegocio::sumaBalances(grupos), 0.65);
    EXPECT_EQ(GrupoNegocio::sumaBalances({}), 0.0);
}

// The colour choice marks only the chosen swatch, with a white ring and a check, whatever
// the letter case of the stored colour; a tap hands the swatch's colour back.
TEST(ErpPantallas, ColourSwatchesMarkTheChosenOne) {
    const QStringList paleta = ErpIconHelper::paletaColores();
    // Must hold before going on, since the entries at 3 and 7 are used below.
    ASSERT_EQ(paleta.size(), 12);
    QString elegido;
    QWidget* caja = new UiSelectorColores(paleta, paleta[3].toLower(), [&](const QString& c) { elegido = c; });
    // The widget has no parent, so this pointer frees it, also when an ASSERT leaves the test
    // early.
    std::unique_ptr<QWidget> duena(caja);
    caja->show();
    const QList<UiMuestraColor*> muestras = caja->findChildren<UiMuestraColor*>();
    ASSERT_EQ(muestras.size(), 12);
    for (UiMuestraColor* m : muestras) {
        // A swatch's object name is "color_" plus its colour without the leading #.
        const bool esLaElegida = m->objectName() == u"color_"_s + paleta[3].mid(1);
        EXPECT_EQ(m->elegida(), esLaElegida) << m->objectName().toStdString();
        // White shows only on the chosen one: its ring at the top edge and its check inside
        // (grabbed over black, so nothing around the disc reads as white).
        QPalette negro = m->palette();
        negro.setColor(QPalette::Window, Qt::black);
        negro.setColor(QPalette::Button, Qt::black);
        m->setPalette(negro);
        const QImage img = m->grab().toImage();
        // Counts near-white pixels in the rows from y0 up to, but not including, y1.
        auto blancos = [&](int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y).lightness() > 235;
            return n;
        };
        // The top four rows are checked for the ring and the middle third for the check mark. The
        // comparison works both ways: the chosen swatch must have white there and the others must
        // have none.
        EXPECT_EQ(blancos(0, 4) > 0, esLaElegida) << "ring of " << m->objectName().toStdString();
        EXPECT_EQ(blancos(img.height() / 3, 2 * img.height() / 3) > 0, esLaElegida) << "check of " << m->objectName().toStdString();
    }
    muestras.at(7)->click();
    EXPECT_EQ(elegido, paleta[7]);
}
