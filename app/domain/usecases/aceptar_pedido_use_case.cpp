/*
 * Forwards the acceptance to the sales repository; an absent total goes out as 0, while an absent
 * deposit stays absent.
 */
#include "domain/usecases/aceptar_pedido_use_case.h"

#include "domain/repositories/ventas_repository.h"

QCoro::Task<> AceptarPedidoUseCase::call(Params p) {
    co_await repository_.aceptarPedido(p.esAnticipoReserva, p.esTransferencia, p.idCorte, p.idNegocio, p.idVenta,
                                       p.montoAnticipo, p.total.value_or(0));
}
