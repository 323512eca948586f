#pragma once
// A `puntos_fidelidad_cliente` row.

#include <QtCore/QJsonObject>

#include "domain/entities/puntos_cliente_negocio.h"

class PuntosClienteNegocioModel {
public:
    // The row must hold "id_cliente" and "id_negocio" as texts.
    static PuntosClienteNegocio fromJson(const QJsonObject& row);
};
