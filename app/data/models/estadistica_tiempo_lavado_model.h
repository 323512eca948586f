#pragma once
// Mapping of the answer of fn_estadisticas_tiempo_lavado.

#include <QtCore/QJsonObject>

#include "domain/entities/estadistica_tiempo_lavado.h"

class EstadisticaTiempoLavadoModel {
public:
    // A missing or non-map period reads as empty; a non-numeric figure inside a period: FormatException.
    static EstadisticaTiempoLavado fromJson(const QJsonObject& answer);
    static QJsonObject toJson(const EstadisticaTiempoLavado& stats);
};
