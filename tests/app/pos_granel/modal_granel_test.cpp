// The bulk-quantity dialog: what typing keeps, what each mode reads, the
// equivalence line, quick values, the starting quantity and how it is shown
// on either side of the width breakpoint.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "../pos/haptics_recorder.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/pos/modal_granel.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/draggable_sheet.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// Fills just the id, name, unit and base price; the remaining fields keep their defaults. The
// price is per the unit given, so 80 with "kg" is 80 a kilo, while 0.12 with "gr" is 0.12 a single
// gram.
Producto producto(const QString& unidad, double precio, const QString& nombre = u"Carne para asar"_s) {
    Producto p;
    p.id = u"p-granel"_s;
    p.nombre = nombre;
    p.unidadMedida = unidad;
    p.precioBase = precio;
    return p;
}

// The dash expected as the equivalence whenever the entry gives no quantity: an empty field, a
// lone point, a zero, or an amount of money with no price to divide by.
const QString kNada = u"\u2014"_s;
// Builds the expected equivalence text with the same spacing the dialog uses, two blanks on each
// side of a middle dot. The parts go through fromUtf8 so the table can hold plain literals.
QString linea(const char* a, const char* b, const char* c) {
    return QString::fromUtf8(a) + u"  \u00B7  "_s + QString::fromUtf8(b) + u"  \u00B7  "_s + QString::fromUtf8(c);
}

struct Tecleo {
    const char* nombre;
    bool pegado;  // one edit (a paste) instead of key by key
    const char* unidad;
    double precio;
    // 0 reads grams or millilitres, 1 kilos or litres, 2 an amount of money that is divided by the
    // price.
    int modo;
    const char* tecleado;
    const char* queda;   // what the field keeps
    double base;         // grams or millilitres read
    QString equivalencia;
};

// Googletest finds this overload by argument lookup and prints the row's name when a case fails;
// without it the struct would be dumped as raw bytes.
void PrintTo(const Tecleo& t, std::ostream* os) { *os << t.nombre; }

class Tecleos : public ::testing::TestWithParam<Tecleo> {};

TEST_P(Tecleos, KeepsTheAllowedPrefixAndReadsItInTheMode) {
    const Tecleo& c = GetParam();
    ModalGranel m(producto(QString::fromUtf8(c.unidad), c.precio));
    m.resize(420, 520);
    // The base class has to be named because ModalGranel has its own show, the awaited one used by
    // abrir below, and that name hides QWidget::show.
    m.QWidget::show();
    // The mode is set before typing, since a change of mode empties the field.
    m.setModo(c.modo);
    // The two ways of entering text can end differently. Pasting "1.2.3" is a single edit cut at
    // the second point, which leaves "1.2"; typing it judges each key alone, so the point is
    // dropped and the 3 is accepted, which leaves "1.23".
    if (c.pegado) {
        m.field()->setFocus();
        m.field()->insert(QString::fromUtf8(c.tecleado));
    } else {
        QTest::keyClicks(m.field(), QString::fromUtf8(c.tecleado));
    }
    EXPECT_EQ(m.texto(), QString::fromUtf8(c.queda));
    // A tolerance is used because the quantity comes from multiplying or dividing decimals that
    // have no exact binary form.
    EXPECT_NEAR(m.base(), c.base, 1e-9);
    // Valid means a quantity above zero, not a field with text in it: "." and "0" stay in the
    // field, yet the confirm button remains off.
    EXPECT_EQ(m.valido(), c.base > 0);
    EXPECT_EQ(m.confirmar()->isEnabled(), c.base > 0);
    EXPECT_EQ(m.equivalencia(), c.equivalencia);
}

