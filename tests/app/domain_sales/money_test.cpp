/*
 * Checks the money helpers: rounding to pesos and centavos, comparisons with a tolerance, and text
 * output. The tolerance is a tenth of a centavo, so leftovers from floating-point sums do not
 * count as money.
 */
#include <gtest/gtest.h>

#include "core/utils/money.h"
#include "case_names.h"

namespace {

struct RoundCase { double in; double pesos; double cents; };
class MoneyRounding : public ::testing::TestWithParam<RoundCase> {};

// Halves move away from zero on both sides: 12.5 gives 13 and -12.5 gives -13.
TEST_P(MoneyRounding, HalvesAwayFromZero) {
    const RoundCase c = GetParam();
    EXPECT_DOUBLE_EQ(Money::roundPesos(c.in), c.pesos);
    EXPECT_DOUBLE_EQ(Money::roundCents(c.in), c.cents);
}

INSTANTIATE_TEST_SUITE_P(Casos, MoneyRounding, ::testing::Values(
    RoundCase{12.5, 13, 12.5}, RoundCase{10.5, 11, 10.5}, RoundCase{-12.5, -13, -12.5},
    RoundCase{12.49, 12, 12.49}, RoundCase{1.005, 1, 1.01}, RoundCase{2.675, 3, 2.68},
    RoundCase{-1.005, -1, -1.01}, RoundCase{0.0, 0, 0},
    // Large amounts keep their centavos.
    RoundCase{123456789.0, 123456789, 123456789.0}, RoundCase{98765432.1, 98765432, 98765432.1}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar(c.in); }));

// The limit itself counts as zero: 0.001 is not positive, 0.0011 is.
TEST(Money, EpsilonComparisons) {
    EXPECT_FALSE(Money::isPositive(0.001));
    EXPECT_TRUE(Money::isPositive(0.0011));
    EXPECT_FALSE(Money::isPositive(300 - 300.0004));
    EXPECT_TRUE(Money::greater(500, 100));
    EXPECT_FALSE(Money::greater(500, 499.9995));
    EXPECT_TRUE(Money::equal(0.1 + 0.2, 0.3));
    EXPECT_TRUE(Money::isZero(0.001));
    EXPECT_FALSE(Money::isZero(0.002));
    EXPECT_DOUBLE_EQ(Money::clampZero(-3), 0);
    EXPECT_DOUBLE_EQ(Money::clampZero(3), 3);
}

// An amount that rounds to zero loses its minus sign. Otherwise the sign goes before the currency
// symbol.
TEST(Money, Formatting) {
    EXPECT_EQ(Money::format(1234.5), QStringLiteral("$1234.50"));
    EXPECT_EQ(Money::format(-0.001), QStringLiteral("$0.00"));
    EXPECT_EQ(Money::format(-12.345), QStringLiteral("-$12.35"));
    EXPECT_EQ(Money::formatGrouped(1234567.891), QStringLiteral("$1,234,567.89"));
    EXPECT_EQ(Money::formatGrouped(999), QStringLiteral("$999.00"));
    EXPECT_EQ(Money::fixed2(2.675), QStringLiteral("2.68"));
}

}  // namespace
