/*
 * Reads a schedule exception: its id, its start and end dates and whether the business is closed.
 * Both dates are required, and their order is not checked here.
 */
#include "data/models/excepcion_horario_model.h"

#include "data/models/json_text.h"
#include "data/models/row_reader.h"
#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

namespace {
QDateTime fecha(const RowReader& r, const QString& key) {
    const QString text = r.requiredText(key);
    if (const auto parsed = RowReader::parseIsoLocal(text)) return *parsed;
    // A bare calendar date.
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    // Only the first ten characters count at this point, so "2024-12-25" gives local midnight of
    // that day.
    if (!d.isValid()) r.fail(key, u"una fecha ISO-8601"_s);
    return QDateTime(d, QTime(0, 0));
}
}  // namespace

ExcepcionHorario ExcepcionHorarioModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, u"excepciones_horario"_s);
    ExcepcionHorario e;
    e.idExcepcion = JsonText::of(row.value(u"id_excepcion"_s));
    e.fechaInicio = fecha(r, u"fecha_inicio"_s);
    e.fechaFin = fecha(r, u"fecha_fin"_s);
    // Without a value the exception counts as closed.
    e.estaCerrado = r.optBool(u"esta_cerrado"_s).value_or(true);
    return e;
}
