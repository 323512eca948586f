// The summary rules, the fleet's day start, the metrics window and the monthly
// merge, on rows built here.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "data/repositories/dashboard_repository_impl.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace {

// Feeds hand-built JSON rows and fixed instants straight into static functions of the dashboard
// repository and provider, so no back end or running clock takes part. This builder makes one sale
// row for the summary cases, and ventaMes makes the sales with product lines that the monthly
// merge groups. totalPos is a QJsonValue so that a case can pass null, which is a different input
// from 0. Expected figures are worked out by hand from the rows.
QJsonObject venta(const char* estado, double total, double envio, const char* origen, QJsonValue totalPos,
                  double pagado) {
    return QJsonObject{{u"estado_venta"_s, QString::fromLatin1(estado)}, {u"total"_s, total},
                       {u"costo_envio"_s, envio},   {u"origen_venta"_s, QString::fromLatin1(origen)},
                       {u"total_pos"_s, totalPos},  {u"monto_pagado"_s, pagado}};
}

// One sale and the amount it should add. nombre becomes the end of the generated test's name, so
// it must be unique and hold only letters, digits and underscores.
struct CasoResumen {
    const char* nombre;
    QJsonObject fila;
    double total;
};

class ResumenDeVentas : public ::testing::TestWithParam<CasoResumen> {};

// The array holds a single sale, so total is that sale's own contribution. pedidos is 1 in each
// case, even for the unpaid sale that adds 0.
TEST_P(ResumenDeVentas, CadaVentaSumaSuRegla) {
    const DashboardResumen r = DashboardRepositoryImpl::resumenDeVentas(QJsonArray{GetParam().fila});
    EXPECT_EQ(r.pedidos, 1);
    EXPECT_DOUBLE_EQ(r.total, GetParam().total);
}

