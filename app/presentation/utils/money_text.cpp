/*
 * Rounds an amount before writing it, so sign and digits come from the same rounded value.
 */
#include "presentation/utils/money_text.h"

#include <cmath>

#include "core/utils/money.h"

double MoneyText::round(double amount, int decimals) {
    if (decimals == 2) return Money::roundCents(amount);
    // Nudged, so binary noise never decides a half (1.15 × 10 rounds to 12).
    const double f = std::pow(10.0, std::max(0, decimals));
    const double scaled = amount * f;
    return std::round(scaled + std::copysign(1e-9 * std::max(1.0, std::fabs(scaled)), scaled)) / f;
}

QString MoneyText::number(double amount, int decimals) {
    double r = round(amount, decimals);
    if (r == 0) r = 0;  // no "-0"
    return QString::number(r, 'f', qMax(0, decimals));
}

QString MoneyText::pesos(double amount, int decimals) {
    const double r = round(amount, decimals);
    // Tested after rounding: -0.4 with 0 decimals gives "$0", without a minus.
    if (r < 0) return QStringLiteral("-$") + number(-r, decimals);
    return QStringLiteral("$") + number(r, decimals);
}

QString MoneyText::railTotal(double amount) {
    const double r = round(amount, 0);
    const bool negative = r < 0;
    QString whole = number(negative ? -r : r, 0);
    // Works from the right, so an insertion does not shift the places still to come: "1234567"
    // becomes "1234,567", then "1,234,567".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u',');
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole;
}

double MoneyText::parse(const QString& text) {
    bool ok = false;
    const double v = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
