/*
 * Asks the repository for the open session of this user in this business.
 */
#include "domain/usecases/get_corte_activo_use_case.h"

#include "domain/repositories/cortes_caja_repository.h"

QCoro::Task<std::optional<CorteCaja>> GetCorteActivoUseCase::call(Params p) {
    co_return co_await repository_.getCorteActivo(p.idNegocio, p.idUsuario);
}
