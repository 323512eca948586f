/*
 * Turns a category record into a positional list of values and back. schema() names and types the
 * properties, toProps() writes them and fromProps() reads them by number, so the three must keep
 * one order. The row id comes from hashing the string key, so it needs no property of its own.
 */
#include "data/models/local/categoria_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& CategoriaCache::schema() {
    // Built once, on the first call, and shared afterwards. The flag closing each entry is true
    // exactly for the std::optional members.
    static const CacheSchema schema{u"CategoriaCache"_s, u"idCategoria"_s, {
        {u"activo"_s, PropKind::Bool, false},  // 0
        {u"diasDisponible"_s, PropKind::IntList, false},  // 1
        {u"horaDisponibleFin"_s, PropKind::Text, false},  // 2
        {u"horaDisponibleInicio"_s, PropKind::Text, false},  // 3
        {u"idCategoria"_s, PropKind::Text, false},  // 4
        {u"idNegocio"_s, PropKind::Text, false},  // 5
        {u"imagenUrl"_s, PropKind::Text, true},  // 6
        {u"modalidadServicio"_s, PropKind::Text, true},  // 7
        {u"nombre"_s, PropKind::Text, false},  // 8
        {u"publicadoB2c"_s, PropKind::Bool, false},  // 9
    }, {u"idNegocio"_s}};
    return schema;
}

qint64 CategoriaCache::isarId() const { return fastHash(idCategoria); }

// Position is the only link to the schema: nombre is the ninth append and is read back as number
// 8. A property inserted in the middle shifts all later numbers here and in fromProps().
Props CategoriaCache::toProps() const {
    Props p;
    p.reserve(10);
    p.append(QVariant(activo));
    p.append(propInts(diasDisponible));
    p.append(QVariant(horaDisponibleFin));
    p.append(QVariant(horaDisponibleInicio));
    p.append(QVariant(idCategoria));
    p.append(QVariant(idNegocio));
    p.append(propOpt(imagenUrl));
    p.append(propOpt(modalidadServicio));
    p.append(QVariant(nombre));
    p.append(QVariant(publicadoB2c));
    return p;
}

CategoriaCache CategoriaCache::fromProps(const Props& props) {
    const PropsView v(props);
    CategoriaCache r;
    r.activo = v.boolean(0);
    r.diasDisponible = v.intList(1);
    r.horaDisponibleFin = v.text(2);
    r.horaDisponibleInicio = v.text(3);
    r.idCategoria = v.text(4);
    r.idNegocio = v.text(5);
    r.imagenUrl = v.optText(6);
    r.modalidadServicio = v.optText(7);
    r.nombre = v.text(8);
    r.publicadoB2c = v.boolean(9);
    return r;
}
