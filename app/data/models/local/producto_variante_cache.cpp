/*
 * Converts one product variant to eight positional values and back, for nesting in slot 19 of the
 * product row. schema(), toProps() and fromProps() share the same alphabetical order and must be
 * changed together.
 */
#include "data/models/local/producto_variante_cache.h"

#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& ProductoVarianteCache::schema() {
    // Every property is nullable and no key property is named, as a variant is stored inside its
    // product.
    static const CacheSchema schema{u"ProductoVarianteCache"_s, QString(), {
        {u"activo"_s, PropKind::Bool, true},  // 0
        {u"idProducto"_s, PropKind::Text, true},  // 1
        {u"idVariante"_s, PropKind::Text, true},  // 2
        {u"nombreVariante"_s, PropKind::Text, true},  // 3
        {u"precio"_s, PropKind::Double, true},  // 4
        {u"sku"_s, PropKind::Text, true},  // 5
        {u"stock"_s, PropKind::Int64, true},  // 6
        {u"tipoVehiculo"_s, PropKind::Text, true},  // 7
    }, {}};
    return schema;
}

Props ProductoVarianteCache::toProps() const {
    Props p;
    p.reserve(8);
    p.append(propOpt(activo));
    p.append(propOpt(idProducto));
    p.append(propOpt(idVariante));
    p.append(propOpt(nombreVariante));
    // Unset values still fill their slot, so a variant without a price has sku at 5 and stock at 6
    // as usual.
    p.append(propOpt(precio));
    p.append(propOpt(sku));
    p.append(propOpt(stock));
    p.append(propOpt(tipoVehiculo));
    return p;
}

ProductoVarianteCache ProductoVarianteCache::fromProps(const Props& props) {
    const PropsView v(props);
    ProductoVarianteCache r;
    r.activo = v.optBool(0);
    r.idProducto = v.optText(1);
    r.idVariante = v.optText(2);
    r.nombreVariante = v.optText(3);
    r.precio = v.optReal(4);
    r.sku = v.optText(5);
    r.stock = v.optInt64(6);
    r.tipoVehiculo = v.optText(7);
    return r;
}
