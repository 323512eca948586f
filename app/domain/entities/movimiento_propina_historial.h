#pragma once
// One movement of an employee's tip history (a row of fn_obtener_historial_propinas_empleado).

#include <QtCore/QDateTime>
#include <QtCore/QString>

struct MovimientoPropinaHistorial {
    QString id{};
    QString tipo = QStringLiteral("abono_propina");
    double monto = 0;
    QString concepto{};
    QString metodoPago = QStringLiteral("efectivo");
    QDateTime fecha{};  // local

    // A payout of tips to the employee.
    bool esAbono() const { return tipo == QStringLiteral("abono_propina"); }
};
