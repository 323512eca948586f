// The ticket adjustments modal over the real cart of a signed-in cashier and
// waiter, against the local back end: what it shows, what applying writes and
// in which order, what cancelling leaves, the coupon check and the discount's
// log entry and alert.

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include "../pos/haptics_recorder.h"
#include "ajustes_support.h"
#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/identity/realtime_database.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/selector_monto_porcentaje.h"
#include "presentation/screens/cart/tab_cargo_extra.h"
#include "presentation/screens/cart/tab_descuentos.h"
#include "presentation/screens/cart/tab_envio_llevar.h"
#include "presentation/screens/cart/tab_propina.h"
#include "presentation/screens/cart/tab_puntos.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/toggle_switch.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// What the modal may change on the ticket.
struct Ajustes {
    TipoTarifaEnvio tarifa;
    // Set while the tier is especial; applying another tier empties it.
    std::optional<double> especial;
    double descuentoMonto, descuentoPorcentaje;
    std::optional<QString> cupon;
    double propinaMonto, propinaPorcentaje;
    std::optional<QString> idEmpleado, nombreEmpleado;
    double cargoMonto, cargoPorcentaje;
    std::optional<QString> concepto;
    bool canje;
    int puntos;
    bool redondeo;
    // Compares the doubles exactly, with no tolerance, so a value rounded on its way through the
    // modal counts as a change.
    bool operator==(const Ajustes&) const = default;
};
// Filled by position, so the order must follow the struct's: neighbouring doubles would swap
// without a compile error. The coupon is reduced to its code, which is enough to tell whether it
// was kept.
Ajustes ajustesDe(const CartProvider& c) {
    const CartState& s = c.state();
    return {s.tipoTarifaEnvio, s.costoEnvioEspecial, s.descuentoMonto, s.descuentoPorcentaje,
            s.cupon ? std::optional<QString>(s.cupon->codigo) : std::nullopt, s.propinaMonto, s.propinaPorcentaje,
            s.idEmpleado, s.nombreEmpleado, s.cargoExtraMonto, s.cargoExtraPorcentaje, s.cargoExtraConcepto,
            s.canjePuntosActivo, s.puntosACanjear, s.esRedondeoConPuntos};
}

// Eight hexadecimal digits of a random UUID, in upper case. Coupon codes and product ids made from
// it do not collide with rows or lines left by earlier tests or runs.
QString sufijo() { return QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper(); }

// One world, signed in as the cashier, is shared by the tests of a suite. Each class derived from
// this one is a suite of its own and runs SetUpTestSuite() again. Whatever a test changes beyond
// what TearDown() restores, such as device settings, it has to put back itself.
class AjustesCajero : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:
    static void SetUpTestSuite() {
        WorldSuite::SetUpTestSuite();
        auto& marketing = world_->app.container().get<MarketingProvider>();
        // The business id and the employee list arrive in the background. Waiting here keeps a
        // test from opening the modal before they are loaded, when the coupon check and the list
        // of tip beneficiaries could give other results.
        waitUntil([&] { return marketing.idNegocio().has_value(); }, std::chrono::seconds(10));
        auto& empleados = world_->app.container().get<EmpleadosProvider>();
        waitUntil([&] { return empleados.state().status == EmpleadosStatus::loaded; }, std::chrono::seconds(10));
    }
    // The ticket is emptied because the next test uses the same world. The window goes back to the
    // phone's size because the screenshots leave it at 1280 by 800.
    void TearDown() override {
        world_->reset();
        world_->window().resize(390, 844);
    }

    CartProvider& cart() { return world_->cart(); }
    // A new product id on each call, so calling twice puts two separate products on the ticket:
    // linea(100) twice makes a subtotal of 200.
    void linea(double precio) { cart().addConfiguracion(cart_phone::pieza(u"p-aj-"_s + sufijo(), u"Torta"_s, precio), {}, 1); }
    // Redeeming points needs a customer on the ticket; without one the points tab shows its notice
    // in place of the balance.
    void cliente(int puntos) {
        cart().setClienteYDireccion(u"c0000000-0000-4000-8000-00000000aa01"_s, u"Carla Núñez"_s, u"+525511112222"_s,
                                    std::nullopt, std::nullopt);
        cart().setPuntosFidelidadCliente(puntos);
    }
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. Callers
    // therefore repeat the check with ASSERT_NE, which is what stops the test on a null modal.
    ModalAjustesTicket* abrir() {
        ModalAjustesTicket* m = ajustes::abrirSheet(*world_);
        EXPECT_NE(m, nullptr);
        return m;
    }
    // The stored coupon takes 10 percent off, has no minimum purchase and no end date, and can be
    // used five times. The text in extra goes right after the last selected value, and since $1 is
    // the code, the placeholders in it start at $2.
    QString insertCupon(const QString& extra, const QVariantList& extraParams = {}) {
        const QString codigo = u"AJ"_s + sufijo();
        QVariantList params = {codigo};
        params.append(extraParams);
        BackendFixture::instance().exec(
            u"insert into cupones (id_negocio, nombre, codigo, tipo_descuento, valor, stock_maximo, stock_usado, "
            "compra_minima, fecha_limite, activo) select 'd0000000-0000-4000-8000-000000000001', 'Promo prueba', $1, "
            "'porcentaje', 10, 5, 0, 0, null, true"_s + extra,
            params);
        return codigo;
    }
    // The lookup runs asynchronously, so this waits until the modal is no longer validating;
    // cuponValidado() and cuponError() can be read after that. A timeout fails the test but leaves
    // just this function, and the caller goes on.
    void validar(ModalAjustesTicket* m, const QString& codigo) {
        m->cuponCtrl()->setText(codigo);
        QTest::mouseClick(m->tabDescuentos()->validarButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !m->validandoCupon(); }));
    }
};

// A null sub leaves the takeaway kind untouched. The titles are UTF-8 text, converted in the test
// before comparing.
struct TabsCase { const char* nombre; std::optional<OrderModality> modalidad; const char* sub; QStringList tabs; const char* titulo; };
class AjustesTabs : public AjustesCajero, public ::testing::WithParamInterface<TabsCase> {};

