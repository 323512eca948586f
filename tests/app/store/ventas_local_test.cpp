/*
 * Runs the sales data source against a real store in temporary directories. Queued sales, the
 * day's history and charges all land in one row per sale id, and the tests check which parts of
 * that row each call may touch and which queries then see it. ScopedClock fixes the time the code
 * reads, so the business-day window does not depend on when the tests run.
 */
#include "core/utils/clock.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "domain/entities/venta.h"
#include "test_support.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// Gives instants in March 2026 by day and time, in UTC, because the business day is defined in
// UTC; callers convert to local time where the app would hold it.
QDateTime utc(int day, int h, int m, int s = 0, int ms = 0) {
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s, ms), Qt::UTC);
}

// Builds a sale with one detail line, always on table mesa-9. Tests on tables and folios rely on
// these values, such as folio "F-v-1" for id "v-1".
Venta venta(const QString& id, const QDateTime& creado, const QString& negocio = u"neg-A"_s) {
    Venta v;
    v.idVenta = id;
    v.folio = u"F-"_s + id;
    v.idNegocio = negocio;
    v.idUsuario = u"usr"_s;
    v.total = 100;
    v.subtotal = 100;
    v.idMesa = u"mesa-9"_s;
    v.creadoEn = creado.toLocalTime();
    DetalleVenta d;
    d.idDetalle = u"det-"_s + id;
    d.idVenta = id;
    d.idProducto = u"prod-1"_s;
    d.cantidad = 1;
    d.precioUnitario = 100;
    d.subtotal = 100;
    v.detalles = {d};
    return v;
}

// Member order matters: the directories must exist before the store opens in them, and the data
// source keeps working on that store, so it is declared last and destroyed first.
class VentasLocalTest : public ::testing::Test {
protected:
    testing_support::TempAppDirs dirs;
    std::unique_ptr<LocalStore> store = LocalStore::open(dirs.path());
    VentasLocalDataSource ventas{*store};

    QStringList ids(const QList<Venta>& list) {
        QStringList out;
        for (const Venta& v : list) out << v.idVenta;
        return out;
    }
};

TEST_F(VentasLocalTest, BusinessDayTurnsAtSixUtc) {
    // 05:59 on the 11th still belongs to the day that began on the 10th at 06:00; one minute later
    // a new day starts.
    EXPECT_EQ(VentasLocalDataSource::inicioDiaNegocio(utc(11, 5, 59)), utc(10, 6, 0));
    EXPECT_EQ(VentasLocalDataSource::inicioDiaNegocio(utc(11, 6, 0)), utc(11, 6, 0));

    // The sales sit around the 06:00 boundary: one minute before, exactly on it, one millisecond
    // after, and late in the same business day.
    await(ventas.saveHistorialDiaCache(u"neg-A"_s, {venta(u"antes"_s, utc(10, 5, 59)),
                                                     venta(u"justo"_s, utc(10, 6, 0)),
                                                     venta(u"despues"_s, utc(10, 6, 0, 0, 1)),
                                                     venta(u"noche"_s, utc(11, 5, 30))}));
    {
        ScopedClock clock(utc(11, 5, 59).toLocalTime());
        // The start is exclusive, so "justo" at 06:00:00.000 is left out while "despues" at
        // 06:00:00.001 is in. The newest sale comes first.
        EXPECT_EQ(ids(await(ventas.getHistorialDiaCache(u"neg-A"_s))), (QStringList{u"noche"_s, u"despues"_s}));
    }
    {
        ScopedClock clock(utc(11, 6, 0).toLocalTime());
        // At 06:00 the window moves to the 11th and all four sales, the latest from 05:30, fall
        // before it.
        EXPECT_TRUE(await(ventas.getHistorialDiaCache(u"neg-A"_s)).isEmpty());
    }
}

TEST_F(VentasLocalTest, ChargeOnlyRowIsQueuedButInvisibleToBusinessQueries) {
    ScopedClock clock(utc(11, 12, 0).toLocalTime());
    // No row exists for v-x, so queueing the charge creates one with an empty business id and "{}"
    // as its draft.
    await(ventas.queueCobro(u"{\"metodoPago\":\"efectivo\",\"montoRecibido\":100,\"redondeo\":0,\"cambio\":0}"_s, u"v-x"_s));
    const auto row = await(ventas.getVentaCacheById(u"v-x"_s));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->idNegocio, QString());
    EXPECT_EQ(row->draftJson, u"{}"_s);
    EXPECT_FALSE(row->isSynced);
    EXPECT_TRUE(row->cobroJson);

    // The raw queue selects by the unsynced flag and finds the row. The entity query builds sales
    // from the history copy, so it returns nothing even when asked for the empty business id.
    const auto queue = await(ventas.getUnsyncedVentas());
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue.front().idVenta, u"v-x"_s);
    EXPECT_TRUE(await(ventas.getUnsyncedVentasEntities(u"neg-A"_s)).isEmpty());
    EXPECT_TRUE(await(ventas.getUnsyncedVentasEntities(QString())).isEmpty());  // no history map
    EXPECT_TRUE(await(ventas.getHistorialDiaCache(u"neg-A"_s)).isEmpty());
}

