/*
 * Converts a payroll record between its database row and the entity. Reading also takes display
 * data, such as the employee's name and the group's name, from related objects embedded in the
 * row. Writing sends back the record's own columns and leaves that display data out. Totals are
 * carried as given in both directions, so whoever changes an amount must update the totals too.
 */
#include "data/models/nomina_model.h"

#include "core/utils/clock.h"
#include "core/utils/instante_iso.h"
#include "data/models/erp_strict_reader.h"
#include "data/models/erp_transaccion_model.h"

using namespace Qt::StringLiterals;

namespace {

// The first of the two embeds whose member is present and not null.
std::optional<QString> deEmpleado(const QJsonObject& row, const QString& member, const QString& memberPerfil) {
    // The business's own employee record comes before the profile. An embed that exists but lacks
    // the member does not end the search: with nombre_pos null, display_name is tried next.
    for (const auto& [embed, key] : {std::pair{u"empleados_negocio"_s, member}, std::pair{u"profiles"_s, memberPerfil}}) {
        const ErpStrictReader r(row, u"erp_nominas"_s);
        const auto obj = r.optObject(embed);
        if (!obj) continue;
        const auto v = ErpStrictReader(*obj, embed).optText(key);
        if (v) return v;
    }
    return std::nullopt;
}

}  // namespace

Nomina NominaModel::fromMap(const QJsonObject& row) {
    const ErpStrictReader r(row, u"erp_nominas"_s);
    // Taken once, so the missing dates of one row share the same instant.
    const QDateTime now = Clock::now();
    auto local = [](const std::optional<QDateTime>& dt) { return dt ? std::optional(dt->toLocalTime()) : std::nullopt; };
    Nomina n;
    n.idNomina = r.textForm(u"id_nomina"_s).value_or(QString());
    n.idNegocio = r.textForm(u"id_negocio"_s).value_or(QString());
    n.idEmpleado = r.textForm(u"id_empleado"_s).value_or(QString());
    n.idGrupo = r.textForm(u"id_grupo"_s);
    n.idTransaccion = r.textForm(u"id_transaccion"_s);
    n.idUsuario = r.textForm(u"id_usuario"_s).value_or(QString());
    // The period's ends are not converted to local time, unlike fecha_pago and creado_en, and
    // toMap writes them as days. A conversion could move the day: midnight UTC on the 2nd is 18:00
    // on the 1st at UTC-6.
    n.fechaInicio = r.strictDateTime(u"fecha_inicio"_s).value_or(now);
    n.fechaFin = r.strictDateTime(u"fecha_fin"_s).value_or(now);
    n.fechaPago = local(r.strictDateTime(u"fecha_pago"_s)).value_or(now);
    n.sueldoBase = r.real(u"sueldo_base"_s);
    n.propinas = r.real(u"propinas"_s);
    n.percepcionesExtra = r.real(u"percepciones_extra"_s);
    // Read from the row, not summed from the amounts above; the same goes for totalDeducciones and
    // sueldoNeto.
    n.totalPercepciones = r.real(u"total_percepciones"_s);
    n.deduccionPrestamos = r.real(u"deduccion_prestamos"_s);
    n.deduccionesExtra = r.real(u"deducciones_extra"_s);
    n.totalDeducciones = r.real(u"total_deducciones"_s);
    n.sueldoNeto = r.real(u"sueldo_neto"_s);
    n.metodoPago = r.textForm(u"metodo_pago"_s).value_or(u"efectivo"_s);
    n.notas = r.textForm(u"notas"_s);
    n.creadoEn = local(r.strictDateTime(u"creado_en"_s)).value_or(now);
    // The name has a last resort when neither embed gives one; phone and role stay empty instead.
    n.nombreEmpleado = deEmpleado(row, u"nombre_pos"_s, u"display_name"_s).value_or(u"Colaborador"_s);
    n.telefonoEmpleado = deEmpleado(row, u"telefono"_s, u"telefono"_s);
    n.rolEmpleado = deEmpleado(row, u"rol"_s, u"rol"_s);
    if (const auto grupo = r.optObject(u"grupos_negocio"_s)) {
        n.nombreGrupo = ErpStrictReader(*grupo, u"grupos_negocio"_s).optText(u"nombre"_s);
    }
    return n;
}

// creado_en is not among the keys written, so a creation time that fromMap filled in with the
// current time does not reach the row.
QJsonObject NominaModel::toMap(const Nomina& n) {
    QJsonObject m;
    m.insert(u"id_negocio"_s, n.idNegocio);
    m.insert(u"id_empleado"_s, n.idEmpleado);
    m.insert(u"id_usuario"_s, n.idUsuario);
    m.insert(u"fecha_inicio"_s, InstanteIso::dia(n.fechaInicio));
    m.insert(u"fecha_fin"_s, InstanteIso::dia(n.fechaFin));
    m.insert(u"fecha_pago"_s, InstanteIso::escribir(n.fechaPago));
    m.insert(u"sueldo_base"_s, n.sueldoBase);
    m.insert(u"propinas"_s, n.propinas);
    m.insert(u"percepciones_extra"_s, n.percepcionesExtra);
    m.insert(u"total_percepciones"_s, n.totalPercepciones);
    m.insert(u"deduccion_prestamos"_s, n.deduccionPrestamos);
    m.insert(u"deducciones_extra"_s, n.deduccionesExtra);
    m.insert(u"total_deducciones"_s, n.totalDeducciones);
    m.insert(u"sueldo_neto"_s, n.sueldoNeto);
    m.insert(u"metodo_pago"_s, n.metodoPago);
    // Missing notes are sent as an explicit null, whereas the empty identifiers below are left
    // out.
    m.insert(u"notas"_s, n.notas ? QJsonValue(*n.notas) : QJsonValue(QJsonValue::Null));
    // fromMap gives an empty string for a missing id, so the emptiness test is what keeps a blank
    // id_nomina out of the map.
    if (!n.idNomina.isEmpty()) m.insert(u"id_nomina"_s, n.idNomina);
    // Tests both levels, since the optional may hold an empty string, which is not a usable
    // identifier.
    if (n.idGrupo && !n.idGrupo->isEmpty()) m.insert(u"id_grupo"_s, *n.idGrupo);
    if (n.idTransaccion && !n.idTransaccion->isEmpty()) m.insert(u"id_transaccion"_s, *n.idTransaccion);
    return m;
}
