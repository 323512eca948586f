/*
 * Writes a duration in seconds as short text, which the period average reuses.
 */
#include "domain/entities/estadistica_tiempo_lavado.h"

#include "core/utils/money.h"

QString EstadisticaTiempoLavado::formatearDuracion(double segundos) {
    const qint64 s = qint64(Money::roundPesos(segundos));  // halves away from zero
    // Anything that rounds to 0 or less, such as 0.4, has no duration to show.
    if (s < 1) return QStringLiteral("--");
    const qint64 m = s / 60;
    if (m < 1) return QString::number(s) + QStringLiteral(" seg");
    if (m < 60) return QString::number(m) + QStringLiteral(" min");
    const qint64 h = s / 3600;
    // For 3900 seconds m is 65 and h is 1, leaving 5: "1 h 5 min".
    const qint64 r = m - 60 * h;
    if (r == 0) return QString::number(h) + QStringLiteral(" h");
    return QString::number(h) + QStringLiteral(" h ") + QString::number(r) + QStringLiteral(" min");
}

QString MetricaPeriodoLavado::tiempoLegible() const {
    return EstadisticaTiempoLavado::formatearDuracion(promedioSegundos);
}
