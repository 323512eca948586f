/*
 * Converts a product record to twenty positional values and back, with its variants and modifier
 * groups nested inside. toProps() asks each nested record for its own list and fromProps() hands
 * each inner list back to the matching type. The numbers in fromProps() must follow schema() and
 * the append order in toProps(), at this level and in the nested types.
 */
#include "data/models/local/producto_cache.h"

#include "data/models/local/fast_hash.h"
#include "data/models/local/props_view.h"

using namespace Qt::StringLiterals;

const CacheSchema& ProductoCache::schema() {
    // The two embedded lists point to the schemas of their element types, function-local statics
    // that stay valid for as long as this one is used in normal running.
    static const CacheSchema schema{u"ProductoCache"_s, u"id"_s, {
        {u"activo"_s, PropKind::Bool, false},  // 0
        {u"controlarStock"_s, PropKind::Bool, false},  // 1
        {u"descripcion"_s, PropKind::Text, true},  // 2
        {u"diasDisponible"_s, PropKind::IntList, false},  // 3
        {u"enStock"_s, PropKind::Double, false},  // 4
        {u"gruposPersonalizacion"_s, PropKind::EmbeddedList, false, 0, &GrupoPersonalizacionEmbedded::schema()},  // 5
        {u"horaDisponibleFin"_s, PropKind::Text, false},  // 6
        {u"horaDisponibleInicio"_s, PropKind::Text, false},  // 7
        {u"id"_s, PropKind::Text, false},  // 8
        {u"idCategoria"_s, PropKind::Text, true},  // 9
        {u"idNegocio"_s, PropKind::Text, false},  // 10
        {u"imagenUrl"_s, PropKind::Text, true},  // 11
        {u"modalidadServicio"_s, PropKind::Text, true},  // 12
        {u"nombre"_s, PropKind::Text, false},  // 13
        {u"precioBase"_s, PropKind::Double, false},  // 14
        {u"publicadoB2c"_s, PropKind::Bool, false},  // 15
        {u"sku"_s, PropKind::Text, true},  // 16
        {u"tipoProducto"_s, PropKind::Text, true},  // 17
        {u"unidadMedida"_s, PropKind::Text, false},  // 18
        {u"variantes"_s, PropKind::EmbeddedList, false, 0, &ProductoVarianteCache::schema()},  // 19
    }, {u"idNegocio"_s}};
    return schema;
}

// Depends on the product id alone, so two records with the same id get the same number whatever
// else differs.
qint64 ProductoCache::isarId() const { return fastHash(id); }

Props ProductoCache::toProps() const {
    Props p;
    p.reserve(20);
    p.append(QVariant(activo));
    p.append(QVariant(controlarStock));
    p.append(propOpt(descripcion));
    p.append(propInts(diasDisponible));
    p.append(QVariant(enStock));
    {
        // Nesting goes three levels deep: the extra price of an option is found at product slot 5,
        // group slot 9, option slot 4. Wrapping each group in a QVariant keeps it as one element;
        // appending a bare list would merge its values into the outer one.
        QVariantList list;
        for (const auto& e : gruposPersonalizacion) list.append(QVariant(e.toProps()));
        p.append(QVariant(list));
    }
    p.append(QVariant(horaDisponibleFin));
    p.append(QVariant(horaDisponibleInicio));
    p.append(QVariant(id));
    p.append(propOpt(idCategoria));
    p.append(QVariant(idNegocio));
    p.append(propOpt(imagenUrl));
    p.append(propOpt(modalidadServicio));
    p.append(QVariant(nombre));
    p.append(QVariant(precioBase));
    p.append(QVariant(publicadoB2c));
    p.append(propOpt(sku));
    p.append(propOpt(tipoProducto));
    p.append(QVariant(unidadMedida));
    {
        // With no variants an empty list is still appended, so slot 19 exists and the row keeps
        // its twenty values.
        QVariantList list;
        for (const auto& e : variantes) list.append(QVariant(e.toProps()));
        p.append(QVariant(list));
    }
    return p;
}

ProductoCache ProductoCache::fromProps(const Props& props) {
    const PropsView v(props);
    ProductoCache r;
    r.activo = v.boolean(0);
    r.controlarStock = v.boolean(1);
    r.descripcion = v.optText(2);
    r.diasDisponible = v.intList(3);
    r.enStock = v.real(4);
    // Groups are added in stored order, so their sequence in the product survives a round trip.
    for (const QVariant& e : v.list(5)) r.gruposPersonalizacion.push_back(GrupoPersonalizacionEmbedded::fromProps(e.toList()));
    // The closing time comes before the opening time because the slots are alphabetical. Both are
    // text, so swapping 6 and 7 would go unnoticed by the compiler.
    r.horaDisponibleFin = v.text(6);
    r.horaDisponibleInicio = v.text(7);
    r.id = v.text(8);
    r.idCategoria = v.optText(9);
    r.idNegocio = v.text(10);
    r.imagenUrl = v.optText(11);
    r.modalidadServicio = v.optText(12);
    r.nombre = v.text(13);
    r.precioBase = v.real(14);
    r.publicadoB2c = v.boolean(15);
    r.sku = v.optText(16);
    r.tipoProducto = v.optText(17);
    r.unidadMedida = v.text(18);
    for (const QVariant& e : v.list(19)) r.variantes.push_back(ProductoVarianteCache::fromProps(e.toList()));
    return r;
}
