/*
 * Turns a product row with its nested variants and modifier groups into one entity, and the entity
 * back into plain product columns. Reading collects the nested lists first, handing each element
 * to its own model, and then fills the product's own fields. A bad nested element therefore stops
 * the read before the product's columns are looked at. The entity made by a read holds more than a
 * write puts down, so the two directions are not symmetrical.
 */
#include "data/models/producto_model.h"
#include "data/models/json_text.h"

#include <QtCore/QJsonArray>

#include "data/models/grupo_personalizacion_model.h"
#include "data/models/producto_variante_model.h"
#include "data/models/row_reader.h"

Producto ProductoModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("Producto"));
    Producto p;
    for (const QJsonValue& v : r.array(QStringLiteral("producto_variantes"))) {
        // Checked before the conversion because toObject would turn a text or number into an empty
        // object and hide the real cause of the error.
        if (!v.isObject()) r.fail(QStringLiteral("producto_variantes"), QStringLiteral("una lista de objetos"));
        p.variantes << ProductoVarianteModel::fromJson(v.toObject());
    }
    for (const QJsonValue& v : r.array(QStringLiteral("producto_grupos_modificadores"))) {
        if (!v.isObject()) r.fail(QStringLiteral("producto_grupos_modificadores"), QStringLiteral("una lista de objetos"));
        // Each element is a link between product and group, not the group itself. It gets its own
        // reader, named with the full path so that an error points at the nested list.
        const RowReader link(v.toObject(), QStringLiteral("Producto.producto_grupos_modificadores"));
        const auto grupo = link.optObject(QStringLiteral("grupos_modificadores"));
        // A link whose group is absent is skipped, so the product can hold fewer groups than the
        // row has links.
        if (!grupo) continue;
        // The two conditions belong to the link and not to the group: the same group can depend on
        // a different variant or option in each product. They are passed beside the group's object
        // for that reason.
        p.gruposPersonalizacion << GrupoPersonalizacionModel::fromJson(
            *grupo, link.optString(QStringLiteral("id_variante_condicion")),
            link.optString(QStringLiteral("id_opcion_condicion")));
    }
    p.id = r.requiredString(QStringLiteral("id"));
    p.idNegocio = r.requiredString(QStringLiteral("id_negocio"));
    p.idCategoria = r.optString(QStringLiteral("id_categoria"));
    p.nombre = r.presentText(QStringLiteral("nombre"));
    p.descripcion = r.optString(QStringLiteral("descripcion"));
    // The price has no default, unlike the stock below. The dereference that follows relies on
    // fail not returning.
    const auto precio = r.optNumber(QStringLiteral("precio_base"));
    if (!precio) r.fail(QStringLiteral("precio_base"), QStringLiteral("un número"));
    p.precioBase = *precio;
    p.unidadMedida = r.string(QStringLiteral("unidad_medida"), QStringLiteral("pza"));
    p.enStock = r.number(QStringLiteral("en_stock"), 0);
    p.imagenUrl = r.optString(QStringLiteral("imagen_url"));
    p.sku = r.optString(QStringLiteral("sku"));
    p.activo = r.boolean(QStringLiteral("activo"), true);
    p.controlarStock = r.boolean(QStringLiteral("controlar_stock"), false);
    p.publicadoB2c = r.boolean(QStringLiteral("publicado_b2c"), true);
    p.tipoProducto = r.string(QStringLiteral("tipo_producto"), QStringLiteral("fisico"));
    // Assigned only when the row has a list, so otherwise the entity's own default days remain. A
    // list that is present replaces them whole.
    if (const auto dias = r.optIntList(QStringLiteral("dias_disponible"))) p.diasDisponible = *dias;
    // Without hours the product is available all day, from 00:00:00 to 23:59:59.
    p.horaDisponibleInicio = r.string(QStringLiteral("hora_disponible_inicio"), QStringLiteral("00:00:00"));
    p.horaDisponibleFin = r.string(QStringLiteral("hora_disponible_fin"), QStringLiteral("23:59:59"));
    p.modalidadServicio = r.optString(QStringLiteral("modalidad_servicio"));
    return p;
}

namespace {
}  // namespace

QJsonObject ProductoModel::toJson(const Producto& p) {
    // An empty day list is written as an empty array, not as null, and the order of the days is
    // kept.
    QJsonArray dias;
    for (int d : p.diasDisponible) dias.append(d);
    QJsonObject j;
    j.insert(QStringLiteral("id"), p.id);
    j.insert(QStringLiteral("id_negocio"), p.idNegocio);
    // Absent optionals go out as null, so the column is named in the body and can be cleared.
    j.insert(QStringLiteral("id_categoria"), JsonText::orNull(p.idCategoria));
    j.insert(QStringLiteral("nombre"), p.nombre);
    j.insert(QStringLiteral("descripcion"), JsonText::orNull(p.descripcion));
    j.insert(QStringLiteral("precio_base"), p.precioBase);
    j.insert(QStringLiteral("unidad_medida"), p.unidadMedida);
    j.insert(QStringLiteral("en_stock"), p.enStock);
    j.insert(QStringLiteral("imagen_url"), JsonText::orNull(p.imagenUrl));
    j.insert(QStringLiteral("sku"), JsonText::orNull(p.sku));
    j.insert(QStringLiteral("activo"), p.activo);
    j.insert(QStringLiteral("controlar_stock"), p.controlarStock);
    j.insert(QStringLiteral("publicado_b2c"), p.publicadoB2c);
    j.insert(QStringLiteral("tipo_producto"), p.tipoProducto);
    j.insert(QStringLiteral("modalidad_servicio"), JsonText::orNull(p.modalidadServicio));
    j.insert(QStringLiteral("dias_disponible"), dias);
    j.insert(QStringLiteral("hora_disponible_inicio"), p.horaDisponibleInicio);
    j.insert(QStringLiteral("hora_disponible_fin"), p.horaDisponibleFin);
    return j;
}
