#include "domain/usecases/cerrar_caja_use_case.h"

#include "domain/repositories/cortes_caja_repository.h"

CerrarCajaUseCase::Totales CerrarCajaUseCase::calcularTotales(const TotalesVentasCorte& ventas,
                                                              const QList<MovimientoCaja>& movimientos) {
    double efectivo = 0, tarjeta = 0, transferencia = 0;
    for (const MovimientoCaja& m : movimientos) {
        switch (m.tipo) {
        case TipoMovimientoCaja::entrada:
            if (m.metodoPago == QStringLiteral("efectivo")) efectivo += m.monto;
            else if (m.metodoPago == QStringLiteral("tarjeta")) tarjeta += m.monto;
            else transferencia += m.monto;
            break;
        case TipoMovimientoCaja::reembolso:
            if (m.subtipoSalida == QStringLiteral("ajuste_venta")) break;
            [[fallthrough]];
        case TipoMovimientoCaja::salida:
            if (m.metodoPago == QStringLiteral("transferencia")) transferencia -= m.monto;
            else efectivo -= m.monto;
            break;
        }
    }
    return {ventas.efectivo + efectivo, ventas.tarjeta + tarjeta, ventas.transferencia + transferencia};
}

QCoro::Task<CorteCaja> CerrarCajaUseCase::call(Params p) {
    const TotalesVentasCorte ventas = co_await repository_.getTotalesVentasCorte(p.idCorte);
    const QList<MovimientoCaja> movimientos = co_await repository_.getMovimientos(p.idCorte);
    const Totales t = calcularTotales(ventas, movimientos);
    co_return co_await repository_.cerrarCaja(p.idCorte, t.efectivo, t.tarjeta, t.transferencia);
}
