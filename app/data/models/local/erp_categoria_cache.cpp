/*
 * Converts a finance category record to and from a list of sixteen values. The order set in
 * schema() is shared by toProps(), which appends in that order, and fromProps(), which reads by
 * number. The key is one of the values, while the row id is worked out from it by hashing.
 */
#include "data/models/local/erp_categoria_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& ErpCategoriaCache::schema() {
    // One instance, created on the first call. An entry's last flag is true for the members held
    // as std::optional and false for the others; changing a member's optionality means changing
    // both.
    static const CacheSchema schema{u"ErpCategoriaCache"_s, u"idCategoriaErp"_s, {
        {u"activo"_s, PropKind::Bool, false},  // 0
        {u"actualizadoEn"_s, PropKind::DateTime, true},  // 1
        {u"color"_s, PropKind::Text, false},  // 2
        {u"creadoEn"_s, PropKind::DateTime, true},  // 3
        {u"esSistema"_s, PropKind::Bool, false},  // 4
        {u"icono"_s, PropKind::Text, false},  // 5
        {u"idCategoriaErp"_s, PropKind::Text, false},  // 6
        {u"idCategoriaPadre"_s, PropKind::Text, true},  // 7
        {u"idEmpleado"_s, PropKind::Text, true},  // 8
        {u"idGrupo"_s, PropKind::Text, true},  // 9
        {u"idNegocio"_s, PropKind::Text, false},  // 10
        {u"idProveedor"_s, PropKind::Text, true},  // 11
        {u"nombre"_s, PropKind::Text, false},  // 12
        {u"orden"_s, PropKind::Int64, false},  // 13
        {u"presupuestoMensual"_s, PropKind::Double, false},  // 14
        {u"tipo"_s, PropKind::Text, false},  // 15
    }, {u"idNegocio"_s, u"idGrupo"_s, u"tipo"_s}};
    return schema;
}

// Depends on the key alone, so records with equal keys get the same id whatever their other fields
// hold.
qint64 ErpCategoriaCache::isarId() const { return fastHash(idCategoriaErp); }

// The appends carry no names, so a swap of two texts would go unnoticed by the compiler: color
// must stay third to be read as number 2. Optional members go through propOpt.
Props ErpCategoriaCache::toProps() const {
    Props p;
    p.reserve(16);
    p.append(QVariant(activo));
    p.append(propOpt(actualizadoEn));
    p.append(QVariant(color));
    p.append(propOpt(creadoEn));
    p.append(QVariant(esSistema));
    p.append(QVariant(icono));
    p.append(QVariant(idCategoriaErp));
    p.append(propOpt(idCategoriaPadre));
    p.append(propOpt(idEmpleado));
    p.append(propOpt(idGrupo));
    p.append(QVariant(idNegocio));
    p.append(propOpt(idProveedor));
    p.append(QVariant(nombre));
    p.append(propInt64(orden));
    p.append(QVariant(presupuestoMensual));
    p.append(QVariant(tipo));
    return p;
}

// Each getter must match the kind in the schema, as int64 does for number 13 and real for 14.
ErpCategoriaCache ErpCategoriaCache::fromProps(const Props& props) {
    const PropsView v(props);
    ErpCategoriaCache r;
    r.activo = v.boolean(0);
    r.actualizadoEn = v.optDateTime(1);
    r.color = v.text(2);
    r.creadoEn = v.optDateTime(3);
    r.esSistema = v.boolean(4);
    r.icono = v.text(5);
    r.idCategoriaErp = v.text(6);
    r.idCategoriaPadre = v.optText(7);
    r.idEmpleado = v.optText(8);
    r.idGrupo = v.optText(9);
    r.idNegocio = v.text(10);
    r.idProveedor = v.optText(11);
    r.nombre = v.text(12);
    r.orden = v.int64(13);
    r.presupuestoMensual = v.real(14);
    r.tipo = v.text(15);
    return r;
}
