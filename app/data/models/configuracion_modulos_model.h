#pragma once
// The "configuracion_modulos" map of a business.

#include <QtCore/QJsonObject>

#include "domain/entities/configuracion_modulos.h"

class ConfiguracionModulosModel {
public:
    // Absent or null keys read their defaults; a switch that is not a boolean throws.
    static ConfiguracionModulos fromJson(const QJsonObject& map);
    static QJsonObject toJson(const ConfiguracionModulos& config);
    // Only the keys the patch sets.
    static QJsonObject toJson(const ConfiguracionModulos::Patch& cambios);
};
