/*
 * Passes the business id to the repository and returns its list unchanged.
 */
#include "domain/usecases/get_cupones_use_case.h"

#include "domain/repositories/marketing_repository.h"

QCoro::Task<QList<Cupon>> GetCuponesUseCase::call(QString idNegocio) {
    co_return co_await repository_.getCupones(idNegocio);
}
