// The wide kitchen board on the whole program against the local back end:
// one station at a time with its counts, the completed page and its divider,
// the nubs, line ticks, the hand-over and the send-back.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/platform/identity/realtime_database.h"
#include "kds_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/kds/kds_fuente.h"
#include "presentation/screens/kds/kds_lista_tarjetas.h"
#include "presentation/screens/kds/kds_pager.h"
#include "presentation/screens/kds/widgets/kds_blank_zone.h"
#include "presentation/screens/kds/widgets/tablet_active_card.h"
#include "presentation/screens/kds/widgets/tablet_buffer_card.h"
#include "presentation/screens/kds/widgets/tablet_buffer_divider.h"
#include "presentation/screens/kds/widgets/tablet_item_row.h"
#include "presentation/screens/kds/widgets/tablet_kds_header.h"
#include "presentation/screens/kds/widgets/tablet_scroll_nub.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/tablet/kds/tablet_kds_board.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace Qt::StringLiterals;
using kds_test::KdsWorld;
using kds_test::linea;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// The ids keep the order of the cards, so comparing the lists checks the sorting as well as the
// membership.
template <class Card>
QStringList idsDelTablero(const QList<Card*>& cards) {
    QStringList out;
    for (Card* c : cards) out.append(c->ticket().id);
    return out;
}

// Reads the state from the sale row, not from the board, so a test sees what was really stored.
QString estadoDelPedido(const QString& idVenta) {
    return BackendFixture::instance()
        .queryOne(u"select estado_pedido from ventas where id_venta = $1::uuid"_s, {idVenta})
        .value(u"estado_pedido"_s)
        .toString();
}

// Runs the event loop for a fixed time, for scrolls and page changes that are checked by their
// final position and not by a condition to wait on.
void pausa(int ms = 450) { testing_support::pump(std::chrono::milliseconds(ms)); }

