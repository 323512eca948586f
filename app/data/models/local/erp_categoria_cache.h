/*
 * Declares the cached form of a finance category, the step between the domain entity and the
 * positional value list. The optional members keep an absent link or date apart from an empty one,
 * in both directions.
 */
#pragma once
// A finance category of one business.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct ErpCategoria;

struct ErpCategoriaCache {
    QString idCategoriaErp;
    QString idNegocio;
    std::optional<QString> idCategoriaPadre;
    std::optional<QString> idProveedor;
    std::optional<QString> idEmpleado;
    bool esSistema = false;
    std::optional<QString> idGrupo;
    QString nombre;
    QString tipo;
    QString icono;
    QString color;
    double presupuestoMensual = 0;
    // Wider than in the entity: toEntity() narrows it to int.
    qint64 orden = 0;
    bool activo = false;
    std::optional<QDateTime> creadoEn;
    std::optional<QDateTime> actualizadoEn;

    static const CacheSchema& schema();
    Props toProps() const;
    static ErpCategoriaCache fromProps(const Props& props);
    const QString& key() const { return idCategoriaErp; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    static ErpCategoriaCache fromEntity(const ErpCategoria& entity);
    ErpCategoria toEntity() const;
};
