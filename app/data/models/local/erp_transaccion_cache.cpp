/*
 * Maps a finance movement record to eighteen positional values and back. schema() fixes the
 * numbering, toProps() appends in that order and fromProps() reads by the same numbers. The direct
 * readers entityFromStored() and entityFromRow() use this numbering too, without passing through a
 * record, so a change of order must reach them as well.
 */
#include "data/models/local/erp_transaccion_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& ErpTransaccionCache::schema() {
    // Created once, on first use. fecha and monto are marked false in the last flag, as they are
    // plain members here, unlike the two optional dates creadoEn and actualizadoEn.
    static const CacheSchema schema{u"ErpTransaccionCache"_s, u"idTransaccion"_s, {
        {u"actualizadoEn"_s, PropKind::DateTime, true},  // 0
        {u"comprobantes"_s, PropKind::TextList, false},  // 1
        {u"creadoEn"_s, PropKind::DateTime, true},  // 2
        {u"descripcion"_s, PropKind::Text, true},  // 3
        {u"distribucionProrrateoJson"_s, PropKind::Text, true},  // 4
        {u"etiquetas"_s, PropKind::TextList, false},  // 5
        {u"fecha"_s, PropKind::DateTime, false},  // 6
        {u"idCategoriaErp"_s, PropKind::Text, true},  // 7
        {u"idGrupo"_s, PropKind::Text, true},  // 8
        {u"idNegocio"_s, PropKind::Text, false},  // 9
        {u"idProveedor"_s, PropKind::Text, true},  // 10
        {u"idSubcategoriaErp"_s, PropKind::Text, true},  // 11
        {u"idTransaccion"_s, PropKind::Text, false},  // 12
        {u"idUsuario"_s, PropKind::Text, true},  // 13
        {u"metodoPago"_s, PropKind::Text, false},  // 14
        {u"monto"_s, PropKind::Double, false},  // 15
        {u"tipo"_s, PropKind::Text, false},  // 16
        {u"tipoAsignacion"_s, PropKind::Text, false},  // 17
    }, {u"idNegocio"_s, u"idGrupo"_s, u"idCategoriaErp"_s, u"fecha"_s}};
    return schema;
}

// Hashes the key afresh on each call, so the id follows idTransaccion if that changes.
qint64 ErpTransaccionCache::isarId() const { return fastHash(idTransaccion); }

// Must append all eighteen values, absent ones included: leaving one out would move each later
// value down a place, and monto would no longer be number 15.
Props ErpTransaccionCache::toProps() const {
    Props p;
    p.reserve(18);
    p.append(propOpt(actualizadoEn));
    p.append(QVariant(comprobantes));
    p.append(propOpt(creadoEn));
    p.append(propOpt(descripcion));
    // The split travels as JSON text and is not parsed at this stage; only the conversion to the
    // entity reads it.
    p.append(propOpt(distribucionProrrateoJson));
    p.append(QVariant(etiquetas));
    p.append(QVariant(fecha));
    p.append(propOpt(idCategoriaErp));
    p.append(propOpt(idGrupo));
    p.append(QVariant(idNegocio));
    p.append(propOpt(idProveedor));
    p.append(propOpt(idSubcategoriaErp));
    p.append(QVariant(idTransaccion));
    p.append(propOpt(idUsuario));
    p.append(QVariant(metodoPago));
    p.append(QVariant(monto));
    p.append(QVariant(tipo));
    p.append(QVariant(tipoAsignacion));
    return p;
}

// Absent optional values are read with the opt getters, which must be used for exactly the
// properties written with propOpt.
ErpTransaccionCache ErpTransaccionCache::fromProps(const Props& props) {
    const PropsView v(props);
    ErpTransaccionCache r;
    r.actualizadoEn = v.optDateTime(0);
    r.comprobantes = v.textList(1);
    r.creadoEn = v.optDateTime(2);
    r.descripcion = v.optText(3);
    r.distribucionProrrateoJson = v.optText(4);
    r.etiquetas = v.textList(5);
    r.fecha = v.dateTime(6);
    r.idCategoriaErp = v.optText(7);
    r.idGrupo = v.optText(8);
    r.idNegocio = v.text(9);
    r.idProveedor = v.optText(10);
    r.idSubcategoriaErp = v.optText(11);
    r.idTransaccion = v.text(12);
    r.idUsuario = v.optText(13);
    r.metodoPago = v.text(14);
    r.monto = v.real(15);
    r.tipo = v.text(16);
    r.tipoAsignacion = v.text(17);
    return r;
}
