/*
 * Holds one finance group as a plain record keyed by idGrupo, with conversions to positional
 * properties and to the domain entity.
 */
#pragma once
// A finance group of one business.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct GrupoNegocio;

struct GrupoNegocioCache {
    QString idGrupo;
    QString idNegocio;
    QString nombre;
    QString color;
    // Optional fields match the properties flagged true in schema(); the plain ones hold a value
    // from the start, such as 0 for balance.
    std::optional<QString> icono;
    qint64 orden = 0;
    double balance = 0;
    bool activo = false;
    std::optional<QString> filtroCatalogoJson;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> actualizadoEn;

    static const CacheSchema& schema();
    Props toProps() const;
    static GrupoNegocioCache fromProps(const Props& props);
    const QString& key() const { return idGrupo; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    static GrupoNegocioCache fromEntity(const GrupoNegocio& entity);
    GrupoNegocio toEntity() const;
};
