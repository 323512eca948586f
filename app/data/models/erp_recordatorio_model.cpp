/*
 * Converts reminder rows to entities and builds the body for storing them. Reading is mostly
 * lenient: identifiers, texts and dates go through text forms, with defaults for type, priority
 * and state, while the suggested amount and the notification switch are checked strictly. The
 * names of the group, supplier, customer and recurring payment come from embedded rows, serve
 * reading alone and do not go back into the body.
 */
#include "data/models/erp_recordatorio_model.h"

#include "core/utils/clock.h"
#include "data/models/erp_fecha_texto.h"
#include "data/models/erp_strict_reader.h"
#include "data/models/erp_transaccion_model.h"

using namespace Qt::StringLiterals;

ErpRecordatorio ErpRecordatorioModel::fromMap(const QJsonObject& row) {
    const ErpStrictReader r(row, u"erp_recordatorios"_s);
    ErpRecordatorio e;
    e.idRecordatorio = r.textForm(u"id_recordatorio"_s).value_or(QString());
    e.idNegocio = r.textForm(u"id_negocio"_s).value_or(QString());
    e.idGrupo = r.textForm(u"id_grupo"_s);
    e.idPagoHabitual = r.textForm(u"id_pago_habitual"_s);
    e.idProveedor = r.textForm(u"id_proveedor"_s);
    e.idCliente = r.textForm(u"id_cliente"_s);
    e.idUsuario = r.textForm(u"id_usuario"_s);
    e.titulo = r.textForm(u"titulo"_s).value_or(QString());
    e.descripcion = r.textForm(u"descripcion"_s);
    e.tipo = r.textForm(u"tipo"_s).value_or(u"servicio"_s);
    e.prioridad = r.textForm(u"prioridad"_s).value_or(u"media"_s);
    // A missing or unparseable due date becomes the current instant, because the entity's field is
    // not optional. Writing such a reminder back would store today's date as its due date.
    e.fechaLimite = r.lenientDateTime(u"fecha_limite"_s).value_or(Clock::now());
    e.horaLimite = r.textForm(u"hora_limite"_s);
    e.estado = r.textForm(u"estado"_s).value_or(u"pendiente"_s);
    e.montoSugerido = r.optReal(u"monto_sugerido"_s);
    e.notificarLocal = r.boolean(u"notificar_local"_s, true);
    e.fechaCompletado = r.lenientDateTime(u"fecha_completado"_s);
    e.creadoEn = r.lenientDateTime(u"creado_en"_s);
    e.actualizadoEn = r.lenientDateTime(u"actualizado_en"_s);
    // The embedded names stay unset when the query did not embed the related row or the relation
    // is null.
    e.nombreGrupo = r.embedded(u"grupos_negocio"_s, u"nombre"_s);
    e.nombreProveedor = r.embedded(u"proveedores"_s, u"nombre"_s);
    e.nombreCliente = r.embedded(u"clientes"_s, u"nombre"_s);
    e.nombrePagoHabitual = r.embedded(u"erp_pagos_habituales"_s, u"nombre"_s);
    return e;
}

QJsonObject ErpRecordatorioModel::toMap(const ErpRecordatorio& e) {
    // Writes unset optionals as explicit nulls, so clearing a link or a description reaches the
    // stored row.
    auto orNull = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); };
    QJsonObject m;
    m.insert(u"id_negocio"_s, e.idNegocio);
    m.insert(u"id_grupo"_s, orNull(e.idGrupo));
    m.insert(u"id_pago_habitual"_s, orNull(e.idPagoHabitual));
    m.insert(u"id_proveedor"_s, orNull(e.idProveedor));
    m.insert(u"id_cliente"_s, orNull(e.idCliente));
    m.insert(u"id_usuario"_s, orNull(e.idUsuario));
    m.insert(u"titulo"_s, e.titulo);
    m.insert(u"descripcion"_s, orNull(e.descripcion));
    m.insert(u"tipo"_s, e.tipo);
    m.insert(u"prioridad"_s, e.prioridad);
    // Just the calendar day is sent, taken in the zone the value is held in; the hour travels
    // separately in hora_limite.
    m.insert(u"fecha_limite"_s, ErpFechaTexto::dia(e.fechaLimite));
    m.insert(u"hora_limite"_s, orNull(e.horaLimite));
    m.insert(u"estado"_s, e.estado);
    m.insert(u"monto_sugerido"_s, e.montoSugerido ? QJsonValue(*e.montoSugerido) : QJsonValue(QJsonValue::Null));
    m.insert(u"notificar_local"_s, e.notificarLocal);
    m.insert(u"actualizado_en"_s, ErpFechaTexto::ahora());
    if (!e.idRecordatorio.isEmpty()) m.insert(u"id_recordatorio"_s, e.idRecordatorio);
    // Omitted when unset, so this body alone does not clear a completion time that is already
    // stored.
    if (e.fechaCompletado) m.insert(u"fecha_completado"_s, ErpTransaccionModel::fechaIso(*e.fechaCompletado));
    return m;
}
