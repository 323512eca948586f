/*
 * Declares the flat cache form of a category, which stands between the domain entity and the
 * positional property list. Saving goes fromEntity() then toProps(); loading goes fromProps() then
 * toEntity().
 */
#pragma once
// A catalogue category of one business.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct Categoria;

struct CategoriaCache {
    QString idCategoria;
    QString idNegocio;
    QString nombre;
    std::optional<QString> imagenUrl;
    // Plain bools need an initial value, or a default-built record would hold indeterminate ones.
    bool activo = false;
    bool publicadoB2c = false;
    QList<int> diasDisponible;
    QString horaDisponibleInicio;
    QString horaDisponibleFin;
    std::optional<QString> modalidadServicio;

    static const CacheSchema& schema();
    Props toProps() const;
    static CategoriaCache fromProps(const Props& props);
    const QString& key() const { return idCategoria; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    static CategoriaCache fromEntity(const Categoria& entity);
    Categoria toEntity() const;
};
