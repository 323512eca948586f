// The kitchen display's data against the live back end and realtime tree: the
// shared ticket stream, the hand-over claim, and order-state steps that fail
// before they touch the ticket.

#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "core/utils/clock.h"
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

TEST(KdsEntregaLive, OneDeviceHoldsTheHandOverUntilItEndsOrGoesStale) {
    SalesWorld w;
    const Venta v = await(w.online->crearPedido(w.draft(1)));
    VentasRepository& repo = *w.online;
    EXPECT_EQ(await(repo.reclamarEntregaKds(w.negocio, v.idVenta, u"tableta"_s, u"Ana"_s)), std::nullopt);
    // Another device is told who holds it; the holder may claim again.
    EXPECT_EQ(await(repo.reclamarEntregaKds(w.negocio, v.idVenta, u"telefono"_s, u"Rosa"_s)), std::optional(u"Ana"_s));
    EXPECT_EQ(await(repo.reclamarEntregaKds(w.negocio, v.idVenta, u"tableta"_s, u"Ana"_s)), std::nullopt);
    // Only the holder's release removes it.
    await(repo.liberarEntregaKds(w.negocio, v.idVenta, u"telefono"_s));
    EXPECT_EQ(await(repo.reclamarEntregaKds(w.negocio, v.idVenta, u"telefono"_s, u"Rosa"_s)), std::optional(u"Ana"_s));
    await(repo.liberarEntregaKds(w.negocio, v.idVenta, u"tableta"_s));
    EXPECT_EQ(await(repo.reclamarEntregaKds(w.negocio, v.idVenta, u"telefono"_s, u"Rosa"_s)), std::nullopt);

    // A claim left by a device that died is taken over after two minutes.
    const DatabaseReference nodo = w.rtdb->ref(u"negocios/"_s + w.negocio + u"/kds_entregas/"_s + v.idVenta);
    await(nodo.set(QVariantMap{{u"dispositivo"_s, u"muerto"_s}, {u"nombre"_s, u"Luis"_s},
                               {u"en"_s, Clock::nowMs() - KdsRealtimeDataSource::kEntregaVigenteMs - 1000}}));
    EXPECT_EQ(await(repo.reclamarEntregaKds(w.negocio, v.idVenta, u"tableta"_s, u"Ana"_s)), std::nullopt);
    EXPECT_EQ(await(nodo.child(u"dispositivo"_s).get()).toString(), u"tableta"_s);
}

TEST(KdsEntregaLive, RefusedOrderStateLeavesTicketAndDayHistoryAsTheyWere) {
    SalesWorld w;
    const Venta v = await(w.online->crearPedido(w.draft(1)));
    auto estadoLocal = [&] {
        for (const Venta& d : await(w.local->getHistorialDiaCache(w.negocio)))
            if (d.idVenta == v.idVenta) return d.estadoPedido;
        return EstadoPedido(EstadoPedido::cancelado);
    };
    const EstadoPedido antes = estadoLocal();
    // The back end cannot be reached: the caller is told, nothing else moves.
    for (auto paso : {+[](VentasRepository& r, const QString& n, const QString& id) { return r.marcarEntregado(n, id); },
                      +[](VentasRepository& r, const QString& n, const QString& id) { return r.marcarEnCamino(n, id); }}) {
        EXPECT_ANY_THROW(await(paso(*w.offline, w.negocio, v.idVenta)));
        EXPECT_FALSE(await(w.kds->getTicketRaw(w.negocio, v.idVenta))->value(u"entregado"_s).toBool());
        EXPECT_EQ(estadoLocal(), antes);
    }
    // Accepted: the ticket is delivered too.
    await(w.online->marcarEnCamino(w.negocio, v.idVenta));
    EXPECT_TRUE(await(w.kds->getTicketRaw(w.negocio, v.idVenta))->value(u"entregado"_s).toBool());
    EXPECT_EQ(estadoLocal(), EstadoPedido(EstadoPedido::enCamino));
}

