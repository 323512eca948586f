#include "domain/usecases/cobrar_pedido_use_case.h"

#include "domain/repositories/ventas_repository.h"
#include "core/utils/money.h"
#include "domain/errors/monto_insuficiente_exception.h"

QCoro::Task<double> CobrarPedidoUseCase::call(Params p) {
    // A coupon's discount comes off what is due now, as the back end takes it.
    const double descuentoCupon = p.idCupon ? p.descuento : 0;
    const double pendiente =
        Money::clampZero(p.total - p.costoEnvioEfectivo.value_or(0) - p.montoPagadoPrevio - descuentoCupon);
    const double aPagar = pendiente + p.redondeo;
    const double recibido = p.metodoPago == MetodoPago::tarjeta ? aPagar : p.montoRecibido;
    // Short by more than a tenth of a centavo: float noise of summed amounts is not a shortfall.
    if (p.metodoPago == MetodoPago::efectivo && Money::greater(aPagar, recibido)) throw MontoInsuficienteException();
    const double cambio = Money::clampZero(recibido - aPagar);
    co_await repository_.cobrarPedido(p.idCorte, p.idVenta, p.metodoPago, cambio, recibido, p.redondeo,
                                      p.descuento, p.idCupon, p.total, p.extra);
    co_return cambio;
}
