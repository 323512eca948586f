/*
 * Builds a customization group from a row and the option rows nested in it, and writes the group's
 * own columns back. The nested options are read first, so a bad option is reported before a
 * missing id. The two conditions may come from the caller instead of the row.
 */
#include "data/models/grupo_personalizacion_model.h"

#include "data/models/opcion_personalizacion_model.h"
#include "data/models/row_reader.h"

GrupoPersonalizacion GrupoPersonalizacionModel::fromJson(const QJsonObject& row,
                                                         std::optional<QString> idVarianteCondicion,
                                                         std::optional<QString> idOpcionCondicion) {
    const RowReader r(row, QStringLiteral("GrupoPersonalizacion"));
    GrupoPersonalizacion g;
    for (const QJsonValue& v : r.array(QStringLiteral("opciones_modificadores"))) {
        // Without this check toObject() would turn a stray element, such as a number, into an
        // empty object and pass that on to the option mapping.
        if (!v.isObject()) r.fail(QStringLiteral("opciones_modificadores"), QStringLiteral("una lista de objetos"));
        g.opciones << OpcionPersonalizacionModel::fromJson(v.toObject());
    }
    g.id = r.requiredString(QStringLiteral("id"));
    g.idNegocio = r.requiredString(QStringLiteral("id_negocio"));
    g.nombre = r.presentText(QStringLiteral("nombre"));
    g.etiquetaDistintiva = r.optString(QStringLiteral("descripcion"));
    g.minSelecciones = r.integer(QStringLiteral("min_selecciones"), 0);
    g.maxSelecciones = r.integer(QStringLiteral("max_selecciones"), 1);
    g.permitirRepeticion = r.boolean(QStringLiteral("permitir_repeticion"), false);
    g.activo = r.boolean(QStringLiteral("activo"), true);
    // Presence decides, not content: an empty text given by the caller still beats the column.
    g.idVarianteCondicion = idVarianteCondicion ? idVarianteCondicion : r.optString(QStringLiteral("id_variante_condicion"));
    g.idOpcionCondicion = idOpcionCondicion ? idOpcionCondicion : r.optString(QStringLiteral("id_opcion_condicion"));
    return g;
}

QJsonObject GrupoPersonalizacionModel::toJson(const GrupoPersonalizacion& g) {
    QJsonObject j;
    j.insert(QStringLiteral("id"), g.id);
    j.insert(QStringLiteral("id_negocio"), g.idNegocio);
    j.insert(QStringLiteral("nombre"), g.nombre);
    // The label travels in the descripcion column; the key is always present, as null when there
    // is no label.
    j.insert(QStringLiteral("descripcion"), g.etiquetaDistintiva ? QJsonValue(*g.etiquetaDistintiva) : QJsonValue());
    j.insert(QStringLiteral("min_selecciones"), g.minSelecciones);
    j.insert(QStringLiteral("max_selecciones"), g.maxSelecciones);
    j.insert(QStringLiteral("permitir_repeticion"), g.permitirRepeticion);
    j.insert(QStringLiteral("activo"), g.activo);
    return j;
}
