#pragma once
// A row of `fn_obtener_grafica_ganancias`.

#include <QtCore/QJsonObject>

#include "domain/entities/punto_grafica.h"

class PuntoGraficaModel {
public:
    // "punto_tiempo" a timestamp text (read as local time), "ganancia" a number
    // (null reads 0); anything else throws FormatException.
    static PuntoGrafica fromJson(const QJsonObject& row);
};
