// The checkout road through the real screens on a business of its own with the
// cashier's register open: the administrator, by PIN on the cashier's device, makes
// an "al_cobrar" +15 % rule on Bebidas in the rule editor and the coupon APERTURA50
// on its form; after the hand-over back to the cashier, the phone charge
// screen takes an open order with a Refresco in exact cash with that coupon.
// Then the dialog charges two table orders together: both tables are freed and
// the receipt reaches a network printer.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <QtCore/QTemporaryDir>

#include "al_salir.h"
#include "backend_fixture.h"
#include "checkout_support.h"
#include "core/di/app_container.h"
#include "core/platform/line_printer_channel.h"
#include "core/storage/device_preferences.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/cobro/cobro_screen.h"
#include "presentation/screens/marketing/crear_cupon_screen.h"
#include "presentation/screens/precios_programados/arbol_seleccion_productos.h"
#include "presentation/screens/precios_programados/crear_editar_regla_dialog.h"
#include "presentation/widgets/dialogo_hora_12h.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Names the rule for the editor, the count query, the wait before charging and the clean-up, so
// all four speak of the same row.
const QString kRegla = u"Bebidas al cobrar (recorrido)"_s;
const QString kCodigo = u"APERTURA50"_s;

// Deletes by name and code within the test business. The first test calls it on entry as well as
// at its end, because an ASSERT that fails midway returns before the last call and leaves rows
// behind for the next run.
void limpiar() {
    auto& be = BackendFixture::instance();
    be.exec(u"delete from reglas_precio_programado where id_negocio = $1::uuid and nombre = $2"_s,
            {checkout::negocio().id, kRegla});
    be.exec(u"delete from cupones where id_negocio = $1::uuid and codigo = $2"_s, {checkout::negocio().id, kCodigo});
}

// Finds an open dialog by its type. Hidden windows are passed over, so a dialog that has been
// closed but not yet deleted no longer counts, and a null result can also serve as proof that it
// closed.
template <class D>
D* abierto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Gives an empty string when the label is missing, so a waitUntil condition can keep polling while
// a screen is still being built instead of dereferencing null. The root itself must not be null.
QString texto(QWidget* root, const QString& nombre) {
    auto* l = root->findChild<QLabel*>(nombre);
    return l ? l->text() : QString();
}

// A time through the editor's 12-hour picker.
void elegirHora(CrearEditarReglaDialog* editor, const QString& boton, QTime hora) {
    auto* campo = editor->findChild<QPushButton*>(boton);
    // The old text is kept because the last wait looks for a change. The hour passed in must
    // therefore differ from the one the button already shows, or that wait runs out.
    const QString antes = campo->text();
    QTest::mouseClick(campo, Qt::LeftButton);
    DialogoHora12h* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = abierto<DialogoHora12h>()) != nullptr; })) << boton.toStdString();
    // Sets the time on the picker directly and accepts it, so the test does not depend on how its
    // hour controls are laid out.
    picker->setHora(hora);
    picker->accept();
    ASSERT_TRUE(waitUntil([&] { return abierto<DialogoHora12h>() == nullptr; }));
    // The chosen time reaches the editor once the picker's answer is taken.
    ASSERT_TRUE(waitUntil([&] { return campo->text() != antes; })) << antes.toStdString();
}

