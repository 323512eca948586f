// The phone kitchen display on the whole program against the local back end:
// stations, history pull, blank zone, the kitchen completion, a cook's filter,
// a waiter's read-only cards, and the packing hand-over's dialogs and claim.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/identity/realtime_database.h"
#include "core/utils/clock.h"
#include "domain/repositories/ventas_repository.h"
#include "kds_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/kds/kds_completar.h"
#include "presentation/screens/kds/kds_fuente.h"
#include "presentation/screens/kds/kds_lista_tarjetas.h"
#include "presentation/screens/kds/kds_pager.h"
#include "presentation/screens/kds/kds_screen.h"
#include "presentation/screens/kds/widgets/kds_blank_zone.h"
#include "presentation/screens/kds/widgets/kds_header_mobile.h"
#include "presentation/screens/kds/widgets/kds_item_row.h"
#include "presentation/screens/kds/widgets/kds_ticket_card.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using kds_test::KdsWorld;
using kds_test::linea;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// The order of the cards is kept, so comparing the result with a QStringList checks both which
// tickets are shown and in what order.
QStringList ids(const QList<KdsTicketCard*>& cards) {
    QStringList out;
    for (KdsTicketCard* c : cards) out.append(c->ticket().id);
    return out;
}

// One order can have a card at both stations, so the station and the active or history list are
// part of the lookup. A null result means the card is not in that list yet, which lets callers
// poll this inside waitUntil.
KdsTicketCard* tarjeta(KdsScreen* s, KdsStation st, const QString& id, bool historial = false) {
    for (KdsTicketCard* c : s->tarjetas(st, historial))
        if (c->ticket().id == id) return c;
    return nullptr;
}

