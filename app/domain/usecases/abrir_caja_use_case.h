/*
 * Declares the use case that opens a cash-register session through the repository and hands back
 * the resulting session.
 */
#pragma once
// Opens a cash-register session.

#include <qcoro/qcorotask.h>

#include "domain/entities/corte_caja.h"

#include <QtCore/QString>

class CortesCajaRepository;

class AbrirCajaUseCase {
public:
    struct Params {
        double fondoInicial = 0;
        QString idNegocio{};
        QString idUsuario{};
        bool esSuperAdmin = false;
    };

    explicit AbrirCajaUseCase(CortesCajaRepository& repository) : repository_(repository) {}
    QCoro::Task<CorteCaja> call(Params params);

private:
    // Held by reference and not owned, so the repository must outlive this object and its running
    // calls.
    CortesCajaRepository& repository_;
};
