/*
 * Checks customer debts, cash vouchers, credit limits, wash time statistics and the text of a
 * chart point. Amounts within a small tolerance count as settled, and that rule carries from
 * single debts and vouchers up to the customer's totals. Results that depend on the current time
 * run under a ScopedClock, so age limits and date fallbacks can be compared exactly.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include "core/utils/clock.h"
#include "data/models/estadistica_tiempo_lavado_model.h"
#include "domain/entities/credito_cliente.h"
#include "domain/entities/punto_grafica.h"
#include "domain/errors/format_exception.h"
#include "case_names.h"

namespace {

// Unparsable text yields an empty object, which the readers then treat as a row without fields.
QJsonObject jsonCredito(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// 300 - 300.0004 leaves -0.0004, which is reported as 0 and not as a negative balance. A numeric
// id becomes text, an unreadable date becomes the clock's time, and the 2 in detalles_venta is
// dropped because it is not an object, leaving one detail.
TEST(DeudaItem, SaldoBelowATenthOfACentavoIsZero) {
    EXPECT_EQ(DeudaItem::fromMap(jsonCredito(R"({"total":300,"monto_pagado":300.0004})")).saldo, 0);
    EXPECT_EQ(DeudaItem::fromMap(jsonCredito(R"({"total":300,"monto_pagado":120})")).saldo, 180);
    EXPECT_THROW(DeudaItem::fromMap(jsonCredito(R"({"total":"300"})")), FormatException);
    const QDateTime ahora(QDate(2026, 1, 1), QTime(0, 0));
    ScopedClock clock(ahora);
    const DeudaItem d = DeudaItem::fromMap(jsonCredito(R"({"id_venta":7,"creado_en":"x","detalles_venta":[{"a":1},2]})"));
    EXPECT_EQ(d.creadoEn, ahora);
    EXPECT_EQ(d.idVenta, QStringLiteral("7"));
    EXPECT_EQ(d.detalles.size(), 1);
}

ValeCliente vale(double monto, double pagado, const char* estado = "pendiente") {
    ValeCliente v;
    v.monto = monto;
    v.montoPagado = pagado;
    v.estado = QString::fromLatin1(estado);
    return v;
}

// Of the three vouchers only the first counts: the second owes 0.0005, below the tolerance, and
// the third is already marked pagado. That gives 400, and adding the balance of 50 gives 450.
TEST(ValeCliente, PendingAndTotals) {
    EXPECT_FALSE(vale(500, 499.9995).esPendiente());
    EXPECT_TRUE(vale(500, 100).esPendiente());
    CreditoCliente c;
    c.vales = {vale(500, 100), vale(500, 499.9995), vale(300, 0, "pagado")};
    c.saldo = 50;
    EXPECT_DOUBLE_EQ(c.totalValesAdeudado(), 400);
    EXPECT_DOUBLE_EQ(c.totalDeudaConsolidada(), 450);
    const ValeCliente leido = ValeCliente::fromMap(jsonCredito(R"({"monto":10})"));
    EXPECT_EQ(leido.nombreCliente, QStringLiteral("Cliente"));
    EXPECT_EQ(leido.concepto, QStringLiteral("Vale en efectivo"));
    EXPECT_TRUE(leido.esPendiente());
}

struct EdadCase { qint64 horas; SemaforoCredito::Value color; };
class Semaforo : public ::testing::TestWithParam<EdadCase> {};
// Age is cut down to whole days before the colour is chosen. 7 days and 23 hours still count as 7,
// so reciente lasts until day 8 begins, and moderada until day 31 begins.
TEST_P(Semaforo, ByWholeDays) {
    const QDateTime ahora(QDate(2026, 6, 1), QTime(12, 0));
    ScopedClock clock(ahora);
    CreditoCliente c;
    c.fechaReferencia = ahora.addSecs(-GetParam().horas * 3600);
    EXPECT_EQ(c.semaforo(), GetParam().color) << GetParam().horas;
}
INSTANTIATE_TEST_SUITE_P(Casos, Semaforo, ::testing::Values(
    EdadCase{7 * 24 + 23, SemaforoCredito::reciente}, EdadCase{8 * 24, SemaforoCredito::moderada},
    EdadCase{30 * 24 + 23, SemaforoCredito::moderada}, EdadCase{31 * 24, SemaforoCredito::vencida}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar(c.horas, "horas"); }));

// The debt is 700 + 500 = 1200. With no limit set both results are 0. Against 1000 the use would
// be 1.2 but stops at 1, and the available credit would be -200 but stops at 0. Without the
// voucher they are 0.7 and 300.
TEST(CreditoCliente, LimitUse) {
    CreditoCliente c;
    c.saldo = 700;
    c.vales = {vale(500, 0)};
    EXPECT_EQ(c.porcentajeUtilizado(), 0);
    EXPECT_EQ(c.disponibleCredito(), 0);
    c.limiteCredito = 1000;
    EXPECT_EQ(c.porcentajeUtilizado(), 1);
    EXPECT_EQ(c.disponibleCredito(), 0);
    c.vales.clear();
    EXPECT_DOUBLE_EQ(c.porcentajeUtilizado(), 0.7);
    EXPECT_DOUBLE_EQ(c.disponibleCredito(), 300);
    // A limit this small is treated as no limit, which avoids dividing by nearly zero.
    c.limiteCredito = 0.001;
    EXPECT_EQ(c.porcentajeUtilizado(), 0);
}

struct DuracionCase { double segundos; const char* texto; };
class Duracion : public ::testing::TestWithParam<DuracionCase> {};
// Seconds are rounded first, so 59.5 becomes 60 and reads "1 min", and 0.4 becomes 0 and reads
// "--". From a minute up the leftover seconds are dropped: 754 is 12 min 34 s and shows "12 min".
// Hours do not turn into days.
TEST_P(Duracion, Formatea) {
    EXPECT_EQ(EstadisticaTiempoLavado::formatearDuracion(GetParam().segundos), QString::fromUtf8(GetParam().texto));
}
INSTANTIATE_TEST_SUITE_P(Casos, Duracion, ::testing::Values(
    DuracionCase{0.4, "--"}, DuracionCase{0.5, "1 seg"}, DuracionCase{59.4, "59 seg"}, DuracionCase{59.5, "1 min"},
    DuracionCase{754, "12 min"}, DuracionCase{3600, "1 h"}, DuracionCase{3660, "1 h 1 min"},
    DuracionCase{3900, "1 h 5 min"}, DuracionCase{7199, "1 h 59 min"}, DuracionCase{86400, "24 h"}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar(c.segundos, "segundos"); }));

// A period that is absent, or is not an object like mes here, reads as zeros. The six-month period
// is accepted under 6_meses but written as seis_meses, and both keys can be read back.
TEST(EstadisticaTiempoLavadoModel, PeriodsAndFallbackKey) {
    const EstadisticaTiempoLavado e = EstadisticaTiempoLavadoModel::fromJson(jsonCredito(R"({
        "dia":{"total_lavados":3,"promedio_segundos":754.2},"mes":5,
        "6_meses":{"total_lavados":40.0,"promedio_segundos":3660}})"));
    EXPECT_EQ(e.dia.totalLavados, 3);
    EXPECT_EQ(e.dia.tiempoLegible(), QStringLiteral("12 min"));
    EXPECT_EQ(e.mes.totalLavados, 0);
    EXPECT_EQ(e.semana.promedioSegundos, 0);
    EXPECT_EQ(e.seisMeses.totalLavados, 40);
    const QJsonObject out = EstadisticaTiempoLavadoModel::toJson(e);
    EXPECT_TRUE(out.contains(QStringLiteral("seis_meses")));
    EXPECT_EQ(EstadisticaTiempoLavadoModel::fromJson(out).seisMeses.promedioSegundos, 3660);
    EXPECT_THROW(EstadisticaTiempoLavadoModel::fromJson(jsonCredito(R"({"dia":{"total_lavados":"3"}})")), FormatException);
}

TEST(PuntoGrafica, TextForm) {
    PuntoGrafica p{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc()), 12.5};
    EXPECT_EQ(p.toString(), QStringLiteral("PuntoGrafica(timestamp: 2026-01-02 03:04:05.000Z, ganancia: 12.5)"));
}

}  // namespace
