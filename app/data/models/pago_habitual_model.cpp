/*
 * Converts a recurring payment between its database row and the entity. Reading fills each gap
 * with a default and adds display names from three embedded rows; writing produces only the
 * payment's own columns. The split between groups goes through the transaction model when read and
 * through each item's own map when written. The two directions are therefore not mirror images:
 * the embedded names and the creation time are read but not written.
 */
#include "data/models/pago_habitual_model.h"

#include "core/utils/clock.h"
#include "data/models/erp_fecha_texto.h"
#include "data/models/erp_strict_reader.h"
#include "data/models/erp_transaccion_model.h"

#include <QtCore/QJsonArray>

using namespace Qt::StringLiterals;

PagoHabitual PagoHabitualModel::fromMap(const QJsonObject& row) {
    const ErpStrictReader r(row, u"erp_pagos_habituales"_s);
    PagoHabitual p;
    // A row without an identifier gets an empty one, which toMap takes as the sign of a payment
    // not yet saved.
    p.idPagoHabitual = r.textForm(u"id_pago_habitual"_s).value_or(QString());
    p.idNegocio = r.textForm(u"id_negocio"_s).value_or(QString());
    p.idGrupo = r.textForm(u"id_grupo"_s);
    p.idCategoriaErp = r.textForm(u"id_categoria_erp"_s);
    p.idProveedor = r.textForm(u"id_proveedor"_s);
    p.idUsuario = r.textForm(u"id_usuario"_s);
    p.nombre = r.textForm(u"nombre"_s).value_or(QString());
    p.tipo = r.textForm(u"tipo"_s).value_or(u"gasto"_s);
    p.montoEstimado = r.real(u"monto_estimado"_s, 0);
    p.frecuencia = r.textForm(u"frecuencia"_s).value_or(u"mensual"_s);
    p.diaPago = r.integer(u"dia_pago"_s, 1);
    p.metodoPago = r.textForm(u"metodo_pago"_s).value_or(u"transferencia"_s);
    // Checked by hand rather than through the reader: a value that is not a boolean, such as the
    // text "true", simply reads false.
    const QJsonValue prorr = row.value(u"es_prorrateado"_s);
    p.esProrrateado = prorr.isBool() && prorr.toBool();
    p.distribucionProrrateo = ErpTransaccionModel::parseDistribucion(row.value(u"distribucion_prorrateo"_s));
    // The next date is not optional in the entity, so a missing one becomes the current time. The
    // last payment date below stays empty instead.
    p.proximaFecha = r.lenientDateTime(u"proxima_fecha"_s).value_or(Clock::now());
    p.ultimaFechaPago = r.lenientDateTime(u"ultima_fecha_pago"_s);
    p.ultimoMontoPagado = r.optReal(u"ultimo_monto_pagado"_s);
    p.recordatorioDiasAntes = r.integer(u"recordatorio_dias_antes"_s, 3);
    p.activo = r.boolean(u"activo"_s, true);
    p.notas = r.textForm(u"notas"_s);
    p.creadoEn = r.lenientDateTime(u"creado_en"_s);
    p.actualizadoEn = r.lenientDateTime(u"actualizado_en"_s);
    // The names, icon and colour come from the embedded rows and are for display; saving the
    // payment does not write them.
    p.nombreCategoria = r.embedded(u"erp_categorias"_s, u"nombre"_s);
    p.iconoCategoria = r.embedded(u"erp_categorias"_s, u"icono"_s);
    p.colorCategoria = r.embedded(u"erp_categorias"_s, u"color"_s);
    p.nombreProveedor = r.embedded(u"proveedores"_s, u"nombre"_s);
    p.nombreGrupo = r.embedded(u"grupos_negocio"_s, u"nombre"_s);
    return p;
}

QJsonObject PagoHabitualModel::toMap(const PagoHabitual& p) {
    // Gives an explicit null for an empty optional, so the key is still sent and an update can
    // clear the column.
    auto orNull = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); };
    QJsonObject m;
    m.insert(u"id_negocio"_s, p.idNegocio);
    m.insert(u"id_grupo"_s, orNull(p.idGrupo));
    m.insert(u"id_categoria_erp"_s, orNull(p.idCategoriaErp));
    m.insert(u"id_proveedor"_s, orNull(p.idProveedor));
    m.insert(u"id_usuario"_s, orNull(p.idUsuario));
    m.insert(u"nombre"_s, p.nombre);
    m.insert(u"tipo"_s, p.tipo);
    m.insert(u"monto_estimado"_s, p.montoEstimado);
    m.insert(u"frecuencia"_s, p.frecuencia);
    m.insert(u"dia_pago"_s, p.diaPago);
    m.insert(u"metodo_pago"_s, p.metodoPago);
    m.insert(u"es_prorrateado"_s, p.esProrrateado);
    // The split is sent as a list even when there are no items, in which case the list is empty
    // rather than null.
    QJsonArray split;
    for (const ProrrateoItem& s : p.distribucionProrrateo) split.append(s.toMap());
    m.insert(u"distribucion_prorrateo"_s, split);
    // The next date is formatted by dia and the last payment by fechaIso, so the two date columns
    // do not share one text form helper.
    m.insert(u"proxima_fecha"_s, ErpFechaTexto::dia(p.proximaFecha));
    m.insert(u"recordatorio_dias_antes"_s, p.recordatorioDiasAntes);
    m.insert(u"activo"_s, p.activo);
    m.insert(u"notas"_s, orNull(p.notas));
    // Stamped afresh on each call; the value held in the entity is ignored.
    m.insert(u"actualizado_en"_s, ErpFechaTexto::ahora());
    if (!p.idPagoHabitual.isEmpty()) m.insert(u"id_pago_habitual"_s, p.idPagoHabitual);
    if (p.ultimaFechaPago) m.insert(u"ultima_fecha_pago"_s, ErpTransaccionModel::fechaIso(*p.ultimaFechaPago));
    if (p.ultimoMontoPagado) m.insert(u"ultimo_monto_pagado"_s, *p.ultimoMontoPagado);
    return m;
}