TEST_P(AjustesTabs, DeliveryTabOnlyWhenTheTicketTakesAFee) {
    const TabsCase c = GetParam();
    linea(100);
    cart().setModality(c.modalidad);
    if (c.sub) cart().setSubModalityLlevar(QString::fromUtf8(c.sub));
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tabNames(), c.tabs);
    EXPECT_EQ(m->titulo(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(m->encabezado(), u"AJUSTES DEL PEDIDO"_s);
    EXPECT_EQ(m->tabBar()->currentIndex(), 0);
    EXPECT_EQ(m->aplicarButton()->text(), u"Aplicar ajustes"_s);
    const TipoTarifaEnvio antes = cart().state().tipoTarifaEnvio;
    // Nothing was touched, so applying has to write the same tier back, and on tickets without the
    // delivery tab it must not bring in another one.
    m->guardarCambios();
    EXPECT_EQ(cart().state().tipoTarifaEnvio, antes);
}
const QStringList kCuatro = {u"Descuentos"_s, u"Puntos"_s, u"Propina"_s, u"Cargo Extra"_s};
const QStringList kCinco = {u"Envío Llevar"_s, u"Descuentos"_s, u"Puntos"_s, u"Propina"_s, u"Cargo Extra"_s};
// A takeaway order of kind "pasa" gets the same four tabs as a local one; home delivery adds the
// fee tab in front. Its title names delivery and leaves out the tips, although their tab is still
// there.
INSTANTIATE_TEST_SUITE_P(Modalidades, AjustesTabs, ::testing::Values(
    TabsCase{"local", OrderModality::local, nullptr, kCuatro, "Descuentos, Puntos, Propinas y Cargos"},
    TabsCase{"pasa", OrderModality::llevar, "pasa", kCuatro, "Descuentos, Puntos, Propinas y Cargos"},
    TabsCase{"domicilio", OrderModality::domicilio, nullptr, kCinco, "Envío, Descuentos, Puntos y Cargos"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Every way of closing without applying leaves the ticket as it was.
enum class Cierre { cancelar, cerrar, arrastre, escape };
// The parameter is the way of closing. Escape is tried on the wide layout's dialog and the other
// three on the phone's sheet, so both presentations are covered.
class AjustesCierre : public AjustesCajero, public ::testing::WithParamInterface<Cierre> {};

TEST_P(AjustesCierre, ClosingWithoutApplyingLeavesTheTicket) {
    linea(200);
    // Home delivery, so that the modal has the fee tab whose tile is clicked below.
    cart().setModality(OrderModality::domicilio);
    // The ticket starts with a discount, a tip and a charge that differ from what is typed later.
    // Both kinds of damage would show at the end: a typed value that leaked into the ticket and an
    // old one that was wiped.
    cart().setDescuentoManual(0, 10);
    cart().setPropinaManual(20, 0, u"demo-cajero"_s, u"Ana"_s);
    cart().setCargoExtra(u"Servicio"_s, 5, 0);
    const Ajustes antes = ajustesDe(cart());
    ModalAjustesTicket* m = GetParam() == Cierre::escape ? ajustes::abrirDialogo(*world_) : abrir();
    ASSERT_NE(m, nullptr);
    // A QPointer turns null when its object is destroyed, so the check at the end tells a deleted
    // modal from one that is merely hidden.
    QPointer<ModalAjustesTicket> vivo(m);
    QTest::mouseClick(m->tabEnvio()->tile(TipoTarifaEnvio::gratis), Qt::LeftButton);
    // Moves the discount from the ticket's 10 percent to a fixed amount; a leak would thus change
    // the kind as well as the number.
    QTest::mouseClick(m->tabDescuentos()->tipoChip(0), Qt::LeftButton);
    ajustes::escribir(m->descuentoMontoCtrl(), u"50"_s);
    ajustes::escribir(m->propinaValorCtrl(), u"99"_s);
    ajustes::escribir(m->cargoValorCtrl(), u"30"_s);
    ajustes::escribir(m->cargoConceptoCtrl(), u"Empaque"_s);
    switch (GetParam()) {
    case Cierre::cancelar: QTest::mouseClick(m->cancelarButton(), Qt::LeftButton); break;
    case Cierre::cerrar: QTest::mouseClick(m->closeButton(), Qt::LeftButton); break;
    case Cierre::arrastre: {
        // Dragged down by its handle, well past a quarter of its height.
        auto* sheet = qobject_cast<DraggableSheet*>(Navigator::navigatorKey()->openSheets().last());
        ASSERT_NE(sheet, nullptr);
        // Pressed at y = 4 and released half the sheet's height further down, with the same x, so
        // the drag is purely vertical.
        QTest::mousePress(sheet->handle(), Qt::LeftButton, {}, QPoint(10, 4));
        QTest::mouseRelease(sheet->handle(), Qt::LeftButton, {}, QPoint(10, 4 + sheet->height() / 2));
        break;
    }
    case Cierre::escape: QTest::keyClick(static_cast<QWidget*>(Navigator::navigatorKey()->openDialogs().last()), Qt::Key_Escape); break;
    }
    // Closing leaves the widget to a deferred delete. Without this step the modal could still be
    // found and the pointer could still be set.
    ajustes::asentar();
    EXPECT_EQ(ajustes::abierto(), nullptr);
    EXPECT_TRUE(vivo.isNull());
    EXPECT_EQ(ajustesDe(cart()), antes);
}
INSTANTIATE_TEST_SUITE_P(Formas, AjustesCierre,
                         ::testing::Values(Cierre::cancelar, Cierre::cerrar, Cierre::arrastre, Cierre::escape),
    testing_support::nombresDeCasos([](Cierre c) {
        return c == Cierre::cancelar ? "cancelar" : c == Cierre::cerrar ? "cerrar" : c == Cierre::arrastre ? "arrastre" : "escape";
    }));

// The capped number gives away the order of the writes. With a subtotal of 100, a discount of 20
// and an old tip of 50, discount before points gives 130. Points before the discount would give
// 150, and the new empty tip before the points would give 80.
TEST_F(AjustesCajero, ApplyingCapsThePointsAfterTheDiscountAndBeforeTheNewTip) {
    linea(100);
    // 500 points, more than the ticket can take, so the total is the limit and not the customer's
    // balance.
    cliente(500);
    cart().setPropinaManual(50, 0);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    ajustes::escribir(m->descuentoMontoCtrl(), u"20"_s);
    ajustes::escribir(m->puntosManualCtrl(), u"200"_s);  // the tab offers up to 150 (100 + the old tip)
    // An empty tip field is applied as no tip, replacing the old 50.
    ajustes::escribir(m->propinaValorCtrl(), QString());
    ajustes::escribir(m->cargoValorCtrl(), u"10"_s);
    QTest::mouseClick(m->aplicarButton(), Qt::LeftButton);
    ajustes::asentar();
    const CartState& s = cart().state();
    EXPECT_DOUBLE_EQ(s.descuentoMonto, 20);
    // Capped at 80 + 50: the discount was in, the old tip not yet replaced.
    EXPECT_EQ(s.puntosACanjear, 130);
    EXPECT_DOUBLE_EQ(s.propinaMonto, 0);
    EXPECT_DOUBLE_EQ(s.cargoExtraMonto, 10);
    EXPECT_EQ(ajustes::abierto(), nullptr);
}

// The fields show at most two decimals while the ticket may hold more. An untouched field
// therefore has to give back the ticket's own number and not the text on screen.
TEST_F(AjustesCajero, ReopenedValuesKeepTheirCentsAndAnUntouchedFieldWritesTheTicketsValueBack) {
    linea(200);
    cart().setModality(OrderModality::domicilio);
    cart().setTarifaEnvioTipo(TipoTarifaEnvio::especial, 45.5);
    cart().setDescuentoManual(7.25, 0);
    cart().setPropinaManual(12.345, 0, u"demo-cajero"_s, u"Ana"_s);
    cart().setCargoExtra(u"Servicio"_s, 0, 2.5);
    const Ajustes antes = ajustesDe(cart());
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->costoEspecialCtrl()->text(), u"45.5"_s);
    EXPECT_EQ(m->descuentoMontoCtrl()->text(), u"7.25"_s);
    // The third decimal is rounded for display: 12.345 reads 12.35.
    EXPECT_EQ(m->propinaValorCtrl()->text(), u"12.35"_s);
    EXPECT_EQ(m->cargoValorCtrl()->text(), u"2.5"_s);
    // Parsing the fields would store 12.35 as the tip. Exact equality with the values taken before
    // shows that 12.345 was written back.
    m->guardarCambios();
    EXPECT_EQ(ajustesDe(cart()), antes);

    // Typed again, the field's own value counts.
    m = abrir();
    ASSERT_NE(m, nullptr);
    ajustes::escribir(m->propinaValorCtrl(), u"12.4"_s);
    m->guardarCambios();
    EXPECT_DOUBLE_EQ(cart().state().propinaMonto, 12.4);
}

// tipoDescuento is the discount chip to press first, or -1 on tabs that have none. campo is the
// object name by which the line edit is found, tecleado the keys sent and queda the text left in
// the field.
struct FiltroCase { const char* tab; int tipoDescuento; const char* campo; const char* tecleado; const char* queda; };
class AjustesFiltros : public AjustesCajero, public ::testing::WithParamInterface<FiltroCase> {};
TEST_P(AjustesFiltros, FieldsKeepOnlyWhatTheirPatternAllows) {
    const FiltroCase c = GetParam();
    linea(100);
    cart().setModality(OrderModality::domicilio);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    m->selectTab(QString::fromUtf8(c.tab));
    if (c.tipoDescuento >= 0) QTest::mouseClick(m->tabDescuentos()->tipoChip(c.tipoDescuento), Qt::LeftButton);
    // The special fee's field goes with the especial tile, so that tile is chosen before typing.
    if (QString::fromUtf8(c.campo) == u"costoEspecial"_s)
        QTest::mouseClick(m->tabEnvio()->tile(TipoTarifaEnvio::especial), Qt::LeftButton);
    auto* campo = m->findChild<QLineEdit*>(QString::fromUtf8(c.campo));
    ASSERT_NE(campo, nullptr);
    // The keys go in one at a time and a refused one is skipped while the following ones still
    // count. That is how "1.5" ends as "15" in the percentage field and "4a5" as "45" in the
    // points field.
    ajustes::escribir(campo, QString::fromUtf8(c.tecleado));
    EXPECT_EQ(campo->text(), QString::fromUtf8(c.queda));
}
// Amounts stop at two decimals and refuse a lone point; the percentage takes three digits and no
// point; the concept stops at 40 characters, of which 41 are typed.
INSTANTIATE_TEST_SUITE_P(Campos, AjustesFiltros, ::testing::Values(
    FiltroCase{"Descuentos", 0, "descuentoMonto", "12.345", "12.34"},
    FiltroCase{"Descuentos", 0, "descuentoMonto", ".", ""},
    FiltroCase{"Descuentos", 1, "descuentoPorcentaje", "1234", "123"},
    FiltroCase{"Descuentos", 1, "descuentoPorcentaje", "1.5", "15"},
    FiltroCase{"Envío Llevar", -1, "costoEspecial", "45.555", "45.55"},
    FiltroCase{"Propina", -1, "propinaValor", "7.999", "7.99"},
    FiltroCase{"Cargo Extra", -1, "cargoConcepto", "12345678901234567890123456789012345678901",
               "1234567890123456789012345678901234567890"},
    FiltroCase{"Puntos", -1, "puntosManual", "4a5", "45"}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar(c.campo, testing_support::deletreado(c.tecleado));
    }));

TEST_F(AjustesCajero, PresetLabelsPreviewOnTheSubtotal) {
    linea(130);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    QTest::mouseClick(m->tabDescuentos()->tipoChip(1), Qt::LeftButton);
    // 15 percent of 130 is 19.50, and the label rounds it to whole pesos.
    EXPECT_EQ(m->tabDescuentos()->porcentajeChips()[2]->text(), u"15% (-$20)"_s);
    m->cancelar();
    // abierto() returns the first modal it finds, so the cancelled one must be deleted before
    // another is opened.
    ajustes::asentar();

    world_->reset();
    linea(250);
    m = abrir();
    ASSERT_NE(m, nullptr);
    SelectorMontoPorcentaje* sel = m->tabPropina()->selector();
    ajustes::escribir(m->propinaValorCtrl(), u"20"_s);
    // As a fixed amount, 20 is 20 pesos. Once the percentage chip is pressed the same text means
    // 20 percent of 250, which is 50.
    EXPECT_TRUE(m->tabPropina()->resumen()->text().startsWith(u"Propina del cliente: +$20.00"_s));
    // The typed 20 is read as a percentage once the kind changes.
    QTest::mouseClick(sel->tipoChip(1), Qt::LeftButton);
    EXPECT_EQ(m->propinaValorCtrl()->text(), u"20"_s);
    EXPECT_TRUE(m->tabPropina()->resumen()->text().startsWith(u"Propina del cliente: +$50.00"_s));
    ASSERT_EQ(sel->presets().size(), 4);
    // The tip labels keep one decimal, unlike those of the discount: 10 percent of 250 is written
    // as $25.0.
    EXPECT_EQ(sel->presets()[1]->text(), u"10% (estándar) (+$25.0)"_s);
    QTest::mouseClick(sel->presets()[1], Qt::LeftButton);
    EXPECT_EQ(m->tabPropina()->resumen()->text(),
              u"Propina del cliente: +$25.00\nSe agradecerá en el ticket con \"Gracias por la propina de $25.00 pesos\""
              " y se acumulará para "_s + m->tabPropina()->nombreBeneficiario() + u"."_s);
    // Nobody was chosen, so the tip falls to the signed-in profile.
    EXPECT_EQ(m->tabPropina()->seleccionado(), ui_test::kDemoCajero);
    ajustes::escribir(m->cargoConceptoCtrl(), u"servicio"_s);
    ajustes::escribir(m->cargoValorCtrl(), u"15"_s);
    const QList<QPushButton*> conceptos = m->tabCargo()->conceptoChips();
    // The typed concept marks the second chip and not the first, while the summary repeats the
    // text just as it was typed.
    EXPECT_EQ(AjustesUi::chipSeleccionado(conceptos[1]), true);
    EXPECT_EQ(AjustesUi::chipSeleccionado(conceptos[0]), false);
    EXPECT_TRUE(m->tabCargo()->resumen()->text().startsWith(u"Se cobrará: +$15.00 (servicio)"_s));
}

// Coupon lookups of the back end, judged against the ticket's subtotal.
struct CuponCase {
    // More than a label: the test compares it with "no_existe" and "minusculas" to choose the code
    // it looks up, so renaming either case changes what is tested.
    const char* nombre;
    const char* extra;  // appended to the insert's select (filters and overrides by column)
    double subtotal;
    const char* error;  // none: accepted
};
class AjustesCupon : public AjustesCajero, public ::testing::WithParamInterface<CuponCase> {};
TEST_P(AjustesCupon, ValidationJudgesTheCouponOnTheCurrentSubtotal) {
    const CuponCase c = GetParam();
    QString codigo;
    if (QString::fromUtf8(c.nombre) == u"no_existe"_s) codigo = u"NOEXISTE"_s + sufijo();
    else codigo = insertCupon(QString());
    // Overrides go in after the insert, on the new row.
    if (c.extra[0]) BackendFixture::instance().exec(u"update cupones set "_s + QString::fromUtf8(c.extra) + u" where codigo = $1"_s, {codigo});
    linea(c.subtotal);
    // Looked up as typed: the back end matches the stored letter case only.
    if (QString::fromUtf8(c.nombre) == u"minusculas"_s) codigo = codigo.toLower();
    // Created before the coupon is validated, so that it is there to record the light vibration of
    // an accepted code.
    HapticsRecorder haptics;
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    QTest::mouseClick(m->tabDescuentos()->tipoChip(2), Qt::LeftButton);
    validar(m, codigo);
    if (c.error) {
        EXPECT_EQ(m->cuponError(), QString::fromUtf8(c.error));
        EXPECT_FALSE(m->cuponValidado());
        EXPECT_TRUE(m->tabDescuentos()->errorLabel()->isVisible());
        EXPECT_FALSE(m->tabDescuentos()->cuponCard()->isVisible());
        // Applying after a refused code must leave the ticket without a coupon, even though the
        // coupon kind is selected and the field still holds text.
        m->guardarCambios();
        EXPECT_FALSE(cart().state().cupon);
    } else {
        ASSERT_TRUE(m->cuponValidado());
        EXPECT_FALSE(m->cuponError());
        EXPECT_TRUE(haptics.kinds.contains(HapticKind::light));
        // 10 percent of the 150 subtotal is 15, and the ticket has to arrive at the same figure
        // once the coupon is applied.
        EXPECT_EQ(m->tabDescuentos()->cuponCard()->text(),
                  u"Cupón: "_s + codigo + u" (Promo prueba)\nDescuento: -$15.00"_s);
        m->guardarCambios();
        ASSERT_TRUE(cart().state().cupon);
        EXPECT_EQ(cart().state().cupon->codigo, codigo);
        EXPECT_DOUBLE_EQ(cart().descuentoTotal(), 15);
    }
}
// The minimum is inclusive: 150 passes and 149.50 does not. "agotado" raises the uses to the stock
// of five given by the insert. An inactive coupon gets the message for expired or used up ones,
// while an unknown code, or one in the wrong letter case, gets the message for not found.
INSTANTIATE_TEST_SUITE_P(Cupones, AjustesCupon, ::testing::Values(
    CuponCase{"no_existe", "", 150, "Cupón no encontrado o inactivo"},
    CuponCase{"minusculas", "", 150, "Cupón no encontrado o inactivo"},
    CuponCase{"vencido", "fecha_limite = now() - interval '1 day'", 150, "El cupón ya expiró o agotó sus usos"},
    CuponCase{"agotado", "stock_usado = 5", 150, "El cupón ya expiró o agotó sus usos"},
    CuponCase{"inactivo", "activo = false", 150, "El cupón ya expiró o agotó sus usos"},
    CuponCase{"bajo_minimo", "compra_minima = 150", 149.5, "Compra mínima requerida: $150"},
    CuponCase{"justo_minimo", "compra_minima = 150", 150, nullptr}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(AjustesCajero, AnEmptyCodeKeepsTheAcceptedCouponAndAnErrorStaysWhileTheCodeIsEdited) {
    const QString codigo = insertCupon(QString());
    linea(150);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    QTest::mouseClick(m->tabDescuentos()->tipoChip(2), Qt::LeftButton);
    validar(m, codigo);
    ASSERT_TRUE(m->cuponValidado());
    // Blanks alone count as an empty code. They set the error without dropping the coupon accepted
    // before, so for a while the modal holds both.
    validar(m, u"   "_s);
    EXPECT_EQ(m->cuponError(), u"Ingresa un código de cupón"_s);
    ASSERT_TRUE(m->cuponValidado());
    EXPECT_EQ(m->cuponValidado()->codigo, codigo);
    // Typing another code does not clear the error of the last attempt.
    ajustes::escribir(m->cuponCtrl(), u"OTRO"_s);
    EXPECT_TRUE(m->tabDescuentos()->errorLabel()->isVisible());
    // Another kind hides the card; coming back shows it again.
    QTest::mouseClick(m->tabDescuentos()->tipoChip(0), Qt::LeftButton);
    // isVisibleTo() tells whether the card would show if the tab did, so the answer depends on the
    // card's own state and not on the page in front.
    EXPECT_FALSE(m->tabDescuentos()->cuponCard()->isVisibleTo(m->tabDescuentos()));
    QTest::mouseClick(m->tabDescuentos()->tipoChip(2), Qt::LeftButton);
    EXPECT_TRUE(m->tabDescuentos()->cuponCard()->isVisibleTo(m->tabDescuentos()));
}

TEST_F(AjustesCajero, OnlyTheSelectedDiscountKindIsAppliedAndTheOthersAreZeroed) {
    linea(150);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    // An amount and a percentage are both typed and both kept by the modal. The kind selected at
    // the moment of applying decides: the percentage of 10 is written, and the amount of 30 is
    // stored as 0.
    ajustes::escribir(m->descuentoMontoCtrl(), u"30"_s);
    QTest::mouseClick(m->tabDescuentos()->tipoChip(1), Qt::LeftButton);
    ajustes::escribir(m->descuentoPorcentajeCtrl(), u"10"_s);
    QTest::mouseClick(m->tabDescuentos()->tipoChip(0), Qt::LeftButton);
    EXPECT_EQ(m->descuentoMontoCtrl()->text(), u"30"_s);  // kept across kinds
    QTest::mouseClick(m->tabDescuentos()->tipoChip(1), Qt::LeftButton);
    m->guardarCambios();
    EXPECT_DOUBLE_EQ(cart().state().descuentoMonto, 0);
    EXPECT_DOUBLE_EQ(cart().state().descuentoPorcentaje, 10);

    // The coupon kind with no accepted coupon removes the manual discount and the ticket's coupon.
    Cupon cupon;
    // This coupon is put straight on the ticket and never saved in the database. The modal must
    // take it from there: it opens on the coupon kind with the code already in its field.
    cupon.codigo = u"VIEJO"_s;
    cupon.tipoDescuento = u"monto"_s;
    cupon.valor = 10;
    cupon.stockMaximo = 5;
    cart().setCupon(cupon);
    m = abrir();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tipoDescuento(), 2);
    EXPECT_EQ(m->cuponCtrl()->text(), u"VIEJO"_s);
    // A failed lookup drops the coupon the modal had taken from the ticket, unlike an empty code,
    // which keeps it. Applying then has no coupon to write and clears the one on the ticket.
    validar(m, u"NOEXISTE"_s + sufijo());
    EXPECT_FALSE(m->cuponValidado());
    m->guardarCambios();
    EXPECT_FALSE(cart().state().cupon);
    EXPECT_DOUBLE_EQ(cart().state().descuentoPorcentaje, 0);
    EXPECT_DOUBLE_EQ(cart().descuentoTotal(), 0);
}

TEST_F(AjustesCajero, AnEmptySpecialFieldKeepsTheTicketsSpecialFeeAndAnotherTierClearsIt) {
    linea(100);
    cart().setModality(OrderModality::domicilio);
    cart().setTarifaEnvioTipo(TipoTarifaEnvio::especial, 45.5);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    // With the especial tier still chosen, an empty field means that no new fee was given, so the
    // 45.5 stays and is not turned into 0.
    ajustes::escribir(m->costoEspecialCtrl(), QString());
    m->guardarCambios();
    EXPECT_EQ(cart().state().tipoTarifaEnvio, TipoTarifaEnvio::especial);
    EXPECT_EQ(cart().state().costoEnvioEspecial, 45.5);
    m = abrir();
    ASSERT_NE(m, nullptr);
    QTest::mouseClick(m->tabEnvio()->tile(TipoTarifaEnvio::gratis), Qt::LeftButton);
    // The special field hides with its tile, and applying the free tier also forgets the 45.5, so
    // it cannot come back by itself later.
    EXPECT_FALSE(m->tabEnvio()->especial()->isVisibleTo(m->tabEnvio()));
    EXPECT_EQ(m->tabEnvio()->nota()->text(), u"Envío sin costo adicional ($0.00). Ideal para promociones de envío gratis."_s);
    m->guardarCambios();
    EXPECT_EQ(cart().state().tipoTarifaEnvio, TipoTarifaEnvio::gratis);
    EXPECT_FALSE(cart().state().costoEnvioEspecial);
}

TEST_F(AjustesCajero, TheStandardTileShowsTheDeviceFeeWhenTheBusinessHasNone) {
    auto& settings = world_->app.container().get<SettingsProvider>();
    // Saved as a device setting and not on the ticket, so it is set back to 0 at the end of the
    // test by hand.
    testing_support::await(settings.setTarifaEnvioLlevar(35));
    linea(100);
    cart().setModality(OrderModality::domicilio);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    // The tile's last label is the one that holds the price.
    const auto* linea2 = m->tabEnvio()->tile(TipoTarifaEnvio::estandar)->findChildren<QLabel*>().last();
    EXPECT_EQ(linea2->text(), u"$35"_s);
    EXPECT_EQ(m->tabEnvio()->nota()->text(), u"Se aplicará la tarifa estándar de $35 configurada en Ajustes del POS."_s);
    m->cancelar();
    testing_support::await(settings.setTarifaEnvioLlevar(0));
}

TEST_F(AjustesCajero, ZeroValuesStoreNoTipNorChargeButKeepTheConcept) {
    linea(100);
    cart().setPropinaManual(15, 0);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    // A typed zero is treated as no tip: the summary says so, and applying it replaces the 15 that
    // the ticket had.
    ajustes::escribir(m->propinaValorCtrl(), u"0"_s);
    EXPECT_TRUE(m->tabPropina()->resumen()->text().startsWith(u"Sin propina agregada."_s));
    // A concept without an amount charges nothing, but its text is stored all the same.
    ajustes::escribir(m->cargoConceptoCtrl(), u"Empaque"_s);
    EXPECT_TRUE(m->tabCargo()->resumen()->text().startsWith(u"Sin cargo extra configurado."_s));
    m->guardarCambios();
    EXPECT_DOUBLE_EQ(cart().propina(), 0);
    EXPECT_DOUBLE_EQ(cart().cargoExtraTotal(), 0);
    EXPECT_EQ(cart().state().cargoExtraConcepto, u"Empaque"_s);
}

TEST_F(AjustesCajero, TheOpenModalFollowsTheTicket) {
    linea(100);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    // The percentage labels are computed from the subtotal, which makes them a good witness of
    // whether the open modal follows the ticket: 10 percent goes from $10 to $20 when the second
    // product comes in.
    QTest::mouseClick(m->tabDescuentos()->tipoChip(1), Qt::LeftButton);
    EXPECT_EQ(m->tabDescuentos()->porcentajeChips()[1]->text(), u"10% (-$10)"_s);
    // Hidden because the ticket has no adjustments yet. It depends on the ticket and not on what
    // is typed, and appears once the charge is set from outside.
    EXPECT_FALSE(m->restablecerButton()->isVisibleTo(m));
    ajustes::escribir(m->descuentoPorcentajeCtrl(), u"5"_s);
    linea(100);
    cart().setCargoExtra(u"Servicio"_s, 5, 0);  // changed elsewhere while open
    // The test runs no event loop between the change and these checks, so the modal has to update
    // right away.
    EXPECT_EQ(m->tabDescuentos()->porcentajeChips()[1]->text(), u"10% (-$20)"_s);
    EXPECT_TRUE(m->restablecerButton()->isVisibleTo(m));
    EXPECT_EQ(m->descuentoPorcentajeCtrl()->text(), u"5"_s);  // the working copy is not reloaded
}

TEST_F(AjustesCajero, EachApplyWithADiscountLogsAndAlertsTheAmountTheTicketTakesOff) {
    linea(200);
    RealtimeDatabase* rtdb = world_->app.startup().objects().realtimeDb;
    ASSERT_NE(rtdb, nullptr);
    const QString ruta = u"negocios/"_s + ui_test::kDemoNegocio + u"/alertas_admin"_s;
    const QString motivo = u"Descuento 150% aplicado en mostrador"_s;
    // Alerts from earlier runs may still be there, so they are filtered by the text of this 150%
    // discount and counted beforehand. The map is walked in key order, so last() is the one with
    // the greatest key.
    auto alertas = [&] {
        QList<QVariantMap> out;
        const QVariant todo = testing_support::await(rtdb->ref(ruta).get());
        for (const QVariant& v : todo.toMap())
            if (v.toMap().value(u"motivo"_s).toString() == motivo) out << v.toMap();
        return out;
    };
    const qsizetype alertasAntes = alertas().size();
    // One second of margin, in case the clock that stamps the entries runs slightly behind the
    // test's. Entries older than that are left out of the query.
    const QString desde = QDateTime::currentDateTimeUtc().addSecs(-1).toString(Qt::ISODateWithMs);
    auto registros = [&] {
        return BackendFixture::instance().query(
            u"select monto::float8 as monto, titulo, descripcion, metodo_autorizacion, rol_solicitante, "
            "id_usuario_solicitante, detalles_json from registro_actividad where id_negocio = $1::uuid and "
            "tipo_evento = 'descuento_aplicado' and titulo = 'Descuento aplicado en mostrador (150%)' and "
            "creado_en >= $2::timestamptz order by creado_en"_s,
            {ui_test::kDemoNegocio, desde});
    };

    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    QTest::mouseClick(m->tabDescuentos()->tipoChip(1), Qt::LeftButton);
    // 150 percent of 200 would be 300, but a ticket cannot take off more than its subtotal, so the
    // discount, the log entry and the alert all say 200.
    ajustes::escribir(m->descuentoPorcentajeCtrl(), u"150"_s);
    m->guardarCambios();
    EXPECT_DOUBLE_EQ(cart().descuentoTotal(), 200);
    // The entry is written in the background after applying, hence the wait. If it does not
    // arrive, the application's own log lines are printed with the failure.
    ASSERT_TRUE(waitUntil([&] { return registros().size() == 1; }))
        << world_->app.logLines().filter(u"Registro"_s).join(u"\n"_s).toStdString();
    const QJsonObject r = registros().at(0).toObject();
    EXPECT_DOUBLE_EQ(r.value(u"monto"_s).toDouble(), 200);  // capped, not 300
    EXPECT_EQ(r.value(u"titulo"_s).toString(), u"Descuento aplicado en mostrador (150%)"_s);
    EXPECT_EQ(r.value(u"metodo_autorizacion"_s).toString(), u"pin_cajero"_s);
    EXPECT_EQ(r.value(u"rol_solicitante"_s).toString(), u"cajero"_s);
    EXPECT_EQ(r.value(u"id_usuario_solicitante"_s).toString(), ui_test::kDemoCajero);
    const QJsonObject d = r.value(u"detalles_json"_s).toObject();
    EXPECT_EQ(d.value(u"tipo_descuento"_s).toString(), u"porcentaje"_s);
    EXPECT_DOUBLE_EQ(d.value(u"descuento_porcentaje"_s).toDouble(), 150);
    // The kinds that were not chosen are logged too: an amount of 0 and a null coupon.
    EXPECT_DOUBLE_EQ(d.value(u"descuento_monto"_s).toDouble(), 0);
    EXPECT_TRUE(d.value(u"cupon"_s).isNull());
    EXPECT_DOUBLE_EQ(d.value(u"subtotal_previo"_s).toDouble(), 200);

    // Applied again unchanged: a second entry and a second alert.
    m = abrir();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tipoDescuento(), 1);
    m->guardarCambios();
    ASSERT_TRUE(waitUntil([&] { return registros().size() == 2; }));
    QList<QVariantMap> nuevas;
    ASSERT_TRUE(waitUntil([&] {
        nuevas = alertas();
        return nuevas.size() >= alertasAntes + 2;
    }));
    // The wait above ends as soon as two alerts are in. This pause gives a surplus one time to
    // show up before the exact count.
    testing_support::pump(std::chrono::milliseconds(300));
    nuevas = alertas();
    EXPECT_EQ(nuevas.size(), alertasAntes + 2);
    EXPECT_DOUBLE_EQ(nuevas.last().value(u"monto"_s).toDouble(), 200);
    EXPECT_EQ(nuevas.last().value(u"tipo"_s).toString(), u"descuento"_s);
    EXPECT_EQ(nuevas.last().value(u"metadata"_s).toMap().value(u"tipo_descuento"_s).toInt(), 1);

    // Without a discount nothing is recorded.
    m = abrir();
    ASSERT_NE(m, nullptr);
    // Emptying the percentage leaves the selected kind without a value, which amounts to no
    // discount.
    ajustes::escribir(m->descuentoPorcentajeCtrl(), QString());
    m->guardarCambios();
    // There is no event to wait for when nothing should happen, so a fixed half second is allowed
    // for a wrong entry to appear.
    testing_support::pump(std::chrono::milliseconds(500));
    EXPECT_EQ(registros().size(), 2);
}

TEST_F(AjustesCajero, PointsTabOffersUpToTheTotalAndAnOverTypedNumberRedeemsTheMaximum) {
    // One point is worth one peso and the limit is rounded up, so 45.20 can take 46 points. Of the
    // 80 in the balance 34 remain. The presets that do not fit are hidden.
    linea(45.20);
    cliente(80);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    TabPuntos* tab = m->tabPuntos();
    m->selectTab(u"Puntos"_s);
    EXPECT_EQ(tab->saldoLabel()->text(), u"80 pts"_s);
    const QList<QPushButton*> p = tab->presets();
    EXPECT_TRUE(p[0]->isVisibleTo(tab));
    EXPECT_TRUE(p[1]->isVisibleTo(tab));
    EXPECT_FALSE(p[2]->isVisibleTo(tab));
    EXPECT_FALSE(p[3]->isVisibleTo(tab));
    EXPECT_EQ(p[4]->text(), u"Todos (46 pts)"_s);
    // The field keeps the 500 as typed; the summary uses the limit of 46.
    ajustes::escribir(m->puntosManualCtrl(), u"500"_s);
    EXPECT_EQ(m->puntosManualCtrl()->text(), u"500"_s);
    EXPECT_EQ(tab->resumen()->text(), u"Descuento: -$46.00 MXN (46 pts)\nSaldo restante del cliente: 34 pts"_s);
    QTest::mouseClick(tab->quitarButton(), Qt::LeftButton);
    EXPECT_TRUE(m->puntosManualCtrl()->text().isEmpty());
    EXPECT_FALSE(tab->resumen()->isVisibleTo(tab));

    // The round-down of the cents takes off the cents, on the card and on the ticket.
    EXPECT_EQ(tab->redondeoTexto()->text(), u"Usa 1 pts (-$0.20) para redondear a $45"_s);
    // Rounding down to 45 needs 0.20, which costs one whole point but takes off just the cents.
    // Redeemed normally, that point would take off a full peso and leave 44.20 instead of 45.
    QTest::mouseClick(tab->redondeoSwitch(), Qt::LeftButton);
    EXPECT_EQ(m->puntosManualCtrl()->text(), u"1"_s);
    EXPECT_TRUE(tab->redondeoSwitch()->isOn());
    EXPECT_EQ(tab->resumen()->text(), u"Descuento: -$0.20 MXN (1 pts)\nConcepto: Redondeo de cuenta con puntos"_s);
    m->guardarCambios();
    EXPECT_DOUBLE_EQ(cart().total(), 45.0);
    EXPECT_TRUE(cart().state().esRedondeoConPuntos);
}

TEST_F(AjustesCajero, PointsTabWithoutCustomerShowsOnlyTheNotice) {
    linea(100);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->tabPuntos()->aviso()->isVisibleTo(m->tabPuntos()));
    EXPECT_FALSE(m->tabPuntos()->saldoLabel()->isVisibleTo(m->tabPuntos()));
}

TEST_F(AjustesCajero, ABeneficiaryOutsideTheListIsReplacedByTheProfileAfterTheFrame) {
    linea(100);
    cart().setPropinaManual(10, 0, u"ya-no-trabaja"_s, u"Fantasma"_s);
    // Built directly and not through abrir(), which runs the event loop before returning: the
    // unknown beneficiary would already have been replaced by then and its first value could not
    // be checked.
    ModalAjustesTicket* m = new ModalAjustesTicket(cart(), ajustes::servicios(*world_));
    // No sheet or dialog owns this modal, so the test has to delete it.
    std::unique_ptr<ModalAjustesTicket> dueño(m);
    EXPECT_EQ(m->idEmpleadoPropina(), u"ya-no-trabaja"_s);
    // The replacement is left to the event loop, so it happens here and not in the constructor.
    QCoreApplication::processEvents();
    EXPECT_EQ(m->idEmpleadoPropina(), ui_test::kDemoCajero);
    const QList<TabPropina::Beneficiario> lista = m->tabPropina()->lista();
    ASSERT_FALSE(lista.isEmpty());
    EXPECT_EQ(lista.first().id, ui_test::kDemoCajero);  // the profile first
    EXPECT_EQ(m->nombreEmpleadoPropina(), lista.first().nombre);
    // Cooks are not offered.
    QStringList entradas;
    for (int i = 0; i < m->tabPropina()->combo()->count(); ++i) entradas << m->tabPropina()->combo()->itemText(i);
    EXPECT_EQ(entradas.first(), lista.first().nombre + u" (Cajero)"_s);
    // Joined into one text so that a single search covers all the entries.
    EXPECT_FALSE(entradas.join(u'|').contains(u"Cocina"_s));
    // Another employee chosen from the list receives the tip.
    const int luis = m->tabPropina()->combo()->findData(ui_test::kDemoMesero);
    ASSERT_GE(luis, 0);
    m->tabPropina()->combo()->setCurrentIndex(luis);
    // Setting the index from code does not emit activated(), which QComboBox keeps for a choice
    // made by the user, so the signal is sent by hand.
    emit m->tabPropina()->combo()->activated(luis);
    m->guardarCambios();
    EXPECT_EQ(cart().state().idEmpleado, ui_test::kDemoMesero);
}

TEST_F(AjustesCajero, ResetClearsEveryAdjustmentAndCloses) {
    linea(100);
    ModalAjustesTicket* m = abrir();
    ASSERT_NE(m, nullptr);
    // A ticket without adjustments has nothing to reset, so the button is hidden.
    EXPECT_FALSE(m->restablecerButton()->isVisibleTo(m));
    m->cancelar();
    // The first modal has to be gone before the next one opens, or abierto() could return it
    // again.
    ajustes::asentar();
    // The customer comes first because the 20 points redeemed below are taken from this balance of
    // 50.
    cliente(50);
    cart().setDescuentoManual(10, 0);
    cart().setCargoExtra(u"Empaque"_s, 5, 0);
    cart().setPropinaManual(0, 10, u"demo-cajero"_s, u"Ana"_s);
    cart().setCanjePuntos(true, false, 20);
    m = abrir();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->restablecerButton()->isVisibleTo(m));
    QTest::mouseClick(m->restablecerButton(), Qt::LeftButton);
    ajustes::asentar();
    EXPECT_FALSE(cart().tieneAjustes());
    EXPECT_FALSE(cart().state().canjePuntosActivo);
    // The tip's beneficiary goes with the tip; otherwise the employee would stay on a ticket that
    // has nothing to give.
    EXPECT_FALSE(cart().state().idEmpleado);
    EXPECT_EQ(ajustes::abierto(), nullptr);
}

