#pragma once
// A `socios_negocio` row.

#include <QtCore/QJsonObject>

#include "domain/entities/socio_negocio.h"

class SocioNegocioModel {
public:
    // Never fails for a missing column; "creado_en" that is not a date reads absent.
    static SocioNegocio fromJson(const QJsonObject& row);
    // "creado_en" is not written.
    static QJsonObject toJson(const SocioNegocio& socio);
};
