#pragma once
// Amounts and times as the cash-register screens write them.

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace CorteCajaFormato {

// "$1,500" and "$12.50": grouped, two decimals only when there are cents.
QString monto(double amount);
// "03:07 PM" in local time.
QString hora(const QDateTime& t);

}  // namespace CorteCajaFormato
