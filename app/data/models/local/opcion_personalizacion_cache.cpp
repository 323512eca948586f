/*
 * Converts one modifier option to five positional values and back. The result is nested in the
 * option list of either group record, GrupoModificadorCache or GrupoPersonalizacionEmbedded, so a
 * change to the slots here affects both.
 */
#include "data/models/local/opcion_personalizacion_cache.h"

#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& OpcionPersonalizacionCache::schema() {
    // All properties are nullable, matching the optional members, and no key property is named
    // because options live inside their group.
    static const CacheSchema schema{u"OpcionPersonalizacionCache"_s, QString(), {
        {u"activo"_s, PropKind::Bool, true},  // 0
        {u"idGrupo"_s, PropKind::Text, true},  // 1
        {u"idOpcion"_s, PropKind::Text, true},  // 2
        {u"nombreOpcion"_s, PropKind::Text, true},  // 3
        {u"precioExtra"_s, PropKind::Double, true},  // 4
    }, {}};
    return schema;
}

Props OpcionPersonalizacionCache::toProps() const {
    Props p;
    p.reserve(5);
    p.append(propOpt(activo));
    p.append(propOpt(idGrupo));
    p.append(propOpt(idOpcion));
    p.append(propOpt(nombreOpcion));
    // An unset price is kept apart from a price of 0.
    p.append(propOpt(precioExtra));
    return p;
}

OpcionPersonalizacionCache OpcionPersonalizacionCache::fromProps(const Props& props) {
    const PropsView v(props);
    OpcionPersonalizacionCache r;
    r.activo = v.optBool(0);
    r.idGrupo = v.optText(1);
    r.idOpcion = v.optText(2);
    r.nombreOpcion = v.optText(3);
    r.precioExtra = v.optReal(4);
    return r;
}
