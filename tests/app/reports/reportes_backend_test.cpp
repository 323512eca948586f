// The report function, the profit chart, the closed months and the summary
// against the local back end, checked against sums made here.

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimeZone>

#include <cmath>
#include <functional>

#include "backend_fixture.h"
#include "backendkit/backend_request_error.h"
#include "data/models/estadistica_mensual_model.h"
#include "data/models/row_reader.h"
#include "reports_world.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using reports_test::Linea;
using reports_test::ReportsWorld;
using reports_test::Venta;
using testing_support::await;

namespace {

// Takes ISO text ending in Z, so the instants written in the tests do not depend on the machine's
// time zone.
QDateTime utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC(); }

// Expected sums for one product. Both start at zero, so the first line added through the hash's
// operator[] needs no special case.
struct Referencia {
    double cantidad = 0;
    double total = 0;
};

// Units of a line as the stock counts them.
double unidades(const ReportsWorld& w, const Linea& l) {
    // A line without grams counts its plain quantity. Coffee is stocked in grams, so 2 × 250 g
    // gives 500; any other weighed product is stocked in kilos, so 1 × 650 g gives 0.65.
    if (!l.pesoGramos) return l.cantidad;
    if (l.idProducto == w.cafe) return l.cantidad * *l.pesoGramos;
    return l.cantidad * *l.pesoGramos / 1000.0;
}

// Functions instead of fixed lists, because the ids come from the world. nullopt means no filter
// on that side, which differs from an empty category list: that one would match nothing.
struct Filtro {
    const char* nombre;
    std::function<std::optional<QStringList>(const ReportsWorld&)> categorias;
    std::function<std::optional<QStringList>(const ReportsWorld&)> excluidos;
};

