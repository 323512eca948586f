#pragma once
// Car-wash statistics of a business over four periods.

#include <QtCore/QString>

#include "domain/entities/metrica_periodo_lavado.h"

struct EstadisticaTiempoLavado {
    MetricaPeriodoLavado dia{};
    MetricaPeriodoLavado semana{};
    MetricaPeriodoLavado mes{};
    MetricaPeriodoLavado seisMeses{};

    // "--", "45 seg", "12 min", "1 h", "1 h 5 min".
    static QString formatearDuracion(double segundos);
};
