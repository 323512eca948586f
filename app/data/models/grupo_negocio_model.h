#pragma once
// Row mapping of grupos_negocio. Reading is strict: a column of the wrong
// kind throws FormatException.

#include "domain/entities/grupo_negocio.h"

#include <QtCore/QJsonObject>

class GrupoNegocioModel {
public:
    static GrupoNegocio fromJson(const QJsonObject& row);
    static QJsonObject toJson(const GrupoNegocio& g);
    static GrupoNegocio fromEntity(const GrupoNegocio& g) { return g; }
};
