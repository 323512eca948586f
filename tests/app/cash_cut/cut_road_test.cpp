// A cashier's shift from the sale to the PIN entry: her session opened through
// the holder, a cash sale charged into it, the blind count, an exit, the close
// with her PIN, the ticket at the test printer and the activity entry.

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <QtCore/QJsonDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "domain/entities/venta_draft.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "engine/plugin_registrar.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/caja/corte_caja_screen.h"
#include "presentation/screens/caja/dialogo_autorizacion_cierre_caja.h"
#include "presentation/screens/caja/dialogo_cerrar_caja_confirmacion.h"
#include "presentation/screens/caja/dialogo_ventas_pendientes_cierre_caja.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using cash_cut::dialogo;
using cash_cut::Programa;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// One line of 6 tacos at 25 makes 150. The draft's subtotal and total are set by hand, so a change
// to quantity or price has to be carried into all three 150s, and into the drawer figures the test
// below expects.
VentaDraft ventaDe150() {
    VentaDraft d;
    d.idNegocio = cash_cut::negocio().id;
    d.idUsuario = cash_cut::negocio().cajero;
    d.subtotal = 150;
    d.total = 150;
    DetalleVentaDraft linea;
    linea.idProducto = cash_cut::negocio().delDemo(u"d0000000-0000-4000-8000-000000000301"_s);
    linea.cantidad = 6;
    linea.precioUnitario = 25;
    linea.subtotal = 150;
    linea.nombreProducto = u"Taco al pastor"_s;
    d.detalles = {linea};
    return d;
}

