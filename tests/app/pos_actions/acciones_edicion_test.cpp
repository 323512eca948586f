// Saving the edit of an order: who may remove registered units, what is
// authorised, the activity events, and the cash refund of a paid order.

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "pos_actions_world.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/pos/dialogo_reembolso_pedido.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;
using pos_actions::World;

namespace {

// Shared steps for editing a saved order; each role below supplies its own world through world().
// The cart and the database outlive a single test, so the world is reset on both sides of it, and
// a failed test does not leave its edit open for the next.
class EditFixture : public ::testing::Test {
protected:
    void SetUp() override { world()->reset(); }
    void TearDown() override { world()->reset(); }
    virtual World* world() = 0;

    // A saved order of 3 units in the cart for editing, one unit removed.
    Venta editarQuitandoUno() {
        const Venta venta = world()->crearPedido(pos_actions::kRefresco, 3);
        world()->editar(venta, pos_actions::kRefresco);
        CartProvider& cart = world()->cart();
        EXPECT_EQ(cart.state().editingFolio, std::optional<QString>(venta.folio));
        EXPECT_FALSE(cart.values().isEmpty());
        // ASSERT cannot be used in a function that returns a value, and EXPECT does not stop it,
        // so the guard keeps first() from running on an empty list.
        if (!cart.values().isEmpty()) cart.decByKey(cart.values().first().id);
        return venta;
    }

    // The acting cashier's own register, open while it lives.
    struct CajaPropia {
        // Set before the constructor's body runs, so the insert and the closing update in the
        // destructor use the same id.
        QString corte = BackendFixture::newUuid();
        explicit CajaPropia(World* w) {
            BackendFixture::instance().exec(
                u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
                "values ($1::uuid, $2::uuid, $3, 100, 'abierta')"_s,
                {corte, ui_test::kDemoNegocio, ui_test::kDemoCajero});
            auto& cortes = w->container().get<CortesCajaProvider>();
            // The row is written straight to the database, behind the provider's back. Going on
            // before the provider has seen it would let the edit run as if the register were
            // closed.
            EXPECT_TRUE(waitUntil([&] { return cortes.cortePropio().has_value(); }, std::chrono::seconds(10)));
        }
        // Closes the register rather than deleting it, so a later test of the same cashier does
        // not find it open. It also runs when a test ends early.
        ~CajaPropia() {
            BackendFixture::instance().exec(
                u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1::uuid"_s, {corte});
        }
    };

    // A paid order of one unit gets a second one: the difference is charged again.
    // `respuesta`: the button that answers a register dialog, when one shows.
    void agregarAPagada(bool abreCobro, const QString& sufijo, const QString& respuesta = {}) {
        auto& be = BackendFixture::instance();
        const Venta pagada = world()->crearPedido(pos_actions::kRefresco, 1);
        // Marked as paid in full before the edit starts. With monto_pagado equal to the old total,
        // the unit added below is exactly the amount still to be charged.
        be.exec(u"update ventas set estado_venta = 'Pagada', monto_pagado = total where id_venta = $1::uuid"_s,
                {pagada.idVenta});
        world()->editar(pagada, pos_actions::kRefresco);
        CartProvider& cart = world()->cart();
        ASSERT_FALSE(cart.values().isEmpty());
        ASSERT_TRUE(cart.incrByKey(cart.values().first().id));
        QStringList cobros;
        AccionesVentaPos::Enlaces enlaces;
        // Stands in for the charging screen and only notes the folio, so the test can tell whether
        // a charge was opened, and for which order, without going through the payment.
        enlaces.cobrarVenta = [&cobros](QWidget*, Venta v) -> QCoro::Task<> {
            cobros << v.folio;
            co_return;
        };
        AccionesVentaPos acciones(world()->container(), VariantePos::telefono, world()->posicion(), enlaces);
        QString tituloCaja;
        QTimer contestar;
        if (!respuesta.isEmpty()) {
            // The register dialog opens in the middle of onSaveEdit, while this function is held
            // waiting for it. The timer looks every 50 ms for a visible dialog with the wanted
            // button, and keeps the title only when the button was really pressed.
            QObject::connect(&contestar, &QTimer::timeout, [&] {
                for (QDialog* d : Navigator::navigatorKey()->openDialogs())
                    if (d->isVisible() && ui_test::clickButton(d, respuesta)) tituloCaja = d->windowTitle();
            });
            contestar.start(50);
        }
        ASSERT_TRUE(pos_actions::esperar(acciones.onSaveEdit(world()->posicion())));
        // Stopped before the checks so that it cannot answer a dialog that should not be there.
        contestar.stop();
        if (!respuesta.isEmpty()) EXPECT_EQ(tituloCaja, u"Caja cerrada"_s);
        EXPECT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }));
        EXPECT_EQ(FloatingMessages::lastText(), u"Pedido "_s + pagada.folio + sufijo);
        // Comparing the whole list also catches a charge opened twice or for another order.
        EXPECT_EQ(cobros, abreCobro ? QStringList{pagada.folio} : QStringList{});
        EXPECT_TRUE(cart.isEmpty());
        // The edit's own entry (the folio may carry others, in any order).
        QJsonObject edicion;
        // The entry may arrive after the save has returned, so it is polled for. It is picked by
        // type because the position in the list says nothing.
        ASSERT_TRUE(waitUntil([&] {
            for (const QJsonValue& e : pos_actions::eventosDe(pagada.folio))
                if (e.toObject().value(u"tipo_evento"_s).toString() == u"modificacion_pedido"_s) edicion = e.toObject();
            return !edicion.isEmpty();
        }));
        EXPECT_EQ(edicion.value(u"metodo_autorizacion"_s).toString(), u"pin"_s);
    }
};

