#pragma once
// Tips owed to one employee (a row of fn_obtener_deuda_propinas).

#include <QtCore/QString>

struct DeudaPropina {
    QString idUsuario{};
    QString nombre = QStringLiteral("Empleado");
    double totalGanadas = 0;
    double totalPagadas = 0;
    double deudaPendiente = 0;
};
