/*
 * Converts a dining table record to ten positional values and back. schema(), toProps() and
 * fromProps() must agree on the positions; status and shape pass through as plain integers and
 * become domain enums in toEntity().
 */
#include "data/models/local/mesa_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& MesaCache::schema() {
    static const CacheSchema schema{u"MesaCache"_s, u"id"_s, {
        {u"activa"_s, PropKind::Bool, false},  // 0
        {u"alto"_s, PropKind::Double, false},  // 1
        {u"ancho"_s, PropKind::Double, false},  // 2
        {u"estatus"_s, PropKind::Enum8, false, 3},  // 3
        {u"forma"_s, PropKind::Enum8, false, 3},  // 4
        {u"id"_s, PropKind::Text, false},  // 5
        {u"idArea"_s, PropKind::Text, true},  // 6
        {u"nombre"_s, PropKind::Text, false},  // 7
        {u"posX"_s, PropKind::Double, false},  // 8
        {u"posY"_s, PropKind::Double, false},  // 9
    }, {}};
    return schema;
}

qint64 MesaCache::isarId() const { return fastHash(id); }

Props MesaCache::toProps() const {
    Props p;
    p.reserve(10);
    p.append(QVariant(activa));
    p.append(QVariant(alto));
    p.append(QVariant(ancho));
    // Both enums are written as ordinals, so the numeric order of the domain values is part of the
    // stored format.
    p.append(QVariant(estatus));
    p.append(QVariant(forma));
    p.append(QVariant(id));
    p.append(propOpt(idArea));
    p.append(QVariant(nombre));
    p.append(QVariant(posX));
    p.append(QVariant(posY));
    return p;
}

MesaCache MesaCache::fromProps(const Props& props) {
    const PropsView v(props);
    MesaCache r;
    r.activa = v.boolean(0);
    r.alto = v.real(1);
    r.ancho = v.real(2);
    // The ordinal is stored in the record as read; toEntity() is where values outside 0 to 2 are
    // replaced.
    r.estatus = v.enumOrdinal(3);
    r.forma = v.enumOrdinal(4);
    r.id = v.text(5);
    r.idArea = v.optText(6);
    r.nombre = v.text(7);
    r.posX = v.real(8);
    r.posY = v.real(9);
    return r;
}