TEST_F(AjustesCajero, ThePhoneSheetsAdjustmentsButtonOpensTheModalAsASheet) {
    // The container is handed to ShellRoutes for the cart sheet's button and taken back at the
    // end, so that it does not keep pointing into this suite's world.
    ShellRoutes::setContainer(&world_->app.container());
    linea(100);
    CartSheet::show(&world_->window(), world_->ctx(), {});
    QCoreApplication::processEvents();
    ASSERT_EQ(Navigator::navigatorKey()->openSheets().size(), 1);
    auto* sheet = Navigator::navigatorKey()->openSheets().first()->findChild<CartSheet*>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->ajustesButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The cart's sheet stays open under the modal, which makes two. It is used again after
    // applying, to read the new text of its button.
    ASSERT_EQ(Navigator::navigatorKey()->openSheets().size(), 2);
    ModalAjustesTicket* m = ajustes::abierto();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->presentedAsDialog());
    ajustes::escribir(m->propinaValorCtrl(), u"15"_s);
    QTest::mouseClick(m->aplicarButton(), Qt::LeftButton);
    ajustes::asentar();
    EXPECT_DOUBLE_EQ(cart().propina(), 15);
    EXPECT_EQ(sheet->ajustesButton()->text(), u"Ajustes del pedido (Activos)"_s);
    ShellRoutes::setContainer(nullptr);
}

