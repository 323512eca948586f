/*
 * Describes the cached floor-plan area and moves its fields to and from a numbered property list.
 * The schema, toProps and fromProps share one numbering, 0 to 3, so adding or reordering a
 * property means changing all three together; nombre, for one, is 2 in each.
 */
#include "data/models/local/area_mesa_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& AreaMesaCache::schema() {
    static const CacheSchema schema{u"AreaMesaCache"_s, u"id"_s, {
        {u"activa"_s, PropKind::Bool, false},  // 0
        {u"id"_s, PropKind::Text, false},  // 1
        {u"nombre"_s, PropKind::Text, false},  // 2
        {u"orden"_s, PropKind::Int64, false},  // 3
    }, {}};
    return schema;
}

qint64 AreaMesaCache::isarId() const { return fastHash(id); }

Props AreaMesaCache::toProps() const {
    Props p;
    p.reserve(4);
    p.append(QVariant(activa));
    p.append(QVariant(id));
    p.append(QVariant(nombre));
    p.append(propInt64(orden));
    return p;
}

AreaMesaCache AreaMesaCache::fromProps(const Props& props) {
    const PropsView v(props);
    AreaMesaCache r;
    r.activa = v.boolean(0);
    r.id = v.text(1);
    r.nombre = v.text(2);
    r.orden = v.int64(3);
    return r;
}
