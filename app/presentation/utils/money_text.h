#pragma once
// Money as the selling screens write it: "$" and the amount with a point, no
// grouping, rounded to the place's decimals with halves away from zero; the
// rail's day total in whole pesos grouped by thousands ("$12,346").

#include <QtCore/QString>

class MoneyText {
public:
    // "$12.35" for 2 decimals, "$12" for 0; a minus goes before the sign.
    static QString pesos(double amount, int decimals = 2);
    // Whole pesos with "," between groups of three digits.
    static QString railTotal(double amount);
    // The number alone with `decimals` decimals ("12.50").
    static QString number(double amount, int decimals = 2);
    // Halves away from zero at `decimals` decimals, free of binary noise.
    static double round(double amount, int decimals);
    // A typed amount; what does not read as a number counts as 0.
    static double parse(const QString& text);
};
