#pragma once
// Row mapping of a weekly opening row (`horarios`).

#include <QtCore/QJsonObject>

#include "domain/entities/horario_estandar.h"

class HorarioEstandarModel {
public:
    // Throws FormatException when dia_semana or a time is missing or not of its type.
    static HorarioEstandar fromJson(const QJsonObject& row);
    static QJsonObject toJson(const HorarioEstandar& horario, const QString& idNegocio);
};
