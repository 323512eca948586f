#pragma once
// A `direcciones_cliente` row.

#include <QtCore/QJsonObject>

#include "domain/entities/direccion_cliente.h"

struct DireccionClienteDto {
    DireccionCliente direccion;

    // A missing street or neighbourhood becomes "".
    static DireccionClienteDto fromJson(const QJsonObject& row);
    DireccionCliente toDomain() const { return direccion; }

    // New row without "id_direccion"; empty optional parts are left out.
    static QJsonObject toInsertJson(const DireccionCliente& direccion);
    // Every editable column; empty texts are sent as null so the update clears them.
    static QJsonObject toUpdateJson(const DireccionCliente& direccion);
};
