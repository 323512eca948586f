#pragma once
// A `reservaciones` row.

#include <QtCore/QJsonObject>

#include "domain/entities/reservacion.h"

class ReservacionModel {
public:
    // Requires "id", "id_negocio", "nombre_cliente", "fecha_hora", "created_at", "updated_at".
    static Reservacion fromJson(const QJsonObject& row);
    // The insert row: no "id", "created_at" or "updated_at"; "fecha_hora" in UTC.
    static QJsonObject toJson(const Reservacion& reservacion);
};
