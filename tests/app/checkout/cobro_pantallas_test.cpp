// The two front ends driven offscreen against the local back end: the phone
// screen charging an open order re-priced at charge time with a coupon in
// exact cash, and the dialog taking a delivery by transfer in two payments.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "checkout_support.h"
#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cobro/cobro_seams.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/cobro/cobro_screen.h"
#include "core/utils/formato.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// An "al_cobrar" +15 % rule on Bebidas for the whole week while it lives.
struct ReglaBebidas {
    // The rule is inserted before the row that ties it to the category, since that row refers to
    // its id. All seven days and a window from 00:00 to 23:59 keep the test from depending on when
    // it runs.
    ReglaBebidas() {
        id = BackendFixture::newUuid();
        BackendFixture::instance().exec(
            u"insert into reglas_precio_programado (id, id_negocio, nombre, tipo_ajuste, unidad_calculo, valor, "
            "dias_semana, hora_inicio, hora_fin, momento_aplicacion) values ($1::uuid, $2::uuid, 'Bebidas al cobrar', "
            "'aumento', 'porcentaje', 15, '{1,2,3,4,5,6,7}', '00:00', '23:59', 'al_cobrar')"_s,
            {id, checkout::negocio().id});
        BackendFixture::instance().exec(
            u"insert into regla_precio_categorias (id_regla, id_categoria) values ($1::uuid, $2::uuid)"_s,
            {id, checkout::bebidas()});
    }
    // Deletes by the id made in the constructor, so other rules of the business stay. It runs even
    // when an ASSERT ends the test early, which matters because the rule would raise drink prices
    // in other tests.
    ~ReglaBebidas() {
        BackendFixture::instance().exec(u"delete from reglas_precio_programado where id = $1::uuid"_s, {id});
    }
    QString id;
};

// Finds a label by object name at any depth. A missing label gives an empty text, so a comparison
// fails with a readable message instead of crashing on a null pointer.
QString texto(QWidget* root, const QString& nombre) {
    auto* l = root->findChild<QLabel*>(nombre);
    return l ? l->text() : QString();
}

// The page with the dialog drawn over it, centred on a dimmed background.
QString capturaConDialogo(QWidget* pantalla, QDialog* dialogo, QSize size, const QString& nombre) {
    // A window resized with a dialog open over it keeps the width the dialog had;
    // once the dialog has its own size the window takes the asked one.
    pantalla->resize(size);
    // Leaves a margin around the dialog and caps its size: a 390 x 844 window gives 366 x 780, and
    // a 1280 x 800 one gives 540 x 760.
    dialogo->resize(std::min(540, size.width() - 24), std::min(size.height() - 40, 780));
    testing_support::pump(std::chrono::milliseconds(50));
    pantalla->resize(size);
    testing_support::pump(std::chrono::milliseconds(200));
    return ui_test::screenshotWithDialogs(pantalla, {dialogo}, nombre);
}

