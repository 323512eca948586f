/*
 * Converts an area between its JSON row and the AreaMesa it wraps; reading fills in defaults, and
 * writing emits the same column names so a row can make the round trip.
 */
#include "data/models/area_mesa_dto.h"

#include "data/models/row_reader.h"

AreaMesaDto AreaMesaDto::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("AreaMesa"));
    AreaMesa a;
    // `id_area` wins; `id` serves rows that carry the key under that name.
    a.id = r.optString(QStringLiteral("id_area")).value_or(r.string(QStringLiteral("id")));
    a.nombre = r.string(QStringLiteral("nombre"));
    a.activa = r.boolean(QStringLiteral("activa"), true);
    a.orden = r.integer(QStringLiteral("orden"), 0);
    return {a};
}

QJsonObject AreaMesaDto::toJson() const {
    QJsonObject o;
    if (!area.id.isEmpty()) o.insert(QStringLiteral("id_area"), area.id);
    o.insert(QStringLiteral("nombre"), area.nombre);
    o.insert(QStringLiteral("activa"), area.activa);
    o.insert(QStringLiteral("orden"), area.orden);
    return o;
}
