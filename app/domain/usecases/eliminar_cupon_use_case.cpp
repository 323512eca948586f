/*
 * Refuses a coupon without an id or with at least one use, and otherwise deletes it by id.
 */
#include "domain/usecases/eliminar_cupon_use_case.h"

#include "domain/repositories/marketing_repository.h"
#include "domain/errors/argument_exception.h"
#include "domain/errors/state_exception.h"

QCoro::Task<> EliminarCuponUseCase::call(Cupon cupon) {
    if (cupon.idCupon.isEmpty()) throw ArgumentException(QStringLiteral("El ID del cupón no puede estar vacío"));
    // The count comes from the coupon passed in; it is not read again here.
    if (cupon.stockUsado >= 1)
        throw StateException(QStringLiteral(
            "No se puede eliminar un cupón que ya ha sido utilizado por clientes. Desactívalo para que nadie más lo use."));
    co_await repository_.eliminarCupon(cupon.idCupon);
}
