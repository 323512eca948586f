// A customer's credit from the administrator's voucher and limit to the cashier's
// payment: the real screens, holders and local back end, the receipts at the test
// printer and the rows each step leaves.

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>

#include <QtCore/QJsonDocument>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <functional>
#include <vector>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_por_cobrar_screen.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/admin_deudores_list_dialog.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_ajustar_limite_credito.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_nuevo_vale_cliente.h"
#include "presentation/screens/erp/creditos/widgets/modal_abono_cliente.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;
// Carla's phone, this process's own: a customer's phone is unique across businesses.
const QString& telefonoDeCarla() {
    // Built once, on the first call, and kept for the whole process: the customer row, the search
    // field and the later comparisons must all use the same number.
    static const QString t = [] {
        // The range gives exactly eight digits, since the upper bound is excluded. With the 55 in
        // front that makes ten, written like "55 1234 5678".
        const QString d = QString::number(QRandomGenerator::global()->bounded(10000000, 100000000));
        return u"55 "_s + d.left(4) + u' ' + d.mid(4);
    }();
    return t;
}

// Puts the shared business back to a known state and seeds one customer with one debt. Create it
// before the program is started, because the screens and holders load these rows. The ids are
// drawn before the constructor runs, so a test can later look up exactly the rows it seeded.
struct Escenario {
    QString carla = BackendFixture::newUuid();
    QString venta = BackendFixture::newUuid();
    QString caja = BackendFixture::newUuid();
    QString cajaChica = BackendFixture::newUuid();
    QString cxc = BackendFixture::newUuid();
    Escenario() {
        const QString n = cash_cut::negocio().id;
        // The tests share one business, so rows left by an earlier one would spoil the counts and
        // balances checked here. folios_vales goes together with the vouchers so that numbering
        // starts again at EF-001.
        for (const char* sql : {"delete from vales_clientes where id_negocio = $1::uuid",
                                "delete from folios_vales where id_negocio = $1::uuid",
                                "delete from ventas where id_negocio = $1::uuid and metodo_pago = 'credito'",
                                "delete from grupos_negocio where id_negocio = $1::uuid",
                                "delete from registro_actividad where id_negocio = $1::uuid and tipo_evento = 'abono_credito'"})
            be().exec(QString::fromLatin1(sql), {n});
        // Alerts are stored by path, so they are cleared by the prefix of this business. The
        // payment test expects to find exactly one.
        be().exec(u"delete from rtdb.hojas where ruta like $1"_s, {u"negocios/"_s + n + u"/alertas_admin/%"_s});
        cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().cajero);
        be().exec(u"insert into clientes (id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, 'Carla', $3)"_s,
                  {carla, n, telefonoDeCarla()});
        // Three days old, and so older than any voucher a test issues now. This is what makes a
        // general payment reach this sale first.
        be().exec(u"insert into ventas (id_venta, id_negocio, total, subtotal, metodo_pago, estado_venta, id_cliente, "
                  "nombre_cliente_mostrador, creado_en) values ($1::uuid, $2::uuid, 100, 100, 'credito', 'Pendiente', "
                  "$3::uuid, 'Carla', now() - interval '3 days')"_s,
                  {venta, n, carla});
        // The cashier's session. The payment in cash is later looked up among the movements of
        // this id.
        be().exec(u"insert into cortes_caja (id_corte, id_negocio, id_usuario, nombre_usuario) "
                  "values ($1::uuid, $2::uuid, $3, 'Ana')"_s,
                  {caja, n, cash_cut::negocio().cajero});
        // The orden column puts Caja Chica at 0, and the payment dialog is expected to offer it as
        // its first entry. Both rows share $3, the business.
        be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, orden) values ($1::uuid, $3::uuid, 'Caja Chica', 0), "
                  "($2::uuid, $3::uuid, 'Cuentas por Cobrar', 1)"_s,
                  {cajaChica, cxc, n});
    }
    // Reads the stored balance and not the one a holder keeps, so it also works after the program
    // has been closed.
    double balance(const QString& id) const {
        return be().queryOne(u"select balance::float8 as b from grupos_negocio where id_grupo = $1::uuid"_s, {id})
            .value("b").toDouble();
    }
};

