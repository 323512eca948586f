/*
 * Requires an id, applies the same checks as creation, and then moves the coupon to the
 * repository. A thrown exception reaches the caller on awaiting.
 */
#include "domain/usecases/editar_cupon_use_case.h"

#include "domain/repositories/marketing_repository.h"
#include "domain/errors/argument_exception.h"
#include "domain/usecases/validar_cupon.h"

QCoro::Task<> EditarCuponUseCase::call(Cupon cupon) {
    if (cupon.idCupon.isEmpty()) throw ArgumentException(QStringLiteral("El ID del cupón no puede estar vacío al editar"));
    validarCupon(cupon);
    co_await repository_.editarCupon(std::move(cupon));
}
