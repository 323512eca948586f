// The figures and labels of the cut: what the drawer should hold by payment
// method, the place label and summary of an unpaid sale, and the amounts as
// the cash screens write them.

#include <gtest/gtest.h>

#include "presentation/screens/caja/corte_caja_cifras.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/dialogo_ventas_pendientes_cierre_caja.h"

using namespace Qt::StringLiterals;

namespace {

// An empty subtipo never touches subtipoSalida, so it keeps its default. In the list below only
// the 30 refund carries a subtype.
MovimientoCaja mov(TipoMovimientoCaja tipo, double monto, const QString& metodo, const QString& subtipo = {}) {
    MovimientoCaja m;
    m.tipo = tipo;
    m.monto = monto;
    m.metodoPago = metodo;
    if (!subtipo.isEmpty()) m.subtipoSalida = subtipo;
    return m;
}

// The amounts all differ, so a movement booked under the wrong method changes a total by a sum
// that points to it.
TEST(CorteCajaCifras, EachMethodCountsOnlyItsOwnMovements) {
    TotalesVentasCorte t;
    t.efectivo = 150;
    t.tarjeta = 80;
    t.transferencia = 40;
    t.digital = 25;  // not a drawer figure
    using T = TipoMovimientoCaja;
    const QList<MovimientoCaja> movs{
        mov(T::entrada, 20, u"efectivo"_s),       mov(T::entrada, 7, u"tarjeta"_s),
        mov(T::entrada, 9, u"transferencia"_s),   mov(T::salida, 50, u"efectivo"_s),
        mov(T::salida, 11, u"transferencia"_s),   mov(T::salida, 13, u"tarjeta"_s),
        mov(T::reembolso, 5, u"efectivo"_s),      mov(T::reembolso, 30, u"efectivo"_s, u"ajuste_venta"_s),
        mov(T::reembolso, 3, u"transferencia"_s),
    };
    const CorteCajaCifras c = CorteCajaCifras::calcular(500, t, movs);
    EXPECT_DOUBLE_EQ(c.entradasEfectivo, 20);
    EXPECT_DOUBLE_EQ(c.salidasEfectivo, 50);
    EXPECT_DOUBLE_EQ(c.reembolsosEfectivo, 5);
    // This comes to 615. The 30 refund marked ajuste_venta is left out, both here and in
    // reembolsosEfectivo, which stays at 5.
    EXPECT_DOUBLE_EQ(c.esperadoEfectivo, 500 + 150 + 20 - 50 - 5);
    // 38: the transfer refund of 3 is not taken off. The card figure below is 87, so the card exit
    // of 13 is not taken off either.
    EXPECT_DOUBLE_EQ(c.esperadoTransferencia, 40 + 9 - 11);
    EXPECT_DOUBLE_EQ(c.esperadoTarjeta, 80 + 7);
}

struct Lugar {
    std::optional<QString> nombreMesa, idMesa;
    const char* esperado;
};

TEST(VentasPendientesCierre, PlaceLabelAndSummary) {
    // Covers outer spaces trimmed, an existing "mesa" prefix kept in whatever case it has, a bare
    // "7" given the prefix, and an id without a name reading just "Mesa". Blank strings count the
    // same as missing ones and give the counter label.
    const Lugar casos[] = {
        {u"  Mesa 4 "_s, u"m4"_s, "Mesa 4"}, {u"MESA terraza"_s, u"m5"_s, "MESA terraza"},
        {u"7"_s, u"m7"_s, "Mesa 7"},         {std::nullopt, u"m9"_s, "Mesa"},
        {u"  "_s, u"  "_s, "Mostrador / Llevar"}, {std::nullopt, std::nullopt, "Mostrador / Llevar"},
    };
    for (const Lugar& c : casos) {
        Venta v;
        v.nombreMesa = c.nombreMesa;
        v.idMesa = c.idMesa;
        EXPECT_EQ(DialogoVentasPendientesCierreCaja::resolverMesaLabel(v), QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(DialogoVentasPendientesCierreCaja::resumen(1), u"1 cuenta abierta"_s);
    EXPECT_EQ(DialogoVentasPendientesCierreCaja::resumen(2), u"2 cuentas abiertas"_s);
}

TEST(CorteCajaFormato, CentsOnlyWhenThereAreAny) {
    EXPECT_EQ(CorteCajaFormato::monto(1500), u"$1,500"_s);
    EXPECT_EQ(CorteCajaFormato::monto(12.5), u"$12.50"_s);
    EXPECT_EQ(CorteCajaFormato::monto(1234567.891), u"$1,234,567.89"_s);
    // The choice of decimals follows the rounded amount: 0.004 rounds to zero cents, so none are
    // written.
    EXPECT_EQ(CorteCajaFormato::monto(0.004), u"$0"_s);
    // The minus sign goes after the currency sign, and grouping still applies to the digits behind
    // it.
    EXPECT_EQ(CorteCajaFormato::monto(-50), u"$-50"_s);
    EXPECT_EQ(CorteCajaFormato::monto(-1234.5), u"$-1,234.50"_s);
    // Twelve-hour clock with a two-digit hour: five past midnight reads 12, not 00.
    EXPECT_EQ(CorteCajaFormato::hora(QDateTime(QDate(2026, 12, 15), QTime(0, 5))), u"12:05 AM"_s);
    EXPECT_EQ(CorteCajaFormato::hora(QDateTime(QDate(2026, 12, 15), QTime(15, 7))), u"03:07 PM"_s);
}

}  // namespace
