/*
 * Maps a business-group row to its entity and back, column by column. The two directions are not
 * mirror images: creado_en and actualizado_en are read but not written, and the id and the
 * catalogue filter are written only when they hold something.
 */
#include "data/models/grupo_negocio_model.h"

#include "data/models/erp_strict_reader.h"

using namespace Qt::StringLiterals;

GrupoNegocio GrupoNegocioModel::fromJson(const QJsonObject& row) {
    const ErpStrictReader r(row, u"grupos_negocio"_s);
    GrupoNegocio g;
    g.idGrupo = r.text(u"id_grupo"_s);
    g.idNegocio = r.text(u"id_negocio"_s);
    g.nombre = r.text(u"nombre"_s);
    g.color = r.text(u"color"_s, u"#F59E0B"_s);
    g.icono = r.text(u"icono"_s, u"store"_s);
    g.orden = r.integer(u"orden"_s);
    g.balance = r.real(u"balance"_s);
    g.activo = r.boolean(u"activo"_s, true);
    g.filtroCatalogo = r.optObject(u"filtro_catalogo"_s);
    g.creadoEn = r.optDateTime(u"creado_en"_s);
    g.actualizadoEn = r.optDateTime(u"actualizado_en"_s);
    return g;
}

QJsonObject GrupoNegocioModel::toJson(const GrupoNegocio& g) {
    QJsonObject m;
    m.insert(u"id_negocio"_s, g.idNegocio);
    m.insert(u"nombre"_s, g.nombre);
    m.insert(u"color"_s, g.color);
    m.insert(u"icono"_s, g.icono ? QJsonValue(*g.icono) : QJsonValue(QJsonValue::Null));
    m.insert(u"orden"_s, g.orden);
    m.insert(u"balance"_s, g.balance);
    m.insert(u"activo"_s, g.activo);
    // Without a filter the key is left out, not sent as null.
    if (g.filtroCatalogo) m.insert(u"filtro_catalogo"_s, *g.filtroCatalogo);
    // A group with no id yet gives a row without id_grupo.
    if (!g.idGrupo.isEmpty()) m.insert(u"id_grupo"_s, g.idGrupo);
    return m;
}