TEST(CobroRecorrido, RuleAndCouponMadeOnTheirScreensThenThePhoneChargesTheRepricedDiscountedTotal) {
    limpiar();
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    // Rules and coupons are the administrator's: she takes the cashier's device by PIN.
    ASSERT_TRUE(p.relevo(u"222222"_s));
    auto& precios = p.container().get<PreciosProgramadosProvider>();
    auto& catalogo = p.container().get<CatalogoProvider>();
    auto& marketing = p.container().get<MarketingProvider>();
    auto& ventas = p.container().get<VentasProvider>();

    // The rule, in the editor: every day, all day, +15 % at charge time on Bebidas.
    std::optional<bool> reglaGuardada;
    // The coroutine lambda captures nothing and takes what it needs as parameters, which are kept
    // in the coroutine's frame while the dialog is open. The references and the pointer still
    // refer to objects of the test, which must outlive the dialog.
    auto editar = [](QWidget* host, PreciosProgramadosProvider& pr, CatalogoProvider& ca,
                     std::optional<bool>* fin) -> QCoro::Task<> {
        *fin = co_await CrearEditarReglaDialog::show(host, pr, ca);
    };
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on by itself.
    // Awaiting it here would block the test before it could press anything in the editor. An empty
    // reglaGuardada means the dialog has not answered yet.
    editar(p.root.get(), precios, catalogo, &reglaGuardada);
    CrearEditarReglaDialog* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (editor = abierto<CrearEditarReglaDialog>()) != nullptr; }));
    QTest::keyClicks(editor->findChild<QLineEdit*>(u"nombre"_s), kRegla);
    // The day buttons toggle. Clicking 1, 2, 3 and 7 is expected to give all seven days, so 4, 5
    // and 6 are already chosen when the editor opens, and clicking those would take them out.
    for (int d : {1, 2, 3, 7}) QTest::mouseClick(editor->findChild<QPushButton*>(u"dia_"_s + QString::number(d)), Qt::LeftButton);
    EXPECT_EQ(editor->diasSemana(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    elegirHora(editor, u"horaInicio"_s, QTime(0, 0));
    elegirHora(editor, u"horaFin"_s, QTime(23, 59));
    // Nothing has been typed into this field or pressed on alCobrar: the 15 and the charge-time
    // choice are what the editor opens with, and the totals further down rest on both.
    EXPECT_EQ(editor->findChild<QLineEdit*>(u"valor"_s)->text(), u"15"_s);
    EXPECT_TRUE(editor->findChild<QPushButton*>(u"alCobrar"_s)->property("elegido").toBool());
    auto* arbol = editor->findChild<ArbolSeleccionProductos*>();
    ASSERT_NE(arbol, nullptr);
    QListWidgetItem* fila = arbol->fila(checkout::bebidas());
    ASSERT_NE(fila, nullptr);
    // The row has to be scrolled into view first, because visualItemRect gives its place in the
    // viewport as it stands now and the click is sent to that point.
    arbol->lista()->scrollToItem(fila);
    // Aims at the middle of the row's box rather than the row itself. The category id checked next
    // shows that this click selects the whole category.
    QTest::mouseClick(arbol->lista()->viewport(), Qt::LeftButton, {},
                      ArbolSeleccionProductos::rectCaja(arbol->lista()->visualItemRect(fila)).center());
    EXPECT_EQ(editor->idsCategorias(), QStringList{checkout::bebidas()});
    QTest::mouseClick(editor->findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return reglaGuardada.has_value(); }, std::chrono::seconds(15)))
        << FloatingMessages::lastText().toStdString();
    EXPECT_TRUE(*reglaGuardada);
    // Joins the rule to its category link, so the count of 1 proves that both rows were stored,
    // with the charge-time moment, and that the rule was saved once.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select count(*)::int as n from reglas_precio_programado r join regla_precio_categorias c "
                            "on c.id_regla = r.id where r.id_negocio = $1::uuid and r.nombre = $2 and "
                            "r.momento_aplicacion = 'al_cobrar' and c.id_categoria = $3::uuid"_s,
                            {checkout::negocio().id, kRegla, checkout::bebidas()})
                  .value(u"n"_s)
                  .toInt(),
              1);

    // The coupon, on its form: 50 % off, code typed in small letters.
    ASSERT_TRUE(waitUntil([&] { return marketing.idNegocio() == checkout::negocio().id && !marketing.isLoading(); }));
    // Built after the wait above, so the form gets a provider that has finished loading and is set
    // to this business.
    auto* form = new CrearCuponScreen(marketing);
    Navigator::navigatorKey()->push(form);
    bool cuponGuardado = false;
    QObject::connect(form, &CrearCuponScreen::guardado, [&] { cuponGuardado = true; });
    QTest::keyClicks(form->findChild<QLineEdit*>(u"nombre"_s), u"Descuento de Apertura"_s);
    // Typed in small letters but looked up later as kCodigo in capitals, so the test also covers
    // the change of case on saving.
    QTest::keyClicks(form->findChild<QLineEdit*>(u"codigo"_s), u"apertura50"_s);
    QTest::keyClicks(form->findChild<QLineEdit*>(u"valor"_s), u"50"_s);
    QTest::mouseClick(form->findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return cuponGuardado; }, std::chrono::seconds(15))) << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Cupón creado exitosamente"_s);
    // Leaves the administrator's form before the hand-over, so the cashier starts from the first
    // screen.
    Navigator::navigatorKey()->popToFirst();
    // Back to the cashier, who sells and charges.
    ASSERT_TRUE(p.relevo(u"333333"_s));

    // An open order: two tacos and a Refresco at list price.
    VentaDraft d = checkout::borrador(checkout::taco(), u"Taco al pastor"_s, 2, 22, u"Recorrido de cobro"_s);
    DetalleVentaDraft refresco;
    refresco.idProducto = checkout::refresco();
    refresco.nombreProducto = u"Refresco"_s;
    refresco.cantidad = 1;
    refresco.precioUnitario = 28;
    refresco.subtotal = 28;
    d.detalles.append(refresco);
    // 2 × 22 + 28 = 72, still without the rule: the 15 % belongs to the moment of charging, not to
    // the order.
    d.subtotal = d.total = 72;
    const std::optional<Venta> venta = await(ventas.crearPedido(d));
    ASSERT_TRUE(venta) << ventas.state().error.value_or(QString()).toStdString();

    // The phone charge screen: the Refresco 15 % dearer, then half off with the coupon.
    ASSERT_TRUE(waitUntil([&] {
        // Looks for the rule by name in the cashier's loaded list. The charge screen is opened
        // after it is there, since the total expected next includes the rise.
        for (const ReglaPrecioProgramado& r : precios.reglas())
            if (r.nombre == kRegla) return true;
        return false;
    }));
    auto* pantalla = new CobroScreen(p.container(), *venta);
    Navigator::navigatorKey()->push(pantalla);
    // Charging may close and delete the screen. The QPointer turns null by itself in that case, so
    // the wait after the charge can test it where the raw pointer could be dangling.
    QPointer<CobroScreen> viva(pantalla);
    // 28 × 1.15 = 32.20 for the Refresco, plus 44 for the tacos, which are outside Bebidas, gives
    // 76.20.
    ASSERT_TRUE(waitUntil([&] { return texto(pantalla, u"totalCobro"_s) == u"$76.20"_s; }))
        << texto(pantalla, u"totalCobro"_s).toStdString();
    ui_test::click(pantalla->findChild<QPushButton*>(u"aplicarCupon"_s));
    QDialog* cupon = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Searches by object name and casts to plain QDialog, since this dialog's own class is not
        // used here. While none matches, cupon stays null and the wait goes on.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"DialogoCupon"_s && w->isVisible()) cupon = qobject_cast<QDialog*>(w);
        return cupon != nullptr;
    }));
    QTest::keyClicks(cupon->findChild<QLineEdit*>(u"campoCupon"_s), kCodigo);
    ui_test::click(cupon->findChild<QPushButton*>(u"aplicarCodigo"_s));
    // Waits for the coupon in the screen's state, not for the dialog to close. If the code is
    // refused, the dialog's own error text becomes the failure message.
    ASSERT_TRUE(waitUntil([&] { return pantalla->state().cupon().has_value(); })) << texto(cupon, u"errorCupon"_s).toStdString();
    // 50 % of 76.20 is 38.10, taken as a whole 38.
    ASSERT_TRUE(waitUntil([&] { return texto(pantalla, u"totalCobro"_s) == u"$38.20"_s; }))
        << texto(pantalla, u"totalCobro"_s).toStdString();
    ui_test::screenshot(p.root.get(), {390, 844}, u"cobro_recorrido_390"_s);
    // No amount is keyed in before this press, so the sale is expected to be paid with exactly its
    // total, 38.20, in cash.
    ui_test::click(pantalla->findChild<QPushButton*>(u"ctaCobro"_s));
    ASSERT_TRUE(waitUntil([&] { return viva.isNull() || !viva->isVisible(); }, std::chrono::seconds(15)))
        << FloatingMessages::lastText().toStdString();

    // Reads the sale back from the database, because the Venta held by the test still carries the
    // figures from when the order was created.
    const QJsonObject f = checkout::fila(venta->idVenta);
    EXPECT_EQ(f.value(u"estado_venta"_s).toString(), u"Pagada"_s);
    // The stored subtotal is the repriced 76.20, not the 72 of the order, and the discount is kept
    // apart: 76.20 − 38 = 38.20.
    EXPECT_NEAR(f.value(u"subtotal"_s).toDouble(), 76.2, 0.001);
    EXPECT_NEAR(f.value(u"descuento"_s).toDouble(), 38, 0.001);
    EXPECT_NEAR(f.value(u"total"_s).toDouble(), 38.2, 0.001);
    EXPECT_NEAR(f.value(u"monto_pagado"_s).toDouble(), 38.2, 0.001);
    const QJsonObject c = BackendFixture::instance().queryOne(
        u"select id_cupon::text as id, stock_usado from cupones where id_negocio = $1::uuid and codigo = $2"_s,
        {checkout::negocio().id, kCodigo});
    // One charge uses up one unit of the coupon. A count of 2 would mean the redemption was
    // recorded twice.
    EXPECT_EQ(c.value(u"stock_usado"_s).toInt(), 1);
    EXPECT_EQ(f.value(u"id_cupon"_s).toString(), c.value(u"id"_s).toString());
    EXPECT_EQ(f.value(u"metodo_pago"_s).toString(), u"efectivo"_s);
    // The rule must not stay in force: it would also raise the two Refrescos of the next test from
    // 56 to 64.40 and break its total of 122.
    limpiar();
}

