/*
 * Declares the use case that charges selected lines of one order. Unlike CobrarPedidoUseCase, it
 * does not work out the change or check the amount received.
 */
#pragma once
// Charges only some lines of a split account.

#include <qcoro/qcorotask.h>

#include "domain/enums/metodo_pago.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "domain/entities/cobro_pedido_extra.h"

class VentasRepository;

class CobrarSeleccionItemsUseCase {
public:
    struct Params {
        // Must be computed by the caller, since it is passed on as it stands.
        double cambio = 0;
        QString idVenta{};
        // Ids of the order lines to charge, all sent in one call.
        QStringList idsDetalle{};
        MetodoPago metodoPago = MetodoPago::efectivo;
        double montoRecibido = 0;
        double redondeo = 0;
        std::optional<QString> idCorte{};
        std::optional<double> total{};  // accepted from callers; not sent
        std::optional<CobroPedidoExtra> extra{};
    };

    explicit CobrarSeleccionItemsUseCase(VentasRepository& repository) : repository_(repository) {}
    QCoro::Task<> call(Params params);

private:
    VentasRepository& repository_;
};
