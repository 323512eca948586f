#pragma once
// Accepts an order placed in the consumer app, with an optional deposit or transfer.

#include <qcoro/qcorotask.h>

#include <QtCore/QString>

#include <optional>

class VentasRepository;

class AceptarPedidoUseCase {
public:
    struct Params {
        QString idNegocio{};
        QString idVenta{};
        bool esAnticipoReserva = false;
        bool esTransferencia = false;
        std::optional<QString> idCorte{};
        std::optional<double> montoAnticipo{};
        std::optional<double> total{};
    };

    explicit AceptarPedidoUseCase(VentasRepository& repository) : repository_(repository) {}
    QCoro::Task<> call(Params params);

private:
    VentasRepository& repository_;
};
