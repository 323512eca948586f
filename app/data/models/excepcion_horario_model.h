#pragma once
// Row mapping of an opening-hours exception (`excepciones_horario`).

#include <QtCore/QJsonObject>

#include "domain/entities/excepcion_horario.h"

class ExcepcionHorarioModel {
public:
    // The dates are ISO-8601 texts (a bare date reads as its midnight); an
    // unreadable date throws FormatException; esta_cerrado null reads as true.
    static ExcepcionHorario fromJson(const QJsonObject& row);
};
