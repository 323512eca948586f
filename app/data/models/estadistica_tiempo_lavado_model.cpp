/*
 * Converts washing-time statistics for four periods between the function's answer and the entity.
 * Each period goes through the same pair of helpers, so they share the rules for missing and
 * malformed figures.
 */
#include "data/models/estadistica_tiempo_lavado_model.h"

#include <cmath>

#include "data/models/row_reader.h"

namespace {
MetricaPeriodoLavado metrica(const QJsonValue& v) {
    // Covers an absent period, a null one and any other kind, all read as the default metrics.
    if (!v.isObject()) return {};
    const RowReader r(v.toObject(), QStringLiteral("estadisticas_lavado"));
    MetricaPeriodoLavado m;
    // The count is read as a general number and cut to an integer: 12.9 gives 12 instead of
    // failing.
    m.totalLavados = int(std::trunc(r.optJsonNumber(QStringLiteral("total_lavados")).value_or(0)));
    m.promedioSegundos = r.optJsonNumber(QStringLiteral("promedio_segundos")).value_or(0);
    return m;
}
QJsonObject toMap(const MetricaPeriodoLavado& m) {
    return QJsonObject{{QStringLiteral("total_lavados"), m.totalLavados},
                       {QStringLiteral("promedio_segundos"), m.promedioSegundos}};
}
}  // namespace

EstadisticaTiempoLavado EstadisticaTiempoLavadoModel::fromJson(const QJsonObject& a) {
    EstadisticaTiempoLavado e;
    e.dia = metrica(a.value(QStringLiteral("dia")));
    e.semana = metrica(a.value(QStringLiteral("semana")));
    e.mes = metrica(a.value(QStringLiteral("mes")));
    QJsonValue seis = a.value(QStringLiteral("seis_meses"));
    // The second key is tried only if the first is absent or null. Writing uses "seis_meses",
    // which this reads first.
    if (seis.isNull() || seis.isUndefined()) seis = a.value(QStringLiteral("6_meses"));
    e.seisMeses = metrica(seis);
    return e;
}

QJsonObject EstadisticaTiempoLavadoModel::toJson(const EstadisticaTiempoLavado& e) {
    return QJsonObject{{QStringLiteral("dia"), toMap(e.dia)},
                       {QStringLiteral("semana"), toMap(e.semana)},
                       {QStringLiteral("mes"), toMap(e.mes)},
                       {QStringLiteral("seis_meses"), toMap(e.seisMeses)}};
}