// ---- a waiter ------------------------------------------------------------------

class EditWaiter : public EditFixture {
protected:
    // Built once for the suite since it signs a user in; the tests share it and EditFixture resets
    // it between them.
    static void SetUpTestSuite() { world_ = new World(ui_test::kDemoMesero); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    World* world() override { return world_; }
    static World* world_;
};
World* EditWaiter::world_ = nullptr;

// A waiter may not take away units that are already registered. The refusal must come as a message
// without a dialog, and must touch neither the edit in progress nor the saved order.
TEST_F(EditWaiter, RemovingRegisteredUnitsIsRefused) {
    const Venta venta = editarQuitandoUno();
    CartProvider& cart = world_->cart();
    // Taken after the removal: the lines hold two units here, and the refusal must leave them so
    // rather than put the third one back.
    const QStringList antes = pos_actions::lineas(cart);
    AccionesVentaPos acciones(world_->container(), VariantePos::telefono, world_->posicion());
    ASSERT_TRUE(pos_actions::esperar(acciones.onSaveEdit(world_->posicion())));
    EXPECT_EQ(FloatingMessages::lastText(),
              u"No puedes eliminar productos ya registrados. Solicítalo a un Administrador."_s);
    EXPECT_TRUE(Navigator::navigatorKey()->openDialogs().isEmpty());
    EXPECT_EQ(cart.state().editingVentaId, std::optional<QString>(venta.idVenta));
    EXPECT_EQ(pos_actions::lineas(cart), antes);
    // The database still holds the three units, so nothing was saved before the refusal.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select sum(cantidad)::int as n from detalles_venta where id_venta = $1::uuid"_s,
                            {venta.idVenta})
                  .value(u"n"_s).toInt(), 3);
}

// The waiter's edit is saved but opens no charge; the message hands the difference over to the
// cashier.
TEST_F(EditWaiter, AddingToAPaidOrderLeavesTheChargeToTheCashier) {
    agregarAPagada(false, u" editado · el cajero cobrará la diferencia"_s);
}

// ---- a cashier -----------------------------------------------------------------

