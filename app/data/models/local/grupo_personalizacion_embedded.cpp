/*
 * Converts a product's modifier group to a list of eleven values and back, for nesting inside the
 * product row. Unlike GrupoModificadorCache, it treats every property as optional, the option list
 * included. Slot numbers tie schema(), toProps() and fromProps() together, and the options pass
 * through OpcionPersonalizacionCache one level further down.
 */
#include "data/models/local/grupo_personalizacion_embedded.h"

#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& GrupoPersonalizacionEmbedded::schema() {
    // No key property is named here, since the group is stored as part of its product and has no
    // row id of its own.
    static const CacheSchema schema{u"GrupoPersonalizacionEmbedded"_s, QString(), {
        {u"activo"_s, PropKind::Bool, true},  // 0
        {u"etiquetaDistintiva"_s, PropKind::Text, true},  // 1
        {u"idGrupo"_s, PropKind::Text, true},  // 2
        {u"idNegocio"_s, PropKind::Text, true},  // 3
        {u"idOpcionCondicion"_s, PropKind::Text, true},  // 4
        {u"idVarianteCondicion"_s, PropKind::Text, true},  // 5
        {u"maxSeleccion"_s, PropKind::Int64, true},  // 6
        {u"minSeleccion"_s, PropKind::Int64, true},  // 7
        {u"nombreGrupo"_s, PropKind::Text, true},  // 8
        {u"opciones"_s, PropKind::EmbeddedList, true, 0, &OpcionPersonalizacionCache::schema()},  // 9
        {u"permitirRepeticion"_s, PropKind::Bool, true},  // 10
    }, {}};
    return schema;
}

Props GrupoPersonalizacionEmbedded::toProps() const {
    Props p;
    p.reserve(11);
    p.append(propOpt(activo));
    p.append(propOpt(etiquetaDistintiva));
    p.append(propOpt(idGrupo));
    p.append(propOpt(idNegocio));
    p.append(propOpt(idOpcionCondicion));
    p.append(propOpt(idVarianteCondicion));
    p.append(propOpt(maxSeleccion));
    p.append(propOpt(minSeleccion));
    p.append(propOpt(nombreGrupo));
    // A missing list and an empty one are written differently: the first as a null value, the
    // second as a list without elements. Both fill slot 9, so permitirRepeticion stays at slot 10.
    if (opciones) {
        QVariantList list;
        for (const auto& e : *opciones) list.append(QVariant(e.toProps()));
        p.append(QVariant(list));
    } else {
        p.append(QVariant());
    }
    p.append(propOpt(permitirRepeticion));
    return p;
}

GrupoPersonalizacionEmbedded GrupoPersonalizacionEmbedded::fromProps(const Props& props) {
    const PropsView v(props);
    GrupoPersonalizacionEmbedded r;
    r.activo = v.optBool(0);
    r.etiquetaDistintiva = v.optText(1);
    r.idGrupo = v.optText(2);
    r.idNegocio = v.optText(3);
    r.idOpcionCondicion = v.optText(4);
    r.idVarianteCondicion = v.optText(5);
    r.maxSeleccion = v.optInt64(6);
    r.minSeleccion = v.optInt64(7);
    r.nombreGrupo = v.optText(8);
    // When no list comes back, opciones stays unset. Otherwise the vector is assigned even if it
    // has no elements, so an empty list doesn't turn into a missing one.
    if (const auto list = v.optList(9)) {
        std::vector<OpcionPersonalizacionCache> items;
        for (const QVariant& e : *list) items.push_back(OpcionPersonalizacionCache::fromProps(e.toList()));
        r.opciones = std::move(items);
    }
    r.permitirRepeticion = v.optBool(10);
    return r;
}
