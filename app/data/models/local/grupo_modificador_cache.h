/*
 * Holds one modifier group with its options as a plain record keyed by idGrupo, and declares its
 * conversions to positional properties and to the domain entity.
 */
#pragma once
// A modifier group of the business, independent of any product.

#include "data/models/local/cache_schema.h"
#include "data/models/local/opcion_personalizacion_cache.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct GrupoPersonalizacion;

struct GrupoModificadorCache {
    QString idGrupo;
    QString idNegocio;
    QString nombreGrupo;
    std::optional<QString> etiquetaDistintiva;
    qint64 minSeleccion = 0;
    qint64 maxSeleccion = 0;
    bool permitirRepeticion = false;
    bool activo = false;
    std::vector<OpcionPersonalizacionCache> opciones;

    static const CacheSchema& schema();
    Props toProps() const;
    static GrupoModificadorCache fromProps(const Props& props);
    const QString& key() const { return idGrupo; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    // The record has no fields for the condition ids that GrupoPersonalizacionEmbedded holds,
    // although both convert from the same entity type.
    static GrupoModificadorCache fromEntity(const GrupoPersonalizacion& entity);
    GrupoPersonalizacion toEntity() const;
};
