/*
 * Maps a category both ways between its JSON row and the entity. Reading demands the two ids and
 * gives most other columns a default, so a sparse row becomes an active, published category open
 * all day. Writing emits every column each time, defaults included, so what was filled in on
 * reading is sent back as real values.
 */
#include "data/models/categoria_model.h"

#include <QtCore/QJsonArray>

#include "data/models/row_reader.h"

Categoria CategoriaModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("Categoria"));
    Categoria c;
    c.idCategoria = r.requiredString(QStringLiteral("id_categoria"));
    c.idNegocio = r.requiredString(QStringLiteral("id_negocio"));
    c.nombre = r.presentText(QStringLiteral("nombre"));
    c.imagenUrl = r.optString(QStringLiteral("imagen_url"));
    c.activo = r.boolean(QStringLiteral("activo"), true);
    c.publicadoB2c = r.boolean(QStringLiteral("publicado_b2c"), true);
    // Without a list the entity's own default days stay in place.
    if (const auto dias = r.optIntList(QStringLiteral("dias_disponible"))) c.diasDisponible = *dias;
    // The two defaults together span the whole day, 00:00:00 to 23:59:59; both hours stay as text.
    c.horaDisponibleInicio = r.string(QStringLiteral("hora_disponible_inicio"), QStringLiteral("00:00:00"));
    c.horaDisponibleFin = r.string(QStringLiteral("hora_disponible_fin"), QStringLiteral("23:59:59"));
    c.modalidadServicio = r.string(QStringLiteral("modalidad_servicio"), QStringLiteral("general"));
    return c;
}

QJsonObject CategoriaModel::toJson(const Categoria& c) {
    // No days gives an empty array, not null.
    QJsonArray dias;
    for (int d : c.diasDisponible) dias.append(d);
    QJsonObject j;
    j.insert(QStringLiteral("id_categoria"), c.idCategoria);
    j.insert(QStringLiteral("id_negocio"), c.idNegocio);
    j.insert(QStringLiteral("nombre"), c.nombre);
    // Without an image the key is still written, as an explicit null.
    j.insert(QStringLiteral("imagen_url"), c.imagenUrl ? QJsonValue(*c.imagenUrl) : QJsonValue());
    j.insert(QStringLiteral("activo"), c.activo);
    j.insert(QStringLiteral("publicado_b2c"), c.publicadoB2c);
    j.insert(QStringLiteral("dias_disponible"), dias);
    j.insert(QStringLiteral("hora_disponible_inicio"), c.horaDisponibleInicio);
    j.insert(QStringLiteral("hora_disponible_fin"), c.horaDisponibleFin);
    j.insert(QStringLiteral("modalidad_servicio"), c.modalidadServicio);
    return j;
}