TEST(TabletKds, EstacionesConteosCompletadosYNubs) {
    KdsWorld w;
    QStringList hechos;
    for (int i = 0; i < 7; ++i) {
        const QString id = w.venta(u"tipo_entrega = 'local'"_s);
        // Ages fall from 60 minutes for ticket 500 to 54 for ticket 506, so hechos runs from
        // oldest to newest. Their single line is ready, which makes them completed in the kitchen.
        w.publicar(id, QString::number(500 + i), u"local"_s, {{u"l1"_s, linea(u"Taco"_s, true)}}, 60 - i);
        hechos.append(id);
    }
    const QString tarde = w.venta(u"tipo_entrega = 'local'"_s);
    // At 16 minutes this ticket carries the delayed badge checked below.
    w.publicar(tarde, u"510"_s, u"local"_s, {{u"l1"_s, linea(u"Gringa"_s, false, 2)}}, 16, {{u"mesa"_s, u"3"_s}});
    const QString llevar = w.venta(u"tipo_entrega = 'llevar'"_s);
    // One line ready and one not: still active in the kitchen, and a forced completion at the
    // hand-over station.
    w.publicar(llevar, u"511"_s, u"llevar"_s, {{u"l1"_s, linea(u"Taco"_s, false)}, {u"l2"_s, linea(u"Refresco"_s, true)}}, 2,
               {{u"nombreCliente"_s, u"Sofía"_s}});
    const QString manana = w.venta(u"tipo_entrega = 'agendar'"_s);
    w.publicar(manana, u"512"_s, u"agendar"_s, {{u"l1"_s, linea(u"Taco"_s, false)}}, 0,
               {{u"agendadoPara"_s, QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODateWithMs)}});

    auto* board = new TabletKdsBoard(w.app.container(), {});
    w.mostrar(board, {1280, 800});
    // The two are 510 and 511; the seven ready ones go to the completed page and 512 is scheduled
    // two days ahead.
    ASSERT_TRUE(waitUntil([&] { return board->activas().size() == 2; }));
    // Counts over the whole list: tomorrow's ticket is counted though not shown.
    EXPECT_EQ(board->header()->boton(KdsStation::cocina)->text(), u"Cocina  3"_s);
    // Ticket 511 alone counts here: the local tickets do not pass through this station and the
    // scheduled one is not counted.
    EXPECT_EQ(board->header()->boton(KdsStation::empaque)->text(), u"Entrega  1"_s);
    // Each option carries its station's icon from the icon font.
    auto* cocina = qobject_cast<UiBoton*>(board->header()->boton(KdsStation::cocina));
    auto* entrega = qobject_cast<UiBoton*>(board->header()->boton(KdsStation::empaque));
    ASSERT_TRUE(cocina && entrega);
    EXPECT_EQ(cocina->icono(), AppGlyphs::chef());
    EXPECT_EQ(entrega->icono(), AppGlyphs::package());
    // Oldest first: 16 minutes before 2 minutes.
    EXPECT_EQ(idsDelTablero(board->activas()), (QStringList{tarde, llevar}));
    // Seven are completed and the page keeps the newest five, so mid(2) drops 500 and 501 and
    // leaves 502 to 506.
    EXPECT_EQ(idsDelTablero(board->completadas()), hechos.mid(2));
    EXPECT_EQ(board->divisor()->texto(), u"Completados · últimos 5"_s);
    TabletActiveCard* t = board->activas()[0];
    EXPECT_EQ(t->badgeTexto(), u"Demorado"_s);
    EXPECT_EQ(t->subEtiqueta(), u"Local · 3"_s);
    EXPECT_EQ(t->filas()[0]->titulo(), u"2× Gringa"_s);
    EXPECT_EQ(board->activas()[1]->subEtiqueta(), u"Para llevar · Sofía"_s);
    EXPECT_TRUE(board->nub(true)->isVisible());
    ui_test::screenshot(&w.view(), {1280, 800}, u"kds_tablet_demorado_1280"_s);

    // The nub scrolls the row one step.
    QScrollBar* barra = board->fila(1)->horizontalScrollBar();
    // Six more active tickets make eight cards, enough to overflow the row at a width of 1280.
    for (int i = 0; i < 6; ++i) {
        const QString id = w.venta(u"tipo_entrega = 'local'"_s);
        w.publicar(id, QString::number(520 + i), u"local"_s, {{u"l1"_s, linea(u"Taco"_s, false)}}, 1);
    }
    ASSERT_TRUE(waitUntil([&] { return board->activas().size() == 8; }));
    pausa(100);
    // Without a scroll range the nub clicks would leave the bar at 0 and prove nothing.
    ASSERT_GT(barra->maximum(), 0);
    board->nub(true)->click();
    pausa();
    // The bar stops at its maximum when the overflow is shorter than one step, hence the smaller
    // of the two.
    EXPECT_EQ(barra->value(), std::min(TabletKdsBoard::kPasoNub, barra->maximum()));
    board->nub(false)->click();
    pausa();
    EXPECT_EQ(barra->value(), 0);

    // The completed page; the selected station tapped again brings the active row back.
    board->pager()->irA(0);
    pausa();
    ui_test::screenshot(&w.view(), {1280, 800}, u"kds_tablet_completados_1280"_s);
    board->header()->boton(KdsStation::cocina)->click();
    EXPECT_EQ(board->pager()->pagina(), 1);

    // Hand-over station: take-away only, ready or not; a forced completion for unready lines.
    board->header()->boton(KdsStation::empaque)->click();
    pausa(50);
    EXPECT_EQ(idsDelTablero(board->activas()), QStringList{llevar});
    EXPECT_EQ(board->activas()[0]->boton()->text(), u"Forzar Completado (Faltan Items)"_s);
    // The completed tickets are all local, so this station has none of them.
    EXPECT_TRUE(board->completadas().isEmpty());
    EXPECT_FALSE(board->pager()->arrastre()) << "nothing completed: no page to swipe to";
    // Changing station and page filters the list already held; the source was opened once for the
    // whole test.
    EXPECT_EQ(board->fuente()->aperturas(), 1);
}