// Sizes the window before the screen is pushed, so the screen is first laid out at the width under
// test. The caller takes the page off the navigator again with popPage before its program ends.
CuentasPorCobrarScreen* abrirPantalla(Programa& p, QSize size) {
    p.root->resize(size);
    auto* pantalla = new CuentasPorCobrarScreen(p.container());
    Navigator::navigatorKey()->push(pantalla);
    testing_support::pump(std::chrono::milliseconds(100));
    return pantalla;
}

// Searches for Carla through the screen as a user would, and answers whether her account came up.
// The result of the click is not checked, so a missing button shows as a timeout and false.
bool consultar(CuentasPorCobrarScreen* pantalla, CreditosProvider& creditos) {
    pantalla->telefono()->setText(telefonoDeCarla());
    ui_test::clickButton(pantalla, u"Consultar"_s);
    // The end of the search is not enough: a portfolio load still running could change the
    // selection, so both must be idle before the account is trusted.
    return waitUntil([&] {
        return !pantalla->buscando() && !creditos.isLoading() && creditos.clienteSeleccionado() &&
               creditos.clienteSeleccionado()->clienteNombre == u"Carla"_s;
    });
}

}  // namespace

// Two runs of the program, first the administrator and then the cashier, which share the back end
// and the printer but no memory. What the cashier sees must therefore have been stored by the
// first run.
TEST(CreditoRoad, ElAdministradorDaUnValeYElCajeroCobraLoMasViejoPrimero) {
    Escenario e;
    FakeNetworkPrinter impresora;
    // Both users print to the same fake printer, so its list of documents grows across the two
    // runs.
    cash_cut::ImpresoraDeCaja deMarco(cash_cut::negocio().admin, impresora.port());
    cash_cut::ImpresoraDeCaja deAna(cash_cut::negocio().cajero, impresora.port());
    {
        Programa p;
        // The plugin is registered on the messenger of this program. The second run has its own
        // messenger and must register it again, or its receipt would have no plugin to go through.
        PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(&lineas);
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        auto& creditos = p.container().get<CreditosProvider>();
        CuentasPorCobrarScreen* pantalla = abrirPantalla(p, {1280, 800});
        ASSERT_TRUE(waitUntil([&] { return !creditos.isLoading(); }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"cxc_vacia_1280"_s);
        ASSERT_TRUE(consultar(pantalla, creditos));
        ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"$100.00"_s); }));

        // The voucher: 80 in cash, folio EF-001, its receipt at the printer.
        ASSERT_TRUE(ui_test::clickButton(pantalla, u"Nuevo Vale"_s));
        auto* vale = cash_cut::dialogo<ModalNuevoValeCliente>();
        ASSERT_NE(vale, nullptr);
        // The name of the authorising user is filled in after the dialog opens, so the test waits
        // for it before it goes on.
        ASSERT_TRUE(waitUntil([&] { return vale->autorizado()->text() == u"Marco"_s; }));
        // Typed key by key, because setText would not pass through a field's validator. The third
        // decimal is refused, not rounded: 80.555 stays at 80.55.
        ui_test::typeText(vale->monto(), u"80.555"_s);
        EXPECT_EQ(vale->monto()->text(), u"80.55"_s);
        vale->monto()->setText(u"80"_s);
        cash_cut::capturaConDialogo(p.root.get(), vale, {1280, 800}, u"cxc_nuevo_vale_1280"_s);
        ui_test::click(ui_test::find<QPushButton>(vale, u"emitirVale"_s));
        // The dialog closing, the receipt and the refreshed account arrive separately, so each is
        // waited for in its own step.
        ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<ModalNuevoValeCliente>() == 0; }));
        ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }));
        // The printer receives ESC/POS bytes; decoding them to lines lets the test look for the
        // folio as printed text.
        EXPECT_NE(EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s).indexOf(u"EF-001"_s), -1);
        ASSERT_TRUE(waitUntil([&] { return creditos.clienteSeleccionado() && creditos.clienteSeleccionado()->vales.size() == 1; }));
        EXPECT_EQ(creditos.clienteSeleccionado()->vales.first().folio, u"EF-001"_s);

        // The limit: 1000.
        ASSERT_TRUE(waitUntil([&] { return ui_test::find<QPushButton>(pantalla, u"editarLimite"_s) != nullptr; }));
        ui_test::click(ui_test::find<QPushButton>(pantalla, u"editarLimite"_s));
        auto* limite = cash_cut::dialogo<ModalAjustarLimiteCredito>();
        ASSERT_NE(limite, nullptr);
        limite->campo()->setText(u"1000"_s);
        cash_cut::capturaConDialogo(p.root.get(), limite, {1280, 800}, u"cxc_limite_1280"_s);
        ui_test::click(ui_test::find<QPushButton>(limite, u"guardarLimite"_s));
        // First the holder must carry the new limit, then the screen must show it. Waiting for
        // both separates a failed write from a screen that was not refreshed.
        ASSERT_TRUE(waitUntil([&] {
            return creditos.clienteSeleccionado() && creditos.clienteSeleccionado()->limiteCredito == 1000.0;
        }));
        ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"$1,000.00"_s); }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"cxc_cuenta_1280"_s);

        // The debtors: Carla picked, her phone in the field.
        pantalla->telefono()->clear();
        // The field and the selection are both emptied, so what is found in them afterwards can
        // come from the debtors list alone.
        creditos.seleccionarCliente(std::nullopt);
        ui_test::click(ui_test::find<QWidget>(pantalla, u"verDeudores"_s));
        auto* deudores = cash_cut::dialogo<AdminDeudoresListDialog>();
        ASSERT_NE(deudores, nullptr);
        // One row, because the scenario removed the other credit sales and vouchers of this
        // business.
        ASSERT_TRUE(waitUntil([&] { return deudores->lista()->count() == 1; }));
        cash_cut::capturaConDialogo(p.root.get(), deudores, {1280, 800}, u"cxc_deudores_1280"_s);
        QListWidget* lista = deudores->lista();
        // Item rectangles are in viewport coordinates and the list takes its mouse events there,
        // so the click goes to the viewport and not to the list itself.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(0)).center());
        ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<AdminDeudoresListDialog>() == 0; }));
        ASSERT_TRUE(creditos.clienteSeleccionado().has_value());
        // A registered customer's key is "cli_" and the id, so this proves that the account is the
        // seeded one and not another with the same name.
        EXPECT_EQ(creditos.clienteSeleccionado()->clave, u"cli_"_s + e.carla);
        EXPECT_TRUE(waitUntil([&] { return pantalla->telefono()->text() == telefonoDeCarla(); }));
        Navigator::navigatorKey()->popPage(pantalla);
    }
    // The receipts printed so far. The cashier's payment is checked against this number, so
    // earlier documents do not matter.
    const int recibos = int(impresora.documents().size());
    // Kept outside the block because the holder it is read from goes away with the second program,
    // while the activity entry is checked after that.
    std::optional<QString> telefonoCuenta;
    {
        Programa p;
        PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(&lineas);
        ASSERT_TRUE(p.entrar(cash_cut::negocio().cajero, u"333333"_s));
        auto& creditos = p.container().get<CreditosProvider>();
        CuentasPorCobrarScreen* pantalla = abrirPantalla(p, {390, 844});
        ui_test::screenshot(p.root.get(), {390, 844}, u"cxc_vacia_390"_s);
        ASSERT_TRUE(consultar(pantalla, creditos));
        // The sale of 100 and the administrator's voucher of 80.
        ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"$180.00"_s); }));
        // A cashier gets no buttons for vouchers or limits at all, whereas the debtors link exists
        // and is hidden. The checks differ for that reason: the first two look for null, the third
        // for visibility.
        EXPECT_EQ(ui_test::findButton(pantalla, u"Nuevo Vale"_s), nullptr);
        EXPECT_EQ(ui_test::find<QPushButton>(pantalla, u"editarLimite"_s), nullptr);
        EXPECT_FALSE(ui_test::find<QWidget>(pantalla, u"verDeudores"_s)->isVisible());
        ui_test::screenshot(p.root.get(), {390, 844}, u"cxc_cuenta_390"_s);
        // The payment dialog offers these groups as destination, so both must be loaded before it
        // is opened.
        ASSERT_TRUE(waitUntil([&] { return p.container().get<ErpProvider>().grupos().size() == 2; }));

        ASSERT_TRUE(creditos.clienteSeleccionado().has_value());
        // Copied before the payment, since the holder's selection can change once the account is
        // refreshed.
        telefonoCuenta = creditos.clienteSeleccionado()->clienteTelefono;
        ASSERT_TRUE(ui_test::clickButton(pantalla, u"Registrar Abono"_s));
        ModalAbonoCliente* abono = nullptr;
        // The condition both finds the dialog and stores it. Being found is not enough, because a
        // dialog can exist before it is shown.
        ASSERT_TRUE(waitUntil([&] { return (abono = p.root->findChild<ModalAbonoCliente*>()) && abono->isVisible(); }));
        EXPECT_TRUE(ui_test::showsText(abono, u"1 nota y 1 vale"_s));
        // Waits until the first group is selected: Caja Chica, by the order given in the scenario.
        // The payment will enter that group.
        ASSERT_TRUE(waitUntil([&] { return abono->grupos()->currentIndex() == 0; }));
        EXPECT_TRUE(abono->grupos()->currentText().startsWith(u"Caja Chica"_s));
        abono->monto()->setText(u"150"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"cxc_abono_390"_s);
        ui_test::click(ui_test::find<QPushButton>(abono, u"confirmarAbono"_s));
        // The message is the last sign on screen that the payment went through, and it gets a
        // longer limit than the other waits.
        ASSERT_TRUE(waitUntil([&] {
            return FloatingMessages::lastText() == u"Abono de $150.00 registrado con éxito."_s;
        }, std::chrono::seconds(15)));
        Navigator::navigatorKey()->popPage(pantalla);
    }
    const QJsonObject venta = be().queryOne(
        u"select estado_venta, monto_pagado::float8 as pagado, folio::text as folio from ventas where id_venta = $1::uuid"_s,
        {e.venta});
    // The 150 goes to the oldest debt first: 100 settles the sale, and the remaining 50 goes to
    // the voucher.
    EXPECT_EQ(venta.value("estado_venta").toString(), u"Pagada"_s);
    EXPECT_DOUBLE_EQ(venta.value("pagado").toDouble(), 100);
    const QJsonObject vale = be().queryOne(
        u"select estado, monto_pagado::float8 as pagado from vales_clientes where id_negocio = $1::uuid"_s,
        {cash_cut::negocio().id});
    // 50 of 80 is paid, so the voucher stays pending with 30 open.
    EXPECT_EQ(vale.value("estado").toString(), u"pendiente"_s);
    EXPECT_DOUBLE_EQ(vale.value("pagado").toDouble(), 50);
    const QJsonArray caja = be().query(
        u"select concepto, monto::float8 as monto, id_usuario from movimientos_caja where id_corte = $1::uuid"_s, {e.caja});
    // One movement of 150 for the whole payment, not one for each debt it touched.
    ASSERT_EQ(caja.size(), 1);
    // The sale's folio is assigned by the database, so the expected text is built from the row
    // read above.
    EXPECT_EQ(caja[0]["concepto"].toString(),
              u"Abono parcial crédito: Carla (#%1 (Liq), #EF-001 Vale (Abono))"_s.arg(venta.value("folio").toString()));
    EXPECT_DOUBLE_EQ(caja[0]["monto"].toDouble(), 150);
    EXPECT_EQ(caja[0]["id_usuario"].toString(), cash_cut::negocio().cajero);
    EXPECT_DOUBLE_EQ(e.balance(e.cajaChica), -80 + 150);  // the voucher left from it, the payment entered it
    // The voucher raised receivables by 80 and the payment took off 150, which leaves -70. The
    // opposite happened in Caja Chica, at 70.
    EXPECT_DOUBLE_EQ(e.balance(e.cxc), 80 - 150);
    // The payment touched two debts but leaves a single activity entry.
    EXPECT_EQ(be().queryOne(u"select count(*)::int as n from registro_actividad where id_negocio = $1::uuid and "
                            "tipo_evento = 'abono_credito'"_s,
                            {cash_cut::negocio().id})
                  .value("n").toInt(),
              1);
    // The entry says what was paid, by whom and how; its folio is the account's phone.
    ASSERT_TRUE(telefonoCuenta.has_value());
    const QJsonObject entrada = be().queryOne(
        u"select descripcion, folio from registro_actividad where id_negocio = $1::uuid and tipo_evento = 'abono_credito'"_s,
        {cash_cut::negocio().id});
    EXPECT_EQ(entrada.value("descripcion").toString(), u"Abono Cartera General · Carla ($efectivo)"_s);
    EXPECT_EQ(entrada.value("folio").toString(), *telefonoCuenta);
    // The administrators' alert.
    EXPECT_TRUE(waitUntil([&] {
        // An alert is spread over several rows, one for each of its fields. Counting just the
        // '/tipo' row with this value counts each alert once.
        return be().queryOne(u"select count(*)::int as n from rtdb.hojas where ruta like $1 and ruta like '%/tipo' "
                             "and valor = to_jsonb('abono_credito'::text)"_s,
                             {u"negocios/"_s + cash_cut::negocio().id + u"/alertas_admin/%"_s})
                   .value("n").toInt() == 1;
    }));
    // Exactly one new receipt, since the cashier's run emits nothing else.
    ASSERT_TRUE(waitUntil([&] { return int(impresora.documents().size()) == recibos + 1; }));
    EXPECT_NE(EscPosDecoder::lines(impresora.documents().last()).join(u"\n"_s).indexOf(u"Carla"_s), -1);
}

