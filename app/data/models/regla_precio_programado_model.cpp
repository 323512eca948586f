/*
 * Reads a scheduled price rule with its linked categories and products, and builds the body for
 * saving one. The links arrive as nested lists and are reduced to plain identifiers. Saving takes
 * a different input type from the one reading returns and writes the rule's own columns only, so
 * the identifier, the business and the links must be handled by the caller.
 */
#include "data/models/regla_precio_programado_model.h"

#include <QtCore/QJsonArray>

#include "data/models/row_reader.h"
#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

namespace {
// Collects one column from a nested list. A missing list gives no identifiers, and an element that
// is not an object or has no value in the column is skipped; order and duplicates are kept.
QStringList idsDe(const QJsonObject& row, const QString& tabla, const QString& columna) {
    QStringList out;
    for (const QJsonValue& v : row.value(tabla).toArray()) {
        const QJsonValue id = v.toObject().value(columna);
        if (!id.isNull() && !id.isUndefined()) out.append(RowReader::textOf(id));
    }
    return out;
}
}  // namespace

ReglaPrecioProgramado ReglaPrecioProgramadoModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, u"reglas_precio_programado"_s);
    ReglaPrecioProgramado g;
    g.id = RowReader::textOf(row.value("id"_L1));
    g.idNegocio = RowReader::textOf(row.value("id_negocio"_L1));
    g.nombre = r.optText(u"nombre"_s).value_or(QString());
    // A missing or non-boolean flag reads false, so a rule must be marked active explicitly. The
    // two channel flags further down default to true instead.
    g.activo = row.value("activo"_L1).isBool() && row.value("activo"_L1).toBool();
    g.tipoAjuste = TipoAjustePrecio::fromDb(r.optText(u"tipo_ajuste"_s).value_or(u"aumento"_s));
    g.unidadCalculo = UnidadCalculoPrecio::fromDb(r.optText(u"unidad_calculo"_s).value_or(u"porcentaje"_s));
    g.valor = r.lenientNumber(u"valor"_s).value_or(0);
    if (r.has(u"dias_semana"_s)) {
        const QJsonValue dias = row.value("dias_semana"_L1);
        if (!dias.isArray()) r.fail(u"dias_semana"_s, u"una lista de números"_s);
        // Clears the entity's initial days so that the row's list replaces them instead of adding
        // to them. An empty list therefore leaves the rule with no days.
        g.diasSemana.clear();
        for (const QJsonValue& d : dias.toArray()) {
            if (!d.isDouble()) r.fail(u"dias_semana"_s, u"una lista de números"_s);
            // Drops any fraction, so 2.0 and 2.9 both read 2.
            g.diasSemana.append(static_cast<int>(d.toDouble()));
        }
    }
    g.horaInicio = r.optText(u"hora_inicio"_s).value_or(u"00:00"_s);
    g.horaFin = r.optText(u"hora_fin"_s).value_or(u"23:59"_s);
    g.momentoAplicacion = MomentoAplicacionPrecio::fromDb(r.optText(u"momento_aplicacion"_s).value_or(u"al_ordenar"_s));
    g.aplicaPos = r.optBool(u"aplica_pos"_s).value_or(true);
    g.aplicaB2c = r.optBool(u"aplica_b2c"_s).value_or(true);
    // A date that is missing or not a text stays empty instead of failing the row.
    const auto fecha = [&](const char* key) -> std::optional<QDateTime> {
        const QJsonValue v = row.value(QLatin1StringView(key));
        if (!v.isString()) return std::nullopt;
        return RowReader::parseIsoLocal(v.toString());
    };
    g.createdAt = fecha("created_at");
    g.updatedAt = fecha("updated_at");
    g.idsCategorias = idsDe(row, u"regla_precio_categorias"_s, u"id_categoria"_s);
    g.idsProductos = idsDe(row, u"regla_precio_productos"_s, u"id_producto"_s);
    return g;
}

// Adds seconds to a short hour: "08:30" has five characters and becomes "08:30:00", while
// "08:30:00" is returned as it is. Only the length is tested, not the content.
QString ReglaPrecioProgramadoModel::horaParaGuardar(const QString& hora) {
    return hora.size() == 5 ? hora + u":00"_s : hora;
}

// The active state is passed separately from the rule's other data, so the caller decides it on
// each save.
QJsonObject ReglaPrecioProgramadoModel::toJson(const PreciosProgramadosRepository::NuevaRegla& g, bool activo) {
    QJsonArray dias;
    for (int d : g.diasSemana) dias.append(d);
    return QJsonObject{{u"nombre"_s, g.nombre.trimmed()},
                       {u"activo"_s, activo},
                       {u"tipo_ajuste"_s, g.tipoAjuste.toDb()},
                       {u"unidad_calculo"_s, g.unidadCalculo.toDb()},
                       {u"valor"_s, g.valor},
                       {u"dias_semana"_s, dias},
                       {u"hora_inicio"_s, horaParaGuardar(g.horaInicio)},
                       {u"hora_fin"_s, horaParaGuardar(g.horaFin)},
                       {u"momento_aplicacion"_s, g.momentoAplicacion.toDb()},
                       {u"aplica_pos"_s, g.aplicaPos},
                       {u"aplica_b2c"_s, g.aplicaB2c}};
}