INSTANTIATE_TEST_SUITE_P(
    Granel, Tecleos,
    ::testing::Values(
        Tecleo{"cuatro_decimales", false, "kg", 80, 1, "12.3456", "12.345", 12345, linea("12345 g", "12.345 kg", "$987.60")},
        Tecleo{"dos_puntos", true, "kg", 80, 1, "1.2.3", "1.2", 1200, linea("1200 g", "1.200 kg", "$96.00")},
        // Key by key the second point is refused and the 3 still follows.
        Tecleo{"dos_puntos_tecleados", false, "kg", 80, 1, "1.2.3", "1.23", 1230, linea("1230 g", "1.230 kg", "$98.40")},
        Tecleo{"pegado_con_letras", true, "kg", 80, 1, "3kg", "3", 3000, linea("3000 g", "3.000 kg", "$240.00")},
        Tecleo{"coma_decimal", false, "kg", 80, 1, "1,25", "1,25", 1250, linea("1250 g", "1.250 kg", "$100.00")},
        Tecleo{"sin_entero", false, "kg", 80, 1, ".5", ".5", 500, linea("500 g", "0.500 kg", "$40.00")},
        Tecleo{"punto_solo", false, "kg", 80, 1, ".", ".", 0, kNada},
        Tecleo{"signo_menos", false, "kg", 80, 1, "-5", "5", 5000, linea("5000 g", "5.000 kg", "$400.00")},
        Tecleo{"letra_en_medio", false, "kg", 80, 1, "2a5", "25", 25000, linea("25000 g", "25.000 kg", "$2000.00")},
        Tecleo{"kilos", false, "kg", 80, 1, "1.5", "1.5", 1500, linea("1500 g", "1.500 kg", "$120.00")},
        Tecleo{"monto", false, "kg", 80, 2, "50", "50", 625, linea("625 g", "0.625 kg", "$50.00")},
        Tecleo{"gramos_bajo_diez", false, "kg", 80, 0, "5", "5", 5, linea("5.0 g", "0.005 kg", "$0.40")},
        Tecleo{"gramos_desde_diez", false, "kg", 80, 0, "12", "12", 12, linea("12 g", "0.012 kg", "$0.96")},
        Tecleo{"cero", false, "kg", 80, 0, "0", "0", 0, kNada},
        Tecleo{"monto_sin_precio", false, "kg", 0, 2, "50", "50", 0, kNada},
        Tecleo{"litros", false, "lts", 30, 1, "0.5", "0.5", 500, linea("500 ml", "0.500 lts", "$15.00")},
        // "gr" and "ml" are priced per gram or millilitre, as the cart charges them.
        Tecleo{"monto_por_gramo", false, "gr", 0.12, 2, "30", "30", 250, linea("250 g", "0.250 kg", "$30.00")},
        Tecleo{"gramos_por_gramo", false, "gr", 0.12, 0, "250", "250", 250, linea("250 g", "0.250 kg", "$30.00")},
        Tecleo{"mililitros_por_ml", false, "ml", 0.05, 0, "400", "400", 400, linea("400 ml", "0.400 lts", "$20.00")}),
    [](const ::testing::TestParamInfo<Tecleo>& i) { return std::string(i.param.nombre); });

TEST(ModalGranel, OpensEmptyInKilosAndSwitchingTheModeEmptiesTheField) {
    ModalGranel m(producto(u"kg"_s, 80));
    m.QWidget::show();
    EXPECT_EQ(m.modo(), ModalGranel::kilos);
    EXPECT_TRUE(m.texto().isEmpty());
    EXPECT_EQ(m.equivalencia(), kNada);
    EXPECT_FALSE(m.confirmar()->isEnabled());
    EXPECT_TRUE(ui_test::showsText(&m, u"Kilogramos"_s));
    EXPECT_TRUE(ui_test::showsText(&m, u"$80.00 / kg"_s));

    QTest::keyClicks(m.field(), u"2"_s);
    // The same "2" would be 2 g in the other mode, which is why the switch below has to empty the
    // field instead of reading it again.
    EXPECT_DOUBLE_EQ(m.base(), 2000);
    // A number typed as kilograms is never read as grams.
    ui_test::click(ui_test::find<QPushButton>(&m, u"granelModo0"_s));
    EXPECT_EQ(m.modo(), ModalGranel::gramos);
    EXPECT_TRUE(m.texto().isEmpty());
    EXPECT_FALSE(m.confirmar()->isEnabled());
    EXPECT_EQ(ui_test::find<QLabel>(&m, u"granelEtiqueta"_s)->text(), u"Gramos"_s);
    EXPECT_EQ(ui_test::find<QLabel>(&m, u"granelSufijo"_s)->text(), u"g"_s);
    ui_test::click(ui_test::find<QPushButton>(&m, u"granelModo2"_s));
    EXPECT_EQ(ui_test::find<QLabel>(&m, u"granelEtiqueta"_s)->text(), u"Monto ($)"_s);
    EXPECT_EQ(ui_test::find<QLabel>(&m, u"granelSufijo"_s)->text(), u"$"_s);
}

