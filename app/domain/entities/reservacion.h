/*
 * Represents one booking: who comes, when, how many and, optionally, at which table. A new object
 * starts as pending, for one person and with no table.
 */
#pragma once
// A table reservation (`reservaciones`).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

#include "domain/enums/estatus_reservacion.h"

struct Reservacion {
    QString id;  // empty before creation
    QString idNegocio;
    std::optional<QString> idCliente;
    QString nombreCliente;
    std::optional<QString> telefonoCliente;
    QDateTime fechaHora;  // local
    int numeroPersonas = 1;
    std::optional<QString> idMesa;
    EstatusReservacion estatus = EstatusReservacion::pendiente;
    std::optional<QString> notas;
    QDateTime createdAt;
    QDateTime updatedAt;

    // The timestamps take part, so two copies of one booking differ once updatedAt does.
    bool operator==(const Reservacion&) const = default;
};
