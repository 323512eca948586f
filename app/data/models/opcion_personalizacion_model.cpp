/*
 * Maps an option between its JSON row and the entity, one key per field in both directions, and
 * keeps no state between calls.
 */
#include "data/models/opcion_personalizacion_model.h"

#include "data/models/row_reader.h"

OpcionPersonalizacion OpcionPersonalizacionModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("OpcionPersonalizacion"));
    OpcionPersonalizacion o;
    o.id = r.requiredString(QStringLiteral("id"));
    o.idGrupo = r.requiredString(QStringLiteral("id_grupo"));
    o.nombre = r.presentText(QStringLiteral("nombre"));
    // An option without a price of its own adds 0, and one without a flag counts as available; the
    // identifiers above have no such fallback.
    o.precioAdicional = r.number(QStringLiteral("precio_adicional"), 0);
    o.disponible = r.boolean(QStringLiteral("disponible"), true);
    return o;
}

// Writes the five keys fromJson reads, so a written option can be read back.
QJsonObject OpcionPersonalizacionModel::toJson(const OpcionPersonalizacion& o) {
    QJsonObject j;
    j.insert(QStringLiteral("id"), o.id);
    j.insert(QStringLiteral("id_grupo"), o.idGrupo);
    j.insert(QStringLiteral("nombre"), o.nombre);
    j.insert(QStringLiteral("precio_adicional"), o.precioAdicional);
    j.insert(QStringLiteral("disponible"), o.disponible);
    return j;
}
