#pragma once
// Mapping of a row of fn_obtener_deuda_propinas.

#include <QtCore/QJsonObject>

#include "domain/entities/deuda_propina.h"

class DeudaPropinaModel {
public:
    static DeudaPropina fromJson(const QJsonObject& row);  // non-numeric amount: FormatException
    static QJsonObject toJson(const DeudaPropina& deuda);
};
