// The rules of the adjustments tabs that do not need a window: the tip's
// beneficiary list, the texts a reopened field loads with, the points maximum.

#include <gtest/gtest.h>

#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/screens/cart/tab_propina.h"
#include "presentation/screens/cart/tab_puntos.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

// Sets just the three fields the beneficiary list is tested on; the rest of the Empleado keeps its
// defaults.
Empleado empleado(const QString& id, const QString& nombre, UserRole rol) {
    Empleado e;
    e.id = id;
    e.nombre = nombre;
    e.rol = rol;
    return e;
}

TEST(Beneficiarios, ProfileFirstCooksOutRepeatedIdKeepsItsPlaceWithTheLaterName) {
    UserProfile perfil;
    perfil.id = u"u-ana"_s;
    perfil.nombre = u"Ana Torres"_s;
    perfil.rol = UserRole::cajero;
    // Five employees plus the profile come down to three rows: Rosa is a cook, one entry has an
    // empty id, and u-ana repeats the profile's id.
    const QList<Empleado> empleados = {empleado(u"u-luis"_s, u"Luis"_s, UserRole::mesero),
                                       empleado(u"u-rosa"_s, u"Rosa"_s, UserRole::cocinero),
                                       empleado(u"u-ana"_s, u"Ana"_s, UserRole::admin),
                                       empleado(QString(), u"Sin id"_s, UserRole::cajero),
                                       empleado(u"u-pepe"_s, u"Pepe"_s, UserRole::repartidor)};
    const QList<TabPropina::Beneficiario> lista = TabPropina::beneficiarios(perfil, empleados);
    ASSERT_EQ(lista.size(), 3);
    // The profile puts u-ana in the first slot, and the later employee entry then overwrites its
    // name and role, so "Ana" and "Administrador" replace "Ana Torres" and the cashier role.
    EXPECT_EQ(lista[0], (TabPropina::Beneficiario{u"u-ana"_s, u"Ana"_s, u"Administrador"_s}));
    EXPECT_EQ(lista[1], (TabPropina::Beneficiario{u"u-luis"_s, u"Luis"_s, u"Mesero"_s}));
    EXPECT_EQ(lista[2], (TabPropina::Beneficiario{u"u-pepe"_s, u"Pepe"_s, u"Repartidor"_s}));
}

TEST(Beneficiarios, OnlyCooksAndNoProfileGiveAnEmptyList) {
    // With no profile to start the list and its one employee dropped as a cook, the result is
    // empty rather than a placeholder row.
    EXPECT_TRUE(TabPropina::beneficiarios(std::nullopt, {empleado(u"c"_s, u"Rosa"_s, UserRole::cocinero)}).isEmpty());
}

struct TextoCase { double valor; const char* texto; };
class TextoCargado : public ::testing::TestWithParam<TextoCase> {};
TEST_P(TextoCargado, UpToTwoDecimalsWithoutTrailingZeros) {
    EXPECT_EQ(AjustesUi::textoValor(GetParam().valor), QString::fromUtf8(GetParam().texto));
}
// The sum 0.1 + 0.2 is not exactly 0.3 as a double, so that case shows the rounding to two
// decimals. Zero and negative values load as an empty text, not as "0".
INSTANTIATE_TEST_SUITE_P(Valores, TextoCargado, ::testing::Values(
    TextoCase{12.5, "12.5"}, TextoCase{13, "13"}, TextoCase{7.25, "7.25"}, TextoCase{12.345, "12.35"},
    TextoCase{0.1 + 0.2, "0.3"}, TextoCase{0, ""}, TextoCase{-3, ""}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar("valor", c.valor); }));

struct CalculoCase { const char* texto; int tipo; double subtotal; double esperado; };
class CalculoPropina : public ::testing::TestWithParam<CalculoCase> {};
TEST_P(CalculoPropina, AmountOrShareOfTheSubtotal) {
    const CalculoCase c = GetParam();
    EXPECT_DOUBLE_EQ(TabPropina::calcular(QString::fromUtf8(c.texto), c.tipo, c.subtotal), c.esperado);
}
// With tipo 0 the text is the amount itself, so "20" gives 20; with tipo 1 it is a percentage, so
// 20 on 250 gives 50. Surrounding spaces are accepted, and empty or non-numeric text counts as 0.
INSTANTIATE_TEST_SUITE_P(Valores, CalculoPropina, ::testing::Values(
    CalculoCase{"20", 0, 250, 20}, CalculoCase{"20", 1, 250, 50}, CalculoCase{" 10 ", 1, 250, 25},
    CalculoCase{"", 1, 250, 0}, CalculoCase{"0", 0, 250, 0}, CalculoCase{"abc", 0, 250, 0}),
    testing_support::nombresDeCasos([](const auto& c) {
        // Test names within a suite must be unique, and "20" on 250 occurs under both values of
        // tipo, so the name starts with the kind.
        return testing_support::juntar(c.tipo == 0 ? "monto" : "porcentaje", testing_support::deletreado(c.texto), "de", c.subtotal);
    }));

struct MaximoCase { int saldo; double total; int esperado; };
class MaximoPuntos : public ::testing::TestWithParam<MaximoCase> {};
TEST_P(MaximoPuntos, BalanceCappedByTheTotalRoundedUp) {
    EXPECT_EQ(TabPuntos::maximo(GetParam().saldo, GetParam().total), GetParam().esperado);
}
// With 80 points, a total of 45.20 allows 46 while an exact 45.0 stays at 45; a balance of 30 is
// below the cap and wins. A zero on either side gives 0.
INSTANTIATE_TEST_SUITE_P(Casos, MaximoPuntos, ::testing::Values(
    MaximoCase{80, 45.20, 46}, MaximoCase{30, 45.20, 30}, MaximoCase{80, 45.0, 45}, MaximoCase{80, 0, 0},
    MaximoCase{0, 100, 0}),
    testing_support::nombresDeCasos([](const auto& c) {
        // A balance of 80 occurs in three cases, so the total is needed to tell their names apart.
        return testing_support::juntar("saldo", c.saldo, "total", c.total);
    }));

}  // namespace
