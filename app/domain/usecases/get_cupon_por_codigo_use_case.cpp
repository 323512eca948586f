/*
 * Forwards the code and business to the repository and returns its answer unchanged.
 */
#include "domain/usecases/get_cupon_por_codigo_use_case.h"

#include "domain/repositories/marketing_repository.h"

QCoro::Task<std::optional<Cupon>> GetCuponPorCodigoUseCase::call(Params p) {
    co_return co_await repository_.getCuponPorCodigo(p.codigo, p.idNegocio);
}
