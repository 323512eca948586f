/*
 * Holds a modifier group in the form nested in ProductoCache, where any field may be unset, and
 * declares its conversions to properties and to the domain entity.
 */
#pragma once
// A modifier group as linked to one product, with its trigger.

#include "data/models/local/cache_schema.h"
#include "data/models/local/opcion_personalizacion_cache.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct GrupoPersonalizacion;

struct GrupoPersonalizacionEmbedded {
    std::optional<QString> idGrupo;
    std::optional<QString> idNegocio;
    std::optional<QString> nombreGrupo;
    std::optional<QString> etiquetaDistintiva;
    std::optional<qint64> minSeleccion;
    std::optional<qint64> maxSeleccion;
    std::optional<bool> permitirRepeticion;
    std::optional<bool> activo;
    // These two condition ids are what this record has beyond the fields of GrupoModificadorCache.
    std::optional<QString> idVarianteCondicion;
    std::optional<QString> idOpcionCondicion;
    // Unset means no list was stored, while an empty vector means a list without options;
    // toProps() keeps the two apart.
    std::optional<std::vector<OpcionPersonalizacionCache>> opciones;

    static const CacheSchema& schema();
    Props toProps() const;
    static GrupoPersonalizacionEmbedded fromProps(const Props& props);

    static GrupoPersonalizacionEmbedded fromEntity(const GrupoPersonalizacion& entity);
    GrupoPersonalizacion toEntity() const;
};