// Delivers one wheel event synchronously. The movement goes in the angle delta, where 120 is one
// notch: positive scrolls towards the top, negative towards the end.
void rueda(QWidget* w, int dy) {
    QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Reads the order's state from the database and not from the card, so a test can tell a stored
// change from one that shows on screen alone.
QString estadoPedido(const QString& idVenta) {
    return BackendFixture::instance()
        .queryOne(u"select estado_pedido from ventas where id_venta = $1::uuid"_s, {idVenta})
        .value(u"estado_pedido"_s)
        .toString();
}

// Runs the event loop for the pager's own duration plus 100 ms of slack, so the wait follows
// kDuracionMs if that changes. Page numbers are checked after this.
void esperarAnimacion() { testing_support::pump(std::chrono::milliseconds(KdsPager::kDuracionMs + 100)); }

// The steps build on each other: ticket b is finished from the start and gives the kitchen a
// history to pull, then ticket a is completed and joins it, which leaves the kitchen empty.
TEST(KdsPantalla, EstacionesHistorialVacioYCompletarEnCocina) {
    KdsWorld w;
    const QString a = w.venta(u"tipo_entrega = 'local', folio = 101"_s);
    const QString b = w.venta(u"tipo_entrega = 'llevar', folio = 102"_s);
    // One pending line among two is enough to keep the ticket active in the kitchen. The 20 is its
    // age in minutes, which the card shows below as "20 min".
    w.publicar(a, u"101"_s, u"local"_s,
               {{u"l1"_s, linea(u"Taco al pastor"_s, false, 3)}, {u"l2"_s, linea(u"Refresco"_s, true)}}, 20,
               {{u"mesa"_s, u"4"_s}});
    // Its single line is already prepared, so the kitchen counts this ticket as finished while
    // packing still has to hand it over. It therefore appears in the kitchen history and the
    // packing list at the same time.
    w.publicar(b, u"102"_s, u"llevar"_s, {{u"l1"_s, linea(u"Gringa"_s, true, 2)}}, 5,
               {{u"nombreCliente"_s, u"Sofía"_s}});

    auto* screen = new KdsScreen(w.app.container(), false);
    w.mostrar(screen, {390, 844});
    // Tickets reach the screen asynchronously. Both cards must exist before going on, because the
    // pointers looked up below are used without another check.
    ASSERT_TRUE(waitUntil([&] { return tarjeta(screen, KdsStation::cocina, a) && tarjeta(screen, KdsStation::empaque, b); }));
    EXPECT_EQ(ids(screen->tarjetas(KdsStation::cocina, false)), QStringList{a});
    EXPECT_EQ(ids(screen->tarjetas(KdsStation::cocina, true)), QStringList{b});
    KdsTicketCard* ca = tarjeta(screen, KdsStation::cocina, a);
    // Twenty minutes is late under the 15-minute limit that LatenessByDemand expects for low or
    // unknown demand. Under medium demand, with a limit of 30, it would still be on time.
    EXPECT_TRUE(ca->demorado());
    EXPECT_EQ(ca->minutosTexto(), u"20 min"_s);
    EXPECT_EQ(ca->subEtiqueta(), u"Local · Mesa 4"_s);
    EXPECT_EQ(ca->accion()->text(), u"Listo para Empaque"_s);
    EXPECT_EQ(ca->filas()[0]->titulo(), u"3× Taco al pastor"_s);
    ui_test::screenshot(&w.view(), {390, 844}, u"kds_cocina_390"_s);

    // Pulled down at the top: the last finished ones; pushed up at their end: back.
    KdsPager* vertical = screen->pagerVertical(KdsStation::cocina);
    // The three hops must match how the card is nested in its scroll area, since the static_cast
    // that follows does not check the type.
    auto* activos = ca->parentWidget()->parentWidget()->parentWidget();  // content → viewport → list
    // The wheel event goes to the viewport, where a scroll area receives its wheel input.
    rueda(static_cast<QScrollArea*>(activos)->viewport(), 120);
    esperarAnimacion();
    // In a station's vertical pager, page 0 is the history and page 1 the active tickets.
    EXPECT_EQ(vertical->pagina(), 0);
    EXPECT_TRUE(ui_test::showsText(screen, u"ÚLTIMOS 1 TERMINADOS"_s));
    ui_test::screenshot(&w.view(), {390, 844}, u"kds_historial_390"_s);
    // The history page has a scroll area of its own, so the way back starts from the card of b in
    // that list and not from the active one.
    auto* historial = tarjeta(screen, KdsStation::cocina, b, true)->parentWidget()->parentWidget()->parentWidget();
    rueda(static_cast<QScrollArea*>(historial)->viewport(), -120);
    esperarAnimacion();
    EXPECT_EQ(vertical->pagina(), 1);

    // The selector moves the pager; the packing station shows the take-away ticket ready.
    screen->header()->opcion(KdsStation::empaque)->click();
    esperarAnimacion();
    EXPECT_EQ(screen->modo(), KdsStation::empaque);
    // The horizontal pager holds the stations: the kitchen is page 0 and packing page 1.
    EXPECT_EQ(screen->pagerEstaciones()->pagina(), 1);
    KdsTicketCard* cb = tarjeta(screen, KdsStation::empaque, b);
    ASSERT_TRUE(cb);
    // Every line of b is prepared, which is what makes it ready to pack. At 5 minutes old it is
    // also well inside the time limit.
    EXPECT_TRUE(cb->listoParaEmpacar());
    EXPECT_FALSE(cb->demorado());
    EXPECT_TRUE(cb->accion()->text().endsWith(u"Entregar Pedido"_s));
    ui_test::screenshot(&w.view(), {390, 844}, u"kds_empaque_390"_s);
    // No delivered ticket: no history to pull to.
    rueda(static_cast<QScrollArea*>(cb->parentWidget()->parentWidget()->parentWidget())->viewport(), 120);
    esperarAnimacion();
    // The same pull that opened the kitchen history leaves this pager on the active page, because
    // the packing history is empty.
    EXPECT_EQ(screen->pagerVertical(KdsStation::empaque)->pagina(), 1);

    // "Listo para Empaque": the order is "preparado" and the ticket joins the history.
    screen->header()->opcion(KdsStation::cocina)->click();
    esperarAnimacion();
    ca->accion()->click();
    // Checked right after the click, before the event loop runs again, so the button has to be
    // disabled inside the click handler itself.
    EXPECT_FALSE(ca->accion()->isEnabled()) << "a second tap waits for the first";
    // The card leaves the active list once its pending line is prepared. The pointer ca is not
    // used after this.
    ASSERT_TRUE(waitUntil([&] { return screen->tarjetas(KdsStation::cocina, false).isEmpty(); }));
    EXPECT_EQ(estadoPedido(a), u"preparado"_s);
    // The history runs from the oldest created to the newest: a was published as 20 minutes old
    // and b as 5, so a comes first although it was finished last.
    EXPECT_EQ(ids(screen->tarjetas(KdsStation::cocina, true)), (QStringList{a, b}));
    // value(0) gives null when there is no blank zone, and the assertion below turns that into a
    // failure instead of a crash.
    auto* vacio = screen->findChildren<KdsBlankZone*>().value(0);
    ASSERT_TRUE(vacio && vacio->isVisibleTo(screen));
    EXPECT_TRUE(ui_test::showsText(screen, u"¡Estación al día!"_s));
    EXPECT_TRUE(ui_test::showsText(screen, u"Desliza hacia abajo para ver el historial"_s));
    ui_test::screenshot(&w.view(), {390, 844}, u"kds_vacio_390"_s);
    // Paging, switching stations and completing a ticket all ran on the one stream opened at the
    // start.
    EXPECT_EQ(screen->fuente()->aperturas(), 1);
}

TEST(KdsPantalla, CocineraVeSoloSusLineasYMeseroSoloLee) {
    KdsWorld w;
    // Rosa's filter names the taco by product and the drinks by category. Because it lists
    // products, the category has no effect and the Refresco lines stay hidden from her.
    w.agregarEmpleado(u"Rosa"_s, u"cocinero"_s, u"555555"_s, u"{\"productos\": [\"p-taco\"], \"categorias\": [\"c-bebidas\"]}"_s);
    w.agregarEmpleado(u"Luis"_s, u"mesero"_s, u"444444"_s);
    const QString a = w.venta(u"tipo_entrega = 'llevar', folio = 201"_s);
    // This ticket holds nothing but a Refresco, so none of its lines is left for Rosa and the
    // whole card must be missing.
    const QString solo = w.venta(u"tipo_entrega = 'local', folio = 202"_s);
    w.publicar(a, u"201"_s, u"llevar"_s,
               {{u"l1"_s, linea(u"Taco"_s, false, 1, u"p-taco"_s, u"c-tacos"_s)},
                {u"l2"_s, linea(u"Refresco"_s, false, 1, u"p-ref"_s, u"c-bebidas"_s)}});
    w.publicar(solo, u"202"_s, u"local"_s, {{u"l1"_s, linea(u"Refresco"_s, false, 1, u"p-ref"_s, u"c-bebidas"_s)}});
    // The sign-in comes before the screen is built, so the screen starts with the cook's role and
    // filter.
    ASSERT_TRUE(w.entrarConPin(u"555555"_s));

    auto* screen = new KdsScreen(w.app.container(), true);
    w.mostrar(screen, {390, 844});
    ASSERT_TRUE(waitUntil([&] { return tarjeta(screen, KdsStation::cocina, a) != nullptr; }));
    // Products beat categories; a ticket with none of hers is not there.
    EXPECT_EQ(ids(screen->tarjetas(KdsStation::cocina, false)), QStringList{a});
    KdsTicketCard* c = tarjeta(screen, KdsStation::cocina, a);
    // The ticket has two lines but her card has one row. This is an assertion because the next
    // line indexes the row.
    ASSERT_EQ(c->filas().size(), 1);
    EXPECT_EQ(c->filas()[0]->titulo(), u"Taco"_s);
    EXPECT_EQ(c->accion()->text(), u"Listo"_s);
    // A cook gets the kitchen alone, so the pager has one page and the header has no option for
    // packing.
    EXPECT_EQ(screen->pagerEstaciones()->paginas(), 1);
    EXPECT_EQ(screen->header()->opcion(KdsStation::empaque), nullptr);
    EXPECT_TRUE(screen->findChild<QWidget*>(u"kdsMenu"_s));

    c->accion()->click();
    // Points at the ticket's stored lines. The screen shows Rosa just one of them, so what
    // happened to the other has to be read from the database.
    const DatabaseReference ticket = w.rtdb().ref(u"negocios/"_s + w.negocio + u"/kds/"_s + a + u"/items"_s);
    ASSERT_TRUE(waitUntil([&] { return await(ticket.child(u"l1/preparado"_s).get()).toBool(); }));
    // Her button prepares the lines she can see. With l2 still pending the ticket is unfinished,
    // so the order must not become "preparado".
    EXPECT_FALSE(await(ticket.child(u"l2/preparado"_s).get()).toBool());
    EXPECT_NE(estadoPedido(a), u"preparado"_s);

    // A waiter reads the cards: no checks, no taps, no button.
    ASSERT_TRUE(w.entrarConPin(u"444444"_s));
    // A new screen is built after the waiter signs in, while ticket a is still active thanks to
    // its pending l2.
    auto* mesero = new KdsScreen(w.app.container(), false);
    w.mostrar(mesero, {390, 844});
    ASSERT_TRUE(waitUntil([&] { return tarjeta(mesero, KdsStation::cocina, a) != nullptr; }));
    KdsTicketCard* m = tarjeta(mesero, KdsStation::cocina, a);
    // The product filter belongs to the cook, so the waiter sees both lines.
    EXPECT_EQ(m->filas().size(), 2);
    EXPECT_FALSE(m->accion()->isVisible());
    EXPECT_EQ(m->filas()[1]->findChild<QLabel*>(u"check"_s), nullptr);
    // The second row is the line still pending, so a tap that had any effect would show up as l2
    // being prepared.
    QTest::mouseClick(m->filas()[1], Qt::LeftButton);
    // A write that must not happen gives nothing to poll for, so the test allows a fixed time for
    // one to arrive before reading.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_FALSE(await(ticket.child(u"l2/preparado"_s).get()).toBool());
}

// The first open dialog once one shows.
QDialog* dialogo() {
    QDialog* d = nullptr;
    // The result of the wait is ignored: on a timeout d stays null, so callers must assert the
    // pointer before using it.
    waitUntil([&] { return (d = Navigator::navigatorKey()->openDialogs().value(0)) != nullptr; });
    return d;
}

// The order with no courier is refused outright. The paid one is then tried three times:
// cancelled, blocked by another device's claim, and confirmed, each attempt relying on the
// previous one having left the order untouched.
TEST(KdsPantalla, EntregaSinRepartidorTarifaConfirmadaYOtroDispositivo) {
    KdsWorld w;
    const QString sinRepartidor = w.venta(u"tipo_entrega = 'domicilio', folio = 301"_s);
    // The 135.50 paid by card already includes the 35.50 delivery fee. The courier's share is
    // therefore not in cash, and the dialog must ask for $35.50 to be taken from the register.
    const QString tarjetaPagada = w.venta(
        u"tipo_entrega = 'llevar', sub_tipo_entrega = 'domicilio', folio = 302, total = 135.5, costo_envio = 35.5, "
        "estado_venta = 'Pagada', metodo_pago = 'tarjeta', monto_pagado = 135.5"_s);
    w.publicar(sinRepartidor, u"301"_s, u"domicilio"_s, {{u"l1"_s, linea(u"Gringa"_s, true)}});
    w.publicar(tarjetaPagada, u"302"_s, u"llevar"_s, {{u"l1"_s, linea(u"Gringa"_s, true)}}, 0,
               {{u"subTipoEntrega"_s, u"domicilio"_s}});
    auto* screen = new KdsScreen(w.app.container(), false);
    w.mostrar(screen, {390, 844});
    screen->setModo(KdsStation::empaque);
    ASSERT_TRUE(waitUntil([&] {
        return tarjeta(screen, KdsStation::empaque, sinRepartidor) && tarjeta(screen, KdsStation::empaque, tarjetaPagada);
    }));
    EXPECT_TRUE(tarjeta(screen, KdsStation::empaque, sinRepartidor)->accion()->text().endsWith(u"Entregar a Repartidor"_s));
    EXPECT_EQ(tarjeta(screen, KdsStation::empaque, tarjetaPagada)->subEtiqueta(), u"Llevar (Domicilio)"_s);

    // No courier: the notice, and nothing changes.
    tarjeta(screen, KdsStation::empaque, sinRepartidor)->accion()->click();
    QDialog* aviso = dialogo();
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(ui_test::showsText(aviso, u"Entrega no disponible"_s));
    ui_test::clickButton(aviso, u"Entendido"_s);
    // Gives any work started by closing the notice time to run, so the check below would see a
    // wrong change.
    testing_support::pump(std::chrono::milliseconds(100));
    EXPECT_NE(estadoPedido(sinRepartidor), u"en camino"_s);

    // Paid by card with a courier fee: "Cancelar" stops; confirmed, it is delivered.
    KdsTicketCard* ct = tarjeta(screen, KdsStation::empaque, tarjetaPagada);
    ct->accion()->click();
    QDialog* tarifa = dialogo();
    ASSERT_TRUE(tarifa);
    // The expected number is read back from the stored order instead of being assumed to be the
    // 302 passed in.
    const QString folio = BackendFixture::instance()
                              .queryOne(u"select folio::text as f from ventas where id_venta = $1::uuid"_s, {tarjetaPagada})
                              .value(u"f"_s)
                              .toString();
    EXPECT_TRUE(ui_test::showsText(tarifa, u"El pedido #"_s + folio + u" ya fue pagado con Tarjeta."_s))
        << ui_test::visibleTexts(tarifa).join(u" | "_s).toStdString();
    EXPECT_TRUE(ui_test::showsText(tarifa, u"Debes entregar $35.50 en EFECTIVO de la caja al repartidor."_s));
    ui_test::screenshotWithDialogs(&w.view(), {tarifa}, u"kds_tarifa_390"_s);
    ui_test::clickButton(tarifa, u"Cancelar"_s);
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_NE(estadoPedido(tarjetaPagada), u"entregado"_s);
    // Cancelling must give the button back, as the same card is clicked again below.
    EXPECT_TRUE(ct->accion()->isEnabled());

    // Another device holds the hand-over: told who, nothing runs.
    VentasRepository& ventas = w.app.container().get<VentasRepository>();
    // Getting nullopt means the claim was granted, so the cancelled attempt has left none of its
    // own behind.
    ASSERT_EQ(await(ventas.reclamarEntregaKds(w.negocio, tarjetaPagada, u"otra-tableta"_s, u"Marco"_s)), std::nullopt);
    ct->accion()->click();
    ASSERT_TRUE(waitUntil([] { return FloatingMessages::lastText() == KdsCompletar::avisoOtroDispositivo(u"Marco"_s); }));
    // The claim is settled before the fee dialog, so a blocked device gets the message and no
    // dialog at all.
    EXPECT_TRUE(Navigator::navigatorKey()->openDialogs().isEmpty());
    // Released under the same device name that took it, so that the next click can claim the
    // hand-over.
    await(ventas.liberarEntregaKds(w.negocio, tarjetaPagada, u"otra-tableta"_s));

    ct->accion()->click();
    tarifa = dialogo();
    ASSERT_TRUE(tarifa);
    ui_test::clickButton(tarifa, u"Confirmar e Imprimir"_s);
    // The stored state, the message and the move to the packing history are waited for one by one,
    // since each arrives asynchronously.
    ASSERT_TRUE(waitUntil([&] { return estadoPedido(tarjetaPagada) == u"entregado"_s; }));
    ASSERT_TRUE(waitUntil([] {
        return FloatingMessages::lastText() ==
               u"Pedido entregado a reparto interno. Pagar tarifa de envío al repartidor: $35.50"_s;
    }));
    ASSERT_TRUE(waitUntil([&] { return tarjeta(screen, KdsStation::empaque, tarjetaPagada, true) != nullptr; }));
    // The claim is gone once the run ended.
    const DatabaseReference reclamo = w.rtdb().ref(u"negocios/"_s + w.negocio + u"/kds_entregas/"_s + tarjetaPagada);
    // Polled because the release may land a little after the order is marked as delivered.
    EXPECT_TRUE(waitUntil([&] { return await(reclamo.get()).isNull(); }));
}

TEST(KdsPantalla, SinTurnoDeCajaYCobroAbandonadoNoCambianNada) {
    KdsWorld w;
    // Part of the business id goes into the courier's id, which keeps it from clashing with
    // couriers of other test worlds in the same database.
    const QString repartidor = u"kds-rep-"_s + w.negocio.left(8);
    auto& be = BackendFixture::instance();
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Pedro', 'repartidor', $2::uuid)"_s,
            {repartidor, w.negocio});
    // This order has a courier, so it gets past the "Entrega no disponible" notice and reaches the
    // check for an open register shift.
    const QString envio = w.venta(u"tipo_entrega = 'domicilio', total = 90, id_repartidor = '"_s + repartidor + u"'"_s);
    const QString llevar = w.venta(u"tipo_entrega = 'llevar', total = 60"_s);
    w.publicar(envio, u"801"_s, u"domicilio"_s, {{u"l1"_s, linea(u"Gringa"_s, true)}});
    w.publicar(llevar, u"802"_s, u"llevar"_s, {{u"l1"_s, linea(u"Taco"_s, true)}});
    auto* screen = new KdsScreen(w.app.container(), false);
    w.mostrar(screen, {390, 844});
    screen->setModo(KdsStation::empaque);
    ASSERT_TRUE(waitUntil([&] { return tarjeta(screen, KdsStation::empaque, envio) && tarjeta(screen, KdsStation::empaque, llevar); }));

    // An unpaid order that the charge dialog leaves unpaid stays as it was.
    tarjeta(screen, KdsStation::empaque, llevar)->accion()->click();
    QDialog* cobro = nullptr;
    // Looks for a dialog that is visible and not just registered as open, and allows 10 seconds.
    // If none comes, the last floating message is printed to show what the screen said instead.
    ASSERT_TRUE(waitUntil([&] {
        for (QDialog* d : Navigator::navigatorKey()->openDialogs())
            if (d->isVisible()) cobro = d;
        return cobro != nullptr;
    }, std::chrono::seconds(10))) << FloatingMessages::lastText().toStdString();
    // The class is checked by name through the meta-object, so the test does not need the dialog's
    // header.
    EXPECT_STREQ(cobro->metaObject()->className(), "CobroDialog");
    // Rejecting stands for closing the charge dialog without collecting the 60.
    cobro->reject();
    // The button becoming enabled marks the end of the abandoned attempt. Until then, the checks
    // below could pass just because nothing had run yet.
    ASSERT_TRUE(waitUntil([&] { return tarjeta(screen, KdsStation::empaque, llevar)->accion()->isEnabled(); }));
    EXPECT_NE(estadoPedido(llevar), u"entregado"_s);
    // The delivery would show in two places, the order row and the ticket's "entregado" flag, so
    // both are checked.
    EXPECT_FALSE(await(w.rtdb().ref(u"negocios/"_s + w.negocio + u"/kds/"_s + llevar + u"/entregado"_s).get()).toBool());

    // The courier would pay into a register, and none is open.
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1::uuid"_s, {w.corte});
    auto& cortes = w.app.container().get<CortesCajaProvider>();
    // The shift was closed directly in the database, and the provider learns of it later. Clicking
    // before both its own shift and the active list are empty would test against the old open one.
    ASSERT_TRUE(waitUntil([&] { return !cortes.cortePropio() && cortes.cortesActivos().isEmpty(); }, std::chrono::seconds(15)));
    tarjeta(screen, KdsStation::empaque, envio)->accion()->click();
    QDialog* aviso = dialogo();
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(ui_test::showsText(aviso, u"Turno de caja cerrado"_s)) << ui_test::visibleTexts(aviso).join(u" | "_s).toStdString();
    ui_test::clickButton(aviso, u"Entendido"_s);
    testing_support::pump(std::chrono::milliseconds(100));
    EXPECT_NE(estadoPedido(envio), u"en camino"_s);
}