// Covers the whole path on the phone screen: the order is created at 116, re-priced on opening to
// 120.20, reduced by the coupon to 70.20, and charged in cash with no amount typed.
TEST(CobroPantallas, PhoneScreenChargesAnOpenOrderRepricedWithACouponInExactCash) {
    // Has to live until the charge is done, because the adjustment applies at charge time; the
    // order itself is created with the plain price of 28.
    ReglaBebidas regla;
    const QString codigo = u"APERTURA50"_s;
    // The code is fixed, since the messages below quote it, so a coupon left by an earlier run has
    // to go first. That also makes the stock count at the end start from zero.
    BackendFixture::instance().exec(u"delete from cupones where id_negocio = $1::uuid and codigo = $2"_s,
                                    {checkout::negocio().id, codigo});
    BackendFixture::instance().exec(
        u"insert into cupones (id_negocio, nombre, codigo, tipo_descuento, valor, stock_maximo) "
        "values ($1::uuid, 'Apertura', $2, 'monto', 50, 100)"_s,
        {checkout::negocio().id, codigo});
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    auto& ventas = p.container().get<VentasProvider>();
    VentaDraft d = checkout::borrador(checkout::taco(), u"Taco al pastor"_s, 4, 22, u"Mesa de prueba"_s);
    DetalleVentaDraft refresco;
    refresco.idProducto = checkout::refresco();
    refresco.nombreProducto = u"Refresco"_s;
    refresco.cantidad = 1;
    refresco.precioUnitario = 28;
    refresco.subtotal = 28;
    d.detalles.append(refresco);
    // Four tacos at 22 are 88, plus 28 for the drink. The draft's totals are not derived from its
    // lines, so they are set again after the append.
    d.subtotal = d.total = 116;
    const std::optional<Venta> venta = await(ventas.crearPedido(d));
    ASSERT_TRUE(venta) << ventas.state().error.value_or(QString()).toStdString();

    auto* pantalla = new CobroScreen(p.container(), *venta);
    Navigator::navigatorKey()->push(pantalla);
    // The screen may be destroyed when it closes after the charge. The guarded pointer turns null
    // in that case, whereas pantalla would dangle.
    QPointer<CobroScreen> viva(pantalla);
    // The Refresco costs 15 % more at charge time: 88 + 32.20.
    ASSERT_TRUE(waitUntil([&] { return texto(pantalla, u"totalCobro"_s) == u"$120.20"_s; }))
        << texto(pantalla, u"totalCobro"_s).toStdString();
    EXPECT_TRUE(pantalla->state().repreciada());
    ui_test::screenshot(p.root.get(), {390, 844}, u"cobro_screen_390"_s);

    ui_test::click(pantalla->findChild<QPushButton*>(u"aplicarCupon"_s));
    QDialog* cupon = nullptr;
    // The coupon dialog is a separate window that may appear some time after the click, so it is
    // looked for among the top-level widgets by name, and only once visible.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"DialogoCupon"_s && w->isVisible()) cupon = qobject_cast<QDialog*>(w);
        return cupon != nullptr;
    }));
    auto* campo = cupon->findChild<QLineEdit*>(u"campoCupon"_s);
    // Typed in lower case with blanks around it. The field raises the letters but keeps the
    // blanks, and the code must still be found when it is applied.
    QTest::keyClicks(campo, u"  apertura50 "_s);
    EXPECT_EQ(campo->text(), u"  APERTURA50 "_s);
    capturaConDialogo(p.root.get(), cupon, {390, 844}, u"cobro_screen_cupon_390"_s);
    ui_test::click(cupon->findChild<QPushButton*>(u"aplicarCodigo"_s));
    // The coupon reaches the state first and the label after it, hence two waits; 120.20 - 50
    // leaves the 70.20.
    ASSERT_TRUE(waitUntil([&] { return pantalla->state().cupon().has_value(); }))
        << texto(cupon, u"errorCupon"_s).toStdString();
    ASSERT_TRUE(waitUntil([&] { return texto(pantalla, u"totalCobro"_s) == u"$70.20"_s; }));
    EXPECT_EQ(FloatingMessages::lastText(), u"Cupón \"APERTURA50\" aplicado. Descuento: -$50"_s);
    EXPECT_EQ(texto(pantalla, u"cambioCaption"_s), u"CAMBIO"_s);
    // No received amount was typed, so the payment counts as exact and the button announces a
    // change of $0.
    EXPECT_EQ(pantalla->findChild<QPushButton*>(u"ctaCobro"_s)->text(), u"Confirmar y dar $0 de cambio"_s);
    ui_test::screenshot(p.root.get(), {1280, 800}, u"cobro_screen_1280"_s);
    // Returns to the phone size after the wide screenshot, so that the charge is made in the phone
    // layout.
    p.root->resize(390, 844);

    ui_test::click(pantalla->findChild<QPushButton*>(u"ctaCobro"_s));
    // Closed means destroyed or just hidden. The guarded pointer is tested for null first, so
    // isVisible() is not called on a deleted screen.
    ASSERT_TRUE(waitUntil([&] { return viva.isNull() || !viva->isVisible(); }, std::chrono::seconds(15)));
    const QJsonObject f = checkout::fila(venta->idVenta);
    EXPECT_EQ(f.value(u"estado_venta"_s).toString(), u"Pagada"_s);
    // The stored subtotal is the re-priced 120.20 and not the 116 of the draft; taking 50 off
    // gives the total. A tolerance is used because 70.2 and 120.2 have no exact binary form.
    EXPECT_NEAR(f.value(u"total"_s).toDouble(), 70.2, 0.001);
    EXPECT_NEAR(f.value(u"subtotal"_s).toDouble(), 120.2, 0.001);
    EXPECT_DOUBLE_EQ(f.value(u"descuento"_s).toDouble(), 50);
    EXPECT_TRUE(waitUntil([&] {
        return FloatingMessages::lastText() ==
               u"Pedido #"_s + f.value(u"folio"_s).toString() + u" cobrado exitosamente"_s;
    }));
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select stock_usado from cupones where id_negocio = $1::uuid and codigo = $2"_s,
                            {checkout::negocio().id, codigo})
                  .value(u"stock_usado"_s)
                  .toInt(),
              1);
    // The new price must reach the line itself, 28 x 1.15 = 32.20, or the lines would no longer
    // add up to the subtotal. The cast to float8 makes the value arrive as a JSON number.
    EXPECT_NEAR(BackendFixture::instance()
                    .queryOne(u"select precio_unitario::float8 as p from detalles_venta where id_venta = $1::uuid "
                              "and id_producto = $2::uuid"_s,
                              {venta->idVenta, checkout::refresco()})
                    .value(u"p"_s)
                    .toDouble(),
                32.2, 0.001);
    // A failed ASSERT returns before this line; the same delete at the start of the test covers
    // that case.
    BackendFixture::instance().exec(u"delete from cupones where id_negocio = $1::uuid and codigo = $2"_s,
                                    {checkout::negocio().id, codigo});
}