// The same sales are kept in two places, the back end and the static list ventas. The tests
// compare the report's answer with sums made from the list. They only read, so one load serves the
// whole suite.
class ReporteContraReferencia : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        w = new ReportsWorld();
        inicio = utc("2025-06-10T06:00:00Z");
        // Three full days less one second. The last instant that counts is 05:59:59 UTC on the
        // 13th.
        fin = inicio.addDays(3).addSecs(-1);
        // The fixed seed gives the same sales on every run, so a failure can be repeated.
        QRandomGenerator rng(20250610);
        const QStringList productos{w->refresco, w->agua, w->cafe, w->tacos, w->queso};
        // Pagada is listed four times out of six, so about two thirds of the random sales count
        // and the rest test the status filter.
        const QStringList estados{u"Pagada"_s, u"Pagada"_s, u"Pagada"_s, u"Pagada"_s, u"pendiente_pago"_s, u"cancelada"_s};
        for (int i = 0; i < 80; ++i) {
            Venta v;
            // Offsets run from one day before the range to almost four days after its start, so
            // some sales can fall outside it on either side.
            v.creadoEn = inicio.addSecs(-86400 + qint64(rng.bounded(5 * 86400)));
            v.estado = estados.at(int(rng.bounded(estados.size())));
            const int n = 1 + int(rng.bounded(3));
            for (int k = 0; k < n; ++k) {
                Linea l;
                l.idProducto = productos.at(int(rng.bounded(productos.size())));
                l.cantidad = 1 + int(rng.bounded(3));
                // Amounts go from 5.0 to 204.5 in steps of one half, which a double holds exactly,
                // so the reference sums carry no rounding error.
                l.subtotal = double(10 + rng.bounded(400)) / 2.0;
                // Only cheese and coffee are sold by weight here; they get 100 to 1499 g, and the
                // other products keep no weight at all.
                if (l.idProducto == w->queso || l.idProducto == w->cafe) l.pesoGramos = 100 + rng.bounded(1400);
                v.lineas.append(l);
            }
            ventas.append(v);
        }
        // The ends: the first and the last second count, one second beyond does not.
        ventas.append(Venta{inicio, u"Pagada"_s, {Linea{w->agua, 1, 11}}});
        ventas.append(Venta{fin, u"Pagada"_s, {Linea{w->tacos, 2, 64}}});
        // The amount of 1000 is far above any random line, so counting this sale by mistake would
        // break the totals by much more than the tolerance.
        ventas.append(Venta{inicio.addSecs(-1), u"Pagada"_s, {Linea{w->agua, 5, 1000}}});
        ventas.append(Venta{fin.addSecs(1), u"Pagada"_s, {Linea{w->tacos, 5, 1000}}});
        // Sent from the finished list, so the back end and the reference work from identical
        // sales.
        for (const Venta& v : ventas) w->venta(v);
        // Another business's paid sale inside the range never counts.
        w->venta(Venta{inicio.addSecs(3600), u"Pagada"_s, {Linea{w->refresco, 9, 900}}}, w->otroNegocio);
    }
    static void TearDownTestSuite() {
        delete w;
        w = nullptr;
        // The list is static and would survive into another round of the suite, as with gtest's
        // repeat option, where the old sales would be summed a second time.
        ventas.clear();
    }

    // Works out the expected report in plain loops, apart from the back end. A product with no
    // line left after the filters gets no entry, so the number of entries is also the number of
    // rows to expect.
    static QHash<QString, Referencia> referencia(const std::optional<QStringList>& categorias,
                                                 const std::optional<QStringList>& excluidos) {
        // The category of each product is written out here, so a wrong category join in the report
        // cannot also slip into the reference.
        const QHash<QString, QString> categoriaDe{{w->refresco, w->bebidas}, {w->agua, w->bebidas},
                                                  {w->cafe, w->bebidas},     {w->tacos, w->comida},
                                                  {w->queso, w->comida}};
        QHash<QString, Referencia> out;
        for (const Venta& v : ventas) {
            // Only paid sales count, and both ends of the range are included.
            if (v.estado != u"Pagada"_s || v.creadoEn < inicio || v.creadoEn > fin) continue;
            for (const Linea& l : v.lineas) {
                if (categorias && !categorias->contains(categoriaDe.value(l.idProducto))) continue;
                if (excluidos && excluidos->contains(l.idProducto)) continue;
                out[l.idProducto].cantidad += unidades(*w, l);
                out[l.idProducto].total += l.subtotal;
            }
        }
        return out;
    }

    static inline ReportsWorld* w = nullptr;
    static inline QDateTime inicio, fin;
    static inline QList<Venta> ventas;
};

TEST_F(ReporteContraReferencia, CadaFiltroSumaLoQueSusLineasSuman) {
    const QList<Filtro> filtros{
        {"todas", [](const ReportsWorld&) { return std::nullopt; }, [](const ReportsWorld&) { return std::nullopt; }},
        {"bebidas", [](const ReportsWorld& x) { return QStringList{x.bebidas}; },
         [](const ReportsWorld&) { return std::nullopt; }},
        {"bebidas sin agua", [](const ReportsWorld& x) { return QStringList{x.bebidas}; },
         [](const ReportsWorld& x) { return QStringList{x.agua}; }},
        {"todas sin comida pesada", [](const ReportsWorld&) { return std::nullopt; },
         [](const ReportsWorld& x) { return QStringList{x.tacos, x.queso}; }},
    };
    for (const Filtro& f : filtros) {
        SCOPED_TRACE(f.nombre);
        const auto cats = f.categorias(*w);
        const auto excl = f.excluidos(*w);
        const QList<ReporteProductoItem> filas =
            await(w->repo->getReporteProductosVendidos(inicio, fin, w->negocio, cats, excl));
        const QHash<QString, Referencia> ref = referencia(cats, excl);
        // Guards against a pass in which an empty report is compared with an empty reference.
        ASSERT_FALSE(ref.isEmpty());
        // The row check below would not notice a product missing from the report; comparing the
        // counts does.
        ASSERT_EQ(filas.size(), ref.size());
        for (qsizetype i = 0; i < filas.size(); ++i) {
            const ReporteProductoItem& r = filas.at(i);
            ASSERT_TRUE(ref.contains(r.idProducto)) << r.nombreProducto.toStdString();
            EXPECT_NEAR(r.cantidadTotal, ref.value(r.idProducto).cantidad, 1e-6) << r.nombreProducto.toStdString();
            EXPECT_NEAR(r.totalGenerado, ref.value(r.idProducto).total, 0.005) << r.nombreProducto.toStdString();
            // The tolerance leaves room for an average rounded to cents, which is at most 0.005
            // away from the exact quotient.
            EXPECT_NEAR(r.precioPromedio, r.totalGenerado / r.cantidadTotal, 0.006);
            // Rows come with the largest total first; equal totals may stand in either order.
            if (i > 0) EXPECT_GE(filas.at(i - 1).totalGenerado, r.totalGenerado);
        }
    }
}

