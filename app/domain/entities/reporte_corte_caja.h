#pragma once
// What the report of one cash-register session shows: the session, its
// movements and sales totals, where and by whom it was worked, and the cash
// expected, counted and their difference (counted − expected).

#include <QtCore/QList>
#include <QtCore/QString>

#include "domain/entities/corte_caja.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/totales_ventas_corte.h"

struct ReporteCorteCaja {
    QString estacion{};
    QString nombreCajero{};
    CorteCaja corte{};
    QList<MovimientoCaja> movimientos{};
    TotalesVentasCorte totales{};
    double diferencia = 0;
    double efectivoEsperado = 0;
    double efectivoContado = 0;
};
