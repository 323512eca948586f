/*
 * Runs the draft checks first, then moves the draft to the repository and returns the created
 * sale.
 */
#include "domain/usecases/crear_pedido_use_case.h"

#include "domain/repositories/ventas_repository.h"
#include "domain/usecases/validar_draft.h"

QCoro::Task<Venta> CrearPedidoUseCase::call(VentaDraft draft) {
    validarDraft(draft);
    co_return co_await repository_.crearPedido(std::move(draft));
}
