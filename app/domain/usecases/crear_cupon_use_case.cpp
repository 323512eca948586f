/*
 * Checks the coupon before moving it into the repository call; an exception from the check
 * prevents the write.
 */
#include "domain/usecases/crear_cupon_use_case.h"

#include "domain/repositories/marketing_repository.h"
#include "domain/usecases/validar_cupon.h"

QCoro::Task<> CrearCuponUseCase::call(Cupon cupon) {
    validarCupon(cupon);
    co_await repository_.crearCupon(std::move(cupon));
}
