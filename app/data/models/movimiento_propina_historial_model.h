#pragma once
// Mapping of a row of fn_obtener_historial_propinas_empleado.

#include <QtCore/QJsonObject>

#include "domain/entities/movimiento_propina_historial.h"

class MovimientoPropinaHistorialModel {
public:
    // fecha is lenient (unparsable or missing: now); a non-numeric monto fails.
    static MovimientoPropinaHistorial fromJson(const QJsonObject& row);
    static QJsonObject toJson(const MovimientoPropinaHistorial& movimiento);
};
