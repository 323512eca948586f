/*
 * Maps a sale record to and from a flat list of seven property values. The numbers beside the
 * schema's columns are the positions that toProps appends at and fromProps reads from, so the
 * three must change together.
 */
#include "data/models/local/venta_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& VentaCache::schema() {
    static const CacheSchema schema{u"VentaCache"_s, u"idVenta"_s, {
        {u"cobroJson"_s, PropKind::Text, true},  // 0
        {u"creadoEn"_s, PropKind::DateTime, false},  // 1
        {u"draftJson"_s, PropKind::Text, false},  // 2
        {u"idNegocio"_s, PropKind::Text, false},  // 3
        {u"idVenta"_s, PropKind::Text, false},  // 4
        {u"isSynced"_s, PropKind::Bool, false},  // 5
        {u"ventaJson"_s, PropKind::Text, true},  // 6
    }, {u"idNegocio"_s, u"isSynced"_s}};
    return schema;
}

qint64 VentaCache::isarId() const { return fastHash(idVenta); }

Props VentaCache::toProps() const {
    Props p;
    p.reserve(7);
    // Stays nullopt through a round trip, as ventaJson does, whereas draftJson is plain text and
    // reads as an empty string when absent.
    p.append(propOpt(cobroJson));
    p.append(QVariant(creadoEn));
    p.append(QVariant(draftJson));
    p.append(QVariant(idNegocio));
    p.append(QVariant(idVenta));
    p.append(QVariant(isSynced));
    p.append(propOpt(ventaJson));
    return p;
}

VentaCache VentaCache::fromProps(const Props& props) {
    const PropsView v(props);
    VentaCache r;
    r.cobroJson = v.optText(0);
    // An absent value gives an invalid QDateTime, with no current time put in its place.
    r.creadoEn = v.dateTime(1);
    r.draftJson = v.text(2);
    r.idNegocio = v.text(3);
    r.idVenta = v.text(4);
    r.isSynced = v.boolean(5);
    r.ventaJson = v.optText(6);
    return r;
}