TEST(ModalGranel, WeightAndVolumeTextsFollowTheUnit) {
    struct Caso { const char* unidad; bool volumen; const char* segmentoGramos; const char* rapido; };
    // "pieza" is in the list to show that a unit which is neither weight nor volume gets the
    // weight texts; "lts" and "ml" are the two expected to give volume.
    for (const Caso& c : {Caso{"kg", false, "Gramos", "1/4 kg"}, Caso{"gr", false, "Gramos", "1/4 kg"},
                          Caso{"pieza", false, "Gramos", "1/4 kg"}, Caso{"lts", true, "mL", "1/4 L"},
                          Caso{"ml", true, "mL", "1/4 L"}}) {
        ModalGranel m(producto(QString::fromUtf8(c.unidad), 20));
        EXPECT_EQ(ModalGranel::esVolumen(QString::fromUtf8(c.unidad)), c.volumen) << c.unidad;
        EXPECT_EQ(ui_test::find<QPushButton>(&m, u"granelModo0"_s)->text(), QString::fromUtf8(c.segmentoGramos)) << c.unidad;
        EXPECT_EQ(m.quickButtons()[0]->text(), QString::fromUtf8(c.rapido)) << c.unidad;
        // No mode is chosen here, so the label belongs to the opening mode, the large unit: litres
        // or kilograms.
        EXPECT_EQ(ui_test::find<QLabel>(&m, u"granelEtiqueta"_s)->text(), c.volumen ? u"Litros"_s : u"Kilogramos"_s);
    }
}

TEST(ModalGranel, QuickValuesReplaceTheEntryWithATick) {
    HapticsRecorder haptics;
    ModalGranel m(producto(u"kg"_s, 80));
    m.QWidget::show();
    // Something is typed first so the check can tell replacing from appending: the field must end
    // as "0.25", not "70.25".
    QTest::keyClicks(m.field(), u"7"_s);
    ui_test::click(m.quickButtons()[0]);  // "1/4 kg"
    EXPECT_EQ(m.texto(), u"0.25"_s);
    // The whole list is compared, so the tick has to come exactly once and typing the 7 must not
    // add another.
    EXPECT_EQ(haptics.kinds, QList<HapticKind>{HapticKind::light});
    ui_test::click(m.confirmar());
    ASSERT_TRUE(m.resultado());
    // The result is in grams whatever the mode: 0.25 kg comes back as 250.
    EXPECT_DOUBLE_EQ(*m.resultado(), 250);

    ModalGranel dinero(producto(u"kg"_s, 80));
    dinero.setModo(ModalGranel::monto);
    QStringList etiquetas;
    for (QPushButton* b : dinero.quickButtons()) etiquetas << b->text();
    EXPECT_EQ(etiquetas, (QStringList{u"$50"_s, u"$100"_s, u"$200"_s}));
    ui_test::click(dinero.quickButtons()[1]);
    // The second button is $100, and 100 / 80 is 1.25 kg, so 1250 g.
    EXPECT_DOUBLE_EQ(dinero.base(), 1250);
}

