#pragma once
// A `cliente_vehiculos` row.

#include <QtCore/QJsonObject>

#include "domain/entities/cliente_vehiculo.h"

class ClienteVehiculoDto {
public:
    static ClienteVehiculo fromJson(const QJsonObject& row);
    static QJsonObject toInsertJson(const ClienteVehiculo& vehiculo);
    // Without the ids; "actualizado_en" is now in UTC.
    static QJsonObject toUpdateJson(const ClienteVehiculo& vehiculo);
};
