#pragma once
// A cash-register session with its movements and its sales totals.

#include <QtCore/QList>

#include "domain/entities/corte_caja.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/totales_ventas_corte.h"

struct DetalleCorteCompleto {
    CorteCaja corte;
    QList<MovimientoCaja> movimientos;
    TotalesVentasCorte totales;
};
