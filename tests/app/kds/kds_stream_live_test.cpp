// The business's ticket stream against the live realtime tree: one
// subscription shared by every listener, the last list replayed to a late one.

#include <gtest/gtest.h>

#include "sales_world.h"

using namespace Qt::StringLiterals;
using sales_live::SalesWorld;
using testing_support::await;
using testing_support::waitUntil;

namespace {

TEST(KdsStreamLive, LateListenerGetsTheLastListAtOnceAndBothHearChanges) {
    SalesWorld w;
    const Venta v = await(w.online->crearPedido(w.draft(2)));
    QList<QList<TicketKds>> a, b;
    StreamSubscription sa = w.online->streamKds(w.negocio).listen([&](const QList<TicketKds>& l) { a.append(l); });
    ASSERT_TRUE(waitUntil([&] { return !a.isEmpty(); }));
    ASSERT_EQ(a.last().size(), 1);

    // No round trip: the list is there before anything is pumped.
    StreamSubscription sb = w.online->streamKds(w.negocio).listen([&](const QList<TicketKds>& l) { b.append(l); });
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0][0].id, v.idVenta);

    await(w.kds->marcarItemListo(v.detalles[0].idDetalle, w.negocio, v.idVenta));
    auto listo = [](const QList<QList<TicketKds>>& seen) {
        return !seen.isEmpty() && seen.last().size() == 1 && seen.last()[0].items.size() == 1 &&
               seen.last()[0].items[0].preparado;
    };
    ASSERT_TRUE(waitUntil([&] { return listo(a) && listo(b); }));

    // Closed with the last listener; the next one opens it again on the node as it is.
    sa.cancel();
    sb.cancel();
    QList<QList<TicketKds>> c;
    StreamSubscription sc = w.online->streamKds(w.negocio).listen([&](const QList<TicketKds>& l) { c.append(l); });
    EXPECT_TRUE(c.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return listo(c); }));

    // Another business has its own stream.
    SalesWorld otro;
    QList<QList<TicketKds>> d;
    StreamSubscription sd = w.online->streamKds(otro.negocio).listen([&](const QList<TicketKds>& l) { d.append(l); },
                                                                     [](std::exception_ptr) {});
    EXPECT_TRUE(d.isEmpty());
}

}  // namespace
