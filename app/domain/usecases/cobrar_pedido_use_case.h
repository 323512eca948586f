#pragma once
// Charges an order: the one place where the amount due and the change are computed.

#include <qcoro/qcorotask.h>

#include "domain/entities/cobro_pedido_extra.h"
#include "domain/enums/metodo_pago.h"

#include <QtCore/QString>

#include <optional>

class VentasRepository;

class CobrarPedidoUseCase {
public:
    struct Params {
        QString idVenta{};
        MetodoPago metodoPago = MetodoPago::efectivo;
        double montoRecibido = 0;
        double redondeo = 0;
        double total = 0;
        std::optional<QString> idCorte{};
        std::optional<QString> idCupon{};
        // Part of the total this charge does not collect (cash delivery fee).
        std::optional<double> costoEnvioEfectivo{};
        double descuento = 0;
        // What earlier payments on account already covered.
        double montoPagadoPrevio = 0;
        std::optional<CobroPedidoExtra> extra{};
    };

    explicit CobrarPedidoUseCase(VentasRepository& repository) : repository_(repository) {}
    QCoro::Task<double> call(Params params);

private:
    VentasRepository& repository_;
};
