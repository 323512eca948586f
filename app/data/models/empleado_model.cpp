/*
 * Builds an employee from a business row joined with its "profiles" record, and splits it again
 * into one map for each of the two tables. On reading, the row's columns take precedence over the
 * person's for the id, name, phone and role. The printer settings live in one nested "impresora"
 * object, which is read in two shapes and written in the current one only.
 */
#include "data/models/empleado_model.h"
#include "data/models/json_text.h"

#include "data/models/printer_config_model.h"
#include "data/models/row_reader.h"
#include "domain/errors/format_exception.h"

namespace {

// QJsonObject::value returns undefined for a missing key, so both cases have to be tested.
bool present(const QJsonValue& v) { return !v.isNull() && !v.isUndefined(); }

// The row's column when present, else the person's column.
QJsonValue coalesce(const QJsonObject& row, const QJsonObject& person, const char* a, const char* b) {
    const QJsonValue v = row.value(QLatin1String(a));
    // An empty text counts as present, so nombre_pos "" hides the person's display_name.
    if (present(v)) return v;
    return person.value(QLatin1String(b));
}

// The key serves only the error message, and callers pass the row's name for it even when the
// value came from the person.
std::optional<QString> optText(const QJsonValue& v, const char* key) {
    if (!present(v)) return std::nullopt;
    if (!v.isString())
        throw FormatException(QStringLiteral("Empleado: el campo '%1' debe ser un texto").arg(QLatin1String(key)));
    return v.toString();
}


}  // namespace

Empleado EmpleadoModel::fromJson(const QJsonObject& row) {
    const QJsonValue personValue = row.value(QStringLiteral("profiles"));
    // Without a usable join the person is an empty object, so the fallbacks find nothing and the
    // defaults apply.
    const QJsonObject person = personValue.isObject() ? personValue.toObject() : QJsonObject();
    const RowReader r(row, QStringLiteral("Empleado"));
    const RowReader p(person, QStringLiteral("Empleado"));

    Empleado e;
    e.id = optText(coalesce(row, person, "id", "id"), "id").value_or(QString());
    e.nombre = optText(coalesce(row, person, "nombre_pos", "display_name"), "nombre_pos").value_or(QStringLiteral("Empleado"));
    // The email comes from the person alone; a column of that name in the row is ignored.
    e.email = p.optString(QStringLiteral("email"));
    e.telefono = optText(coalesce(row, person, "telefono", "telefono"), "telefono");
    // The raw role text is kept because the older printer shape below is sorted by it.
    const std::optional<QString> rolTexto = optText(coalesce(row, person, "rol", "rol"), "rol");
    e.rol = UserRole::fromString(rolTexto.value_or(QString()));
    // PINs and working hours have no counterpart in the person, so they are read from the row
    // without a fallback.
    e.pinAcceso = optText(row.value(QStringLiteral("pin_acceso")), "pin_acceso");
    e.pinErp = optText(row.value(QStringLiteral("pin_erp")), "pin_erp");
    e.horaInicio = optText(row.value(QStringLiteral("hora_inicio")), "hora_inicio");
    e.horaFin = optText(row.value(QStringLiteral("hora_fin")), "hora_fin");
    e.accesoErp = r.optBoolean(QStringLiteral("acceso_erp")).value_or(false);
    e.restringirFueraHorario = r.boolean(QStringLiteral("restringir_fuera_horario"), false);
    e.estadoAcceso = r.boolean(QStringLiteral("estado_acceso"), true);
    e.creadoEn = r.dateTimeOrNow(QStringLiteral("creado_en"));
    e.filtroKds = r.objectIfMap(QStringLiteral("filtro_kds"));
    e.sueldoBase = r.number(QStringLiteral("sueldo_base"), 0);
    e.topeRetencion = r.number(QStringLiteral("tope_retencion"), 50);
    e.periodoPago = r.string(QStringLiteral("periodo_pago"), QStringLiteral("semanal"));
    e.idGrupo = r.textForm(QStringLiteral("id_grupo"));

    const QJsonValue imp = row.value(QStringLiteral("impresora"));
    if (imp.isObject()) {
        const QJsonObject m = imp.toObject();
        // Any one of these four keys marks the current shape, so an object that also has an "id"
        // is still read as current.
        const bool shapeActual = m.contains(QStringLiteral("caja")) || m.contains(QStringLiteral("cocina"))
            || m.contains(QStringLiteral("enviar_comanda")) || m.contains(QStringLiteral("modo_general"));
        if (shapeActual) {
            const QJsonValue caja = m.value(QStringLiteral("caja"));
            const QJsonValue cocina = m.value(QStringLiteral("cocina"));
            // A printer that is null or not an object leaves that slot unset.
            if (caja.isObject()) e.impresoraCaja = PrinterConfigModel::fromJson(caja.toObject());
            if (cocina.isObject()) e.impresoraCocina = PrinterConfigModel::fromJson(cocina.toObject());
            const QJsonValue enviar = m.value(QStringLiteral("enviar_comanda"));
            const QJsonValue general = m.value(QStringLiteral("modo_general"));
            // Absent or null takes the default, true here and false for modo_general. A present
            // value that is not a boolean reads false in both, so the text "true" turns
            // enviar_comanda off.
            e.enviarComanda = present(enviar) ? (enviar.isBool() && enviar.toBool()) : true;
            e.modoGeneral = present(general) ? (general.isBool() && general.toBool()) : false;
        } else if (m.contains(QStringLiteral("id"))) {
            // Older shape: one printer record.
            const PrinterConfig printer = PrinterConfigModel::fromJson(m);
            // The single printer goes to the kitchen slot when either the employee is a "cocinero"
            // or the printer's own role is kitchen, and otherwise to the cash register.
            if (rolTexto.value_or(QString()) == QLatin1String("cocinero") || printer.role == PrinterRole::cocina)
                e.impresoraCocina = printer;
            else
                e.impresoraCaja = printer;
        }
    }
    return e;
}

