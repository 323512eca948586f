#pragma once
// Sales totals of a cash-register session by payment method.

struct TotalesVentasCorte {
    int count = 0;
    double digital = 0;
    double efectivo = 0;
    double tarjeta = 0;
    double transferencia = 0;
};
