/*
 * Declares the lookup of a cashier's open session, which is identified by business and user
 * together.
 */
#pragma once
// The open session of a cashier in a business.

#include <qcoro/qcorotask.h>

#include "domain/entities/corte_caja.h"

#include <QtCore/QString>

#include <optional>

class CortesCajaRepository;

class GetCorteActivoUseCase {
public:
    struct Params {
        QString idNegocio{};
        QString idUsuario{};
    };

    explicit GetCorteActivoUseCase(CortesCajaRepository& repository) : repository_(repository) {}
    // An empty optional is a normal answer, so callers must test it before using the session.
    QCoro::Task<std::optional<CorteCaja>> call(Params params);

private:
    CortesCajaRepository& repository_;
};