// A delivery of 250 in food and 50 in fee, paid by transfer as 280 and then 20. The dialog stays
// open between the two payments, and each part of the fee leaves the cash register for the
// courier.
TEST(CobroPantallas, DialogTakesADeliveryByTransferInTwoPaymentsWithTheCourierShares) {
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    p.root->resize(1280, 800);
    auto& ventas = p.container().get<VentasProvider>();
    VentaDraft d = checkout::borrador(checkout::taco(), u"Orden a domicilio"_s, 1, 250, u"Domicilio de prueba"_s);
    // Take-away with a fee: a delivery without a customer record.
    d.tipoEntrega = TipoEntrega::llevar;
    d.costoEnvio = 50;
    // Set by hand because the draft was built for the food alone: 250 + 50.
    d.total = 300;
    const std::optional<Venta> venta = await(ventas.crearPedido(d));
    ASSERT_TRUE(venta) << ventas.state().error.value_or(QString()).toStdString();

    AperturaCobro a;
    a.venta = *venta;
    bool cerrado = false;
    // The coroutine reaches cerrado, p and a through the lambda's captures, which live in the
    // lambda object. It therefore has to stay a named local; a temporary would be gone by the time
    // show() resumes it.
    auto abrir = [&]() -> QCoro::Task<> {
        co_await CobroDialog::show(p.root.get(), p.container(), a);
        cerrado = true;
    };
    // Not awaited on purpose of the flow below: the task runs up to its first suspension and the
    // test goes on to drive the open dialog. cerrado turns true once show() finishes.
    abrir();
    CobroDialog* dialogo = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialogo = ui_test::visibleTopLevel<CobroDialog>()) != nullptr; }));
    EXPECT_EQ(texto(dialogo, u"tituloCobro"_s), u"Cobrar Pedido #"_s + venta->folio);
    // Cash leaves the fee to the courier; transfer collects it.
    EXPECT_EQ(texto(dialogo, u"totalCobro"_s), u"$250.00"_s);
    ui_test::click(dialogo->findChild<QPushButton*>(u"metodo_transferencia"_s));
    EXPECT_EQ(texto(dialogo, u"totalCobro"_s), u"$300.00"_s);
    dialogo->setFocus();
    // The letter and the dash are ignored, so 280 remains. Keys go to the dialog itself, which is
    // why it receives the focus first.
    QTest::keyClicks(dialogo, u"28a-0"_s);
    EXPECT_EQ(dialogo->state().recibidoTexto(), u"280"_s);
    EXPECT_EQ(texto(dialogo, u"derechaCaption"_s), u"Saldo al repartidor"_s);
    // Of the 280, 250 covers the food and 30 goes to the fee, so the courier still collects 50 -
    // 30 = 20.
    EXPECT_EQ(texto(dialogo, u"derechaValor"_s), u"$20.00"_s);
    EXPECT_TRUE(texto(dialogo, u"avisoTexto"_s).startsWith(u"El cliente transfirió $30 del envío."_s))
        << texto(dialogo, u"avisoTexto"_s).toStdString();
    EXPECT_EQ(dialogo->findChild<QPushButton*>(u"confirmarCobro"_s)->text(), u"Registrar abono de $280.00"_s);
    capturaConDialogo(p.root.get(), dialogo, {1280, 800}, u"cobro_dialog_1280"_s);
    capturaConDialogo(p.root.get(), dialogo, {390, 844}, u"cobro_dialog_390"_s);
    // The dialog takes the width a phone window leaves it (the page behind is another screen's).
    EXPECT_LE(dialogo->width(), 390 - 24);
    // The captures left the page at phone size; the rest of the test runs at the desktop one.
    p.root->resize(1280, 800);

    // The Return key confirms like the button. The charge goes through the back end, so its
    // message is awaited with a longer limit.
    QTest::keyClick(dialogo, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Abono de $280.0 registrado"_s); },
                          std::chrono::seconds(15)))
        << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Abono de $280.0 registrado (transferencia). Saldo restante: $20.0"_s);
    // A partial payment must not close the dialog. It now shows the balance, 300 - 280 = 20, under
    // another caption.
    EXPECT_FALSE(cerrado);
    EXPECT_EQ(texto(dialogo, u"captionTotal"_s), u"SALDO A COBRAR (DIFERENCIA)"_s);
    EXPECT_EQ(texto(dialogo, u"totalCobro"_s), u"$20.00"_s);

    // These digits form 20 only if the earlier 280 was cleared after the first payment. Enter on
    // the keypad confirms just as Return does.
    QTest::keyClicks(dialogo, u"20"_s);
    QTest::keyClick(dialogo, Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return cerrado; }, std::chrono::seconds(15)));
    const QString folio = checkout::fila(venta->idVenta).value(u"folio"_s).toString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Pedido #"_s + folio + u" cobrado exitosamente"_s);
    EXPECT_EQ(checkout::fila(venta->idVenta).value(u"estado_venta"_s).toString(), u"Pagada"_s);
    // Money in is 280 + 20 and money out 30 + 20, so the register keeps 250, the price of the
    // food. In the second payment the courier's 20 is listed before the 20 received, and the
    // comparison depends on that order.
    EXPECT_EQ(checkout::movimientos(venta->idVenta),
              (QStringList{u"Abono transferencia · pedido #%1|entrada|280"_s.arg(folio),
                           u"Pago envío a repartidor (Parcial) · pedido #%1|salida|30"_s.arg(folio),
                           u"Pago envío a repartidor (Parcial) · pedido #%1|salida|20"_s.arg(folio),
                           u"Cobro de saldo restante (transferencia) · pedido #%1|entrada|20"_s.arg(folio)}));
}

