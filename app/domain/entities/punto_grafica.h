/*
 * Pairs a moment with the profit at that moment and can print itself for diagnostics.
 */
#pragma once
// One point of the dashboard's profit chart.

#include <QtCore/QDateTime>
#include <QtCore/QString>

struct PuntoGrafica {
    QDateTime timestamp{};
    double ganancia = 0;

    bool operator==(const PuntoGrafica&) const = default;

    // "PuntoGrafica(timestamp: …, ganancia: …)", for diagnostics.
    QString toString() const {
        const QString formato = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
        // Local times print as they stand; others are converted to UTC and marked Z, so 12:00 at
        // +02:00 prints as 10:00 with Z.
        const QString fecha = timestamp.timeSpec() == Qt::LocalTime
                                  ? timestamp.toString(formato)
                                  : timestamp.toUTC().toString(formato) + QLatin1Char('Z');
        // QString::number keeps six significant digits by default, so 1234567 prints as
        // 1.23457e+06.
        return QStringLiteral("PuntoGrafica(timestamp: ") + fecha +
               QStringLiteral(", ganancia: ") + QString::number(ganancia) + QLatin1Char(')');
    }
};
