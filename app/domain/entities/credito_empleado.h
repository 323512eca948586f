#pragma once
// One movement of an employee's credit account (a creditos_empleados row): a charge
// ("cargo": loan or consumption) or a payment ("abono": counter or payroll).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct CreditoEmpleado {
    QString idCredito{};
    QString idNegocio{};
    QString idEmpleado{};
    QString tipo = QStringLiteral("cargo");
    QString subtipo = QStringLiteral("prestamo");
    double monto = 0;
    QString concepto{};
    QDateTime fecha{};
    std::optional<QString> notas{};

    bool esCargo() const { return tipo == QStringLiteral("cargo"); }
    bool esAbono() const { return tipo == QStringLiteral("abono"); }
};