// A draft of 3 x 22 = 66 for a counter customer, driven by keyboard and method cards without
// confirming anything, so no sale is created.
TEST(CobroPantallas, DialogKeysAndCreditCardWithoutCustomer) {
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    p.root->resize(1280, 800);
    AperturaCobro a;
    a.draft = checkout::borrador(checkout::taco(), u"Taco al pastor"_s, 3, 22, u"Cliente Mostrador"_s);
    auto* dialogo = new CobroDialog(p.container(), a, p.root.get());
    // open() returns at once, unlike exec(), so the test can go on sending keys. The short pump
    // after it lets the layout settle before heights are measured.
    dialogo->open();
    dialogo->setFocus();
    testing_support::pump(std::chrono::milliseconds(50));
    // As tall as its short content (no empty band under the button), within the window.
    auto* boton = dialogo->findChild<QPushButton*>(u"confirmarCobro"_s);
    // Distance from the button's lower edge to the dialog's bottom, with the edge mapped to dialog
    // coordinates because the button may sit inside nested widgets. A negative value would mean
    // that the button is cut off.
    const int bajoBoton = dialogo->height() - boton->mapTo(dialogo, QPoint(0, boton->height())).y();
    EXPECT_GE(bajoBoton, 0);
    EXPECT_LE(bajoBoton, 40);
    EXPECT_LE(dialogo->height(), 800 - 40);
    EXPECT_EQ(texto(dialogo, u"tituloCobro"_s), u"Cobrar Pedido"_s);
    QTest::keyClicks(dialogo, u"1234.5678"_s);
    // The limit is seven characters with the point included, so the last two digits typed are
    // dropped.
    EXPECT_EQ(dialogo->state().recibidoTexto(), u"1234.56"_s);
    QTest::keyClick(dialogo, Qt::Key_Backspace);
    EXPECT_EQ(dialogo->state().recibidoTexto(), u"1234.5"_s);
    // Change for 1234.50 received against 66: 1168.50, written without a thousands separator.
    EXPECT_EQ(texto(dialogo, u"derechaValor"_s), u"$1168.50"_s);
    ui_test::click(dialogo->findChild<QPushButton*>(u"metodo_credito"_s));
    // Choosing another method clears the amount, so what was typed as cash cannot turn into a
    // payment on credit.
    EXPECT_TRUE(dialogo->state().recibidoTexto().isEmpty());
    auto* confirmar = dialogo->findChild<QPushButton*>(u"confirmarCobro"_s);
    EXPECT_EQ(confirmar->text(), u"Confirmar Venta a Crédito"_s);
    // The draft does carry a name, but Cliente Mostrador does not identify anyone, so the full 66
    // cannot go on credit.
    EXPECT_FALSE(confirmar->isEnabled());
    EXPECT_TRUE(ui_test::showsText(dialogo, u"Identificar Cliente Obligatorio"_s));
    // Digits still fill the amount under credit: below the due it is a payment on account.
    QTest::keyClicks(dialogo, u"20"_s);
    // 20 is below 66, so the button changes from a credit sale to a payment on account and is
    // enabled without a customer.
    EXPECT_EQ(confirmar->text(), u"Registrar abono de $20.00"_s);
    EXPECT_TRUE(confirmar->isEnabled());
    dialogo->close();
    dialogo->deleteLater();
}

