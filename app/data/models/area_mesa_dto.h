#pragma once
// An `areas_mesas` row.

#include <QtCore/QJsonObject>

#include "domain/entities/area_mesa.h"

struct AreaMesaDto {
    AreaMesa area;

    static AreaMesaDto fromJson(const QJsonObject& row);
    static AreaMesaDto fromDomain(const AreaMesa& area) { return {area}; }
    AreaMesa toDomain() const { return area; }
    // "id_area" only when set, so a new area gets its id from the back end.
    QJsonObject toJson() const;
};