// The screen's own rules: a blank search does nothing, a number without account says
// so in grey, the settle bar from two centavos, the layout from 750 px, and what a
// cashier does not see.
TEST(CreditoPantalla, BusquedaBarraYFormaPorAncho) {
    Escenario e;
    Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().cajero, u"333333"_s));
    auto& creditos = p.container().get<CreditosProvider>();
    // One pixel below the width at which the wide layout starts; the resize to 750 further down
    // crosses it.
    CuentasPorCobrarScreen* pantalla = abrirPantalla(p, {749, 800});
    ASSERT_TRUE(waitUntil([&] { return !creditos.isLoading(); }));
    EXPECT_TRUE(ui_test::showsText(pantalla, u"Consulta de saldos y créditos"_s));
    EXPECT_EQ(ui_test::findButton(pantalla, u"Explorar lista de deudores"_s), nullptr);

    ui_test::clickButton(pantalla, u"Consultar"_s);
    // Checked right after the click, without waiting: an empty field must not start a search at
    // all.
    EXPECT_FALSE(pantalla->buscando());
    // The outer spaces are dropped in the notice below but the dashes stay, so the user sees the
    // number as it was typed.
    pantalla->telefono()->setText(u" 55-0000-0000 "_s);
    ui_test::clickButton(pantalla, u"Consultar"_s);
    QLabel* aviso = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The notice is looked for among all widgets of the application, so the test does not
        // depend on which window holds it.
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == u"avisoGris"_s) aviso = qobject_cast<QLabel*>(w);
        return aviso != nullptr;
    }));
    EXPECT_EQ(aviso->text(), u"No se encontraron registros ni deudas para el teléfono 55-0000-0000."_s);
    EXPECT_FALSE(creditos.clienteSeleccionado().has_value());

    auto* barra = ui_test::find<QWidget>(pantalla, u"cxcBarraLiquidar"_s);
    // A balance of 0.01 is treated as settled and hides the bar; 0.02 is the smallest amount that
    // shows it. Both sides of the limit are tried.
    for (const auto& [deuda, visible] : {std::pair{0.01, false}, std::pair{0.02, true}}) {
        CreditoCliente c;
        c.clave = u"tel_prueba"_s;
        c.clienteNombre = u"Prueba"_s;
        c.saldo = deuda;
        // The account is handed straight to the holder and exists in no table, which shows that
        // the screen follows the holder's selection. The short pump lets it react before
        // visibility is read.
        creditos.seleccionarCliente(c);
        testing_support::pump(std::chrono::milliseconds(20));
        EXPECT_EQ(barra->isVisible(), visible) << deuda;
    }
    p.root->resize(750, 800);
    // At exactly 750 the wide heading must already be there, so the limit belongs to the wide
    // layout.
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"Estado de cuenta, tickets pendientes y saldos en tiempo real"_s); }));
    // Clearing has to reach both the text field and the holder's selection. If one stayed, the
    // screen would show an account without its number, or the reverse.
    ui_test::click(ui_test::find<QWidget>(pantalla, u"cxcLimpiar"_s));
    EXPECT_TRUE(pantalla->telefono()->text().isEmpty());
    EXPECT_FALSE(creditos.clienteSeleccionado().has_value());
    // With no account selected the screen goes back to its opening text.
    EXPECT_TRUE(ui_test::showsText(pantalla, u"Consulta de Crédito y Cuentas por Cobrar"_s));
    Navigator::navigatorKey()->popPage(pantalla);
}