TEST_F(ReporteContraReferencia, NombraProductoYCategoria) {
    // Filtering on Comida leaves two possible products, so each row's names can be checked without
    // knowing which of them the random sales include.
    const QList<ReporteProductoItem> filas =
        await(w->repo->getReporteProductosVendidos(inicio, fin, w->negocio, QStringList{w->comida}, std::nullopt));
    ASSERT_FALSE(filas.isEmpty());
    for (const ReporteProductoItem& r : filas) {
        EXPECT_EQ(r.nombreCategoria, u"Comida"_s);
        EXPECT_TRUE(r.nombreProducto == u"Tacos"_s || r.nombreProducto == u"Queso"_s);
    }
}

// Each flag makes one thing wrong with an otherwise good call. A null mensaje means that only the
// error code is compared.
struct Rechazo {
    const char* nombre;
    bool cajero;
    bool otroNegocio;
    bool rangoInvertido;
    const char* codigo;
    const char* mensaje;
};

// One world serves all the cases, since the calls are meant to be refused and nothing is written.
class RechazosReporte : public ::testing::TestWithParam<Rechazo> {
protected:
    static void SetUpTestSuite() { w = new ReportsWorld(); }
    static void TearDownTestSuite() { delete w; }
    static inline ReportsWorld* w = nullptr;
};

TEST_P(RechazosReporte, ElReporteYLaGraficaSeNiegan) {
    const Rechazo c = GetParam();
    DashboardRepositoryImpl& repo = c.cajero ? *w->repoCajero : *w->repo;
    const QString negocio = c.otroNegocio ? w->otroNegocio : w->negocio;
    QDateTime a = utc("2025-06-10T06:00:00Z"), b = utc("2025-06-11T05:59:59Z");
    if (c.rangoInvertido) std::swap(a, b);
    // The try block sits inside the loop so that the first refusal does not skip the second call.
    // Report and chart must both refuse with the same code.
    for (int llamada = 0; llamada < 2; ++llamada) {
        try {
            if (llamada == 0) await(repo.getReporteProductosVendidos(a, b, negocio));
            else await(repo.getDatosGrafica(a, b, negocio, u"1d"_s));
            // Reached only if the call returned normally; a refusal jumps straight to the handler.
            ADD_FAILURE() << "sin error en la llamada " << llamada;
        } catch (const backendkit::BackendRequestError& e) {
            EXPECT_EQ(e.code(), QString::fromLatin1(c.codigo));
            if (c.mensaje) EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensaje));
        }
    }
}