// The email is not among these columns; toProfilesJson carries it. Name, phone and role go into
// both maps, so the two must be saved together to stay in step.
QJsonObject EmpleadoModel::toEmpleadosNegocioJson(const Empleado& e, const QString& idNegocio) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), e.id);
    o.insert(QStringLiteral("id_negocio"), idNegocio);
    o.insert(QStringLiteral("pin_acceso"), JsonText::orNull(e.pinAcceso));
    o.insert(QStringLiteral("pin_erp"), JsonText::orNull(e.pinErp));
    o.insert(QStringLiteral("acceso_erp"), e.accesoErp);
    o.insert(QStringLiteral("hora_inicio"), JsonText::orNull(e.horaInicio));
    o.insert(QStringLiteral("hora_fin"), JsonText::orNull(e.horaFin));
    o.insert(QStringLiteral("restringir_fuera_horario"), e.restringirFueraHorario);
    o.insert(QStringLiteral("estado_acceso"), e.estadoAcceso);
    o.insert(QStringLiteral("nombre_pos"), e.nombre);
    o.insert(QStringLiteral("filtro_kds"), e.filtroKds ? QJsonValue(*e.filtroKds) : QJsonValue());
    o.insert(QStringLiteral("rol"), e.rol.value());
    // Null is written when there is no printer and both flags equal the defaults used on reading.
    // With no printers but modo_general on, an object is still needed to keep the flag.
    if (!e.impresoraCaja && !e.impresoraCocina && e.enviarComanda && !e.modoGeneral) {
        o.insert(QStringLiteral("impresora"), QJsonValue());
    } else {
        QJsonObject imp;
        if (e.impresoraCaja) imp.insert(QStringLiteral("caja"), PrinterConfigModel::toJson(*e.impresoraCaja));
        if (e.impresoraCocina) imp.insert(QStringLiteral("cocina"), PrinterConfigModel::toJson(*e.impresoraCocina));
        // Both flags are written every time, which lets fromJson recognise the current shape even
        // when neither printer is set.
        imp.insert(QStringLiteral("enviar_comanda"), e.enviarComanda);
        imp.insert(QStringLiteral("modo_general"), e.modoGeneral);
        o.insert(QStringLiteral("impresora"), imp);
    }
    o.insert(QStringLiteral("telefono"), JsonText::orNull(e.telefono));
    return o;
}

// The name is stored here as display_name, which fromJson uses when the row has no nombre_pos.
QJsonObject EmpleadoModel::toProfilesJson(const Empleado& e, const QString& idNegocio) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), e.id);
    o.insert(QStringLiteral("display_name"), e.nombre);
    o.insert(QStringLiteral("email"), JsonText::orNull(e.email));
    o.insert(QStringLiteral("telefono"), JsonText::orNull(e.telefono));
    o.insert(QStringLiteral("rol"), e.rol.value());
    o.insert(QStringLiteral("id_negocio"), idNegocio);
    return o;
}
