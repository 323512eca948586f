#pragma once
// Amounts and times as the cash-register screens write them.

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace CorteCajaFormato {

// "$1,500", "$12.50" and "$-5.50": grouped, two decimals only when there are cents.
QString monto(double amount);
// "$1,234.50" and "$-1,234.50": grouped, always two decimals, the minus after
// the sign (session history and its detail).
QString montoHistorial(double amount);
// "03:07 PM" in local time.
QString hora(const QDateTime& t);
// "15/12/2026" in local time.
QString fecha(const QDateTime& t);

}  // namespace CorteCajaFormato
