/*
 * Maps a section's position, size, colour and lock between its row and the entity. fromJson does
 * not read the business id, so toJson takes it from the caller.
 */
#include "data/models/seccion_area_model.h"

#include "data/models/row_reader.h"

SeccionArea SeccionAreaModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("SeccionArea"));
    SeccionArea s;
    // Not required: a missing id reads as empty, which toJson then treats as not set.
    s.id = r.string(QStringLiteral("id_seccion"));
    s.idArea = r.optString(QStringLiteral("id_area"));
    s.nombre = r.string(QStringLiteral("nombre"), QStringLiteral("Sección"));
    // A section without geometry lands at 100, 100 with a size of 180 by 180; numeric text such as
    // "250.5" is accepted too.
    s.posX = r.number(QStringLiteral("pos_x"), 100);
    s.posY = r.number(QStringLiteral("pos_y"), 100);
    s.ancho = r.number(QStringLiteral("ancho"), 180);
    s.alto = r.number(QStringLiteral("alto"), 180);
    s.colorHex = r.string(QStringLiteral("color_hex"), QStringLiteral("#3B82F6"));
    s.bloqueado = r.boolean(QStringLiteral("bloqueado"), false);
    return s;
}

QJsonObject SeccionAreaModel::toJson(const SeccionArea& s, const QString& idNegocio) {
    QJsonObject o;
    // Leaving the key out keeps an empty id from being written as a value.
    if (!s.id.isEmpty()) o.insert(QStringLiteral("id_seccion"), s.id);
    o.insert(QStringLiteral("id_negocio"), idNegocio);
    o.insert(QStringLiteral("id_area"), s.idArea ? QJsonValue(*s.idArea) : QJsonValue());
    o.insert(QStringLiteral("nombre"), s.nombre);
    o.insert(QStringLiteral("pos_x"), s.posX);
    o.insert(QStringLiteral("pos_y"), s.posY);
    o.insert(QStringLiteral("ancho"), s.ancho);
    o.insert(QStringLiteral("alto"), s.alto);
    o.insert(QStringLiteral("color_hex"), s.colorHex);
    o.insert(QStringLiteral("bloqueado"), s.bloqueado);
    return o;
}
