/*
 * Declares the stateless pair of static conversions between an option entity and its JSON row.
 */
#pragma once
// An `opciones_modificadores` row.

#include <QtCore/QJsonObject>

#include "domain/entities/opcion_personalizacion.h"

class OpcionPersonalizacionModel {
public:
    static OpcionPersonalizacion fromJson(const QJsonObject& row);
    static QJsonObject toJson(const OpcionPersonalizacion& opcion);
};
