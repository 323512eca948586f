/*
 * Carries one session's opening and closing data, initial float and totals for cash, card and
 * transfer. A default-built record is open and has no closing date.
 */
#pragma once
// A cash-register session (a cortes_caja row).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

#include "domain/enums/corte_caja_estado.h"

struct CorteCaja {
    QString idCorte{};
    QString idNegocio{};
    QString idUsuario{};
    std::optional<QString> nombreUsuario{};
    QDateTime fechaApertura{};
    std::optional<QDateTime> fechaCierre{};
    double fondoInicial = 0;
    double totalEfectivo = 0;
    double totalTarjeta = 0;
    double totalTransferencia = 0;
    CorteCajaEstado estado = CorteCajaEstado::abierta;
    bool esSuperadmin = false;

    // Another cashier name; none keeps the old one.
    CorteCaja copyWith(const std::optional<QString>& nombreUsuario) const {
        CorteCaja c = *this;
        // The parameter hides the member of the same name, so the old value is reached through the
        // copy.
        if (nombreUsuario) c.nombreUsuario = nombreUsuario;
        return c;
    }
};
