/*
 * Checks the edited draft before moving it to the repository, together with the ids of the
 * business and the order.
 */
#include "domain/usecases/editar_pedido_use_case.h"

#include "domain/repositories/ventas_repository.h"
#include "domain/usecases/validar_draft.h"

QCoro::Task<EditarPedidoResultado> EditarPedidoUseCase::call(Params p) {
    validarDraft(p.draft);
    co_return co_await repository_.editarPedido(std::move(p.draft), p.idNegocio, p.idVenta);
}
