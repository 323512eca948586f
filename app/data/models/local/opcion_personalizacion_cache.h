/*
 * Holds one option as nested in a group record; it has no key() or isarId() because it isn't a row
 * of its own.
 */
#pragma once
// An option inside a modifier group row.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct OpcionPersonalizacion;

struct OpcionPersonalizacionCache {
    // Any field may be unset, so readers must check before using a value.
    std::optional<QString> idOpcion;
    std::optional<QString> idGrupo;
    std::optional<QString> nombreOpcion;
    std::optional<double> precioExtra;
    std::optional<bool> activo;

    static const CacheSchema& schema();
    Props toProps() const;
    static OpcionPersonalizacionCache fromProps(const Props& props);

    static OpcionPersonalizacionCache fromEntity(const OpcionPersonalizacion& entity);
    OpcionPersonalizacion toEntity() const;
};
