// The replay of many sales queued without a connection: sent in the order they
// were made, more than one call's worth; a sale the back end refuses stays queued
// with its error while every other one is sent, marked and shown with the
// server's folio; sending it again once mended charges it once. A call the server
// refuses as a whole is sent again one sale at a time. A kitchen that never
// answers does not hold up the queue.

#include "sales_world.h"

#include "backend_fixture.h"
#include "backendkit/qt_http_client.h"
#include "core/platform/identity/realtime_database.h"
#include "engine/binary_messenger.h"
#include "data/datasources/ventas_remote_data_source.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sales_live::SalesWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// The local gateway, except that it refuses every batch of queued sales as the
// database does when the statement runs out of time.
class LoteRechazado : public backendkit::HttpClient {
public:
    QCoro::Task<backendkit::HttpResponse> send(backendkit::HttpRequest request) override {
        if (request.url.path().endsWith(u"/rpc/fn_sincronizar_ventas"_s)) {
            ++lotes;
            co_return backendkit::HttpResponse{
                500, "Internal Server Error", {{"Content-Type", "application/json"}},
                R"({"code":"57014","message":"canceling statement due to statement timeout","details":null,"hint":null})"};
        }
        co_return co_await real_.send(std::move(request));
    }
    int lotes = 0;

private:
    backendkit::QtHttpClient real_;
};

int cobrosDe(const QString& idVenta) {
    return BackendFixture::instance()
        .queryOne(u"select count(*) as n from public.cobros where id_venta = $1::uuid"_s, {idVenta})
        .value(u"n"_s)
        .toInt();
}

TEST(SaleReplay, ABatchTheServerRefusesWholeGoesOneByOneAndOnlyTheBadSaleStaysQueued) {
    SalesWorld w(false);
    auto& be = BackendFixture::instance();
    const int refusedAt = 1;
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        const Venta v = await(w.offline->crearPedido(w.draft(2)));
        ids << v.idVenta;
        const double recibido = i == refusedAt ? 5 : 40;
        await(w.offline->cobrarPedido(w.corte, v.idVenta, MetodoPago::efectivo, 0, recibido, 0, 0, std::nullopt,
                                      recibido));
    }
    auto sender = std::make_shared<LoteRechazado>();
    const QString token = w.token();
    backendkit::BackendClient client(QUrl(be.baseUrl()), be.anonKey(), sender,
                                     [token]() -> QCoro::Task<std::optional<QString>> { co_return token; });
    VentasRemoteDataSource remote(client);
    SyncManager sync(*w.local, remote, *w.kds, nullptr);

    auto comprobar = [&] {
        for (int i = 0; i < ids.size(); ++i) {
            const QJsonObject v = be.queryOne(u"select estado_venta from ventas where id_venta = $1::uuid"_s, {ids[i]});
            EXPECT_EQ(v.value(u"estado_venta"_s).toString(), i == refusedAt ? u"pendiente_pago"_s : u"Pagada"_s);
            EXPECT_EQ(cobrosDe(ids[i]), i == refusedAt ? 0 : 1) << "sale " << i;
        }
        EXPECT_EQ(sync.pendingCount(), 1);
        ASSERT_EQ(sync.erroresSync().size(), 1);
        EXPECT_EQ(sync.erroresSync()[0].idVenta, ids[refusedAt]);
        EXPECT_FALSE(sync.erroresSync()[0].mensaje.isEmpty());
    };
    await(sync.triggerSync(), std::chrono::seconds(60));
    EXPECT_EQ(sender->lotes, 1);
    comprobar();

    // The marks of the sales sent are lost (as when the device stops before writing
    // them): the same three go again and nothing is created or charged twice.
    for (int i = 0; i < ids.size(); ++i) {
        if (i == refusedAt) continue;
        std::optional<VentaCache> row = await(w.local->getVentaCacheById(ids[i]));
        ASSERT_TRUE(row && row->isSynced);
        row->isSynced = false;
        w.store->writeTxn([&] { w.store->ventaCaches().put(*row); });
    }
    await(sync.triggerSync(), std::chrono::seconds(60));
    EXPECT_EQ(sender->lotes, 2);
    comprobar();
    EXPECT_EQ(be.queryOne(u"select count(*) as n from ventas where id_negocio = $1::uuid"_s, {w.negocio})
                  .value(u"n"_s)
                  .toInt(),
              3);
}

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

TEST(SaleReplay, AKitchenThatNeverAnswersDoesNotHoldUpTheQueue) {
    SalesWorld w(false);
    QStringList ids;
    for (int i = 0; i < 2; ++i) {
        const Venta v = await(w.offline->crearPedido(w.draft(2)));
        ids << v.idVenta;
        await(w.offline->cobrarPedido(w.corte, v.idVenta, MetodoPago::efectivo, 0, 40, 0, 0, std::nullopt, 40.0));
    }
    // The kitchen database takes every message and answers none.
    BinaryMessenger mudo;
    int publicaciones = 0;
    mudo.setMessageHandler(BinaryMessenger::Side::Platform, u"cobalu/identity/database"_s,
                           [&publicaciones](const QByteArray&, BinaryMessenger::Reply) { ++publicaciones; });
    RealtimeDatabase cocina(&mudo);
    KdsRealtimeDataSource kds(&cocina);
    SyncManager sync(*w.local, *w.remoteOnline, kds, nullptr);

    await(sync.triggerSync(), std::chrono::seconds(60));
    EXPECT_GE(publicaciones, 2);
    EXPECT_EQ(sync.pendingCount(), 0);
    EXPECT_TRUE(sync.erroresSync().isEmpty());
    for (const QString& id : ids) {
        const auto row = await(w.local->getVentaCacheById(id));
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->isSynced);
        EXPECT_EQ(BackendFixture::instance()
                      .queryOne(u"select estado_venta from ventas where id_venta = $1::uuid"_s, {id})
                      .value(u"estado_venta"_s)
                      .toString(),
                  u"Pagada"_s);
    }
}

}  // namespace