TEST(CobroRecorrido, JointChargeOfTwoTableOrdersFreesBothTablesAndPrintsTheReceipt) {
    auto& be = BackendFixture::instance();
    // Fresh ids keep these tables apart from those of earlier runs, even though the names repeat.
    const QString m1 = BackendFixture::newUuid(), m2 = BackendFixture::newUuid();
    for (const auto& [id, nombre] : {std::pair{m1, u"Recorrido A"_s}, std::pair{m2, u"Recorrido B"_s}})
        be.exec(u"insert into mesas (id_mesa, id_negocio, nombre_mesa) values ($1::uuid, $2::uuid, $3)"_s,
                {id, checkout::negocio().id, nombre});
    // Set up right after the inserts, so that an early return from a failed ASSERT is covered too.
    // It captures be, m1 and m2 by reference and so has to be declared after them.
    testing_support::AlSalir sinMesas([&] {
        // The sales outlive the test, so they are detached from the tables before the tables are
        // deleted.
        be.exec(u"update ventas set id_mesa = null where id_mesa in ($1::uuid, $2::uuid)"_s, {m1, m2});
        be.exec(u"delete from mesas where id_mesa in ($1::uuid, $2::uuid)"_s, {m1, m2});
    });
    // Asks the database at each call, so the same helper shows the tables before and after the
    // charge without any cached state.
    auto estatus = [&](const QString& id) {
        return be.queryOne(u"select estatus from mesas where id_mesa = $1::uuid"_s, {id}).value(u"estatus"_s).toString();
    };
    checkout::Programa p;
    ASSERT_TRUE(p.entrarConCajaAbierta());
    // A desktop-sized window, in contrast to the phone-width picture of the first test.
    p.root->resize(1280, 800);

    // The cashier's receipt printer: a network printer on this machine.
    BinaryMessenger messenger;
    // The registrar and the LinePrinterChannel below share this one messenger. With two separate
    // ones, calls from the channel would not reach the plugin registered here.
    PluginRegistrar registrar{u"LinePrinterPlugin"_s, &messenger, nullptr};
    LinePrinterPluginRegisterWithRegistrar(&registrar);
    QTemporaryDir usb;
    auto& printers = p.container().get<PrintersProvider>();
    // The backend is replaced before the printer is added, so the receipt goes out through this
    // channel. Its directory is a new temporary one, removed with the test.
    printers.setPrinterBackend(std::make_shared<LinePrinterChannel>(&messenger, usb.path()));
    FakeNetworkPrinter impresora;
    PrinterConfig caja;
    caja.id = u"recorrido-caja"_s;
    caja.name = u"Caja recorrido"_s;
    caja.type = PrinterType::network;
    caja.role = PrinterRole::cajero;
    caja.address = u"127.0.0.1"_s;
    // The port comes from the running fake printer instead of being fixed, so the test does not
    // depend on a certain port being free.
    caja.port = impresora.port();
    caja.idEmpleadoCajero = checkout::negocio().cajero;  // the acting cashier's own printer
    await(printers.addPrinter(caja));
    // The printer is shared with the business's other devices: it leaves with the test.
    testing_support::AlSalir sinImpresora([&] { await(printers.removePrinter(caja.id)); });
    // Set before the dialog opens, which is expected to start with its ticket option on. The
    // receipt at the end depends on it.
    await(p.app.prefs().setBool(u"imprimir_ticket_automatico"_s, true));

    auto& ventas = p.container().get<VentasProvider>();
    // 3 × 22 = 66 for table A; table B below has 2 × 28 = 56. Different amounts make it visible if
    // a payment is booked on the wrong sale.
    VentaDraft d1 = checkout::borrador(checkout::taco(), u"Taco al pastor"_s, 3, 22, u"Recorrido mesa A"_s);
    d1.idMesa = m1;
    VentaDraft d2 = checkout::borrador(checkout::refresco(), u"Refresco"_s, 2, 28, u"Recorrido mesa B"_s);
    d2.idMesa = m2;
    const std::optional<Venta> v1 = await(ventas.crearPedido(d1));
    ASSERT_TRUE(v1) << ventas.state().error.value_or(QString()).toStdString();
    const std::optional<Venta> v2 = await(ventas.crearPedido(d2));
    ASSERT_TRUE(v2) << ventas.state().error.value_or(QString()).toStdString();
    // The test never sets this status itself: creating an order with idMesa is what occupies the
    // table. Checking it here gives meaning to the later check that both are free.
    EXPECT_EQ(estatus(m1), u"ocupada"_s);
    EXPECT_EQ(estatus(m2), u"ocupada"_s);

    AperturaCobro a;
    a.venta = *v1;
    // The joint charge is one main sale plus a list of further ones, and the dialog's total has to
    // cover both parts.
    a.ventasAdicionales = {*v2};
    bool cerrado = false;
    // The opening data is taken by value so that it lives in the coroutine's frame, and is then
    // moved into show. The flag is set after the dialog has finished, which makes it the signal
    // that charging is over.
    auto abrir = [](QWidget* host, AppContainer& c, AperturaCobro ap, bool* fin) -> QCoro::Task<> {
        co_await CobroDialog::show(host, c, std::move(ap));
        *fin = true;
    };
    abrir(p.root.get(), p.container(), a, &cerrado);
    CobroDialog* dialogo = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialogo = abierto<CobroDialog>()) != nullptr; }));
    // 66 + 56, paid with 150: change on the sum.
    EXPECT_EQ(texto(dialogo, u"totalCobro"_s), u"$122.00"_s);
    EXPECT_TRUE(dialogo->state().imprimirTicket());
    // The digits are sent to the dialog itself, not to an input field, so it needs the focus
    // before they arrive.
    dialogo->setFocus();
    QTest::keyClicks(dialogo, u"150"_s);
    // 150 − 122 = 28. Change worked out on the first sale alone would show 84.
    EXPECT_EQ(texto(dialogo, u"derechaValor"_s), u"$28.00"_s);
    QTest::keyClick(dialogo, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cerrado; }, std::chrono::seconds(20))) << FloatingMessages::lastText().toStdString();

    // The 150 handed over is not what gets stored: each sale must be paid with its own total, 66
    // and 56.
    for (const Venta& v : {*v1, *v2}) {
        const QJsonObject f = checkout::fila(v.idVenta);
        EXPECT_EQ(f.value(u"estado_venta"_s).toString(), u"Pagada"_s) << v.idVenta.toStdString();
        EXPECT_NEAR(f.value(u"monto_pagado"_s).toDouble(), f.value(u"total"_s).toDouble(), 0.001);
    }
    EXPECT_EQ(estatus(m1), u"libre"_s);
    EXPECT_EQ(estatus(m2), u"libre"_s);
    // The receipt is waited for separately, because the dialog closing does not prove that the
    // printer has already received the data.
    ASSERT_TRUE(waitUntil([&] { return !impresora.documents().isEmpty(); }, std::chrono::seconds(20)))
        << FloatingMessages::lastText().toStdString();
    // Decodes the ESC/POS bytes to text lines first, so the checks compare readable words rather
    // than printer commands.
    const QString recibo = EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s);
    EXPECT_TRUE(recibo.contains(u"Taco al pastor"_s)) << recibo.toStdString();
    EXPECT_TRUE(recibo.contains(v1->folio)) << recibo.toStdString();

}

}  // namespace
