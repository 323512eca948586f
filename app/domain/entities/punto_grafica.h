#pragma once
// One point of the dashboard's profit chart.

#include <QtCore/QDateTime>
#include <QtCore/QString>

struct PuntoGrafica {
    QDateTime timestamp;
    double ganancia = 0;

    // "PuntoGrafica(timestamp: …, ganancia: …)", for diagnostics.
    QString toString() const {
        return QStringLiteral("PuntoGrafica(timestamp: ") + timestamp.toString(Qt::ISODateWithMs) +
               QStringLiteral(", ganancia: ") + QString::number(ganancia) + QLatin1Char(')');
    }
};