TEST(CorteCajaRoad, CashierCountsBlindAndClosesWithHerPin) {
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().cajero);
    FakeNetworkPrinter impresora;
    // The printer has to exist first, because the register's printer setting is built from its
    // port.
    cash_cut::ImpresoraDeCaja configurada(cash_cut::negocio().cajero, impresora.port());
    Programa p;
    // The plugin is registered on the app's own messenger, so that calls the app sends through it
    // find a handler.
    PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
    LinePrinterPluginRegisterWithRegistrar(&lineas);
    ASSERT_TRUE(p.entrar(cash_cut::negocio().cajero, u"333333"_s));

    auto& cortes = p.container().get<CortesCajaProvider>();
    // The provider has to settle on either "no register" or "open" before abrir is called, so that
    // opening does not run against a state still being loaded.
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
        return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
    }));
    // The 500 opening float is the base of every drawer figure that follows: 650 after the sale,
    // 600 after the exit.
    const std::optional<CorteCaja> corte = await(cortes.abrir(cash_cut::negocio().id, cash_cut::negocio().cajero, false, 500));
    ASSERT_TRUE(corte);

    auto& ventas = p.container().get<VentasProvider>();
    const std::optional<Venta> venta = await(ventas.crearPedido(ventaDe150()));
    ASSERT_TRUE(venta) << ventas.state().error.value_or(QString()).toStdString();
    // Charging needs the ids from both earlier steps, the open cut and the created order. The full
    // 150 goes in as cash, so it all counts towards the drawer.
    ASSERT_TRUE(await(ventas.cobrar(corte->idCorte, venta->idVenta, MetodoPago::efectivo, 0, 0, 150, 150)));

    Navigator* nav = Navigator::navigatorKey();
    nav->push(ShellRoutes::create(u"CorteCajaScreen"_s));
    auto* pantalla = qobject_cast<CorteCajaScreen*>(nav->top());
    ASSERT_NE(pantalla, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"Arqueo de Turno (Corte Ciego)"_s); }));
    // One sale, in the singular.
    static const QRegularExpression kUnPedido(u"· 1 pedido(?!s)"_s);
    // The lookahead rejects "1 pedidos", and the leading dot with its space keeps "11 pedido" from
    // matching.
    ASSERT_TRUE(waitUntil([&] { return kUnPedido.match(cash_cut::visibleText(pantalla)).hasMatch(); }));
    // Blind: neither the expected card nor the expected figure ($650) in either layout.
    for (QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        ui_test::screenshot(p.root.get(), size, size.width() == 390 ? u"corte_cajero_390"_s : u"corte_cajero_1280"_s);
        // Read again on each pass, after the screenshot at that size, so the checks cover the
        // texts of the layout just shown.
        const QString textos = cash_cut::visibleText(pantalla);
        EXPECT_FALSE(textos.contains(u"ESPERADO"_s)) << size.width();
        EXPECT_FALSE(textos.contains(u"$650"_s)) << size.width();
        EXPECT_TRUE(kUnPedido.match(textos).hasMatch()) << textos.toStdString();
        // The wide layout's title row counts the movements.
        if (size.width() == 1280) EXPECT_TRUE(ui_test::showsText(pantalla, u"0 movs"_s)) << textos.toStdString();
    }
    // The loop ends on the wide size; the rest of the road runs in the narrow layout.
    p.root->resize(390, 844);

    // A $50 exit booked through the holder shows in the list.
    OpcionesMovimientoCaja gasto;
    gasto.metodoPago = u"efectivo"_s;
    gasto.subtipoSalida = u"gasto_general"_s;
    // This exit lowers the expected cash from 650 to 600, the sum counted further down, so the cut
    // closes with no difference.
    ASSERT_TRUE(await(cortes.registrarMovimientoCaja(u"[Autorizado por Marco a las 03:07 PM] Gasto General"_s,
                                                     TipoMovimientoCaja::salida, 50, gasto)));
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"Movimientos · 1"_s); }));

    // Nothing counted while cash is expected: refused before any dialog.
    // A count that just changed rebuilds the action bar; its new button shows on the next turn.
    ASSERT_TRUE(waitUntil([&] { return ui_test::clickButton(pantalla, u"Cerrar caja"_s); }));
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Registra tu conteo físico antes de cerrar la caja."_s; }));
    // The message alone would not show that the flow stopped; no confirmation dialog may be on
    // screen either.
    EXPECT_EQ(cash_cut::dialogosVisibles<DialogoCerrarCajaConfirmacion>(), 0);

    // $600 counted: one 500 bill and one 100 bill.
    ui_test::click(ui_test::find<QPushButton>(pantalla, u"mas_500"_s));
    // Each click waits for its total before the next step, since a changed count rebuilds part of
    // the screen.
    ASSERT_TRUE(waitUntil([&] { return ui_test::find<QLabel>(pantalla, u"totalContado"_s)->text() == u"$500"_s; }));
    ui_test::click(ui_test::find<QPushButton>(pantalla, u"mas_100"_s));
    ASSERT_TRUE(waitUntil([&] { return ui_test::find<QLabel>(pantalla, u"totalContado"_s)->text() == u"$600"_s; }));

    // Walks the close flow up to the PIN dialog and returns it, or nullptr if the button, the
    // confirmation or the PIN dialog does not turn up. The unpaid sales dialog is optional: it
    // gets three seconds to appear and is skipped otherwise. It runs twice, once to cancel and
    // once to close for real.
    auto hastaElPin = [&]() -> DialogoAutorizacionCierreCaja* {
        if (!ui_test::clickButton(pantalla, u"Cerrar caja"_s)) return nullptr;
        // Unpaid sales left by other tests of the business stay as they are.
        if (auto* pendientes = dialogo<DialogoVentasPendientesCierreCaja>(std::chrono::seconds(3)))
            ui_test::click(pendientes->findChild<QPushButton*>(u"Dejar como pendientes de pago"_s));
        auto* confirmar = dialogo<DialogoCerrarCajaConfirmacion>();
        if (!confirmar || !ui_test::clickButton(confirmar, u"Sí, Cerrar Caja"_s)) return nullptr;
        return dialogo<DialogoAutorizacionCierreCaja>();
    };
    // Closing the PIN dialog ends the flow: the register stays open.
    auto* pin = hastaElPin();
    ASSERT_NE(pin, nullptr);
    ui_test::click(pin->findChild<QPushButton*>(u"botonCerrarAutorizacion"_s));
    ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoAutorizacionCierreCaja>() == 0; }));
    // There is no event to wait for when nothing should happen, so the loop runs for a while to
    // let a wrongly continued close show itself.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_TRUE(cortes.cortePropio());
    EXPECT_EQ(p.guard()->decision().screen, GuardScreen::home);
    // The provider could still hold an old state, so the row itself is read as well: it must still
    // say "abierta".
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select estado from cortes_caja where id_corte = $1::uuid"_s, {corte->idCorte})
                  .value(u"estado"_s)
                  .toString(),
              u"abierta"_s);

    // The whole flow starts over from the button. The count was not entered again, so the $600.00
    // below also shows that it outlived the cancelled attempt.
    pin = hastaElPin();
    ASSERT_NE(pin, nullptr);
    // The cashier sees what she counted, never the expected figure.
    EXPECT_EQ(pin->findChild<QLabel*>(u"montoAutorizacion"_s)->text(), u"$600.00"_s);
    auto* campo = pin->findChild<QLineEdit*>(u"campoPinCierre"_s);
    QTest::keyClicks(campo, u"333333"_s);
    QTest::keyClick(campo, Qt::Key_Return);

    // After the close the guard sends the cashier back to the PIN entry. The longer limit leaves
    // room for the work that comes between.
    ASSERT_TRUE(waitUntil([&] { return p.guard()->decision().screen == GuardScreen::pinLogin; }, std::chrono::seconds(20)));
    PinLoginScreen* entrada = nullptr;
    // The guard's decision can change before its screen does, so the screen is awaited separately.
    // The predicate stores the pointer it finds, which the next wait reads.
    ASSERT_TRUE(waitUntil([&] { return (entrada = qobject_cast<PinLoginScreen*>(p.guard()->screen())) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        return cash_cut::visibleText(entrada).contains(u"Se realizó el corte de caja. Ingresa tu PIN nuevamente."_s);
    }));

    auto& be = BackendFixture::instance();
    const QJsonObject fila = be.queryOne(u"select estado, total_efectivo::float8 as efectivo from cortes_caja "
                                         "where id_corte = $1::uuid"_s,
                                         {corte->idCorte});
    EXPECT_EQ(fila.value(u"estado"_s).toString(), u"cerrada"_s);
    // total_efectivo holds the net cash of the shift. Neither the 500 float nor the 600 counted is
    // part of it.
    EXPECT_DOUBLE_EQ(fila.value(u"efectivo"_s).toDouble(), 100);  // 150 in sales, 50 out

    QJsonObject registro;
    // The activity entry may arrive after the screen has changed, so the query is repeated. With
    // no row yet, "n" is missing and reads as 0, which keeps the wait going. The window count puts
    // the number of matching rows on the one row fetched, so a double entry would show as 2.
    ASSERT_TRUE(waitUntil([&] {
        registro = be.queryOne(u"select count(*) over () as n, descripcion, metodo_autorizacion, id_admin_autorizador, "
                               "rol_solicitante, monto::float8 as monto, detalles_json::text as detalles "
                               "from registro_actividad where id_corte = $1::uuid and tipo_evento = 'cierre_caja'"_s,
                               {corte->idCorte});
        return registro.value(u"n"_s).toInt() > 0;
    }));
    EXPECT_EQ(registro.value(u"n"_s).toInt(), 1);
    // 600 counted against 500 + 150 - 50 = 600 expected.
    EXPECT_TRUE(registro.value(u"descripcion"_s).toString().contains(u"Diferencia: $0.00"_s))
        << registro.value(u"descripcion"_s).toString().toStdString();
    EXPECT_EQ(registro.value(u"metodo_autorizacion"_s).toString(), u"pin_cajero"_s);
    // When the cashier closes with her own PIN, the authoriser column holds her own id, although
    // its name speaks of an administrator.
    EXPECT_EQ(registro.value(u"id_admin_autorizador"_s).toString(), cash_cut::negocio().cajero);
    EXPECT_EQ(registro.value(u"rol_solicitante"_s).toString(), u"cajero"_s);
    EXPECT_DOUBLE_EQ(registro.value(u"monto"_s).toDouble(), 600);
    // The query casts the JSON column to text, so it is parsed here before its fields can be read.
    const QJsonObject detalles = QJsonDocument::fromJson(registro.value(u"detalles"_s).toString().toUtf8()).object();
    EXPECT_DOUBLE_EQ(detalles.value(u"efectivo_esperado"_s).toDouble(), 600);
    EXPECT_DOUBLE_EQ(detalles.value(u"total_salidas"_s).toDouble(), 50);
    EXPECT_EQ(detalles.value(u"cantidad_ventas"_s).toInt(), 1);

    // One cut ticket at the printer.
    ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }));
    const QString ticket = EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s);
    EXPECT_TRUE(ticket.contains(u"CORTE DE CAJA (TURNO)"_s)) << ticket.toStdString();
    // The ticket number is the first five characters of the cut's id in upper case: an id starting
    // "a1b2c3d4" prints as T-A1B2C.
    EXPECT_TRUE(ticket.contains(u"T-"_s + corte->idCorte.left(5).toUpper())) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(u"Caja Mostrador"_s)) << ticket.toStdString();
    // The wait above ends at the first ticket. This pause gives a second one time to arrive before
    // the count is checked again.
    testing_support::pump(std::chrono::milliseconds(500));
    EXPECT_EQ(impresora.documents().size(), 1);
}

}  // namespace
