/*
 * Converts a finance group record to a flat list of eleven values and back. The position in
 * schema() is the contract between the writer and the reader, so a new property means renumbering
 * whatever follows it in fromProps().
 */
#include "data/models/local/grupo_negocio_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& GrupoNegocioCache::schema() {
    static const CacheSchema schema{u"GrupoNegocioCache"_s, u"idGrupo"_s, {
        {u"activo"_s, PropKind::Bool, false},  // 0
        {u"actualizadoEn"_s, PropKind::DateTime, true},  // 1
        {u"balance"_s, PropKind::Double, false},  // 2
        {u"color"_s, PropKind::Text, false},  // 3
        {u"creadoEn"_s, PropKind::DateTime, true},  // 4
        {u"filtroCatalogoJson"_s, PropKind::Text, true},  // 5
        {u"icono"_s, PropKind::Text, true},  // 6
        {u"idGrupo"_s, PropKind::Text, false},  // 7
        {u"idNegocio"_s, PropKind::Text, false},  // 8
        {u"nombre"_s, PropKind::Text, false},  // 9
        {u"orden"_s, PropKind::Int64, false},  // 10
    }, {u"idNegocio"_s}};
    return schema;
}

// Recomputed from idGrupo on each call, so changing idGrupo also changes the number.
qint64 GrupoNegocioCache::isarId() const { return fastHash(idGrupo); }

Props GrupoNegocioCache::toProps() const {
    Props p;
    p.reserve(11);
    p.append(QVariant(activo));
    // An empty timestamp still takes up its slot, which keeps balance at position 2.
    p.append(propOpt(actualizadoEn));
    p.append(QVariant(balance));
    p.append(QVariant(color));
    p.append(propOpt(creadoEn));
    p.append(propOpt(filtroCatalogoJson));
    p.append(propOpt(icono));
    p.append(QVariant(idGrupo));
    p.append(QVariant(idNegocio));
    p.append(QVariant(nombre));
    p.append(propInt64(orden));
    return p;
}

GrupoNegocioCache GrupoNegocioCache::fromProps(const Props& props) {
    const PropsView v(props);
    GrupoNegocioCache r;
    r.activo = v.boolean(0);
    // Slots 1 and 4 are both optional date-times, so swapping their numbers would still compile
    // but would exchange the update and creation times.
    r.actualizadoEn = v.optDateTime(1);
    r.balance = v.real(2);
    r.color = v.text(3);
    r.creadoEn = v.optDateTime(4);
    r.filtroCatalogoJson = v.optText(5);
    r.icono = v.optText(6);
    r.idGrupo = v.text(7);
    r.idNegocio = v.text(8);
    r.nombre = v.text(9);
    r.orden = v.int64(10);
    return r;
}
