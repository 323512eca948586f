/*
 * Stops at the first broken rule by throwing, so a coupon with an empty code and value 0 reports
 * only the code.
 */
#include "domain/usecases/validar_cupon.h"

#include "domain/entities/cupon.h"
#include "domain/errors/argument_exception.h"

void validarCupon(const Cupon& cupon) {
    if (cupon.codigo.isEmpty()) throw ArgumentException(QStringLiteral("El código del cupón no puede estar vacío"));
    if (cupon.valor <= 0) throw ArgumentException(QStringLiteral("El valor del descuento debe ser mayor a 0"));
    if (cupon.stockMaximo <= 0) throw ArgumentException(QStringLiteral("El stock máximo debe ser mayor a 0"));
}
