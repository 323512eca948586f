#pragma once
// What a running session should hold, by payment method: the float, the sales
// totals and the manual movements. Card or transfer exits never lower the cash,
// and refunds that only adjust a sale ("ajuste_venta") count nowhere.

#include <QtCore/QList>

#include "domain/entities/movimiento_caja.h"
#include "domain/entities/totales_ventas_corte.h"

struct CorteCajaCifras {
    double entradasEfectivo = 0;
    double salidasEfectivo = 0;
    double reembolsosEfectivo = 0;
    double esperadoEfectivo = 0;
    double ventasTransferencia = 0;
    double entradasTransferencia = 0;
    double salidasTransferencia = 0;
    double esperadoTransferencia = 0;
    double ventasTarjeta = 0;
    double entradasTarjeta = 0;
    double esperadoTarjeta = 0;

    static CorteCajaCifras calcular(double fondoInicial, const TotalesVentasCorte& totales,
                                    const QList<MovimientoCaja>& movimientos);
};
