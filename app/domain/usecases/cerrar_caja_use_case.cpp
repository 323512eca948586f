/*
 * Works out what the register should hold per payment method and closes the session with it. The
 * sales totals and the movements are read first, the movements are summed by kind and method, and
 * the sums then adjust the sales totals.
 */
#include "domain/usecases/cerrar_caja_use_case.h"

#include "domain/repositories/cortes_caja_repository.h"

CerrarCajaUseCase::Totales CerrarCajaUseCase::calcularTotales(const TotalesVentasCorte& ventas,
                                                              const QList<MovimientoCaja>& movimientos) {
    const SumasMovimientos m = sumarMovimientos(movimientos);
    // The order must match the fields of Totales: cash, card, transfer. With cash sales of 1000,
    // entries of 300, exits of 150 and refunds of 50, the cash total is 1100.
    return {ventas.efectivo + m.entradasEfectivo - m.salidasEfectivo - m.reembolsosEfectivo,
            ventas.tarjeta + m.entradasTarjeta,
            ventas.transferencia + m.entradasTransferencia - m.salidasTransferencia};
}

CerrarCajaUseCase::SumasMovimientos CerrarCajaUseCase::sumarMovimientos(const QList<MovimientoCaja>& movimientos) {
    SumasMovimientos s;
    for (const MovimientoCaja& m : movimientos) {
        // The stored text must match exactly; a movement with another method text adds to no sum.
        const bool efectivo = m.metodoPago == QStringLiteral("efectivo");
        const bool transferencia = m.metodoPago == QStringLiteral("transferencia");
        const bool tarjeta = m.metodoPago == QStringLiteral("tarjeta");
        switch (m.tipo) {
        case TipoMovimientoCaja::entrada:
            if (efectivo) s.entradasEfectivo += m.monto;
            else if (transferencia) s.entradasTransferencia += m.monto;
            else if (tarjeta) s.entradasTarjeta += m.monto;
            break;
        case TipoMovimientoCaja::salida:
            if (efectivo) s.salidasEfectivo += m.monto;
            else if (transferencia) s.salidasTransferencia += m.monto;
            break;
        case TipoMovimientoCaja::reembolso:
            if (efectivo && m.subtipoSalida != QStringLiteral("ajuste_venta")) s.reembolsosEfectivo += m.monto;
            break;
        }
    }
    return s;
}

QCoro::Task<CorteCaja> CerrarCajaUseCase::call(Params p) {
    const TotalesVentasCorte ventas = co_await repository_.getTotalesVentasCorte(p.idCorte);
    const QList<MovimientoCaja> movimientos = co_await repository_.getMovimientos(p.idCorte);
    const Totales t = calcularTotales(ventas, movimientos);
    // The three totals are plain doubles, so swapped arguments would still compile.
    co_return co_await repository_.cerrarCaja(p.idCorte, t.efectivo, t.tarjeta, t.transferencia, p.auditoria);
}
