// The close of an administrator's register over unpaid table sales: sending
// them to credit frees their tables, but not one that another open account
// still holds, and a refused send changes nothing; the report of an uncounted
// drawer reads the expected cash as counted; a supplier payment is named after
// its supplier; the movement dialog comes from the screen's own holders.

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/caja/corte_caja_screen.h"
#include "presentation/screens/caja/dialogo_cerrar_caja_confirmacion.h"
#include "presentation/screens/caja/dialogo_movimiento_caja.h"
#include "presentation/screens/caja/dialogo_ventas_pendientes_cierre_caja.h"
#include "presentation/screens/caja/informe_corte_caja_dialog.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using cash_cut::dialogo;
using cash_cut::Programa;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// Rows of this test, removed afterwards.
struct Filas {
    // Ids to delete at the end. The three helpers fill their own lists, while a test that inserts
    // a customer itself must add the id to clientes.
    QStringList mesas, ventas, proveedores, clientes;
    QString mesa(const QString& nombre) {
        const QString id = BackendFixture::newUuid();
        // The table starts as 'ocupada', so a later "libre" can only come from what the test set
        // off.
        be().exec(u"insert into mesas (id_mesa, id_negocio, nombre_mesa, estatus) values ($1::uuid, $2::uuid, $3, 'ocupada')"_s,
                  {id, cash_cut::negocio().id, nombre});
        mesas << id;
        return id;
    }
    QString proveedor(const QString& nombre) {
        const QString id = BackendFixture::newUuid();
        be().exec(u"insert into proveedores(id_proveedor, id_negocio, nombre) values ($1::uuid, $2::uuid, $3)"_s,
                  {id, cash_cut::negocio().id, nombre});
        proveedores << id;
        return id;
    }
    QString venta(const QString& idMesa, double total) {
        const QString id = BackendFixture::newUuid();
        // The total is bound twice, as total and subtotal, and the administrator is the seller. No
        // payment method is written, so a later "credito" shows that the sale was sent to credit.
        be().exec(u"insert into ventas(id_venta, id_negocio, id_usuario, id_mesa, total, subtotal, tipo_entrega) "
                  "values ($1::uuid, $2::uuid, $5, $3::uuid, $4, $4, 'local')"_s,
                  {id, cash_cut::negocio().id, idMesa, total, cash_cut::negocio().admin});
        ventas << id;
        return id;
    }
    // Runs after the program is gone, because each test declares its Filas before its Programa and
    // locals are destroyed in reverse order. Sales go first, each after its cash movements, so
    // none of them still points at a table or customer when those are deleted.
    ~Filas() {
        for (const QString& id : ventas) {
            be().exec(u"delete from movimientos_caja where id_venta = $1::uuid"_s, {id});
            be().exec(u"delete from ventas where id_venta = $1::uuid"_s, {id});
        }
        for (const QString& id : mesas) be().exec(u"delete from mesas where id_mesa = $1::uuid"_s, {id});
        for (const QString& id : clientes) be().exec(u"delete from clientes where id = $1::uuid"_s, {id});
        for (const QString& id : proveedores) {
            // A supplier payment has no sale, so the loop over sales misses its movement; it is
            // found by supplier and removed before the supplier itself.
            be().exec(u"delete from movimientos_caja where id_proveedor = $1::uuid"_s, {id});
            be().exec(u"delete from proveedores where id_proveedor = $1::uuid"_s, {id});
        }
    }
};

// Reads the table's status from the database and not from the screen, so the tests check what was
// really stored.
QString estatus(const QString& idMesa) {
    return be().queryOne(u"select estatus from mesas where id_mesa = $1::uuid"_s, {idMesa}).value(u"estatus"_s).toString();
}

// A sale with no payment method reads as an empty string, so comparing the result with "credito"
// also works for an unpaid sale.
QString metodo(const QString& idVenta) {
    return be().queryOne(u"select metodo_pago from ventas where id_venta = $1::uuid"_s, {idVenta})
        .value(u"metodo_pago"_s)
        .toString();
}

