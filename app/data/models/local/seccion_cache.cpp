/*
 * Maps a section record to and from a flat list of nine property values. The schema, toProps and
 * fromProps share one column order, alphabetical by name, and the position is the sole link
 * between them. Adding or moving a column means changing the three together.
 */
#include "data/models/local/seccion_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& SeccionCache::schema() {
    static const CacheSchema schema{u"SeccionCache"_s, u"id"_s, {
        {u"alto"_s, PropKind::Double, false},  // 0
        {u"ancho"_s, PropKind::Double, false},  // 1
        {u"bloqueado"_s, PropKind::Bool, false},  // 2
        {u"colorHex"_s, PropKind::Text, false},  // 3
        {u"id"_s, PropKind::Text, false},  // 4
        {u"idArea"_s, PropKind::Text, true},  // 5
        {u"nombre"_s, PropKind::Text, false},  // 6
        {u"posX"_s, PropKind::Double, false},  // 7
        {u"posY"_s, PropKind::Double, false},  // 8
    }, {}};
    return schema;
}

// Computed from id at each call, so a changed id gives a different number.
qint64 SeccionCache::isarId() const { return fastHash(id); }

Props SeccionCache::toProps() const {
    Props p;
    p.reserve(9);
    p.append(QVariant(alto));
    p.append(QVariant(ancho));
    p.append(QVariant(bloqueado));
    p.append(QVariant(colorHex));
    p.append(QVariant(id));
    // The one nullable column: nullopt is stored as an invalid variant and optText restores it.
    p.append(propOpt(idArea));
    p.append(QVariant(nombre));
    p.append(QVariant(posX));
    p.append(QVariant(posY));
    return p;
}

// A list shorter than the schema still reads: with seven values, posX and posY come out as 0.
SeccionCache SeccionCache::fromProps(const Props& props) {
    const PropsView v(props);
    SeccionCache r;
    r.alto = v.real(0);
    r.ancho = v.real(1);
    r.bloqueado = v.boolean(2);
    r.colorHex = v.text(3);
    r.id = v.text(4);
    r.idArea = v.optText(5);
    r.nombre = v.text(6);
    r.posX = v.real(7);
    r.posY = v.real(8);
    return r;
}
