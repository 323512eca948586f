/*
 * Converts category rows to entities and back, reading through ErpStrictReader, where an absent or
 * null column takes the fallback given in the call. A timestamp text that cannot be parsed comes
 * out as unset instead of stopping the read. Reading and rewriting a row can change its shape:
 * defaults become explicit values, and unset parent, supplier and employee keys drop out.
 */
#include "data/models/erp_categoria_model.h"

#include "data/models/erp_strict_reader.h"

using namespace Qt::StringLiterals;

ErpCategoria ErpCategoriaModel::fromJson(const QJsonObject& row) {
    const ErpStrictReader r(row, u"erp_categorias"_s);
    ErpCategoria c;
    c.idCategoriaErp = r.text(u"id_categoria_erp"_s);
    c.idNegocio = r.text(u"id_negocio"_s);
    c.nombre = r.text(u"nombre"_s);
    c.idCategoriaPadre = r.optText(u"id_categoria_padre"_s);
    c.idProveedor = r.optText(u"id_proveedor"_s);
    c.idEmpleado = r.optText(u"id_empleado"_s);
    c.idGrupo = r.optText(u"id_grupo"_s);
    c.esSistema = r.boolean(u"es_sistema"_s, false);
    c.activo = r.boolean(u"activo"_s, true);
    c.tipo = r.text(u"tipo"_s, u"gasto"_s);
    c.icono = r.text(u"icono"_s, u"tag"_s);
    c.color = r.text(u"color"_s, u"#10B981"_s);
    c.presupuestoMensual = r.real(u"presupuesto_mensual"_s);
    c.orden = r.integer(u"orden"_s);
    c.creadoEn = r.optDateTime(u"creado_en"_s);
    c.actualizadoEn = r.optDateTime(u"actualizado_en"_s);
    return c;
}

QJsonObject ErpCategoriaModel::toJson(const ErpCategoria& c) {
    QJsonObject m;
    // An empty id means the entity has none yet, so the key is omitted instead of carrying an
    // empty text.
    if (!c.idCategoriaErp.isEmpty()) m.insert(u"id_categoria_erp"_s, c.idCategoriaErp);
    m.insert(u"id_negocio"_s, c.idNegocio);
    if (c.idCategoriaPadre) m.insert(u"id_categoria_padre"_s, *c.idCategoriaPadre);
    if (c.idProveedor) m.insert(u"id_proveedor"_s, *c.idProveedor);
    if (c.idEmpleado) m.insert(u"id_empleado"_s, *c.idEmpleado);
    m.insert(u"es_sistema"_s, c.esSistema);
    // Unlike the parent, supplier and employee ids, an unset group is written as an explicit null,
    // so clearing it shows in the body.
    m.insert(u"id_grupo"_s, c.idGrupo ? QJsonValue(*c.idGrupo) : QJsonValue(QJsonValue::Null));
    m.insert(u"nombre"_s, c.nombre);
    m.insert(u"tipo"_s, c.tipo);
    m.insert(u"icono"_s, c.icono);
    m.insert(u"color"_s, c.color);
    m.insert(u"presupuesto_mensual"_s, c.presupuestoMensual);
    m.insert(u"orden"_s, c.orden);
    m.insert(u"activo"_s, c.activo);
    return m;
}