TEST_F(VentasLocalTest, QueueHistoryAndChargesShareOneRow) {
    ScopedClock clock(utc(11, 12, 0).toLocalTime());
    await(ventas.queueVentaNueva(u"{\"idNegocio\":\"neg-A\"}"_s, u"neg-A"_s, u"v-1"_s));
    // Moving the clock makes a rewritten creation time visible: the row must keep 12:00:00,
    // neither 12:00:01 from the later save nor 11:00 from the history sale.
    clock.advanceMs(1000);
    await(ventas.saveHistorialDiaCache(u"neg-A"_s, {venta(u"v-1"_s, utc(11, 11, 0)), venta(u"v-2"_s, utc(11, 11, 30))}));

    // The history over a queued row rewrites only its history map.
    auto row = await(ventas.getVentaCacheById(u"v-1"_s));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isSynced);
    EXPECT_EQ(row->draftJson, u"{\"idNegocio\":\"neg-A\"}"_s);
    EXPECT_EQ(row->creadoEn, utc(11, 12, 0).toLocalTime());
    ASSERT_TRUE(row->ventaJson);
    const QList<Venta> unsent = await(ventas.getUnsyncedVentasEntities(u"neg-A"_s));
    ASSERT_EQ(unsent.size(), 1);
    EXPECT_EQ(unsent.front().idVenta, u"v-1"_s);
    // The draft holds nothing but the business id, so the folio and the detail line can have come
    // from the history copy alone.
    EXPECT_EQ(unsent.front().folio, u"F-v-1"_s);
    ASSERT_EQ(unsent.front().detalles.size(), 1);
    EXPECT_EQ(unsent.front().detalles.front().idProducto, u"prod-1"_s);

    // A charge queued on a synchronised history row puts it back in the queue.
    await(ventas.queueCobro(u"{}"_s, u"v-2"_s));
    row = await(ventas.getVentaCacheById(u"v-2"_s));
    EXPECT_FALSE(row->isSynced);
    EXPECT_EQ(row->idNegocio, u"neg-A"_s);
    // The two are v-1, never sent, and v-2, put back by its charge.
    EXPECT_EQ(await(ventas.getUnsyncedVentas()).size(), 2);

    await(ventas.marcarComoSincronizada(u"v-1"_s));
    row = await(ventas.getVentaCacheById(u"v-1"_s));
    EXPECT_TRUE(row->isSynced);
    EXPECT_EQ(row->draftJson, u"{\"idNegocio\":\"neg-A\"}"_s);  // the row stays whole

    // Table change on the history copy; none on a row without one.
    await(ventas.actualizarMesaVentaLocal(u"v-1"_s, std::nullopt));
    // Passing nullopt clears the table; the history copy held mesa-9 until this call.
    EXPECT_FALSE(VentasLocalDataSource::ventaFromHistorial(*await(ventas.getVentaCacheById(u"v-1"_s))->ventaJson).idMesa);
    await(ventas.queueVentaNueva(u"{}"_s, u"neg-A"_s, u"v-3"_s));
    await(ventas.actualizarMesaVentaLocal(u"v-3"_s, u"mesa-1"_s));
    EXPECT_FALSE(await(ventas.getVentaCacheById(u"v-3"_s))->ventaJson);
    await(ventas.actualizarMesaVentaLocal(u"no-existe"_s, u"mesa-1"_s));

    await(ventas.eliminarVentaLocal(u"v-3"_s));
    EXPECT_FALSE(await(ventas.getVentaCacheById(u"v-3"_s)));
}

