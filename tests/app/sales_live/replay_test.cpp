// The replay of many sales queued without a connection: sent in the order they
// were made, more than one call's worth; a sale the back end refuses stays queued
// with its error while every other one is sent, marked and shown with the
// server's folio; sending it again once mended charges it once.

#include "sales_world.h"

#include "backend_fixture.h"
#include "data/datasources/ventas_remote_data_source.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sales_live::SalesWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

TEST(SaleReplay, ManyQueuedSalesGoInOrderAndARefusedOneStaysQueuedWithItsError) {
    SalesWorld w(false);
    // Past one call's worth, so the replay takes more than one.
    const int n = VentasRemoteDataSource::kVentasPorEnvio + 3;
    const int refusedAt = 4;
    QStringList ids;
    for (int i = 0; i < n; ++i) {
        const Venta v = await(w.offline->crearPedido(w.draft(2)));
        ids << v.idVenta;
        // The cashier took $5 for a $40 sale: the back end refuses that charge.
        const double recibido = i == refusedAt ? 5 : 40;
        await(w.offline->cobrarPedido(w.corte, v.idVenta, MetodoPago::efectivo, 0, recibido, 0, 0, std::nullopt,
                                      recibido));
    }
    ASSERT_EQ(w.sync->pendingCount(), n);

    await(w.sync->triggerSync(), std::chrono::seconds(60));
    auto& be = BackendFixture::instance();
    const QJsonArray rows = be.query(u"select id_venta::text as id, folio, estado_venta, "
                                     "(select count(*) from public.cobros c where c.id_venta = v.id_venta) as cobros "
                                     "from ventas v where id_negocio = $1::uuid order by folio"_s,
                                     {w.negocio});
    ASSERT_EQ(rows.size(), n);
    for (int i = 0; i < n; ++i) {
        const QJsonObject r = rows[i].toObject();
        // Folios follow the order the sales were made in.
        EXPECT_EQ(r.value(u"id"_s).toString(), ids[i]) << "folio " << r.value(u"folio"_s).toInt();
        EXPECT_EQ(r.value(u"estado_venta"_s).toString(), i == refusedAt ? u"pendiente_pago"_s : u"Pagada"_s);
        EXPECT_EQ(r.value(u"cobros"_s).toInt(), i == refusedAt ? 0 : 1);
    }
    EXPECT_EQ(w.sync->pendingCount(), 1);
    ASSERT_EQ(w.sync->erroresSync().size(), 1);
    EXPECT_EQ(w.sync->erroresSync()[0].idVenta, ids[refusedAt]);
    EXPECT_FALSE(w.sync->erroresSync()[0].mensaje.isEmpty());
    const auto refused = await(w.local->getVentaCacheById(ids[refusedAt]));
    ASSERT_TRUE(refused && refused->cobroJson);
    EXPECT_FALSE(refused->isSynced);
    // The history shows the server's folio for every sale sent.
    for (const Venta& v : await(w.local->getHistorialDiaCache(w.negocio))) {
        if (v.idVenta == ids[refusedAt]) continue;
        EXPECT_FALSE(v.folio.startsWith(u"OFF-"_s)) << v.idVenta.toStdString();
    }

    // The charge made again with the amount due: the next replay sends it once and clears its error.
    await(w.offline->cobrarPedido(w.corte, ids[refusedAt], MetodoPago::efectivo, 0, 40, 0, 0, std::nullopt, 40.0));
    await(w.sync->triggerSync(), std::chrono::seconds(60));
    EXPECT_EQ(w.sync->pendingCount(), 0);
    EXPECT_TRUE(w.sync->erroresSync().isEmpty());
    const QJsonObject mended = be.queryOne(u"select estado_venta, (select count(*) from public.cobros c "
                                           "where c.id_venta = v.id_venta) as cobros from ventas v where id_venta = $1::uuid"_s,
                                           {ids[refusedAt]});
    EXPECT_EQ(mended.value(u"estado_venta"_s).toString(), u"Pagada"_s);
    EXPECT_EQ(mended.value(u"cobros"_s).toInt(), 1);
    EXPECT_EQ(be.queryOne(u"select count(*) as n from public.cobros where id_negocio = $1::uuid"_s, {w.negocio})
                  .value(u"n"_s)
                  .toInt(),
              n);
}

}  // namespace
