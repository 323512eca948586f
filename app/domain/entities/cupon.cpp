/*
 * Computes a coupon's discount and tests whether it can still be used; the two are independent, so
 * calcularDescuento() does not check validity.
 */
#include "domain/entities/cupon.h"

#include "core/utils/clock.h"
#include "core/utils/money.h"

double Cupon::calcularDescuento(double monto) const {
    if (monto < compraMinima) return 0;
    // 25 percent of 150 is 37.5, rounded to 38; a fixed value of 200 on 150 is capped to 150.
    double descuento = tipoDescuento == QStringLiteral("porcentaje") ? valor / 100.0 * monto : valor;
    if (descuento > monto) descuento = monto;
    return Money::roundPesos(descuento);
}

bool Cupon::esVigente() const {
    if (fechaLimite && *fechaLimite < Clock::now()) return false;
    return activo && stockUsado < stockMaximo;
}
