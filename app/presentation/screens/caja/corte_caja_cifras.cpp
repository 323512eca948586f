#include "presentation/screens/caja/corte_caja_cifras.h"

CorteCajaCifras CorteCajaCifras::calcular(double fondoInicial, const TotalesVentasCorte& totales,
                                          const QList<MovimientoCaja>& movimientos) {
    CorteCajaCifras c;
    for (const MovimientoCaja& m : movimientos) {
        const bool efectivo = m.metodoPago == QStringLiteral("efectivo");
        const bool transferencia = m.metodoPago == QStringLiteral("transferencia");
        const bool tarjeta = m.metodoPago == QStringLiteral("tarjeta");
        switch (m.tipo) {
        case TipoMovimientoCaja::entrada:
            if (efectivo) c.entradasEfectivo += m.monto;
            else if (transferencia) c.entradasTransferencia += m.monto;
            else if (tarjeta) c.entradasTarjeta += m.monto;
            break;
        case TipoMovimientoCaja::salida:
            if (efectivo) c.salidasEfectivo += m.monto;
            else if (transferencia) c.salidasTransferencia += m.monto;
            break;
        case TipoMovimientoCaja::reembolso:
            if (efectivo && m.subtipoSalida != QStringLiteral("ajuste_venta")) c.reembolsosEfectivo += m.monto;
            break;
        }
    }
    c.esperadoEfectivo =
        fondoInicial + totales.efectivo + c.entradasEfectivo - c.salidasEfectivo - c.reembolsosEfectivo;
    c.ventasTransferencia = totales.transferencia;
    c.esperadoTransferencia = totales.transferencia + c.entradasTransferencia - c.salidasTransferencia;
    c.ventasTarjeta = totales.tarjeta;
    c.esperadoTarjeta = totales.tarjeta + c.entradasTarjeta;
    return c;
}
