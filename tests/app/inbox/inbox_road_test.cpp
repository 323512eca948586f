// The inbox on the road, real screens and holders against the local back end, the
// administrator Marco acting and Ana's register open: a scheduled order paid by
// transfer accepted with its deposit from the phone sheet, a second order rejected
// with a reason, and Ana's cash-out approved from the wide panel.

#include <gtest/gtest.h>

#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "core/platform/identity/database_reference.h"
#include "core/platform/identity/realtime_database.h"
#include "data/services/pos_notification_service.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/screens/notificaciones/dialogo_rechazo_bandeja.h"
#include "presentation/screens/notificaciones/notifications_inbox_view.h"
#include "presentation/screens/notificaciones/notifications_panel.h"
#include "presentation/screens/notificaciones/pos_cancel_request_card.h"
#include "presentation/screens/notificaciones/pos_incoming_order_card.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/notification_badge.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// An order as the consumer app writes it: two lines of a product now priced 200.
QString pedidoDelCliente(const QString& producto, const QString& tipo, const QString& metodo, double total) {
    // The order goes straight into the tables, past the app. The unit price is half the total, so
    // two units add up to it: 380 is stored as 2 x 190, although the product now costs 200 and two
    // of them come to 400. That gap lets the test tell which total a deposit is worked from.
    const QString id = BackendFixture::newUuid();
    be().exec(u"insert into ventas (id_venta, id_negocio, tipo_entrega, origen_venta, estado_pedido, metodo_pago, "
              "subtotal, total, nombre_cliente_mostrador, telefono_cliente, agendado_para) values ($1, $2::uuid, $3, "
              "'b2c', 'recibido', $4, $5, $5, 'Sofía Ruiz', '+52 55 1234 5678', now() + interval '1 day')"_s,
              {id, ui_test::kDemoNegocio, tipo, metodo, total});
    be().exec(u"insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal) "
              "values ($1, $2, 2, $3, $4)"_s,
              {id, producto, total / 2, total});
    return id;
}

// Returns the first visible descendant of type T under the top-level windows, or nullptr. A hidden
// widget counts as absent, so the test can take nullptr as the sign that a sheet or panel has
// closed. The top-level windows themselves are not compared, and without a name the type alone
// decides.
template <class T>
T* buscar(const QString& nombre = QString()) {
    for (QWidget* w : QApplication::topLevelWidgets())
        for (T* t : w->findChildren<T*>(nombre))
            if (t->isVisible()) return t;
    return nullptr;
}

}  // namespace

// Gives the test a business with a 30% deposit, no waiting consumer orders, a product priced 200
// and a register open in the cashier's name, then an app signed in as the administrator. The
// amounts and the register id checked later rest on these values.
class InboxRoad : public ::testing::Test {
protected:
    void SetUp() override {
        cash_cut::limpiarDemo(ui_test::kDemoAdmin);
        // The deposit is worked from this percentage: 30% of the 400 that two units cost is the
        // 120 expected on the card, in the order row and in the cash movement.
        be().exec(u"update negocios set porcentaje_anticipo_reserva = 30 where id = $1::uuid"_s, {ui_test::kDemoNegocio});
        // Orders other runs left waiting are not this test's.
        be().exec(u"update ventas set estado_pedido = 'cancelado', estado_venta = 'cancelada' where id_negocio = $1::uuid "
                  "and origen_venta = 'b2c' and estado_pedido = 'recibido'"_s,
                  {ui_test::kDemoNegocio});
        // A fresh id per run keeps this product apart from those of other runs.
        producto_ = BackendFixture::newUuid();
        be().exec(u"insert into productos (id, id_negocio, nombre, precio_base) values ($1, $2::uuid, 'Pastel de tres leches', 200)"_s,
                  {producto_, ui_test::kDemoNegocio});
        corteAna_ = BackendFixture::newUuid();
        // The register belongs to the cashier, not to the administrator who signs in. The deposit
        // and the cash-out are both looked up under this id later.
        be().exec(u"insert into cortes_caja (id_corte, id_negocio, id_usuario, nombre_usuario, fondo_inicial) "
                  "values ($1, $2::uuid, 'demo-cajero', 'Ana', 500)"_s,
                  {corteAna_, ui_test::kDemoNegocio});
        // Built after the rows above, so the app starts against a business that is already set up.
        programa_ = std::make_unique<Programa>();
        // A failed sign-in ends SetUp here; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(programa_->entrar(ui_test::kDemoAdmin, u"222222"_s));
    }
    void TearDown() override {
        // The app goes first, so it is no longer running while the rows it works on are removed.
        programa_.reset();
        be().exec(u"delete from productos where id = $1"_s, {producto_});
        // The percentage ends as null whatever it held before, so a test that needs one has to set
        // it itself.
        be().exec(u"update negocios set porcentaje_anticipo_reserva = null where id = $1::uuid"_s, {ui_test::kDemoNegocio});
        cash_cut::limpiarDemo(ui_test::kDemoAdmin);
    }
    // Dereferences programa_, so it can be used only between its creation in SetUp and the reset
    // in TearDown.
    AppContainer& c() { return programa_->container(); }
    NotificationsProvider& inbox() { return c().get<NotificationsProvider>(); }

