/*
 * Declares a one-call use case over a borrowed repository, which must outlive any pending call;
 * the optional name tells no name from an empty one.
 */
#pragma once
// Marks an order delivered.

#include <qcoro/qcorotask.h>

#include <QtCore/QString>

#include <optional>

class VentasRepository;

class MarcarEntregadoUseCase {
public:
    struct Params {
        QString idNegocio{};
        QString idVenta{};
        std::optional<QString> nombreRepartidor{};
    };

    explicit MarcarEntregadoUseCase(VentasRepository& repository) : repository_(repository) {}
    QCoro::Task<> call(Params params);

private:
    VentasRepository& repository_;
};
