#pragma once
// Row mapping of a cash movement (movimientos_caja).

#include <QtCore/QJsonObject>

#include "domain/entities/movimiento_caja.h"

class MovimientoCajaModel {
public:
    // Missing required text, non-numeric monto or bad date: FormatException;
    // unknown tipo: ArgumentException "TipoMovimientoCaja desconocido: …".
    static MovimientoCaja fromJson(const QJsonObject& row);
    // The exit sub-kind is written under subtipo_corte and subtipo_salida.
    static QJsonObject toJson(const MovimientoCaja& movimiento);
};