// Opened through the navigator as the width decides; reads back a line's grams.
class ModalGranelShown : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        view = std::make_unique<NavigatorView>();
        Navigator::navigatorKey()->attach(view.get());
        // An empty first page lies under whatever abrir opens, so popToFirst in TearDown has a
        // page to return to.
        Navigator::navigatorKey()->replaceAll(new QWidget);
    }
    // What is still open is popped first and given 20 ms of events to finish while the view
    // exists; only then is the navigator detached and the view destroyed.
    void TearDown() override {
        Navigator::navigatorKey()->popToFirst();
        pump(std::chrono::milliseconds(20));
        Navigator::navigatorKey()->attach(nullptr);
        view.reset();
    }
    // Opens the dialog at the given size, lets actuar work on it once it is visible, and returns
    // what it answered. The callback must end the dialog, by confirming or closing, or the last
    // wait runs until its timeout.
    std::optional<double> abrir(QSize size, std::optional<double> gramos, const std::function<void(ModalGranel*)>& actuar) {
        view->resize(size);
        view->show();
        QApplication::setActiveWindow(view.get());
        pump(std::chrono::milliseconds(30));
        // The outer optional says that the awaited call has returned, the inner one is its answer.
        // Closing without a result therefore gives a filled outer and an empty inner value.
        std::optional<std::optional<double>> out;
        // The coroutine uses this function's locals by reference, and its captures live in the
        // lambda object itself. The lambda is therefore kept in a named variable while the wait
        // below holds the function open.
        auto task = [&]() -> QCoro::Task<> {
            Producto p = producto(u"kg"_s, 189.5, u"Queso Oaxaca"_s);
            out = co_await ModalGranel::show(view.get(), std::move(p), gramos);
        };
        auto running = task();
        ModalGranel* m = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (m = view->findChild<ModalGranel*>()) != nullptr && m->isVisible(); }));
        if (m) actuar(m);
        EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
        // A timeout also comes back as no result, but by then the EXPECT above has already failed
        // the test.
        return out ? *out : std::nullopt;
    }
    std::unique_ptr<NavigatorView> view;
};

TEST_F(ModalGranelShown, ALineOf750GramsReadsBackUnchangedAsASheetOnAPhone) {
    const std::optional<double> r = abrir({390, 844}, 750.0, [&](ModalGranel* m) {
        EXPECT_FALSE(m->presentedAsDialog());
        EXPECT_NE(qobject_cast<DraggableSheet*>(m->parentWidget()), nullptr);
        EXPECT_EQ(m->modo(), ModalGranel::kilos);
        // The starting grams are shown in kilos with three decimals, and confirming without an
        // edit has to turn that text back into exactly 750.
        EXPECT_EQ(m->texto(), u"0.750"_s);
        EXPECT_TRUE(m->field()->hasFocus());
        // 0.750 x 189.5 is 142.125, so this also fixes that half a cent rounds up.
        EXPECT_EQ(m->equivalencia(), linea("750 g", "0.750 kg", "$142.13"));
        pump(std::chrono::milliseconds(200));
        ui_test::screenshot(view.get(), {390, 844}, u"granel_modal_390"_s);
        ui_test::click(m->confirmar());
    });
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(*r, 750);
}

TEST_F(ModalGranelShown, ADialogFrom750ThatTheCloseButtonEndsWithoutResult) {
    const std::optional<double> r = abrir({1280, 800}, std::nullopt, [&](ModalGranel* m) {
        EXPECT_TRUE(m->presentedAsDialog());
        auto* dialog = qobject_cast<AdaptiveDialog*>(m->parentWidget());
        // A failed ASSERT leaves just this lambda, not the test, and the dialog would then stay
        // open until abrir's wait runs out.
        ASSERT_NE(dialog, nullptr);
        EXPECT_LE(dialog->width(), ModalGranel::kMaxWidth);
        // A valid quantity is typed first, so the missing result can come only from the close
        // button and not from an empty field.
        QTest::keyClicks(m->field(), u"0.5"_s);
        pump(std::chrono::milliseconds(200));
        testing_support::grabToPng(dialog, u"granel_modal_1280"_s);
        ui_test::click(ui_test::find<QToolButton>(m, u"granelCerrar"_s));
    });
    EXPECT_FALSE(r);
}

}  // namespace
