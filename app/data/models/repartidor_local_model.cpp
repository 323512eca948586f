/*
 * Maps between a `repartidores_locales` row and its entity, with RowReader checking each field on
 * the way in; toJson leaves out created_at, so a round trip replaces it with the time of reading.
 */
#include "data/models/repartidor_local_model.h"

#include "data/models/row_reader.h"

RepartidorLocal RepartidorLocalModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("RepartidorLocal"));
    RepartidorLocal x;
    x.id = r.requiredString(QStringLiteral("id"));
    x.idNegocio = r.requiredString(QStringLiteral("id_negocio"));
    x.nombre = r.presentText(QStringLiteral("nombre"));
    x.telefono = r.optString(QStringLiteral("telefono"));
    // Only a missing or null flag reads as active; a text such as "true" throws.
    x.activo = r.boolean(QStringLiteral("activo"), true);
    x.createdAt = r.dateTimeOrNow(QStringLiteral("created_at"));
    return x;
}

QJsonObject RepartidorLocalModel::toJson(const RepartidorLocal& x) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), x.id);
    o.insert(QStringLiteral("id_negocio"), x.idNegocio);
    o.insert(QStringLiteral("nombre"), x.nombre);
    if (x.telefono) o.insert(QStringLiteral("telefono"), *x.telefono);
    o.insert(QStringLiteral("activo"), x.activo);
    return o;
}
