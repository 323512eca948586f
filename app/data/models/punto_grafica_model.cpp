/*
 * Reads one chart point from its row, a moment and a profit.
 */
#include "data/models/punto_grafica_model.h"

#include "data/models/row_reader.h"

using namespace Qt::StringLiterals;

PuntoGrafica PuntoGraficaModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, u"PuntoGrafica"_s);
    PuntoGrafica p;
    const std::optional<QString> texto = r.optText(u"punto_tiempo"_s);
    // A missing text and one that cannot be parsed both end as an empty optional, so the single
    // check below covers both.
    const std::optional<QDateTime> t = texto ? RowReader::parseIso(*texto) : std::nullopt;
    if (!t) r.fail(u"punto_tiempo"_s, u"una fecha"_s);
    p.timestamp = *t;
    p.ganancia = r.optJsonNumber(u"ganancia"_s).value_or(0);
    return p;
}
