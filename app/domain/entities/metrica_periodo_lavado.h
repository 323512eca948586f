#pragma once
// Washes of a period and their average duration.

#include <QtCore/QString>

struct MetricaPeriodoLavado {
    int totalLavados = 0;
    double promedioSegundos = 0;

    // The average as EstadisticaTiempoLavado::formatearDuracion writes it.
    QString tiempoLegible() const;
};
