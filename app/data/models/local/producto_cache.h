/*
 * Holds one product as a self-contained record keyed by id. Its variants and modifier groups are
 * owned by value, so copying the record copies them too, and one toProps() call covers the whole
 * tree.
 */
#pragma once
// A product of one business with its variants and modifier groups embedded.

#include "data/models/local/cache_schema.h"
#include "data/models/local/grupo_personalizacion_embedded.h"
#include "data/models/local/producto_variante_cache.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct Producto;

struct ProductoCache {
    QString id;
    QString idNegocio;
    std::optional<QString> idCategoria;
    QString nombre;
    std::optional<QString> descripcion;
    double precioBase = 0;
    QString unidadMedida;
    // A double, unlike the integer stock of a variant, so a fractional quantity can be held here.
    double enStock = 0;
    std::optional<QString> imagenUrl;
    std::optional<QString> sku;
    bool activo = false;
    bool controlarStock = false;
    bool publicadoB2c = false;
    QList<int> diasDisponible;
    QString horaDisponibleInicio;
    QString horaDisponibleFin;
    std::vector<ProductoVarianteCache> variantes;
    // Plain vectors, so a product can't tell "no list" from "empty list", although a group inside
    // it can for its options.
    std::vector<GrupoPersonalizacionEmbedded> gruposPersonalizacion;
    std::optional<QString> tipoProducto;
    std::optional<QString> modalidadServicio;

    static const CacheSchema& schema();
    Props toProps() const;
    static ProductoCache fromProps(const Props& props);
    const QString& key() const { return id; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    static ProductoCache fromEntity(const Producto& entity);
    Producto toEntity() const;
};