    QString producto_;
    QString corteAna_;
    std::unique_ptr<Programa> programa_;
};

// One continuous scenario in which stages build on each other: the accepted order must leave the
// sheet before the second is rejected, and the sheet must close before the wide layout is tried.
// Results are checked in the database as well as on screen.
TEST_F(InboxRoad, UnaCitaConAnticipoSeAceptaOtroPedidoSeRechazaYUnaSalidaSeAprueba) {
    // The inbox has no business id until it has started after sign-in, hence the longer limit of
    // 15 seconds.
    ASSERT_TRUE(waitUntil([&] { return inbox().idNegocio().has_value(); }, std::chrono::seconds(15)));
    RealtimeDatabase* rtdb = programa_->app.startup().objects().realtimeDb;
    ASSERT_NE(rtdb, nullptr);
    // Old requests are cleared before anything is counted. The closing request is later read as
    // the first card of its tab, which holds only if no others are there.
    await(rtdb->ref(u"negocios/"_s + ui_test::kDemoNegocio + u"/solicitudes_cancelacion"_s).remove());
    // The deposit percentage comes with the business. Accepting before it is loaded would use half
    // the total, 200 instead of 120, as the rules test shows.
    ASSERT_TRUE(waitUntil([&] { return c().get<NegocioProvider>().negocio().has_value(); }));
    // The push topics follow the business and the acting employee (the service keeps them only).
    const auto& topics = c().get<PosNotificationService>().ultimos();
    // The optional must hold a value before the arrow accesses below, so this one stops the test.
    ASSERT_TRUE(topics.has_value());
    EXPECT_EQ(topics->idNegocio, ui_test::kDemoNegocio);
    EXPECT_EQ(topics->idEmpleado, ui_test::kDemoAdmin);
    EXPECT_EQ(topics->rol, u"admin"_s);
    EXPECT_TRUE(topics->notificaciones);
    // The count is taken after a refresh and before the new orders exist, so it can serve as the
    // baseline for both the badge and the final title.
    await(inbox().refresh());
    const int antes = inbox().notificacionesCount();  // what other tests left in the demo business
    const QString cita = pedidoDelCliente(producto_, u"agendar"_s, u"transferencia"_s, 380);
    const QString otro = pedidoDelCliente(producto_, u"domicilio"_s, u"efectivo"_s, 150);
    await(inbox().refresh());
    // The deposit is a share of the point-of-sale total, so the sheet is opened only once both
    // orders have theirs.
    ASSERT_TRUE(waitUntil([&] { return inbox().getPosTotalForVenta(cita) && inbox().getPosTotalForVenta(otro); }));

    // The phone header badges the two orders.
    programa_->root->resize(390, 844);
    // The phone header is looked up after the resize to 390 wide, because the wide layout uses a
    // button of another name.
    auto* badge = buscar<QWidget>(u"posNotificaciones"_s);
    ASSERT_NE(badge, nullptr);
    auto* contador = badge->findChild<NotificationBadge*>();
    ASSERT_NE(contador, nullptr);
    EXPECT_TRUE(waitUntil([&] { return contador->text() == QString::number(antes + 2); })) << contador->text().toStdString();
    ui_test::click(qobject_cast<QAbstractButton*>(badge));
    NotificationsInboxView* hoja = nullptr;
    // The lambda stores what it finds, so hoja is already set when the wait succeeds. The same
    // pointer serves until the sheet is closed.
    ASSERT_TRUE(waitUntil([&] { return (hoja = buscar<NotificationsInboxView>()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return hoja->tarjetaPedido(cita) != nullptr; }));
    EXPECT_TRUE(hoja->tabs()->isVisible());  // an administrator's profile
    PosIncomingOrderCard* tarjeta = hoja->tarjetaPedido(cita);
    // The card is opened out and given time to lay out before its deposit label and accept button
    // are looked up.
    tarjeta->setExpandida(true);
    pump(std::chrono::milliseconds(100));
    auto* anticipo = tarjeta->findChild<QLabel*>(u"anticipo"_s);
    ASSERT_NE(anticipo, nullptr);
    // 30% of 400 is 120 and leaves 280. Worked from the stored 380 it would be 114, so the text
    // also shows which total was used.
    EXPECT_EQ(anticipo->text(), u"Anticipo Requerido (30%): $120 · Saldo: $280"_s);
    ui_test::screenshotWithDialogs(programa_->root.get(), {}, u"inbox_hoja_cita_390"_s);

    auto* aceptar = tarjeta->findChild<QPushButton*>(u"aceptarPedido"_s);
    ASSERT_NE(aceptar, nullptr);
    EXPECT_EQ(aceptar->text(), u"Aceptar cita con anticipo"_s);
    ui_test::click(aceptar);
    ui_test::click(aceptar);  // a second tap while it runs changes nothing
    QJsonObject v;
    // Waits for any state other than the initial one instead of the expected one, so a wrong state
    // shows up in the comparisons below and not as a timeout. v keeps the row of the last poll.
    ASSERT_TRUE(waitUntil([&] {
        v = be().queryOne(u"select estado_pedido, estado_venta, monto_pagado::float8 as pagado from ventas where id_venta = $1"_s, {cita});
        return v.value(u"estado_pedido"_s).toString() != u"recibido"_s;
    }));
    EXPECT_EQ(v.value(u"estado_pedido"_s).toString(), u"en preparación"_s);
    // The sale stays open for payment because only the 120 deposit has been received.
    EXPECT_EQ(v.value(u"estado_venta"_s).toString(), u"pendiente_pago"_s);
    EXPECT_DOUBLE_EQ(v.value(u"pagado"_s).toDouble(), 120);
    const QJsonArray movs = be().query(
        u"select concepto, monto::float8 as monto, id_corte::text as corte from movimientos_caja where id_venta = $1"_s, {cita});
    // Two clicks must book one movement; a second row would mean the deposit was charged twice.
    ASSERT_EQ(movs.size(), 1);
    EXPECT_TRUE(movs[0].toObject().value(u"concepto"_s).toString().startsWith(u"Anticipo cita #"_s));
    EXPECT_DOUBLE_EQ(movs[0].toObject().value(u"monto"_s).toDouble(), 120);
    // The administrator accepts, yet the deposit lands in the cashier's open register.
    EXPECT_EQ(movs[0].toObject().value(u"corte"_s).toString(), corteAna_);
    // The ticket is written to the realtime database, not to the tables, so it is polled there by
    // order id. Having items is enough; their content is not compared.
    EXPECT_TRUE(waitUntil([&] {
        const QVariant t = await(rtdb->ref(u"negocios/"_s + ui_test::kDemoNegocio + u"/kds/"_s + cita).get());
        return t.toMap().contains(u"items"_s);
    })) << "the accepted order's kitchen ticket is published";

    // The second order is rejected with a reason.
    ASSERT_TRUE(waitUntil([&] { return hoja->tarjetaPedido(otro) != nullptr && hoja->tarjetaPedido(cita) == nullptr; }));
    (void)hoja->rechazar(inbox().getVentaExpandida(Venta{.idVenta = otro}));
    DialogoRechazoBandeja* dialogo = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialogo = buscar<DialogoRechazoBandeja>()) != nullptr; }));
    // The spaces at both ends are deliberate: the reason stored further down must come out
    // trimmed.
    QTest::keyClicks(dialogo->campoMotivo(), u"  Sin repartidor  "_s);
    ASSERT_TRUE(ui_test::clickButton(dialogo, u"Confirmar Rechazo"_s));
    ASSERT_TRUE(waitUntil([&] {
        return be().queryOne(u"select estado_venta from ventas where id_venta = $1"_s, {otro}).value(u"estado_venta"_s)
                   .toString() == u"cancelada"_s;
    }));
    EXPECT_EQ(be().queryOne(u"select motivo_cancelacion from ventas where id_venta = $1"_s, {otro})
                  .value(u"motivo_cancelacion"_s).toString(), u"Sin repartidor"_s);
    // With one order accepted and the other rejected, the count is back at the baseline. Zero and
    // one have wordings of their own; a baseline of 5 would read "5 pendientes".
    const QString esperado = antes == 0   ? u"Bandeja al día"_s
                             : antes == 1 ? u"1 pendiente"_s
                                          : QString::number(antes) + u" pendientes"_s;
    ASSERT_TRUE(waitUntil([&] { return hoja->titulo() == esperado; })) << hoja->titulo().toStdString();

    // A closing request reads on the sheet's requests tab.
    const QString idCierre = u"cierre_"_s + QString::number(QUuid::createUuid().data1);
    const QString rutaCierre = u"negocios/"_s + ui_test::kDemoNegocio + u"/solicitudes_cancelacion/"_s + idCierre;
    // Written as another device would write it. The draft counts 1450 against 1500 expected, which
    // the card must show as a shortage of 50.
    await(rtdb->ref(rutaCierre).set(QVariantMap{
        {u"tipo"_s, u"cierre_caja"_s}, {u"total"_s, 1500}, {u"solicitadoPor"_s, u"Ana"_s},
        {u"solicitadoPorId"_s, u"demo-cajero"_s}, {u"motivo"_s, u"Fin de turno"_s},
        {u"draftJson"_s, u"{\"efectivo_contado\":1450,\"efectivo_esperado\":1500}"_s},
        {u"creadoEn"_s, QDateTime::currentMSecsSinceEpoch()}}));
    ASSERT_TRUE(waitUntil([&] { return inbox().getSolicitudPendiente(idCierre).has_value(); }));
    // Tab 1 holds the requests; tab 0, shown until now, holds the orders.
    hoja->tabs()->setCurrentIndex(1);
    pump(std::chrono::milliseconds(150));
    // Must stop the test when empty, since first() on an empty list is invalid.
    ASSERT_FALSE(hoja->tarjetasSolicitud().isEmpty());
    EXPECT_TRUE(ui_test::showsText(hoja->tarjetasSolicitud().first(), u"-$50.00 (Faltante)"_s));
    EXPECT_TRUE(ui_test::showsText(hoja->tarjetasSolicitud().first(), u"Cierre de Turno · Ana"_s));
    ui_test::screenshotWithDialogs(programa_->root.get(), {}, u"inbox_hoja_cierre_390"_s);
    // The closing is only read, never approved, so its node is taken away before the cash-out
    // request arrives.
    await(rtdb->ref(rutaCierre).remove());

    // Close the sheet; the wide layout at 1280 x 800 with the panel.
    ui_test::click(hoja->findChild<QAbstractButton*>(u"cerrarBandeja"_s));
    // From here on hoja is not used again; the panel brings its own view.
    ASSERT_TRUE(waitUntil([&] { return buscar<NotificationsInboxView>() == nullptr; }));

    // Another device asks to take 250 out of Ana's register.
    const QString idSalida = u"salida_"_s + QString::number(QUuid::createUuid().data1);
    // The requester id is the user of the open register, which ties the cash-out to it. No expense
    // subtype is sent.
    await(rtdb->ref(u"negocios/"_s + ui_test::kDemoNegocio + u"/solicitudes_cancelacion/"_s + idSalida)
              .set(QVariantMap{{u"idNegocio"_s, ui_test::kDemoNegocio}, {u"tipo"_s, u"salida_caja"_s},
                               {u"total"_s, 250}, {u"motivo"_s, u"Compra de hielo"_s}, {u"solicitadoPor"_s, u"Ana"_s},
                               {u"solicitadoPorId"_s, u"demo-cajero"_s}, {u"estado"_s, u"pendiente"_s},
                               {u"creadoEn"_s, QDateTime::currentMSecsSinceEpoch()}}));
    ASSERT_TRUE(waitUntil([&] { return inbox().getSolicitudPendiente(idSalida).has_value(); }));
    // The wide layout at 1280 x 800: its notifications button opens the panel beside the point of sale.
    programa_->root->resize(1280, 800);
    QAbstractButton* botonPanel = nullptr;
    // qobject_cast passes a nullptr through, so the poll simply goes on until the wide layout has
    // put up its button.
    ASSERT_TRUE(waitUntil([&] {
        return (botonPanel = qobject_cast<QAbstractButton*>(buscar<QWidget>(u"tabletNotificaciones"_s))) != nullptr;
    }));
    ui_test::click(botonPanel);
    NotificationsPanel* panelWidget = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panelWidget = buscar<NotificationsPanel>()) != nullptr; }));
    // The panel wraps the same view class as the phone sheet, so tabs and request cards are
    // reached in the same way.
    NotificationsInboxView* panel = panelWidget->view();
    panel->tabs()->setCurrentIndex(1);
    // Request cards are drawn again on every change of the inbox: found right before use.
    auto tarjetaSalida = [&]() -> PosCancelRequestCard* {
        // Cards are told apart by the request id they carry as a property, so the order they are
        // drawn in does not matter.
        for (PosCancelRequestCard* t : panel->tarjetasSolicitud())
            if (t->property("idSolicitud").toString() == idSalida) return t;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return tarjetaSalida() != nullptr; }));
    pump(std::chrono::milliseconds(150));
    ui_test::screenshotWithDialogs(programa_->root.get(), {}, u"inbox_panel_1280"_s);
    // Looked up anew because the pump and the screenshot above may have let the cards be redrawn.
    ASSERT_NE(tarjetaSalida(), nullptr);
    ASSERT_TRUE(ui_test::clickButton(tarjetaSalida(), u"Aprobar"_s));
    QJsonArray salidas;
    // Filtering by register and type leaves out everything but cash taken from the cashier's
    // register.
    ASSERT_TRUE(waitUntil([&] {
        salidas = be().query(u"select concepto, monto::float8 as monto, subtipo_salida, tipo from movimientos_caja "
                             "where id_corte = $1::uuid and tipo = 'salida'"_s, {corteAna_});
        return !salidas.isEmpty();
    }));
    pump(std::chrono::milliseconds(300));
    ASSERT_EQ(salidas.size(), 1);
    const QJsonObject s = salidas[0].toObject();
    // The request named no subtype, so this value is set during the approval.
    EXPECT_EQ(s.value(u"subtipo_salida"_s).toString(), u"gasto_general"_s);
    EXPECT_DOUBLE_EQ(s.value(u"monto"_s).toDouble(), 250);
    // The approval time sits between the two fixed parts, so only the start and the end of the
    // text are compared.
    EXPECT_TRUE(s.value(u"concepto"_s).toString().startsWith(u"[Autorizado por Marco (Remoto) a las "_s))
        << s.value(u"concepto"_s).toString().toStdString();
    EXPECT_TRUE(s.value(u"concepto"_s).toString().endsWith(u"] Compra de hielo"_s));
    QJsonArray log;
    // The activity entry is waited for separately, as it may arrive after the cash movement.
    ASSERT_TRUE(waitUntil([&] {
        log = be().query(u"select titulo from registro_actividad where id_negocio = $1::uuid and id_corte = $2::uuid"_s,
                         {ui_test::kDemoNegocio, corteAna_});
        return !log.isEmpty();
    }));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].toObject().value(u"titulo"_s).toString(), u"Salida de Efectivo: $250.00"_s);
    const QVariantMap nodo =
        await(rtdb->ref(u"negocios/"_s + ui_test::kDemoNegocio + u"/solicitudes_cancelacion/"_s + idSalida).get()).toMap();
    // Approval keeps the request node and marks it with the new state and the approver's id, which
    // is why the test removes it itself below.
    EXPECT_EQ(nodo.value(u"estado"_s).toString(), u"aprobada"_s);
    EXPECT_EQ(nodo.value(u"autorizadoPorId"_s).toString(), ui_test::kDemoAdmin);
    pump(std::chrono::milliseconds(200));
    ui_test::screenshotWithDialogs(programa_->root.get(), {}, u"inbox_panel_aprobada_1280"_s);
    await(rtdb->ref(u"negocios/"_s + ui_test::kDemoNegocio + u"/solicitudes_cancelacion/"_s + idSalida).remove());
    ui_test::click(panel->findChild<QAbstractButton*>(u"cerrarBandeja"_s));
    // The panel's close button has the same object name as the sheet's, so it is searched for
    // inside the panel's view.
    EXPECT_TRUE(waitUntil([&] { return buscar<NotificationsPanel>() == nullptr; }));
}