// Sets many fields away from their defaults so that a field lost on the way to or from the stored
// history shows up. A new field that the history should keep belongs here too.
TEST_F(VentasLocalTest, HistoryKeepsTheFieldsItStores) {
    Venta v = venta(u"v-p"_s, utc(11, 11, 0));
    v.estadoVenta = EstadoVenta::pagada;
    v.estadoPedido = EstadoPedido::enPreparacion;
    v.tipoEntrega = TipoEntrega::llevar;
    v.metodoPago = MetodoPago::tarjeta;
    v.montoRecibido = 120;
    v.cambio = 20;
    v.personas = 4;
    v.nombreClienteMostrador = u"Lupita"_s;
    v.origenVenta = u"pos"_s;
    v.detalles[0].opciones = {QJsonObject{{u"nombre"_s, u"Sin cebolla"_s}}};
    v.detalles[0].notasCocina = u"bien dorado"_s;
    v.propina = 15;  // not kept by the history
    await(ventas.saveHistorialDiaCache(u"neg-A"_s, {v}));
    // Reading filters by business day, so the clock must stand on the 11th after 06:00 for the
    // 11:00 sale to be returned.
    ScopedClock clock(utc(11, 12, 0).toLocalTime());
    const QList<Venta> back = await(ventas.getHistorialDiaCache(u"neg-A"_s));
    ASSERT_EQ(back.size(), 1);
    const Venta& b = back.front();
    EXPECT_EQ(b.estadoVenta, EstadoVenta::pagada);
    EXPECT_EQ(b.estadoPedido, EstadoPedido::enPreparacion);
    EXPECT_EQ(b.tipoEntrega, TipoEntrega::llevar);
    EXPECT_EQ(b.metodoPago, MetodoPago(MetodoPago::tarjeta));
    EXPECT_EQ(b.montoRecibido, 120.0);
    EXPECT_EQ(b.cambio, 20.0);
    EXPECT_EQ(b.personas, 4);
    EXPECT_EQ(b.nombreClienteMostrador, u"Lupita"_s);
    EXPECT_EQ(b.idMesa, u"mesa-9"_s);
    EXPECT_EQ(b.creadoEn.toMSecsSinceEpoch(), utc(11, 11, 0).toMSecsSinceEpoch());
    EXPECT_EQ(b.propina, 0);
    ASSERT_EQ(b.detalles.size(), 1);
    EXPECT_EQ(b.detalles[0].notasCocina, u"bien dorado"_s);
    EXPECT_EQ(b.detalles[0].opciones.front().value(u"nombre"_s).toString(), u"Sin cebolla"_s);
}

TEST_F(VentasLocalTest, FreeingATableKeepsQueuedSales) {
    ScopedClock clock(utc(11, 12, 0).toLocalTime());
    await(ventas.saveHistorialDiaCache(u"neg-A"_s, {venta(u"pagada"_s, utc(11, 11, 0))}));
    await(ventas.queueVentaNueva(u"{}"_s, u"neg-A"_s, u"en-cola"_s));
    // Saving history over the queued row gives it a copy on mesa-9 without marking it as sent.
    // Both rows now match the table, and being queued is the one thing that protects en-cola.
    await(ventas.saveHistorialDiaCache(u"neg-A"_s, {venta(u"en-cola"_s, utc(11, 11, 30))}));
    // The result counts deleted rows: 1, for the synchronised sale. "pagada" is just its id; no
    // payment state was set.
    EXPECT_EQ(await(ventas.eliminarHistorialDeMesa(u"mesa-9"_s)), 1);
    EXPECT_FALSE(await(ventas.getVentaCacheById(u"pagada"_s)));
    EXPECT_TRUE(await(ventas.getVentaCacheById(u"en-cola"_s)));
}

TEST_F(VentasLocalTest, ResolvesCachedProductNames) {
    ProductoCache p;
    p.id = u"prod-1"_s;
    p.idNegocio = u"neg-A"_s;
    p.nombre = u"Café"_s;
    ProductoVarianteCache grande;
    grande.idVariante = u"var-g"_s;
    grande.nombreVariante = u"Grande"_s;
    p.variantes = {grande};
    // The product goes straight into the store, since name lookup reads the product collection and
    // not the sales rows.
    store->productoCaches().put(p);

    auto n = await(ventas.resolverNombresProducto(u"prod-1"_s, u"var-g"_s));
    EXPECT_EQ(n.nombreProducto, u"Café"_s);
    EXPECT_EQ(n.nombreVariante, u"Grande"_s);
    // An unknown variant leaves the variant name empty and does not affect the product name.
    n = await(ventas.resolverNombresProducto(u"prod-1"_s, u"var-x"_s));
    EXPECT_FALSE(n.nombreVariante);
    n = await(ventas.resolverNombresProducto(u"prod-borrado"_s, u"var-g"_s));
    // A product missing from the cache yields a fixed label, and the variant is then not resolved
    // even though its id was given.
    EXPECT_EQ(n.nombreProducto, u"(producto eliminado)"_s);
    EXPECT_FALSE(n.nombreVariante);
}

}  // namespace
