#pragma once
// The payroll receipt for 58 mm paper (32 characters a line), whatever the printer's
// paper: earnings, deductions, net pay, method, the debt left and a signature line.

#include <QtCore/QByteArray>
#include <QtCore/QString>

struct Nomina;

class TicketNominaHelper {
public:
    // saldoRestante: what the employee still owes, printed as given.
    static QByteArray generarBytesReciboNomina(const QString& nombreNegocio, const Nomina& nomina, double saldoRestante);
};