class EditCashier : public EditFixture {
protected:
    static void SetUpTestSuite() { world_ = new World(ui_test::kDemoCajero); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    World* world() override { return world_; }
    static World* world_;
};
World* EditCashier::world_ = nullptr;

// A cashier may remove units only with an administrator's authorisation. Cancelling it must save
// nothing and leave the cart as it was, ready to try again.
TEST_F(EditCashier, RemovalAsksPartialAuthorisationAndCancelKeepsTheEdit) {
    const Venta venta = editarQuitandoUno();
    CartProvider& cart = world_->cart();
    AccionesVentaPos acciones(world_->container(), VariantePos::telefono, world_->posicion());
    bool fin = false;
    // onSaveEdit stays suspended while its dialog is open, so waiting for it here would leave
    // nobody to answer. This coroutine runs it alongside the test and raises the flag at the end.
    // The pointers are passed as parameters, which a coroutine keeps in its own frame; what they
    // point to must live until the flag is up.
    auto correr = [](AccionesVentaPos* a, QWidget* pos, bool* f) -> QCoro::Task<> {
        co_await a->onSaveEdit(pos);
        *f = true;
    };
    (void)correr(&acciones, world_->posicion(), &fin);
    auto* dialogo = pos_actions::esperarDialogo<DialogoAutorizacionAdmin>();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_TRUE(ui_test::showsText(dialogo, u"Modificar Pedido "_s + venta.folio));
    EXPECT_TRUE(ui_test::showsText(dialogo, u"Folio #"_s + venta.folio));
    const QStringList textos = ui_test::visibleTexts(dialogo);
    // The dialog has to name what is being removed, one unit, and not what is left of the line.
    EXPECT_TRUE(textos.join(u"\n"_s).contains(u"1× "_s + world_->producto(pos_actions::kRefresco).nombre))
        << textos.join(u" | "_s).toStdString();
    ASSERT_TRUE(ui_test::clickButton(dialogo, u"Cancelar"_s));
    // The checks below would prove nothing while the save was still under way.
    ASSERT_TRUE(waitUntil([&] { return fin; }));
    EXPECT_EQ(cart.state().editingVentaId, std::optional<QString>(venta.idVenta));
    // Three units less the one removed: cancelling the authorisation does not undo the removal in
    // the cart.
    EXPECT_EQ(cart.count(), 2);
    EXPECT_TRUE(pos_actions::eventosDe(venta.folio).isEmpty());
}

TEST_F(EditCashier, AddingToAPaidOrderOpensItsChargeAtOnce) {
    // Must be open before the edit is saved and live until the helper has finished, because the
    // charge is only opened with a register of her own.
    CajaPropia caja(world());
    agregarAPagada(true, u" editado · re-cobrar diferencia"_s);
}

// Without her own register the charge of the difference waits for one.
TEST_F(EditCashier, TheChargeAfterTheEditChecksTheRegister) {
    // An open register of this cashier from elsewhere would let the charge through, so whatever is
    // open is closed first.
    BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1::uuid "
                                    "and id_usuario = $2 and estado = 'abierta'"_s,
                                    {ui_test::kDemoNegocio, ui_test::kDemoCajero});
    auto& cortes = world()->container().get<CortesCajaProvider>();
    // Waits for the provider to notice the closing, since the save could otherwise still act on
    // the register it remembers.
    ASSERT_TRUE(waitUntil([&] { return !cortes.cortePropio().has_value(); }, std::chrono::seconds(10)));
    // Cancelling the register dialog stops only the charge. The edit is already saved, so the
    // message, the emptied cart and the event are the same as with a register, and the list of
    // charges stays empty.
    agregarAPagada(false, u" editado · re-cobrar diferencia"_s, u"Cancelar"_s);
}

// ---- an administrator ------------------------------------------------------------

class EditAdmin : public EditFixture {
protected:
    static void SetUpTestSuite() { world_ = new World(ui_test::kDemoAdmin); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    World* world() override { return world_; }
    static World* world_;
};
World* EditAdmin::world_ = nullptr;

// An administrator needs no authorisation dialog: the edit is saved at once, and the event records
// her as both the one who asks and the one who authorises.
TEST_F(EditAdmin, RemovalAsksNothingAndTheEventNamesTheAdministrator) {
    const Venta venta = editarQuitandoUno();
    AccionesVentaPos acciones(world_->container(), VariantePos::amplia, world_->posicion());
    ASSERT_TRUE(pos_actions::esperar(acciones.onSaveEdit(world_->posicion())));
    EXPECT_TRUE(world_->cart().isEmpty());
    EXPECT_EQ(FloatingMessages::lastText(), u"Pedido "_s + venta.folio + u" actualizado"_s);
    QJsonArray eventos;
    // The assignment inside the condition keeps the list that ended the wait, so the checks below
    // read that same answer.
    ASSERT_TRUE(waitUntil([&] { return !(eventos = pos_actions::eventosDe(venta.folio)).isEmpty(); }));
    // One removal gives a single event: the cancellation, with no separate entry for the
    // modification.
    ASSERT_EQ(eventos.size(), 1);
    const QJsonObject e = eventos[0].toObject();
    EXPECT_EQ(e.value(u"tipo_evento"_s).toString(), u"cancelacion_parcial"_s);
    EXPECT_EQ(e.value(u"titulo"_s).toString(), u"Modificación Pedido #"_s + venta.folio);
    EXPECT_EQ(e.value(u"metodo_autorizacion"_s).toString(), u"admin_directo"_s);
    EXPECT_EQ(e.value(u"id_admin_autorizador"_s).toString(), ui_test::kDemoAdmin);
    EXPECT_EQ(e.value(u"rol_solicitante"_s).toString(), u"admin"_s);
    EXPECT_TRUE(e.value(u"descripcion"_s).toString().startsWith(u"Eliminados: 1× "_s));
    // Three registered units less one, read from the database, shows that the removal was stored
    // and not only taken out of the cart.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select sum(cantidad)::int as n from detalles_venta where id_venta = $1::uuid"_s,
                            {venta.idVenta})
                  .value(u"n"_s).toInt(), 2);
}