// Pictures of every tab: the phone's sheet and the wide layout's dialog.
TEST_F(AjustesCajero, Screenshots) {
    cart().addConfiguracion(cart_phone::pieza(u"p-aj-shot-1"_s, u"Torta cubana"_s, 95), {}, 2);
    cart().addConfiguracion(cart_phone::pieza(u"p-aj-shot-2"_s, u"Agua de horchata"_s, 35.5), {}, 1);
    cart().setModality(OrderModality::domicilio);
    cliente(120);
    cart().setPropinaManual(0, 10, u"demo-cajero"_s, u"Ana Torres"_s);
    // One coupon serves both rounds: each of them is cancelled, so the ticket never takes it.
    const QString codigo = insertCupon(QString());
    struct Forma { const char* sufijo; QSize size; bool dialogo; };
    // The same steps on the phone's sheet and on the wide dialog. Each round ends by cancelling,
    // so the second starts from the same ticket as the first.
    for (const Forma f : {Forma{"390", {390, 844}, false}, Forma{"1280", {1280, 800}, true}}) {
        world_->window().resize(f.size);
        QCoreApplication::processEvents();
        ModalAjustesTicket* m = f.dialogo ? ajustes::abrirDialogo(*world_) : abrir();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->presentedAsDialog(), f.dialogo);
        QTest::mouseClick(m->tabEnvio()->tile(TipoTarifaEnvio::especial), Qt::LeftButton);
        ajustes::escribir(m->costoEspecialCtrl(), u"45"_s);
        QTest::mouseClick(m->tabDescuentos()->tipoChip(2), Qt::LeftButton);
        validar(m, codigo);
        ajustes::escribir(m->puntosManualCtrl(), u"25"_s);
        ajustes::escribir(m->cargoValorCtrl(), u"20"_s);
        ajustes::escribir(m->cargoConceptoCtrl(), u"Empaque"_s);
        for (const QString& tab : m->tabNames()) {
            m->selectTab(tab);
            QString nombre = tab.toLower();
            // Makes a plain file name from the tab's title: "Envío Llevar" at 390 gives
            // ajustes_envio_llevar_390.
            nombre.replace(u' ', u'_').replace(u"í"_s, u"i"_s);
            ajustes::captura(*world_, f.size, u"ajustes_"_s + nombre + u"_"_s + QString::fromUtf8(f.sufijo));
        }
        m->cancelar();
        ajustes::asentar();
    }
}

