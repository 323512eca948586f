/*
 * Converts a supplier between its row and the entity. Reading pulls each column through the strict
 * reader and demands the identifiers, the name and the creation time, while the other columns may
 * be absent. Writing sends the set values and leaves out the optional texts that are empty.
 */
#include "data/models/proveedor_model.h"

#include "data/models/erp_strict_reader.h"
#include "data/models/erp_transaccion_model.h"
#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

Proveedor ProveedorModel::fromJson(const QJsonObject& row) {
    const ErpStrictReader r(row, u"proveedores"_s);
    Proveedor p;
    p.idProveedor = r.requiredText(u"id_proveedor"_s);
    p.idNegocio = r.requiredText(u"id_negocio"_s);
    p.nombre = r.requiredText(u"nombre"_s);
    p.contactoNombre = r.optText(u"contacto_nombre"_s);
    p.telefono = r.optText(u"telefono"_s);
    p.email = r.optText(u"email"_s);
    p.direccion = r.optText(u"direccion"_s);
    p.rfc = r.optText(u"rfc"_s);
    // No credit days means 0, and the colour and icon fall back to fixed values so that a supplier
    // can be drawn without them.
    p.diasCredito = r.integer(u"dias_credito"_s, 0);
    p.notas = r.optText(u"notas"_s);
    p.activo = r.boolean(u"activo"_s, true);
    p.color = r.text(u"color"_s, u"#0EA5E9"_s);
    p.icono = r.text(u"icono"_s, u"truck"_s);
    const auto creado = r.strictDateTime(u"creado_en"_s);
    // The reader returns an optional here, so the missing case is turned into an error by hand
    // before the value is dereferenced.
    if (!creado) throw FormatException(u"proveedores: \"creado_en\" es obligatorio"_s);
    p.creadoEn = *creado;
    return p;
}

QJsonObject ProveedorModel::toJson(const Proveedor& p) {
    QJsonObject m;
    // An absent optional leaves its key out instead of sending null. A text that is set but empty
    // is still written.
    auto optional = [&m](const QString& key, const std::optional<QString>& v) {
        if (v) m.insert(key, *v);
    };
    m.insert(u"id_proveedor"_s, p.idProveedor);
    m.insert(u"id_negocio"_s, p.idNegocio);
    m.insert(u"nombre"_s, p.nombre);
    optional(u"contacto_nombre"_s, p.contactoNombre);
    optional(u"telefono"_s, p.telefono);
    optional(u"email"_s, p.email);
    optional(u"direccion"_s, p.direccion);
    optional(u"rfc"_s, p.rfc);
    m.insert(u"dias_credito"_s, p.diasCredito);
    optional(u"notas"_s, p.notas);
    m.insert(u"activo"_s, p.activo);
    m.insert(u"color"_s, p.color);
    m.insert(u"icono"_s, p.icono);
    m.insert(u"creado_en"_s, ErpTransaccionModel::fechaIso(p.creadoEn));
    return m;
}