// Saving without changes still ends the edit with the usual message and an empty cart, but leaves
// no trace in the activity.
TEST_F(EditAdmin, AnEditThatChangesNothingRecordsNoEvent) {
    const Venta venta = world_->crearPedido(pos_actions::kRefresco, 2);
    world_->editar(venta, pos_actions::kRefresco);
    AccionesVentaPos acciones(world_->container(), VariantePos::amplia, world_->posicion());
    ASSERT_TRUE(pos_actions::esperar(acciones.onSaveEdit(world_->posicion())));
    EXPECT_EQ(FloatingMessages::lastText(), u"Pedido "_s + venta.folio + u" actualizado"_s);
    EXPECT_TRUE(world_->cart().isEmpty());
    // An event that should not come cannot be waited for, so the loop runs for a while to give a
    // late one time to appear.
    testing_support::pump(std::chrono::milliseconds(800));
    EXPECT_TRUE(pos_actions::eventosDe(venta.folio).isEmpty());
}

// Removing a unit from a paid order means handing cash back. The test follows that money from the
// dialog to the movement in the register and on to the activity events.
TEST_F(EditAdmin, APaidOrderGivesMoneyBackThroughTheRegister) {
    auto& be = BackendFixture::instance();
    auto& cortes = world_->container().get<CortesCajaProvider>();
    // Closes the open registers of the whole business, not only the administrator's, so that the
    // one opened next is the only one the refund can come from.
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1::uuid "
            "and estado = 'abierta'"_s, {ui_test::kDemoNegocio});
    const QString corte = BackendFixture::newUuid();
    be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, 'demo-admin', 300, 'abierta')"_s, {corte, ui_test::kDemoNegocio});
    // A failed ASSERT leaves the function at once, and the destructor still closes the register
    // then.
    struct Cleanup {
        QString id;
        ~Cleanup() {
            BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                                            "where id_corte = $1::uuid"_s, {id});
        }
    } cleanup{corte};
    ASSERT_TRUE(waitUntil([&] {
        // Looks for this very id, because the provider may still be listing registers that were
        // closed a moment ago.
        for (const CorteCaja& c : cortes.cortesActivos())
            if (c.idCorte == corte) return true;
        return false;
    }, std::chrono::seconds(15)));

    const Venta pagada = world_->crearPedido(pos_actions::kRefresco, 3);
    // Ties the sale to the register opened above, besides marking it as paid in full.
    be.exec(u"update ventas set estado_venta = 'Pagada', monto_pagado = total, id_corte = $2::uuid "
            "where id_venta = $1::uuid"_s, {pagada.idVenta, corte});
    world_->editar(pagada, pos_actions::kRefresco);
    CartProvider& cart = world_->cart();
    ASSERT_FALSE(cart.values().isEmpty());
    // The price of the one unit removed next is the whole refund expected in the dialog, the
    // movement and the event.
    const double unidad = cart.values().first().precioUnitario();
    cart.decByKey(cart.values().first().id);

    AccionesVentaPos acciones(world_->container(), VariantePos::telefono, world_->posicion());
    bool fin = false;
    auto correr = [](AccionesVentaPos* a, QWidget* pos, bool* f) -> QCoro::Task<> {
        co_await a->onSaveEdit(pos);
        *f = true;
    };
    (void)correr(&acciones, world_->posicion(), &fin);
    auto* dialogo = pos_actions::esperarDialogo<DialogoReembolsoPedido>(std::chrono::seconds(15));
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->texto(), u"Se eliminaron productos del pedido #"_s + pagada.folio +
                                    u" ya pagado. Devuelve al cliente:"_s);
    EXPECT_EQ(dialogo->montoTexto(), u"$"_s + QString::number(unidad, 'f', 2));
    // Neither Escape nor closing ends it; the refund waits for the button.
    QTest::keyClick(dialogo, Qt::Key_Escape);
    // Sent without waiting for any answer; the pump below lets both attempts be handled before the
    // dialog is checked.
    dialogo->close();
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(dialogo->isVisible());
    // The save is still suspended at the dialog, so it has not gone on without the refund being
    // confirmed.
    EXPECT_FALSE(fin);
    // Taken while the dialog is still open, once at a phone's width and once at a wide one.
    pos_actions::capturaConDialogo(world_->window(), dialogo, {390, 844}, u"reembolso_pedido_390"_s);
    pos_actions::capturaConDialogo(world_->window(), dialogo, {1280, 800}, u"reembolso_pedido_1280"_s);
    QTest::mouseClick(dialogo->confirmar(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fin; }, std::chrono::seconds(15)));

    QJsonObject mov;
    // The aggregates give one row even when nothing matches, with n at 0, so the wait can poll
    // without handling an empty answer. Requiring exactly 1 also rules out a refund recorded
    // twice, and makes each max() the value of that single row.
    ASSERT_TRUE(waitUntil([&] {
        mov = be.queryOne(u"select count(*)::int as n, max(monto)::float8 as monto, max(subtipo_salida) as subtipo, "
                          "max(id_corte::text) as corte from movimientos_caja where id_negocio = $1::uuid and tipo = 'reembolso' "
                          "and concepto = $2"_s,
                          {ui_test::kDemoNegocio, u"Reembolso por cancelación · pedido #"_s + pagada.folio});
        return mov.value(u"n"_s).toInt() == 1;
    }, std::chrono::seconds(10)));
    EXPECT_DOUBLE_EQ(mov.value(u"monto"_s).toDouble(), unidad);
    EXPECT_EQ(mov.value(u"subtipo"_s).toString(), u"ajuste_venta"_s);
    // The cash has to leave the register opened by this test, the one the sale was tied to.
    EXPECT_EQ(mov.value(u"corte"_s).toString(), corte);

    QJsonArray eventos;
    // Two entries are due, one for the removal and one for the money returned, and they may be
    // written at different moments.
    ASSERT_TRUE(waitUntil([&] { return (eventos = pos_actions::eventosDe(pagada.folio)).size() == 2; },
                          std::chrono::seconds(10)));
    QStringList tipos;
    for (const QJsonValue& v : eventos) tipos << v.toObject().value(u"tipo_evento"_s).toString();
    // Sorted because the order in which the two entries arrive is not part of the rule.
    tipos.sort();
    EXPECT_EQ(tipos, (QStringList{u"cancelacion_parcial"_s, u"devolucion_reembolso"_s}));
    for (const QJsonValue& v : eventos) {
        const QJsonObject e = v.toObject();
        // Only the refund's entry carries the amount and the closing words checked below.
        if (e.value(u"tipo_evento"_s).toString() != u"devolucion_reembolso"_s) continue;
        EXPECT_EQ(e.value(u"titulo"_s).toString(), u"Reembolso por Modificación Pedido #"_s + pagada.folio);
        EXPECT_DOUBLE_EQ(e.value(u"monto"_s).toDouble(), unidad);
        EXPECT_TRUE(e.value(u"descripcion"_s).toString().endsWith(u". Reembolso entregado en efectivo."_s));
    }
    // Only the beginning is fixed here; the text that follows the folio is left open.
    EXPECT_TRUE(FloatingMessages::lastText().startsWith(u"Pedido "_s + pagada.folio)) << FloatingMessages::lastText().toStdString();
    EXPECT_TRUE(world_->cart().isEmpty());
}

}  // namespace
