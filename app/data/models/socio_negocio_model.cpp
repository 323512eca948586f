/*
 * Maps a business partner between its row and the entity. Ids and names are read by text form, so
 * numeric ids become strings and missing or null ones become empty strings. creado_en is read but
 * not written, so an entity rebuilt from toJson output has none.
 */
#include "data/models/socio_negocio_model.h"

#include <QtCore/QJsonArray>

#include "data/models/row_reader.h"

SocioNegocio SocioNegocioModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("SocioNegocio"));
    SocioNegocio s;
    s.idSocio = r.textForm(QStringLiteral("id_socio")).value_or(QString());
    s.idNegocio = r.textForm(QStringLiteral("id_negocio")).value_or(QString());
    s.nombre = r.textForm(QStringLiteral("nombre")).value_or(QString());
    // Unlike the text fields, this throws on a value that is not numeric; "12.5" reads as 12.5.
    s.porcentajeComision = r.number(QStringLiteral("porcentaje_comision"), 0);
    s.telefono = r.textForm(QStringLiteral("telefono"));
    s.activo = r.boolean(QStringLiteral("activo"), true);
    // In these three lists [7, null, "a"] reads as "7", "a"; a value that is not a list throws.
    s.idsCategorias = r.textList(QStringLiteral("ids_categorias"));
    s.idsProductosExcluidos = r.textList(QStringLiteral("ids_productos_excluidos"));
    s.idsProductosAdicionales = r.textList(QStringLiteral("ids_productos_adicionales"));
    // Goes through parseIso rather than optDateTime, so a text that is no date leaves creadoEn
    // empty instead of failing the row.
    if (const auto t = r.textForm(QStringLiteral("creado_en"))) s.creadoEn = RowReader::parseIso(*t);
    return s;
}

QJsonObject SocioNegocioModel::toJson(const SocioNegocio& s) {
    QJsonObject o;
    o.insert(QStringLiteral("id_socio"), s.idSocio);
    o.insert(QStringLiteral("id_negocio"), s.idNegocio);
    o.insert(QStringLiteral("nombre"), s.nombre);
    o.insert(QStringLiteral("porcentaje_comision"), s.porcentajeComision);
    o.insert(QStringLiteral("telefono"), s.telefono ? QJsonValue(*s.telefono) : QJsonValue());
    o.insert(QStringLiteral("activo"), s.activo);
    o.insert(QStringLiteral("ids_categorias"), QJsonArray::fromStringList(s.idsCategorias));
    o.insert(QStringLiteral("ids_productos_excluidos"), QJsonArray::fromStringList(s.idsProductosExcluidos));
    o.insert(QStringLiteral("ids_productos_adicionales"), QJsonArray::fromStringList(s.idsProductosAdicionales));
    return o;
}
