/*
 * Forwards the three fields to the repository and finishes when its task does.
 */
#include "domain/usecases/marcar_entregado_use_case.h"

#include "domain/repositories/ventas_repository.h"

QCoro::Task<> MarcarEntregadoUseCase::call(Params p) {
    co_await repository_.marcarEntregado(p.idNegocio, p.idVenta, p.nombreRepartidor);
}
