#pragma once
// Reading of creditos_empleados rows (written by the credit and payroll data
// sources). Only a non-numeric monto throws FormatException; an unparsable
// fecha reads now.

#include "domain/entities/credito_empleado.h"

#include <QtCore/QJsonObject>

class CreditoEmpleadoModel {
public:
    static CreditoEmpleado fromMap(const QJsonObject& row);
};