TEST(TabletKds, TicksEntregaYDevolucion) {
    KdsWorld w;
    // Paid in full, 70 of 70, so the hand-over later finds nothing to charge and goes straight
    // through.
    const QString v = w.venta(u"tipo_entrega = 'llevar', total = 70, estado_venta = 'Pagada', metodo_pago = 'efectivo', "
                              "monto_pagado = 70"_s);
    // The node's line keys are ids of real sale lines, so ticking them can also move the order
    // state of the sale row.
    const QString l1 = w.detalle(v), l2 = w.detalle(v);
    w.publicar(v, u"601"_s, u"llevar"_s, {{l1, linea(u"Taco"_s, false)}, {l2, linea(u"Refresco"_s, false)}});
    auto* board = new TabletKdsBoard(w.app.container(), {});
    w.mostrar(board, {1280, 800});
    ASSERT_TRUE(waitUntil([&] { return board->activas().size() == 1; }));
    TabletActiveCard* c = board->activas()[0];
    // A tick shows at once and marks the line in the tree.
    QTest::mouseClick(c->filas()[0], Qt::LeftButton);
    // Checked before any event is pumped, so the mark is the card's own and does not wait for the
    // back end. The id comes from the row because the keys are random UUIDs in a sorted map, and
    // either line can be first.
    EXPECT_TRUE(c->marcadas().contains(c->filas()[0]->item().id));
    const DatabaseReference items = w.rtdb().ref(u"negocios/"_s + w.negocio + u"/kds/"_s + v + u"/items"_s);
    ASSERT_TRUE(waitUntil([&] { return await(items.child(c->filas()[0]->item().id + u"/preparado"_s).get()).toBool(); }));
    QTest::mouseClick(c->filas()[1], Qt::LeftButton);
    // The sale becomes preparado once the second and last line is ticked.
    ASSERT_TRUE(waitUntil([&] { return estadoDelPedido(v) == u"preparado"_s; }));

    // At the hand-over station, all ready: delivered at once (paid, nothing to charge).
    board->elegirEstacion(KdsStation::empaque);
    // The button text is part of the condition because the ticket may show up here before its last
    // tick has come back from the tree.
    ASSERT_TRUE(waitUntil([&] {
        return board->activas().size() == 1 && board->activas()[0]->boton()->text() == u"Completar y Entregar"_s;
    }));
    EXPECT_EQ(board->activas()[0]->badgeTexto(), u"LISTO PARA EMPACAR"_s);
    ui_test::screenshot(&w.view(), {1280, 800}, u"kds_tablet_listo_1280"_s);
    board->activas()[0]->boton()->click();
    ASSERT_TRUE(waitUntil([&] { return estadoDelPedido(v) == u"entregado"_s; }));
    // The stored state and the board are waited for separately, as the card moves when the
    // ticket's change reaches the stream.
    ASSERT_TRUE(waitUntil([&] { return board->completadas().size() == 1; }));
    EXPECT_TRUE(board->activas().isEmpty());
    // With no active ticket the blank zone takes the row's place.
    EXPECT_TRUE(board->findChild<KdsBlankZone*>()->isVisibleTo(board));
    // One completed ticket is enough to allow the swipe that an empty completed page blocks.
    EXPECT_TRUE(board->pager()->arrastre());

    // "Devolver a Empaque": received again, active at both stations.
    TabletBufferCard* b = board->completadas()[0];
    EXPECT_EQ(b->devolver()->text(), u"Devolver a Empaque"_s);
    b->devolver()->click();
    ASSERT_TRUE(waitUntil([&] { return board->activas().size() == 1; }));
    EXPECT_EQ(estadoDelPedido(v), u"recibido"_s);
    board->elegirEstacion(KdsStation::cocina);
    EXPECT_EQ(idsDelTablero(board->activas()), QStringList{v});
}

TEST(TabletKds, EnElDisenoAnchoConLaBandejaAbierta) {
    KdsWorld w;
    const QString v = w.venta(u"tipo_entrega = 'domicilio'"_s);
    w.publicar(v, u"701"_s, u"domicilio"_s, {{u"l1"_s, linea(u"Gringa"_s, false, 2)}}, 3);
    // Built through the whole layout, with the shell's sources and the device preferences, instead
    // of placing the board directly as the other tests do.
    auto* layout = new TabletLayout(w.app.container(), w.sources(), &w.app.prefs());
    w.mostrar(layout, {1280, 800});
    await(layout->onRailSelect(u"kds"_s));
    // The layout creates the board itself when the rail selects the kitchen, so it is looked up
    // after that call has finished.
    auto* board = layout->findChild<TabletKdsBoard*>();
    ASSERT_TRUE(board);
    ASSERT_TRUE(waitUntil([&] { return board->activas().size() == 1; }));
    // The bell opens the layout's panel, and closes it.
    QTest::mouseClick(board->findChild<QWidget*>(u"kdsNotificaciones"_s), Qt::LeftButton);
    pausa(100);
    EXPECT_EQ(layout->sidePanel(), std::optional(u"notifications"_s));
    ui_test::screenshot(&w.view(), {1280, 800}, u"kds_tablet_bandeja_1280"_s);
    QTest::mouseClick(board->findChild<QWidget*>(u"kdsNotificaciones"_s), Qt::LeftButton);
    pausa(100);
    EXPECT_EQ(layout->sidePanel(), std::nullopt);
}

}  // namespace
