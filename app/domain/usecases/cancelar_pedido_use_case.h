/*
 * Declares the use case that cancels one order of a business through the sales repository.
 */
#pragma once
// Cancels an order.

#include <qcoro/qcorotask.h>

#include <QtCore/QString>

#include <optional>

class VentasRepository;

class CancelarPedidoUseCase {
public:
    struct Params {
        QString idNegocio{};
        QString idVenta{};
        // Left empty when no reason is given, which differs from an empty text.
        std::optional<QString> motivo{};
    };

    explicit CancelarPedidoUseCase(VentasRepository& repository) : repository_(repository) {}
    QCoro::Task<> call(Params params);

private:
    VentasRepository& repository_;
};