// The last argument names each case after its nombre field. gtest accepts just letters, digits and
// underscores there, hence the underscores in those names.
INSTANTIATE_TEST_SUITE_P(
    Casos, RechazosReporte,
    ::testing::Values(
        Rechazo{"cajero", true, false, false, "42501", "Solo un administrador del negocio puede ver los reportes."},
        Rechazo{"otro_negocio", false, true, false, "42501", nullptr},
        Rechazo{"rango_invertido", false, false, true, "P0001", "El rango de fechas no es válido."}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Chart buckets -------------------------------------------------------------

class GraficaCubetas : public ::testing::Test {
protected:
    // The sales are chosen so each rule moves a sum. The 13:00 hour gets 100 + 180 = 280, the
    // local 10 June gets 280 + 40 = 320, and March gets 70. Counting the cancelled or the pending
    // sale would add 999.
    static void SetUpTestSuite() {
        w = new ReportsWorld();
        w->venta(Venta{utc("2025-06-10T13:10:00Z"), u"Pagada"_s, {Linea{w->tacos, 1, 100}}});
        Venta b2c{utc("2025-06-10T13:40:00Z"), u"Pagada"_s, {Linea{w->tacos, 2, 200}}};
        b2c.origen = u"b2c"_s;
        // For this b2c sale the chart has to use 180, the point-of-sale total, and not the line's
        // 200.
        b2c.totalPos = 180;
        w->venta(b2c);
        w->venta(Venta{utc("2025-06-10T13:20:00Z"), u"cancelada"_s, {Linea{w->tacos, 1, 999}}});
        w->venta(Venta{utc("2025-06-10T13:25:00Z"), u"pendiente_pago"_s, {Linea{w->tacos, 1, 999}}});
        Venta envio{utc("2025-06-11T03:00:00Z"), u"Pagada"_s, {Linea{w->tacos, 1, 40}}};
        // The expected bucket is 40, the line's amount, so the delivery charge of 10 is no part of
        // the profit.
        envio.costoEnvio = 10;
        w->venta(envio);
        w->venta(Venta{utc("2025-03-15T18:00:00Z"), u"Pagada"_s, {Linea{w->agua, 1, 70}}});
    }
    static void TearDownTestSuite() { delete w; }
    static inline ReportsWorld* w = nullptr;
};

struct CasoGrafica {
    const char* rango;
    const char* inicio;
    const char* fin;
    int puntos;
    QList<std::pair<const char*, double>> conMonto;  // every other point is 0
};

TEST_F(GraficaCubetas, CadaRangoDaTodasSusCubetasEnLaZonaDelEquipo) {
    // getDatosGrafica takes no zone argument, so the zone in force decides where the buckets
    // begin. Fixing it makes the expected instants hold on any machine; local midnight is 06:00
    // UTC.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    // Both partial ends get a bucket. From 12:30 to 12:30 a day later there are 25 hours, from 12
    // May to 11 June 31 days, and from June to June 13 months. The full range begins at the first
    // sale, not in 2020, so March to June gives 4.
    const QList<CasoGrafica> casos{
        {"1d", "2025-06-10T12:30:00Z", "2025-06-11T12:30:00Z", 25,
         {{"2025-06-10T13:00:00Z", 280}, {"2025-06-11T03:00:00Z", 40}}},
        // The 21:00 sale of the local 10th falls on that day, not on the UTC 11th.
        {"1m", "2025-05-12T12:30:00Z", "2025-06-11T12:30:00Z", 31, {{"2025-06-10T06:00:00Z", 320}}},
        {"1y", "2024-06-11T12:30:00Z", "2025-06-11T12:30:00Z", 13,
         {{"2025-03-01T06:00:00Z", 70}, {"2025-06-01T06:00:00Z", 320}}},
        {"all", "2020-01-01T06:00:00Z", "2025-06-12T00:00:00Z", 4,
         {{"2025-03-01T06:00:00Z", 70}, {"2025-06-01T06:00:00Z", 320}}},
    };
    for (const CasoGrafica& c : casos) {
        SCOPED_TRACE(c.rango);
        const QList<PuntoGrafica> puntos =
            await(w->repo->getDatosGrafica(utc(c.inicio), utc(c.fin), w->negocio, QString::fromLatin1(c.rango)));
        ASSERT_EQ(puntos.size(), c.puntos);
        // Strictly rising times rule out both a repeated bucket and a wrong order.
        for (qsizetype i = 1; i < puntos.size(); ++i) EXPECT_LT(puntos.at(i - 1).timestamp, puntos.at(i).timestamp);
        for (const PuntoGrafica& p : puntos) {
            double esperado = 0;
            for (const auto& [cuando, monto] : c.conMonto)
                if (p.timestamp == utc(cuando)) esperado = monto;
            // Amounts are matched by the bucket's exact start. One that began at the wrong instant
            // would be expected to hold 0 and fail here.
            EXPECT_NEAR(p.ganancia, esperado, 0.001) << p.toString().toStdString();
        }
    }
}

TEST_F(GraficaCubetas, TodoSinVentasNoDaPuntos) {
    // A new world has no sale that could set the start of the full range, so the answer is an
    // empty list and not a row of zero buckets.
    ReportsWorld vacio;
    EXPECT_TRUE(await(vacio.repo->getDatosGrafica(utc("2020-01-01T06:00:00Z"), utc("2025-06-12T00:00:00Z"),
                                                  vacio.negocio, u"all"_s))
                    .isEmpty());
}

TEST_F(GraficaCubetas, UnaZonaDesconocidaSeNiega) {
    // Calls the function directly, as the repository's method offers no way to pass a zone. The
    // other arguments are valid, which leaves the zone as the reason for the refusal.
    const QJsonObject args{{u"p_id_negocio"_s, w->negocio},
                           {u"p_rango"_s, u"1d"_s},
                           {u"p_fecha_inicio"_s, u"2025-06-10T12:30:00Z"_s},
                           {u"p_fecha_fin"_s, u"2025-06-11T12:30:00Z"_s},
                           {u"p_zona_horaria"_s, u"Marte/Base_Uno"_s}};
    try {
        await(w->dueno->rpc(u"fn_obtener_grafica_ganancias"_s, args).execute());
        ADD_FAILURE() << "sin error";
    } catch (const backendkit::BackendRequestError& e) {
        EXPECT_EQ(e.code(), u"P0001"_s);
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Zona horaria no válida."_s);
    }
}

// Closed months: the stored view equals the client's merge --------------------

TEST(MesesCerrados, LaVistaCoincideConLaMezclaDelCliente) {
    ReportsWorld w;
    auto& be = testing_support::BackendFixture::instance();
    // Seven products so the cut to five and the tie by name both matter.
    QStringList extra;
    for (const char* n : {"Pan", "Jugo"}) {
        const QString id = testing_support::BackendFixture::newUuid();
        be.exec(u"insert into productos(id, id_negocio, id_categoria, nombre) values ($1::uuid, $2::uuid, $3::uuid, $4)"_s,
                {id, w.negocio, w.comida, QString::fromLatin1(n)});
        extra.append(id);
    }
    // A month well inside the client's 60-day window and already closed.
    const QDate hoy = QDateTime::currentDateTimeUtc().date();
    const QDate mesCerrado = QDate(hoy.year(), hoy.month(), 1).addMonths(-1);
    // Noon on the 4th is far from either edge of the month in any time zone. Even on the 31st of a
    // month that follows a 31-day month it lies 58 days back.
    const QDateTime base(mesCerrado.addDays(3), QTime(12, 0), Qt::UTC);
    // Ranked by units this gives 9, 7, 5, 5, 4, 2, 1. The cut to five drops Jugo and coffee.
    // Refresco is sold before Pan, so their tie can only come out right by name and not by order
    // of sale.
    const QList<std::pair<QString, int>> ventas{{w.tacos, 9}, {w.agua, 7}, {w.refresco, 5}, {extra[0], 5},
                                                {w.queso, 4}, {extra[1], 2}, {w.cafe, 1}};
    int k = 0;
    for (const auto& [producto, unidades] : ventas)
        w.venta(Venta{base.addSecs(3600 * k++), u"Pagada"_s, {Linea{producto, double(unidades), 10.0 * unidades}}});
    // Fifty units would put coffee at the top if the cancelled sale were counted.
    w.venta(Venta{base, u"cancelada"_s, {Linea{w.cafe, 50, 500}}});
    // A sale of the open month: only the client's merge has it.
    w.venta(Venta{QDateTime::currentDateTimeUtc().addSecs(-60), u"Pagada"_s, {Linea{w.agua, 1, 15}}});

    const QJsonArray filas = await(w.dueno->from(u"estadisticas_historicas_mensuales"_s)
                                       .select(u"*"_s)
                                       .eq(u"id_negocio"_s, w.negocio)
                                       .execute());
    // One row means that the view leaves out the month still open, although it already has a sale.
    ASSERT_EQ(filas.size(), 1);
    const QJsonArray crudas = await(w.dueno->from(u"ventas"_s)
                                        .select(u"total, creado_en, detalles_venta(cantidad, subtotal, productos(nombre))"_s)
                                        .eq(u"id_negocio"_s, w.negocio)
                                        .eq(u"estado_venta"_s, u"Pagada"_s)
                                        .execute());
    // With no stored months passed in, the merge has to build both months from the raw sales,
    // which makes its first entry comparable with the view's row.
    const QList<EstadisticaMensual> cliente = DashboardRepositoryImpl::mezclarMetricas({}, crudas);
    ASSERT_EQ(cliente.size(), 2);
    const EstadisticaMensual vista = EstadisticaMensualModel::fromJson(filas.first().toObject());
    // Compares the two models as a whole; the checks that follow pin down the values, so that both
    // sides being wrong in the same way does not pass.
    EXPECT_EQ(vista, cliente.first());
    EXPECT_EQ(vista.mes, mesCerrado.month());
    ASSERT_EQ(vista.topProductosVendidos.size(), 5);
    EXPECT_EQ(vista.topProductosVendidos.at(2).nombre, u"Pan"_s);  // 5 units each: by name
    EXPECT_EQ(vista.topProductosVendidos.at(3).nombre, u"Refresco"_s);

    // The holder's load: the stored month once, the open month from the sales.
    const QList<EstadisticaMensual> metricas = await(w.repo->getMetricasAnuales(w.negocio));
    // The closed month's sales also lie within the client's window. Two entries, the first equal
    // to the stored one, show that it was not added a second time.
    ASSERT_EQ(metricas.size(), 2);
    EXPECT_EQ(metricas.first(), vista);
    EXPECT_EQ(metricas.last().totalVentas, 1);
    EXPECT_DOUBLE_EQ(metricas.last().ingresoBruto, 15);
}

// The running summary ---------------------------------------------------------

TEST(ResumenCaja, CuentaLoQueCadaVentaTrajoASuSesion) {
    ReportsWorld w;
    const QString corte = w.corte(w.cajero);
    // Writes one sale into the session with its total given outright and no lines, so the summary
    // can depend on these fields alone.
    auto v = [&](double total, const char* estado, const char* origen, std::optional<double> totalPos, double envio,
                 double pagado) {
        Venta x{utc("2025-06-10T13:00:00Z"), QString::fromLatin1(estado), {}};
        x.total = total;
        x.origen = QString::fromLatin1(origen);
        x.totalPos = totalPos;
        x.costoEnvio = envio;
        x.montoPagado = pagado;
        x.idCorte = corte;
        w.venta(x);
    };
    v(100, "Pagada", "pos", 50, 10, 100);    // 90: a point-of-sale order ignores total_pos
    v(200, "Pagada", "b2c", 180, 0, 200);    // 180
    v(120, "Pagada", "b2c", 0, 20, 120);     // 100
    v(300, "pendiente_pago", "pos", {}, 0, 50);  // 50
    v(80, "pendiente_pago", "pos", {}, 0, 0);    // 0, still an order
    v(500, "cancelada", "pos", {}, 0, 500);      // not counted
    // The expected total is 90 + 180 + 100 + 50 + 0 = 420. Paid sales count their total less
    // delivery, or the point-of-sale total of a b2c order when it is not zero; pending ones count
    // what has been paid so far. The cancelled sale is missing from both the sum and the five
    // orders.
    const DashboardResumen r = await(w.repo->getResumen(w.negocio, false, corte));
    EXPECT_EQ(r.pedidos, 5);
    EXPECT_DOUBLE_EQ(r.total, 420);
    // Without a session the summary is empty, even though the business has these sales.
    EXPECT_EQ(await(w.repo->getResumen(w.negocio, false, std::nullopt)), DashboardResumen{});
}

}  // namespace
