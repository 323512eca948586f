/*
 * Turns amounts and times into display text, with any minus placed after the currency sign.
 */
#include "presentation/screens/caja/corte_caja_formato.h"

#include <cmath>

#include "core/utils/money.h"

namespace CorteCajaFormato {

QString monto(double amount) {
    QString s = Money::formatGrouped(amount);
    // The grouped text starts with "-$", so both characters are dropped before "$-" is put in
    // front.
    if (s.startsWith(QLatin1Char('-'))) s = QStringLiteral("$-") + s.mid(2);  // "$-5.50"
    const double r = Money::roundCents(amount);
    // A whole amount ends in ".00", and those three characters are cut: "$1,500.00" becomes
    // "$1,500".
    if (std::fabs(r - std::round(r)) < Money::kEpsilon) return s.left(s.size() - 3);
    return s;
}

QString montoHistorial(double amount) {
    const QString s = Money::formatGrouped(amount);
    return s.startsWith(QLatin1Char('-')) ? QStringLiteral("$-") + s.mid(2) : s;
}

QString fecha(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")); }

QString hora(const QDateTime& t) {
    const QTime h = t.toLocalTime().time();
    // Hours 0 and 12 both read 12: 00:05 gives "12:05 AM" and 15:07 gives "03:07 PM".
    const int h12 = h.hour() % 12 == 0 ? 12 : h.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QLatin1Char('0'))
        .arg(h.minute(), 2, 10, QLatin1Char('0'))
        .arg(h.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

}  // namespace CorteCajaFormato