// The number of times the source was opened tells a plain redraw, which must keep the stream, from
// a change of branch, which must replace it.
TEST(KdsPantalla, OtraSucursalAbreOtroFlujoYUnRedibujoNinguno) {
    KdsWorld w;
    const QString a = w.venta(u"tipo_entrega = 'local'"_s);
    w.publicar(a, u"901"_s, u"local"_s, {{u"l1"_s, linea(u"Taco"_s, false)}});
    // A second branch of the same owner, with a ticket of its own.
    const QString sucursal = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Sucursal Norte', $2)"_s, {sucursal, w.duena});
    // This ticket is written straight under the second branch's path and has no order row. Showing
    // the card needs just the realtime entry.
    const QString b = BackendFixture::newUuid();
    await(w.rtdb().ref(u"negocios/"_s + sucursal + u"/kds/"_s + b)
              .set(QVariantMap{{u"folio"_s, u"77"_s},
                               {u"tipoEntrega"_s, u"local"_s},
                               {u"createdAt"_s, Clock::nowMs()},
                               {u"items"_s, QVariantMap{{u"l1"_s, linea(u"Gringa"_s, false)}}}}));
    auto* screen = new KdsScreen(w.app.container(), false);
    w.mostrar(screen, {390, 844});
    ASSERT_TRUE(waitUntil([&] { return tarjeta(screen, KdsStation::cocina, a) != nullptr; }));
    auto& perfil = w.app.container().get<ProfileProvider>();
    // Reloaded, same business: the stream stays.
    await(perfil.loadProfile(w.duena, true));
    // Leaves time for an unwanted reopening to happen before the count is read.
    testing_support::pump(std::chrono::milliseconds(100));
    EXPECT_EQ(screen->fuente()->aperturas(), 1);
    // The owner's branches are loaded before switching, so the provider knows the one it is asked
    // to activate.
    await(perfil.cargarSucursales());
    await(perfil.cambiarSucursalActiva(sucursal));
    ASSERT_TRUE(waitUntil([&] { return tarjeta(screen, KdsStation::cocina, b) != nullptr; }));
    // Exactly one more opening is expected for the change. The first branch's ticket must also be
    // gone, so that the two kitchens never mix on screen.
    EXPECT_EQ(screen->fuente()->aperturas(), 2);
    EXPECT_EQ(tarjeta(screen, KdsStation::cocina, a), nullptr);
}

}  // namespace