// The first voucher of 100 reached the back end but its answer was lost; the user then
// edits the amount or the concept and emits again: a new operation id each time, so the
// back end stores the 150 the message reports instead of answering with the first.
TEST(CreditoRoad, UnValeEditadoTrasUnIntentoLlevaOtroIdDeOperacion) {
    Escenario e;
    FakeNetworkPrinter impresora;
    cash_cut::ImpresoraDeCaja deMarco(cash_cut::negocio().admin, impresora.port());
    {
        Programa p;
        PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(&lineas);
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        auto& creditos = p.container().get<CreditosProvider>();
        CuentasPorCobrarScreen* pantalla = abrirPantalla(p, {1280, 800});
        ASSERT_TRUE(waitUntil([&] { return !creditos.isLoading(); }));
        ASSERT_TRUE(consultar(pantalla, creditos));
        ASSERT_TRUE(ui_test::clickButton(pantalla, u"Nuevo Vale"_s));
        auto* vale = cash_cut::dialogo<ModalNuevoValeCliente>();
        ASSERT_NE(vale, nullptr);
        ASSERT_TRUE(waitUntil([&] { return vale->autorizado()->text() == u"Marco"_s; }));
        vale->monto()->setText(u"100"_s);
        // The id the dialog would send with its present input. Asking again without an edit must
        // give the same id, since a plain retry depends on it.
        const QString primero = vale->idOperacionActual();
        EXPECT_EQ(vale->idOperacionActual(), primero) << "unchanged input, same id";
        // The same request the dialog would send, built by hand and sent past it. The back end
        // then holds a voucher under this id while the dialog knows of no success, just as when an
        // answer is lost.
        CreditosRepository::NuevoVale perdido;
        perdido.idNegocio = cash_cut::negocio().id;
        perdido.idCliente = e.carla;
        perdido.nombreCliente = u"Carla"_s;
        perdido.concepto = vale->concepto()->text();
        perdido.autorizadoPor = u"Marco"_s;
        perdido.monto = 100;
        perdido.idOperacion = primero;
        // Stores the voucher of 100 and uses up folio EF-001.
        testing_support::await(creditos.crearValeCliente(perdido), std::chrono::seconds(20));

        // An edit with a name, which SCOPED_TRACE prints so that a failure tells which field was
        // being changed.
        struct Edicion {
            const char* que;
            std::function<void()> editar;
        };
        // The edits add up: the second keeps the 150 of the first, so the voucher finally emitted
        // has both the new amount and the new concept.
        const std::vector<Edicion> ediciones = {
            {"el monto", [&] { vale->monto()->setText(u"150"_s); }},
            {"el concepto", [&] { vale->concepto()->setText(u"Mercancía fiada"_s); }},
        };
        QString anterior = primero;
        for (const Edicion& ed : ediciones) {
            SCOPED_TRACE(ed.que);
            ed.editar();
            const QString id = vale->idOperacionActual();
            // Compared with the id just before it and not with the first one, so both the amount
            // and the concept must bring a new id on their own.
            EXPECT_NE(id, anterior);
            // After the edit the id must hold still again, or a retry of the edited voucher would
            // count as another operation.
            EXPECT_EQ(vale->idOperacionActual(), id);
            anterior = id;
        }
        ui_test::click(ui_test::find<QPushButton>(vale, u"emitirVale"_s));
        // Emission gets up to 20 seconds. If the dialog stays open, the last message is printed to
        // show why.
        ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<ModalNuevoValeCliente>() == 0; }, std::chrono::seconds(20)))
            << FloatingMessages::lastText().toStdString();
        // EF-002, because the voucher whose answer was lost already took EF-001.
        EXPECT_EQ(FloatingMessages::lastText(), u"Vale #EF-002 de $150.00 emitido con éxito."_s);
        // One receipt: the call made directly on the holder printed nothing, so this document
        // belongs to the edited voucher.
        ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }));
        EXPECT_NE(EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s).indexOf(u"150.00"_s), -1);
        Navigator::navigatorKey()->popPage(pantalla);
    }
    // Both vouchers must be stored: 100 + 150 = 250. Had the first id been sent again, there would
    // be one row and a sum of 100. The sum over no rows is null in SQL, which coalesce turns into
    // 0.
    const QJsonObject vales = be().queryOne(
        u"select count(*)::int as n, coalesce(sum(monto), 0)::float8 as s, "
        "count(*) filter (where monto = 150 and concepto = 'Mercancía fiada')::int as nuevo "
        "from vales_clientes where id_negocio = $1::uuid"_s,
        {cash_cut::negocio().id});
    EXPECT_EQ(vales.value("n").toInt(), 2);
    EXPECT_DOUBLE_EQ(vales.value("s").toDouble(), 250);
    EXPECT_EQ(vales.value("nuevo").toInt(), 1);
}