// A world of its own, since the signed-in account is fixed by the template argument. It waits for
// the employees but not for the business id of the marketing data, as a waiter's modal has no
// coupon tab.
class AjustesMesero : public cart_phone::WorldSuite<ui_test::kDemoMesero> {
protected:
    static void SetUpTestSuite() {
        WorldSuite::SetUpTestSuite();
        auto& empleados = world_->app.container().get<EmpleadosProvider>();
        waitUntil([&] { return empleados.state().status == EmpleadosStatus::loaded; }, std::chrono::seconds(10));
    }
};

TEST_F(AjustesMesero, AWaiterGetsTheTipAloneForHisOwnAccount) {
    CartProvider& cart = world_->cart();
    cart.addConfiguracion(cart_phone::pieza(u"p-aj-m1"_s, u"Enchiladas"_s, 120), {}, 1);
    // A discount and a charge that the waiter can neither see nor change. Applying his tip must
    // leave them as they are: 10 percent and 8 pesos.
    cart.setDescuentoManual(0, 10);  // left by a cashier
    cart.setCargoExtra(u"Servicio"_s, 8, 0);
    ModalAjustesTicket* m = ajustes::abrirSheet(*world_);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->esMesero());
    EXPECT_EQ(m->tabNames(), QStringList{u"Propina"_s});
    EXPECT_EQ(m->encabezado(), u"PROPINA DEL CLIENTE"_s);
    EXPECT_EQ(m->titulo(), u"Asignar Propina"_s);
    EXPECT_EQ(m->aplicarButton()->text(), u"Aplicar propina"_s);
    // Hidden despite the discount and the charge: for a waiter just the tip counts as something to
    // clear.
    EXPECT_FALSE(m->restablecerButton()->isVisibleTo(m));
    // The tabs a waiter does not get are not merely hidden: the discount tab is null, so code
    // shared by both roles has to check for it before use.
    EXPECT_EQ(m->tabDescuentos(), nullptr);
    // A waiter cannot pass the tip to someone else, so a card with his own name takes the place of
    // the list.
    EXPECT_FALSE(m->tabPropina()->combo()->isVisibleTo(m->tabPropina()));
    // The acting employee's name, else the profile's.
    EXPECT_EQ(m->tabPropina()->tarjetaMesero()->text(), u"Asignada a: Luis (Tu cuenta)"_s);
    ajustes::escribir(m->propinaValorCtrl(), u"30"_s);
    ajustes::captura(*world_, {390, 844}, u"ajustes_mesero_390"_s);
    QTest::mouseClick(m->aplicarButton(), Qt::LeftButton);
    ajustes::asentar();
    EXPECT_DOUBLE_EQ(cart.state().propinaMonto, 30);
    EXPECT_EQ(cart.state().idEmpleado, ui_test::kDemoMesero);
    EXPECT_DOUBLE_EQ(cart.state().descuentoPorcentaje, 10);
    EXPECT_DOUBLE_EQ(cart.state().cargoExtraMonto, 8);

    // With a tip on the ticket the waiter may clear it, and only it.
    m = ajustes::abrirSheet(*world_);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->restablecerButton()->isVisibleTo(m));
    QTest::mouseClick(m->restablecerButton(), Qt::LeftButton);
    ajustes::asentar();
    EXPECT_DOUBLE_EQ(cart.propina(), 0);
    EXPECT_FALSE(cart.state().idEmpleado);
    // Clearing from the waiter's modal removes the tip and its beneficiary, while the cashier's
    // discount survives.
    EXPECT_DOUBLE_EQ(cart.state().descuentoPorcentaje, 10);
}

}  // namespace