// A b2c sale uses total_pos when it is above zero (180, ignoring the 999). Null or 0 falls back to
// total minus shipping, 200 - 30 = 170. A pos sale ignores its total_pos: 100 - 10 = 90, not 50.
// With pendiente_pago only the money already paid counts, so 50 or 0 out of 300.
INSTANTIATE_TEST_SUITE_P(
    Reglas, ResumenDeVentas,
    ::testing::Values(CasoResumen{"b2c_sin_total_pos", venta("Pagada", 200, 30, "b2c", QJsonValue(), 200), 170},
                      CasoResumen{"b2c_total_pos_cero", venta("Pagada", 200, 30, "b2c", 0, 200), 170},
                      CasoResumen{"b2c_total_pos", venta("Pagada", 999, 30, "b2c", 180, 999), 180},
                      CasoResumen{"pos_con_total_pos", venta("Pagada", 100, 10, "pos", 50, 100), 90},
                      CasoResumen{"pendiente_con_abono", venta("pendiente_pago", 300, 0, "pos", QJsonValue(), 50), 50},
                      CasoResumen{"pendiente_sin_abono", venta("pendiente_pago", 300, 0, "pos", QJsonValue(), 0), 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Money and count follow different conditions. Delivered rows add their earnings even when the
// sale is cancelled: 25 + 12.5 + 0 = 37.5, where "12.5" is read from text and "n/a" counts as 0.
// The 40 still on its way adds nothing. The count takes the three sales that are not cancelled,
// whatever their delivery state.
TEST(ResumenDeFlotilla, EntregadasSumanAunCanceladasYSoloLasVivasCuentan) {
    const QJsonArray filas{
        QJsonObject{{u"estado_venta"_s, u"cancelada"_s}, {u"estado_pedido"_s, u"entregado"_s}, {u"ganancia_flotilla"_s, 25}},
        QJsonObject{{u"estado_venta"_s, u"Pagada"_s}, {u"estado_pedido"_s, u"entregado"_s}, {u"ganancia_flotilla"_s, u"12.5"_s}},
        QJsonObject{{u"estado_venta"_s, u"Pagada"_s}, {u"estado_pedido"_s, u"entregado"_s}, {u"ganancia_flotilla"_s, u"n/a"_s}},
        QJsonObject{{u"estado_venta"_s, u"Pagada"_s}, {u"estado_pedido"_s, u"en_camino"_s}, {u"ganancia_flotilla"_s, 40}},
    };
    const DashboardResumen r = DashboardRepositoryImpl::resumenDeFlotilla(filas);
    EXPECT_EQ(r.pedidos, 3);
    EXPECT_DOUBLE_EQ(r.total, 37.5);
}

// The fleet's day runs from 06:00 UTC to 06:00 UTC. At 05:30 the day that began on the 10th is
// still running, and at exactly 06:00 the new one starts, so the boundary belongs to the new day.
TEST(InicioDiaFlotilla, SeisHorasDetrasDeUtc) {
    const struct {
        const char* ahora;
        const char* inicio;
    } casos[] = {{"2025-06-11T05:30:00Z", "2025-06-10T06:00:00Z"},  // 23:30 of the 10th, six hours behind
                 {"2025-06-11T06:00:00Z", "2025-06-11T06:00:00Z"},
                 {"2025-06-11T23:59:00Z", "2025-06-11T06:00:00Z"}};
    for (const auto& c : casos)
        EXPECT_EQ(DashboardRepositoryImpl::inicioDiaFlotilla(QDateTime::fromString(QString::fromLatin1(c.ahora), Qt::ISODate)),
                  QDateTime::fromString(QString::fromLatin1(c.inicio), Qt::ISODate))
            << c.ahora;
}

TEST(VentanaMetricas, PrimerDiaDelMesDeHaceSesentaDias) {
    // Must come before ahora is built, because that QDateTime is in local time and takes its
    // meaning from the zone in force.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    const QDateTime ahora(QDate(2025, 3, 5), QTime(10, 0));
    // Sixty days before 5 March 2025 is 4 January, and the window opens on the first of that
    // month. The result is midnight UTC, although the input is local time.
    EXPECT_EQ(DashboardRepositoryImpl::inicioVentanaMetricas(ahora), QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
}

// Each unit is worth 10, so a line's subtotal follows from its quantity. An empty name gives a
// null product, the shape of a line whose product cannot be resolved.
QJsonObject ventaMes(const char* creado, double total, QList<std::pair<QString, int>> lineas) {
    QJsonArray detalles;
    for (const auto& [nombre, cantidad] : lineas)
        detalles.append(QJsonObject{{u"cantidad"_s, cantidad},
                                    {u"subtotal"_s, cantidad * 10.0},
                                    {u"productos"_s, nombre.isEmpty() ? QJsonValue() : QJsonObject{{u"nombre"_s, nombre}}}});
    return QJsonObject{{u"total"_s, total}, {u"creado_en"_s, QString::fromLatin1(creado)}, {u"detalles_venta"_s, detalles}};
}

// May is already stored, so the May sale of 50 is dropped and the stored 999 and 99 stay. June is
// built from its two sales: 100 + 20 = 120. The first is stamped 03:00 UTC on 1 June, still 31 May
// in zones more than three hours behind, so the month has to come from the UTC date.
TEST(MezclaMetricas, LaHistoriaGanaYLosMesesNuevosSeOrdenan) {
    EstadisticaMensual guardado{2025, 5, 999, 99, {}};
    const QJsonArray ventas{
        ventaMes("2025-06-01T03:00:00+00:00", 100, {{u"A"_s, 1}, {u"B"_s, 3}}),
        ventaMes("2025-05-20T03:00:00+00:00", 50, {{u"A"_s, 1}}),
        ventaMes("2025-06-02T03:00:00+00:00", 20, {{u"A"_s, 4}, {QString(), 2}}),
    };
    const QList<EstadisticaMensual> m = DashboardRepositoryImpl::mezclarMetricas({guardado}, ventas);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m.first(), guardado);
    EXPECT_EQ(m.last().mes, 6);
    EXPECT_DOUBLE_EQ(m.last().ingresoBruto, 120);
    EXPECT_EQ(m.last().totalVentas, 2);
    ASSERT_EQ(m.last().topProductosVendidos.size(), 3);
    // Lines add up by product across sales: A has 1 + 4 = 5 units and 50 in money. The order is by
    // units, A 5, B 3 and then the nameless product with 2, which gets the fallback name.
    EXPECT_EQ(m.last().topProductosVendidos.at(0), (TopProductoEstadistica{u"A"_s, 5, 50}));
    EXPECT_EQ(m.last().topProductosVendidos.at(2).nombre, u"Producto Desconocido"_s);
}

TEST(MezclaMetricas, SieteProductosDejanLosCincoConMasUnidades) {
    QList<std::pair<QString, int>> lineas;
    // Product Pi sells i units and the lines go in ascending order, so P7 coming first can only
    // result from sorting. The cut at five drops P2 and P1.
    for (int i = 1; i <= 7; ++i) lineas.append({u"P"_s + QString::number(i), i});
    const QList<EstadisticaMensual> m =
        DashboardRepositoryImpl::mezclarMetricas({}, QJsonArray{ventaMes("2025-06-01T03:00:00Z", 1, lineas)});
    ASSERT_EQ(m.size(), 1);
    ASSERT_EQ(m.first().topProductosVendidos.size(), 5);
    EXPECT_EQ(m.first().topProductosVendidos.first().nombre, u"P7"_s);
    EXPECT_EQ(m.first().topProductosVendidos.last().nombre, u"P3"_s);
}

TEST(MezclaMetricas, UnaCantidadQueNoEsEnteraFallaLaCarga) {
    // ventaMes takes whole quantities only, so the fraction is patched in afterwards. Qt's JSON
    // containers are values: the line, the array and the sale are copies, and each has to be
    // written back into its parent.
    QJsonObject v = ventaMes("2025-06-01T03:00:00Z", 1, {{u"A"_s, 1}});
    QJsonArray d = v.value(u"detalles_venta"_s).toArray();
    QJsonObject l = d.first().toObject();
    l.insert(u"cantidad"_s, 1.5);
    d[0] = l;
    v.insert(u"detalles_venta"_s, d);
    // A quantity of 1.5 must stop the whole merge. Rounding it or skipping the line would give
    // plausible but wrong statistics.
    EXPECT_ANY_THROW(DashboardRepositoryImpl::mezclarMetricas({}, QJsonArray{v}));
}

// The ranges are fixed spans of seconds, not calendar steps: 1, 7, 30 and 365 days of 86400
// seconds. "1m" from 10 June therefore lands on 11 May. "all" does not depend on ahora and starts
// at local midnight on 1 January 2020.
TEST(RangosGrafica, CadaIdCuentaHaciaAtras) {
    const QDateTime ahora(QDate(2025, 6, 10), QTime(12, 0));
    EXPECT_EQ(DashboardProvider::inicioRango(u"1d"_s, ahora), ahora.addSecs(-86400));
    EXPECT_EQ(DashboardProvider::inicioRango(u"1w"_s, ahora), ahora.addSecs(-604800));
    EXPECT_EQ(DashboardProvider::inicioRango(u"1m"_s, ahora), ahora.addSecs(-2592000));
    EXPECT_EQ(DashboardProvider::inicioRango(u"1y"_s, ahora), ahora.addSecs(-31536000));
    EXPECT_EQ(DashboardProvider::inicioRango(u"all"_s, ahora), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
}

}  // namespace
