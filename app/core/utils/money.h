#pragma once
// Every rounding rule of money in one place. Amounts are double pesos.

#include <QtCore/QString>

namespace Money {

// Below this, a difference of amounts counts as nothing (a tenth of a centavo).
inline constexpr double kEpsilon = 0.001;

// Whole pesos, halves away from zero (12.5 -> 13, -12.5 -> -13).
double roundPesos(double amount);
// Two decimals, halves away from zero; absorbs binary noise (1.005 -> 1.01).
double roundCents(double amount);
// Negative amounts become 0.
double clampZero(double amount);

// a - b > 0.001: something is still owed.
bool isPositive(double amount);
bool greater(double a, double b);
// |a - b| <= 0.001.
bool equal(double a, double b);
// amount <= 0.001.
bool isZero(double amount);

// "$1234.50" (two decimals, no thousands separator; a minus before the sign).
QString format(double amount);
// "$1,234.50" with thousands separators.
QString formatGrouped(double amount);
// "1234.50": two decimals without a sign.
QString fixed2(double amount);

}  // namespace Money