// Each front end shows the amount the charge takes, centavos included, in the
// format it writes money: the dialog with two decimals and no separator, the
// phone screen grouped and with decimals only when there are centavos.
TEST(CobroPantallas, BothFrontEndsShowTheExactAmountTheChargeTakes) {
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    p.root->resize(1280, 800);
    struct Caso {
        double total;
        const char* dialogo;
        const char* pantalla;
    };
    // Each total is given as both front ends must write it. 1500 shows the difference best, with
    // $1500.00 in the dialog and $1,500 on the phone; 0.5 checks amounts under one peso.
    const Caso casos[] = {
        {666.5, "$666.50", "$666.50"},
        {1500, "$1500.00", "$1,500"},
        {1234.56, "$1234.56", "$1,234.56"},
        {0.5, "$0.50", "$0.50"},
    };
    for (const Caso& c : casos) {
        // Adds the case to any failure message, since the same assertions run for each total.
        SCOPED_TRACE(c.dialogo);
        AperturaCobro a;
        a.draft = checkout::borrador(checkout::taco(), u"Taco al pastor"_s, 1, c.total, u"Cliente Mostrador"_s);
        auto* dialogo = new CobroDialog(p.container(), a, p.root.get());
        EXPECT_TRUE(waitUntil([&] { return texto(dialogo, u"totalCobro"_s) == QString::fromUtf8(c.dialogo); }))
            << texto(dialogo, u"totalCobro"_s).toStdString();
        // A partial card payment names what stays due to the centavo.
        ui_test::click(dialogo->findChild<QPushButton*>(u"metodo_tarjeta"_s));
        dialogo->setFocus();
        // 0.25 is below the smallest total, 0.50, so it is a partial payment in each case. For
        // 666.50 the hint has to end with a balance of 666.25, not a rounded 666.
        QTest::keyClicks(dialogo, u"0.25"_s);
        EXPECT_EQ(dialogo->findChild<QPushButton*>(u"confirmarCobro"_s)->text(), u"Registrar abono de $0.25"_s);
        EXPECT_TRUE(texto(dialogo, u"pistaMetodo"_s).endsWith(u"Saldo restante: "_s + Formato::dineroSinSeparador(c.total - 0.25) + u"."_s))
            << texto(dialogo, u"pistaMetodo"_s).toStdString();
        // Deleted here and not left to its parent, the root widget, so that dialogs do not pile up
        // there from one case to the next.
        delete dialogo;

        // Built straight from the draft and neither pushed on the navigator nor given a parent, so
        // nothing else owns it and the loop deletes it at the end.
        auto* pantalla = new CobroScreen(p.container(), *a.draft);
        pantalla->resize(390, 844);
        EXPECT_TRUE(waitUntil([&] { return texto(pantalla, u"totalCobro"_s) == QString::fromUtf8(c.pantalla); }))
            << texto(pantalla, u"totalCobro"_s).toStdString();
        ui_test::click(pantalla->findChild<QPushButton*>(u"metodo_tarjeta"_s));
        // With card and no amount typed the button names the whole due, in the same format as the
        // total above it.
        EXPECT_EQ(pantalla->findChild<QPushButton*>(u"ctaCobro"_s)->text(),
                  u"Confirmar pago de "_s + QString::fromUtf8(c.pantalla));
        delete pantalla;
    }
}

}  // namespace

