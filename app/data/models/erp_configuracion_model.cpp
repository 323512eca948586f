/*
 * Converts the settings row of a business to its entity and builds the body that stores it. Scalar
 * columns go through ErpStrictReader, while the split template is walked by hand so that one bad
 * member cannot stop the read. The entity keeps that template as a list of group and percentage
 * pairs, and the body turns it back into an object keyed by group.
 */
#include "data/models/erp_configuracion_model.h"

#include "data/models/erp_fecha_texto.h"
#include "data/models/erp_strict_reader.h"

using namespace Qt::StringLiterals;

ErpConfiguracion ErpConfiguracionModel::fromMap(const QJsonObject& row) {
    const ErpStrictReader r(row, u"erp_configuracion"_s);
    ErpConfiguracion c;
    c.idNegocio = r.requiredText(u"id_negocio"_s);
    c.monedaSimbolo = r.text(u"moneda_simbolo"_s, u"$"_s);
    c.monedaCodigo = r.text(u"moneda_codigo"_s, u"MXN"_s);
    c.idGrupoPredeterminado = r.optText(u"id_grupo_predeterminado"_s);
    const QJsonValue plantilla = row.value(u"prorrateo_predeterminado"_s);
    if (plantilla.isObject()) {
        const QJsonObject obj = plantilla.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            // Members that are neither number nor text, such as null or true, match no branch and
            // are left out.
            if (it.value().isDouble()) {
                c.prorrateoPredeterminado.append({it.key(), it.value().toDouble()});
            } else if (it.value().isString()) {
                bool ok = false;
                // A percentage kept as text is accepted: " 12.5 " gives 12.5, while "abc" keeps
                // its group with 0.
                const double v = it.value().toString().trimmed().toDouble(&ok);
                c.prorrateoPredeterminado.append({it.key(), ok ? v : 0.0});
            }
        }
    }
    c.diasAnticipacionRecordatorio = r.wholeNumber(u"dias_anticipacion_recordatorio"_s, 3);
    c.exigirPinErp = r.boolean(u"exigir_pin_erp"_s, true);
    c.notificacionesLocales = r.boolean(u"notificaciones_locales"_s, true);
    c.actualizadoEn = r.lenientDateTime(u"actualizado_en"_s);
    return c;
}

QJsonObject ErpConfiguracionModel::toMap(const ErpConfiguracion& c) {
    QJsonObject plantilla;
    // Object keys are unique, so if the list names a group twice the later percentage replaces the
    // earlier one.
    for (const auto& [grupo, porcentaje] : c.prorrateoPredeterminado) plantilla.insert(grupo, porcentaje);
    QJsonObject m;
    m.insert(u"id_negocio"_s, c.idNegocio);
    m.insert(u"moneda_simbolo"_s, c.monedaSimbolo);
    m.insert(u"moneda_codigo"_s, c.monedaCodigo);
    m.insert(u"id_grupo_predeterminado"_s,
             c.idGrupoPredeterminado ? QJsonValue(*c.idGrupoPredeterminado) : QJsonValue(QJsonValue::Null));
    m.insert(u"prorrateo_predeterminado"_s, plantilla);
    m.insert(u"dias_anticipacion_recordatorio"_s, c.diasAnticipacionRecordatorio);
    m.insert(u"exigir_pin_erp"_s, c.exigirPinErp);
    m.insert(u"notificaciones_locales"_s, c.notificacionesLocales);
    // Stamped with the current time on each call; the entity's own actualizadoEn is ignored.
    m.insert(u"actualizado_en"_s, ErpFechaTexto::ahora());
    return m;
}
