#pragma once
// A modifier group. The two conditions come from the product link, not the group row.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/opcion_personalizacion.h"

struct GrupoPersonalizacion {
    QString id;
    QString idNegocio;
    QString nombre;
    std::optional<QString> etiquetaDistintiva;  // column "descripcion"
    int minSelecciones = 0;
    int maxSelecciones = 1;
    bool permitirRepeticion = false;
    bool activo = true;
    std::optional<QString> idVarianteCondicion;
    std::optional<QString> idOpcionCondicion;
    QList<OpcionPersonalizacion> opciones;

    bool operator==(const GrupoPersonalizacion&) const = default;
};
