/*
 * Derives the balance and the charge sums by kind from figures already loaded. The balance uses
 * the two stored totals, whereas the sums by kind walk the movements, so changing the list alone
 * does not move the balance.
 */
#pragma once
// An employee's credit account: identity, movements (newest first) and totals.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/credito_empleado.h"

struct EmpleadoCartera {
    QString id{};
    QString nombre = QStringLiteral("Colaborador");
    std::optional<QString> rol{};
    std::optional<QString> telefono{};
    QList<CreditoEmpleado> movimientos{};
    double totalCargos = 0;
    double totalAbonos = 0;

    double saldo() const { return totalCargos - totalAbonos; }
    // Charges above payments by more than a centavo.
    bool tieneDeuda() const { return saldo() > 0.01; }
    double totalConsumos() const { return sumaCargos(QStringLiteral("consumo")); }
    double totalPrestamos() const { return sumaCargos(QStringLiteral("prestamo")); }

private:
    // Payments are skipped: charges of 100 and 50 under the asked subtype give 150, and no match
    // gives 0.
    double sumaCargos(const QString& subtipo) const {
        double total = 0;
        for (const CreditoEmpleado& m : movimientos)
            if (m.esCargo() && m.subtipo == subtipo) total += m.monto;
        return total;
    }
};
