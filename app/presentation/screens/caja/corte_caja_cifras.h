#pragma once
// What a session should hold, by payment method: the float, the sales totals and
// the manual movements, by the one rule of CerrarCajaUseCase (the close, the
// history, the reprint and the report use the same figures).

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
