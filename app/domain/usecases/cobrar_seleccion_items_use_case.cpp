/*
 * Forwards the chosen order lines and the payment figures to the sales repository as given,
 * computing nothing itself.
 */
#include "domain/usecases/cobrar_seleccion_items_use_case.h"

#include "domain/repositories/ventas_repository.h"

QCoro::Task<> CobrarSeleccionItemsUseCase::call(Params p) {
    co_await repository_.cobrarSeleccionItems(p.cambio, p.idCorte, p.idVenta, p.idsDetalle, p.metodoPago,
                                              p.montoRecibido, p.redondeo, p.extra);
}
