/*
 * Gathers the figures of a session per payment method from the sales totals and the movements,
 * leaving the sums to CerrarCajaUseCase.
 */
#include "presentation/screens/caja/corte_caja_cifras.h"

#include "domain/usecases/cerrar_caja_use_case.h"

CorteCajaCifras CorteCajaCifras::calcular(double fondoInicial, const TotalesVentasCorte& totales,
                                          const QList<MovimientoCaja>& movimientos) {
    const CerrarCajaUseCase::SumasMovimientos m = CerrarCajaUseCase::sumarMovimientos(movimientos);
    const CerrarCajaUseCase::Totales t = CerrarCajaUseCase::calcularTotales(totales, movimientos);
    CorteCajaCifras c;
    c.entradasEfectivo = m.entradasEfectivo;
    c.salidasEfectivo = m.salidasEfectivo;
    c.reembolsosEfectivo = m.reembolsosEfectivo;
    // The float is cash and is added only here: with a float of 500 and 1200 in t.efectivo the
    // drawer should hold 1700.
    c.esperadoEfectivo = fondoInicial + t.efectivo;
    c.ventasTransferencia = totales.transferencia;
    c.entradasTransferencia = m.entradasTransferencia;
    c.salidasTransferencia = m.salidasTransferencia;
    c.esperadoTransferencia = t.transferencia;
    c.ventasTarjeta = totales.tarjeta;
    c.entradasTarjeta = m.entradasTarjeta;
    c.esperadoTarjeta = t.tarjeta;
    return c;
}
