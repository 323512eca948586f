/*
 * Rounds and compares peso amounts, and builds their text from the rounded value, so that sign and
 * digits agree.
 */
#include "core/utils/money.h"

#include <algorithm>
#include <cmath>

namespace Money {

double roundPesos(double amount) {
    return std::round(amount);  // std::round rounds halves away from zero
}

double roundCents(double amount) {
    // Nudge by a tiny relative amount so that 1.005 (stored as 1.00499…) rounds up;
    // small enough that large amounts keep their centavos.
    const double scaled = amount * 100.0;
    // 1.005 * 100 is stored just below 100.5; adding about 1e-10 lifts it over the half, giving
    // 1.01. copysign pushes negatives away from zero likewise.
    const double nudged = scaled + std::copysign(1e-12 * std::max(1.0, std::fabs(scaled)), scaled);
    return std::round(nudged) / 100.0;
}

double clampZero(double amount) {
    return amount < 0 ? 0.0 : amount;
}

bool isPositive(double amount) { return amount > kEpsilon; }
bool greater(double a, double b) { return a - b > kEpsilon; }
bool equal(double a, double b) { return std::fabs(a - b) <= kEpsilon; }
// True for negative amounts too: this is the opposite of isPositive, not a test of closeness to
// zero.
bool isZero(double amount) { return amount <= kEpsilon; }

QString fixed2(double amount) {
    double r = roundCents(amount);
    // Negative zero compares equal to 0, so this assignment drops its sign.
    if (r == 0) r = 0;  // no "-0.00"
    return QString::number(r, 'f', 2);
}

QString format(double amount) {
    const double r = roundCents(amount);
    if (r < 0) return QStringLiteral("-$") + fixed2(-r);
    return QStringLiteral("$") + fixed2(r);
}

QString formatGrouped(double amount) {
    const double r = roundCents(amount);
    const bool negative = r < 0;
    const QString plain = fixed2(negative ? -r : r);
    const qsizetype dot = plain.indexOf(u'.');
    QString whole = plain.left(dot);
    // Working from the right keeps pending positions valid: "1234567" gets commas at 4, then 1.
    // Stopping at 0 avoids a leading comma.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u',');
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole + plain.mid(dot);
}

}  // namespace Money