TEST(KdsEdicionLive, RepublishKeepsAMarkWrittenWhileItWasOnItsWay) {
    SalesWorld w;
    const Venta v = await(w.online->crearPedido(w.draft(2)));
    const QString linea = v.detalles[0].idDetalle;
    const DatabaseReference marca = w.rtdb->ref(KdsRealtimeDataSource::rutaTicket(w.negocio, v.idVenta) + u"/items/"_s +
                                                linea + u"/preparado"_s);
    // The first build sees the line pending; another device marks it before the write lands.
    int llamadas = 0;
    QList<bool> vistos;
    const KdsRealtimeDataSource::NodoEditado nodo = [&](const std::optional<QJsonObject>& actual) {
        ++llamadas;
        const bool listo = actual->value(u"items"_s).toObject().value(linea).toObject().value(u"preparado"_s).toBool();
        vistos.append(listo);
        if (llamadas == 1) await(marca.set(true));
        QJsonObject n = *actual;
        n.insert(u"prioridad"_s, true);
        QJsonObject items = n.value(u"items"_s).toObject();
        QJsonObject l = items.value(linea).toObject();
        l.insert(u"preparado"_s, listo);
        items.insert(linea, l);
        n.insert(u"items"_s, items);
        return n;
    };
    await(w.kds->republicarTicket(w.negocio, v.idVenta, nodo));
    EXPECT_EQ(vistos, (QList<bool>{false, true}));
    EXPECT_TRUE(await(marca.get()).toBool());
    EXPECT_TRUE(await(w.kds->getTicketRaw(w.negocio, v.idVenta))->value(u"prioridad"_s).toBool());
}

TEST(KdsEdicionLive, EditKeepsTheMarksOfTheNodeItFindsAndFlagsNewLines) {
    SalesWorld w;
    const Venta v = await(w.online->crearPedido(w.draft(2)));
    await(w.kds->marcarItemListo(v.detalles[0].idDetalle, w.negocio, v.idVenta));
    VentaDraft d = w.draft(2);
    d.detalles[0].idDetalle = v.detalles[0].idDetalle;
    DetalleVentaDraft nueva = d.detalles[0];
    nueva.idDetalle.reset();
    nueva.notas = u"sin cebolla"_s;
    d.detalles.append(nueva);
    d.subtotal = d.total = 80;
    const EditarPedidoResultado r = await(w.online->editarPedido(d, w.negocio, v.idVenta));
    ASSERT_EQ(r.venta.detalles.size(), 2);
    const QJsonObject items = await(w.kds->getTicketRaw(w.negocio, v.idVenta))->value(u"items"_s).toObject();
    const QJsonObject vieja = items.value(v.detalles[0].idDetalle).toObject();
    EXPECT_TRUE(vieja.value(u"preparado"_s).toBool());
    EXPECT_FALSE(vieja.value(u"esAgregado"_s).toBool());
    int agregadas = 0;
    for (const QJsonValue& l : items)
        if (l.toObject().value(u"esAgregado"_s).toBool()) ++agregadas;
    EXPECT_EQ(agregadas, 1);
}

// A ticket node left without lines (the database keeps no empty map) is still
// the ticket found: the kept line is no addition and the edit no priority.
TEST(KdsEdicionLive, ANodeWithoutLinesFlagsNoKeptLineAsAdded) {
    SalesWorld w;
    const Venta v = await(w.online->crearPedido(w.draft(2)));
    await(w.rtdb->ref(KdsRealtimeDataSource::rutaTicket(w.negocio, v.idVenta) + u"/items"_s).remove());
    ASSERT_FALSE(await(w.kds->getTicketRaw(w.negocio, v.idVenta))->contains(u"items"_s));
    VentaDraft d = w.draft(2);
    d.detalles[0].idDetalle = v.detalles[0].idDetalle;
    const EditarPedidoResultado r = await(w.online->editarPedido(d, w.negocio, v.idVenta));
    ASSERT_EQ(r.venta.detalles.size(), 1);
    const std::optional<QJsonObject> ticket = await(w.kds->getTicketRaw(w.negocio, v.idVenta));
    ASSERT_TRUE(ticket);
    const QJsonObject items = ticket->value(u"items"_s).toObject();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject linea = items.begin()->toObject();
    EXPECT_FALSE(linea.value(u"esAgregado"_s).toBool());
    EXPECT_FALSE(linea.value(u"preparado"_s).toBool());
    EXPECT_FALSE(ticket->value(u"prioridad"_s).toBool());
}

}  // namespace