// An administrator signed in with her register open at the given float.
bool conCajaAbierta(Programa& p, double fondo) {
    // False when the sign-in, the wait for the register state or the opening fails; callers assert
    // on it before they build the screen.
    if (!p.entrar(cash_cut::negocio().admin, u"222222"_s)) return false;
    auto& cortes = p.container().get<CortesCajaProvider>();
    // Opening has to wait until the provider knows whether a register is open. Either answer will
    // do, and any other status keeps the wait going.
    if (!ui_test::waitForState(cortes, [](const CortesCajaState& s) {
            return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
        }))
        return false;
    return await(cortes.abrir(cash_cut::negocio().id, cash_cut::negocio().admin, false, fondo)).has_value();
}

TEST(CierreCreditoMesas, MandarTodoACreditoLiberaLasMesas) {
    // The business is shared by the tests of this process, so a session left open by an earlier
    // one is closed before this one opens its own.
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    Filas f;
    const QString terraza = f.mesa(u"Terraza 1"_s);
    const QString barra = f.mesa(u"Barra 2"_s);
    const QString una = f.venta(terraza, 180);
    const QString otra = f.venta(barra, 95);
    Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    auto& cortes = p.container().get<CortesCajaProvider>();
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
        return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
    }));
    // Opens with a float of 100, and the false result of a refused opening stops the test here.
    const auto corte = await(cortes.abrir(cash_cut::negocio().id, cash_cut::negocio().admin, false, 100));
    ASSERT_TRUE(corte);

    auto* pantalla = new CorteCajaScreen(CorteCajaScreen::serviciosDe(p.container()));
    Navigator::navigatorKey()->push(pantalla);
    // The button is looked up again on each poll, since it may appear only after the screen has
    // read the open register.
    ASSERT_TRUE(waitUntil([&] { return ui_test::findButton(pantalla, u"Cerrar caja"_s) != nullptr; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(ui_test::clickButton(pantalla, u"Cerrar caja"_s));
    auto* pendientes = dialogo<DialogoVentasPendientesCierreCaja>();
    ASSERT_NE(pendientes, nullptr);
    // The dialog names each sale by its table with "Mesa " in front, so the table "Terraza 1"
    // reads "Mesa Terraza 1".
    EXPECT_TRUE(ui_test::showsText(pendientes, u"Mesa Terraza 1"_s));
    EXPECT_TRUE(ui_test::showsText(pendientes, u"Mesa Barra 2"_s));
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        cash_cut::capturaConDialogo(p.root.get(), pendientes, size, u"cierre_pendientes_"_s + QString::number(size.width()));
    // findChild matches the object name, not the caption, so the button's object name must stay
    // equal to this text.
    ui_test::click(pendientes->findChild<QPushButton*>(u"Mandar todo a crédito (Cartera)"_s));
    // The click only starts the sending; the statuses are polled in the database until both tables
    // are free, and printed if they never are.
    ASSERT_TRUE(waitUntil([&] { return estatus(terraza) == u"libre"_s && estatus(barra) == u"libre"_s; },
                          std::chrono::seconds(10)))
        << estatus(terraza).toStdString() << " " << estatus(barra).toStdString();
    // Checked with no further wait, so the sales must already be on credit by the time their
    // tables read "libre".
    EXPECT_EQ(metodo(una), u"credito"_s);
    EXPECT_EQ(metodo(otra), u"credito"_s);
    // Cancelling the confirmation keeps the register open; the sales stay on credit and the tables free.
    auto* confirmacion = dialogo<DialogoCerrarCajaConfirmacion>();
    // The close goes on to its confirmation by itself once the pending sales are dealt with; no
    // second click on "Cerrar caja" is made.
    ASSERT_NE(confirmacion, nullptr);
    ASSERT_TRUE(ui_test::clickButton(confirmacion, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoCerrarCajaConfirmacion>() == 0; }));
    // A session still held by the provider shows that cancelling closed nothing.
    EXPECT_TRUE(cortes.cortePropio());
    EXPECT_EQ(estatus(terraza), u"libre"_s);
    Navigator::navigatorKey()->pop();
    // The register is still open at this point because the confirmation was cancelled, so the
    // session is closed here for the tests that follow.
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
}

// An account opened on a table while the pending list was on screen keeps that table
// occupied: the close never writes "libre" over what the back end decided.
TEST(CierreCreditoMesas, UnaMesaConOtraCuentaAbiertaSigueOcupada) {
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    Filas f;
    const QString terraza = f.mesa(u"Terraza 3"_s);
    const QString barra = f.mesa(u"Barra 4"_s);
    // One sale on each table when the dialog opens: 120 on the first and 60 on the second. Only
    // the second table gets another one later.
    const QString una = f.venta(terraza, 120);
    const QString otra = f.venta(barra, 60);
    Programa p;
    ASSERT_TRUE(conCajaAbierta(p, 100));
    auto* pantalla = new CorteCajaScreen(CorteCajaScreen::serviciosDe(p.container()));
    Navigator::navigatorKey()->push(pantalla);
    ASSERT_TRUE(waitUntil([&] { return ui_test::findButton(pantalla, u"Cerrar caja"_s) != nullptr; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(ui_test::clickButton(pantalla, u"Cerrar caja"_s));
    auto* pendientes = dialogo<DialogoVentasPendientesCierreCaja>();
    ASSERT_NE(pendientes, nullptr);
    // Inserted once the dialog is already showing, so its list was made without this sale. The
    // second table then has 60 going to credit and 45 still unpaid.
    const QString nueva = f.venta(barra, 45);
    ui_test::click(pendientes->findChild<QPushButton*>(u"Mandar todo a crédito (Cartera)"_s));
    // The confirmation shows only after the sending step, so it serves as the signal that the
    // statuses below can be read without polling.
    auto* confirmacion = dialogo<DialogoCerrarCajaConfirmacion>();
    ASSERT_NE(confirmacion, nullptr);
    EXPECT_EQ(estatus(terraza), u"libre"_s);
    // The 45 sale still holds this table, although the 60 sale listed for it went to credit.
    EXPECT_EQ(estatus(barra), u"ocupada"_s);
    EXPECT_EQ(metodo(una), u"credito"_s);
    EXPECT_EQ(metodo(otra), u"credito"_s);
    // The late sale wasn't in the list that was sent, so its payment method must not have become
    // credit.
    EXPECT_NE(metodo(nueva), u"credito"_s);
    ASSERT_TRUE(ui_test::clickButton(confirmacion, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoCerrarCajaConfirmacion>() == 0; }));
    Navigator::navigatorKey()->pop();
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
}

// One sale the back end refuses to put on credit (over its customer's limit) sends
// none of them: the message tells why, every table stays occupied, the register open.
TEST(CierreCreditoMesas, UnRechazoDelCreditoNoMandaNadaNiLiberaMesas) {
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    Filas f;
    const QString terraza = f.mesa(u"Terraza 5"_s);
    const QString barra = f.mesa(u"Barra 6"_s);
    // This sale of 80 has no customer, so no limit applies to it; only the other one gives the
    // back end a reason to refuse.
    const QString una = f.venta(terraza, 80);
    const QString otra = f.venta(barra, 95);
    const QString cliente = BackendFixture::newUuid();
    be().exec(u"insert into clientes (id, id_negocio, nombre_completo, limite_credito) "
              "values ($1::uuid, $2::uuid, 'Rosa', 50)"_s,
              {cliente, cash_cut::negocio().id});
    // Filas has no helper for customers, so the id is added by hand; its destructor deletes the
    // customer after the sales that refer to it.
    f.clientes << cliente;
    // Ties the 95 sale to a customer whose limit is 50, so sending it to credit goes over the
    // limit.
    be().exec(u"update ventas set id_cliente = $2::uuid where id_venta = $1::uuid"_s, {otra, cliente});
    Programa p;
    ASSERT_TRUE(conCajaAbierta(p, 100));
    auto* pantalla = new CorteCajaScreen(CorteCajaScreen::serviciosDe(p.container()));
    Navigator::navigatorKey()->push(pantalla);
    ASSERT_TRUE(waitUntil([&] { return ui_test::findButton(pantalla, u"Cerrar caja"_s) != nullptr; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(ui_test::clickButton(pantalla, u"Cerrar caja"_s));
    auto* pendientes = dialogo<DialogoVentasPendientesCierreCaja>();
    ASSERT_NE(pendientes, nullptr);
    ui_test::click(pendientes->findChild<QPushButton*>(u"Mandar todo a crédito (Cartera)"_s));
    // Waits for the error's own prefix, because lastText() may still hold an earlier message when
    // the click returns.
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Error al enviar ventas a crédito: "_s); },
                          std::chrono::seconds(10)))
        << FloatingMessages::lastText().toStdString();
    EXPECT_TRUE(FloatingMessages::lastText().contains(u"Límite de crédito excedido"_s)) << FloatingMessages::lastText().toStdString();
    // The flow stops at the refusal: going on to the confirmation would let the register close
    // over sales that are still unpaid.
    EXPECT_EQ(cash_cut::dialogosVisibles<DialogoCerrarCajaConfirmacion>(), 0);
    EXPECT_EQ(estatus(terraza), u"ocupada"_s);
    EXPECT_EQ(estatus(barra), u"ocupada"_s);
    // The 80 sale had nothing against it, so finding it off credit shows that the sales are sent
    // together or not at all.
    EXPECT_NE(metodo(una), u"credito"_s);
    EXPECT_NE(metodo(otra), u"credito"_s);
    // The refusal must leave the administrator's session in the provider, so that she can answer
    // the question again.
    EXPECT_TRUE(p.container().get<CortesCajaProvider>().cortePropio());
    Navigator::navigatorKey()->pop();
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
}

// "Entrada/salida" opens the dialog over the holders the screen was built with, with
// no process-wide container to fall back on; its supplier list is the business's.
TEST(CierreCreditoMesas, EntradaSalidaAbreElDialogoConLosProveedoresDeLaPantalla) {
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    Filas f;
    const QString idProveedor = f.proveedor(u"Tortillería Sol"_s);
    Programa p;
    ASSERT_TRUE(conCajaAbierta(p, 100));
    // The services are taken from the container here, before the process-wide pointer is cleared
    // below; the dialog has just these to work with.
    auto* pantalla = new CorteCajaScreen(CorteCajaScreen::serviciosDe(p.container()));
    Navigator::navigatorKey()->push(pantalla);
    // Clears the process-wide container for the rest of the test. The member initializer saves the
    // old pointer before the constructor body sets null, and the destructor restores it even when
    // an ASSERT returns early. Being declared after the program, it is destroyed first, so the
    // program is torn down with its container back in place.
    struct SinContenedor {
        AppContainer* antes = ShellRoutes::container();
        SinContenedor() { ShellRoutes::setContainer(nullptr); }
        ~SinContenedor() { ShellRoutes::setContainer(antes); }
    } sinContenedor;
    ASSERT_TRUE(waitUntil([&] { return ui_test::findButton(pantalla, u"Entrada/salida"_s) != nullptr; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(ui_test::clickButton(pantalla, u"Entrada/salida"_s));
    auto* d = dialogo<DialogoMovimientoCaja>();
    ASSERT_NE(d, nullptr);
    // The supplier list belongs to a cash-out of the supplier payment kind, so both type and
    // subtype are set before the list is read.
    d->setTipo(TipoMovimientoCaja::salida);
    d->setSubtipoSalida(u"pago_proveedor"_s);
    // The suppliers arrive asynchronously; findData gives -1 until the one made by this test is in
    // the list.
    ASSERT_TRUE(waitUntil([&] { return d->listaProveedores()->findData(idProveedor) >= 0; }, std::chrono::seconds(15)));
    EXPECT_EQ(d->listaProveedores()->itemText(d->listaProveedores()->findData(idProveedor)), u"Tortillería Sol"_s);
    // Leaves without recording a movement, and the wait below makes sure the dialog is gone before
    // its screen is popped.
    d->reject();
    ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoMovimientoCaja>() == 0; }));
    Navigator::navigatorKey()->pop();
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
}

TEST(CierreCreditoMesas, InformeSinConteoYPagoAProveedorConNombre) {
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    Filas f;
    const QString idProveedor = f.proveedor(u"Abarrotes Lupita"_s);
    Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    auto& cortes = p.container().get<CortesCajaProvider>();
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
        return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
    }));
    const auto corte = await(cortes.abrir(cash_cut::negocio().id, cash_cut::negocio().admin, false, 300));
    ASSERT_TRUE(corte);
    // The payment carries only the supplier's id. The name expected on the movements tab must
    // therefore be looked up, not copied from the concept "Factura 88".
    OpcionesMovimientoCaja pago;
    pago.metodoPago = u"efectivo"_s;
    pago.subtipoSalida = u"pago_proveedor"_s;
    pago.idProveedor = idProveedor;
    // Recorded before the screen exists, so the screen has to find the payment when it loads: 300
    // float less 50 paid out leaves 250 expected.
    ASSERT_TRUE(await(cortes.registrarMovimientoCaja(u"Factura 88"_s, TipoMovimientoCaja::salida, 50, pago)));

    auto* pantalla = new CorteCajaScreen(CorteCajaScreen::serviciosDe(p.container()));
    Navigator::navigatorKey()->push(pantalla);
    // The expected figure of 250 shows that the payment has been taken into account before the tab
    // is changed.
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"$250"_s); }, std::chrono::seconds(10)));
    pantalla->setTabIndex(1);
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"Pago a Abarrotes Lupita"_s); },
                          std::chrono::seconds(15)))
        << cash_cut::visibleText(pantalla).toStdString();
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"corte_movimientos_proveedor_"_s + QString::number(size.width()));

    // Nothing counted: the report reads the expected cash as counted, no shortage.
    auto* informe = ui_test::find<QPushButton>(pantalla, u"botonInformeCorte"_s);
    ASSERT_NE(informe, nullptr);
    ui_test::click(informe);
    auto* hoja = dialogo<InformeCorteCajaDialog>();
    ASSERT_NE(hoja, nullptr);
    // With no denomination entered, counted takes the expected 250, so the difference is 250 - 250
    // = 0 and not a shortage of 250.
    EXPECT_DOUBLE_EQ(hoja->reporte().efectivoEsperado, 250);
    EXPECT_DOUBLE_EQ(hoja->reporte().efectivoContado, 250);
    EXPECT_DOUBLE_EQ(hoja->reporte().diferencia, 0);
    hoja->close();
    // dialogo() returns any visible dialog of the type, so the first report must be gone or the
    // next lookup could return it with its old figures.
    ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<InformeCorteCajaDialog>() == 0; }));

    // What was counted is what the report reads, short or not.
    pantalla->setTabIndex(0);
    // A single 200 makes the count real, so the expected cash no longer stands in for it.
    pantalla->agregarDenominacion(200);
    ui_test::click(ui_test::find<QPushButton>(pantalla, u"botonInformeCorte"_s));
    hoja = dialogo<InformeCorteCajaDialog>();
    ASSERT_NE(hoja, nullptr);
    EXPECT_DOUBLE_EQ(hoja->reporte().efectivoContado, 200);
    // The difference is counted less expected, 200 - 250 = -50, so a shortage is negative.
    EXPECT_DOUBLE_EQ(hoja->reporte().diferencia, -50);
    hoja->close();
    Navigator::navigatorKey()->pop();
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
}

}  // namespace
