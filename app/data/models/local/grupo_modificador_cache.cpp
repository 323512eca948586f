/*
 * Describes a cached modifier group row and converts it to a positional list of values and back.
 * schema() fixes the order of the properties, toProps() appends values in that order and
 * fromProps() reads them by the same numbers, so the three must change together. The options are
 * nested lists, written and read by OpcionPersonalizacionCache.
 */
#include "data/models/local/grupo_modificador_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& GrupoModificadorCache::schema() {
    // Built on the first call and shared afterwards. The pointer given for opciones stays valid
    // because it refers to another function-local static.
    static const CacheSchema schema{u"GrupoModificadorCache"_s, u"idGrupo"_s, {
        {u"activo"_s, PropKind::Bool, false},  // 0
        {u"etiquetaDistintiva"_s, PropKind::Text, true},  // 1
        {u"idGrupo"_s, PropKind::Text, false},  // 2
        {u"idNegocio"_s, PropKind::Text, false},  // 3
        {u"maxSeleccion"_s, PropKind::Int64, false},  // 4
        {u"minSeleccion"_s, PropKind::Int64, false},  // 5
        {u"nombreGrupo"_s, PropKind::Text, false},  // 6
        {u"opciones"_s, PropKind::EmbeddedList, false, 0, &OpcionPersonalizacionCache::schema()},  // 7
        {u"permitirRepeticion"_s, PropKind::Bool, false},  // 8
    }, {u"idNegocio"_s}};
    return schema;
}

qint64 GrupoModificadorCache::isarId() const { return fastHash(idGrupo); }

Props GrupoModificadorCache::toProps() const {
    Props p;
    p.reserve(9);
    p.append(QVariant(activo));
    p.append(propOpt(etiquetaDistintiva));
    p.append(QVariant(idGrupo));
    p.append(QVariant(idNegocio));
    p.append(propInt64(maxSeleccion));
    p.append(propInt64(minSeleccion));
    p.append(QVariant(nombreGrupo));
    {
        // All options share slot 7, with one inner list per option: two options give slot 7 two
        // inner lists, and permitirRepeticion still lands in slot 8.
        QVariantList list;
        for (const auto& e : opciones) list.append(QVariant(e.toProps()));
        p.append(QVariant(list));
    }
    p.append(QVariant(permitirRepeticion));
    return p;
}

GrupoModificadorCache GrupoModificadorCache::fromProps(const Props& props) {
    const PropsView v(props);
    GrupoModificadorCache r;
    r.activo = v.boolean(0);
    r.etiquetaDistintiva = v.optText(1);
    r.idGrupo = v.text(2);
    r.idNegocio = v.text(3);
    r.maxSeleccion = v.int64(4);
    r.minSeleccion = v.int64(5);
    r.nombreGrupo = v.text(6);
    for (const QVariant& e : v.list(7)) r.opciones.push_back(OpcionPersonalizacionCache::fromProps(e.toList()));
    r.permitirRepeticion = v.boolean(8);
    return r;
}
