/*
 * Maps cash-register sessions to and from JSON while keeping each date-time in the form it was
 * written. parseAsWritten and isoAsHeld are a pair: what one writes the other reads back with the
 * same time spec. fromJson accepts the user's name from its own column or from a joined record,
 * and toJson writes it flat, so a cached copy needs no join.
 */
#include "data/models/corte_caja_model.h"

#include "data/models/json_text.h"
#include "data/models/row_reader.h"

std::optional<QDateTime> CorteCajaModel::parseAsWritten(const QString& text) {
    auto dt = RowReader::parseIsoLocal(text, true);
    if (!dt) return std::nullopt;
    // A text without a zone stays in local time. One with a zone is moved to UTC, so 10:00-06:00
    // is held as 16:00Z.
    if (dt->timeSpec() == Qt::LocalTime) return dt;
    return dt->toUTC();
}

QString CorteCajaModel::isoAsHeld(const QDateTime& dt) {
    // No zone suffix is written, because its absence is what makes parseAsWritten read the value
    // as local again.
    if (dt.timeSpec() == Qt::LocalTime) return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return RowReader::toIsoUtc(dt);
}

namespace {
// Absent and unparsable dates fail with the same message. The dereferences below rely on fail not
// returning.
QDateTime requiredDate(const RowReader& r, const QString& key) {
    const auto text = r.optText(key);
    if (!text) r.fail(key, QStringLiteral("una fecha ISO-8601"));
    const auto dt = CorteCajaModel::parseAsWritten(*text);
    if (!dt) r.fail(key, QStringLiteral("una fecha ISO-8601"));
    return *dt;
}
}  // namespace

CorteCaja CorteCajaModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("cortes_caja"));
    CorteCaja c;
    c.idCorte = r.requiredText(QStringLiteral("id_corte"));
    c.idNegocio = r.requiredText(QStringLiteral("id_negocio"));
    c.idUsuario = r.requiredText(QStringLiteral("id_usuario"));
    c.nombreUsuario = JsonText::opt(row.value(QStringLiteral("nombre_usuario")));
    // The row's own column wins; the joins are tried in the table's order only when it gives no
    // name.
    if (!c.nombreUsuario) {
        // The first join that is a map decides, even without a name inside.
        static const std::pair<const char*, const char*> joins[] = {
            {"empleados_negocio", "nombre_pos"}, {"profiles", "display_name"},
            {"usuario", "display_name"}, {"empleado", "nombre_pos"}};
        for (const auto& [join, field] : joins) {
            const QJsonValue v = row.value(QString::fromLatin1(join));
            // A join that is missing, null or an array is passed over and the next one is tried.
            if (!v.isObject()) continue;
            c.nombreUsuario = JsonText::opt(v.toObject().value(QString::fromLatin1(field)));
            break;
        }
    }
    c.fechaApertura = requiredDate(r, QStringLiteral("fecha_apertura"));
    // An open session has no closing date, but one that is present must parse or the whole row is
    // refused.
    if (r.has(QStringLiteral("fecha_cierre"))) c.fechaCierre = requiredDate(r, QStringLiteral("fecha_cierre"));
    c.fondoInicial = r.optJsonNumber(QStringLiteral("fondo_inicial")).value_or(0);
    c.totalEfectivo = r.optJsonNumber(QStringLiteral("total_efectivo")).value_or(0);
    c.totalTarjeta = r.optJsonNumber(QStringLiteral("total_tarjeta")).value_or(0);
    c.totalTransferencia = r.optJsonNumber(QStringLiteral("total_transferencia")).value_or(0);
    c.estado = CorteCajaEstado::fromString(JsonText::of(row.value(QStringLiteral("estado"))));
    const QJsonValue superadmin = row.value(QStringLiteral("es_superadmin"));
    // Accepts true or the number 1, as a flag may be stored either way; anything else, including
    // the text "true", reads false.
    c.esSuperadmin = (superadmin.isBool() && superadmin.toBool()) || (superadmin.isDouble() && superadmin.toDouble() == 1);
    return c;
}

QJsonObject CorteCajaModel::toJson(const CorteCaja& c) {
    return QJsonObject{
        {QStringLiteral("id_corte"), c.idCorte},
        {QStringLiteral("id_negocio"), c.idNegocio},
        {QStringLiteral("id_usuario"), c.idUsuario},
        {QStringLiteral("nombre_usuario"), c.nombreUsuario ? QJsonValue(*c.nombreUsuario) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("fecha_apertura"), isoAsHeld(c.fechaApertura)},
        {QStringLiteral("fecha_cierre"), c.fechaCierre ? QJsonValue(isoAsHeld(*c.fechaCierre)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("fondo_inicial"), c.fondoInicial},
        {QStringLiteral("total_efectivo"), c.totalEfectivo},
        {QStringLiteral("total_tarjeta"), c.totalTarjeta},
        {QStringLiteral("total_transferencia"), c.totalTransferencia},
        {QStringLiteral("estado"), c.estado.name()},
        {QStringLiteral("es_superadmin"), c.esSuperadmin},
    };
}
