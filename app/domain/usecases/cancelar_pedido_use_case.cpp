/*
 * Hands the cancellation to the sales repository, with the optional reason unchanged.
 */
#include "domain/usecases/cancelar_pedido_use_case.h"

#include "domain/repositories/ventas_repository.h"

QCoro::Task<> CancelarPedidoUseCase::call(Params p) {
    co_await repository_.cancelarPedido(p.idNegocio, p.idVenta, p.motivo);
}
