/*
 * Checks how a cart line is priced and copied. A line sold by the piece multiplies its unit price
 * by qty, while one sold by weight or volume uses pesoGramos instead. The item helper builds the
 * line, and the tests then set what they need on it.
 */
#include <gtest/gtest.h>

#include "domain/entities/cart_item.h"
#include "case_names.h"

namespace {

OpcionPersonalizacion opcion(double extra) {
    OpcionPersonalizacion o;
    o.precioAdicional = extra;
    return o;
}

CartItem item(double base, const char* unidad) {
    CartItem c;
    c.id = QStringLiteral("l1");
    c.producto.precioBase = base;
    c.producto.unidadMedida = QString::fromLatin1(unidad);
    return c;
}

// Options are added to whichever price wins: 50 + 12.5 = 62.5, then 80 + 12.5 = 92.5 with a
// variant, then 40 + 12.5 = 52.5 once adjusted.
TEST(CartItem, UnitPriceStartsFromAdjustedThenVariantThenBase) {
    CartItem c = item(50, "pza");
    c.opciones = {opcion(5), opcion(7.5)};
    c.qty = 3;
    EXPECT_DOUBLE_EQ(c.precioUnitario(), 62.5);
    EXPECT_DOUBLE_EQ(c.subtotal(), 187.5);
    ProductoVariante v;
    v.precio = 80;
    c.variante = v;
    EXPECT_DOUBLE_EQ(c.precioUnitario(), 92.5);
    c.precioUnitarioAjustado = 40;
    EXPECT_DOUBLE_EQ(c.precioUnitario(), 52.5);
    EXPECT_DOUBLE_EQ(c.subtotal(), 157.5);
}

struct PesoCase { const char* unidad; double precio; double gramos; int qty; double esperado; };
class CartItemPorPeso : public ::testing::TestWithParam<PesoCase> {};
TEST_P(CartItemPorPeso, QuantityIgnored) {
    CartItem c = item(GetParam().precio, GetParam().unidad);
    c.pesoGramos = GetParam().gramos;
    c.qty = GetParam().qty;
    EXPECT_DOUBLE_EQ(c.subtotal(), GetParam().esperado);
}
// kg and lts prices are per 1000, so 120 * 250 / 1000 = 30; gr and ml multiply directly, 0.5 * 300
// = 150.
INSTANTIATE_TEST_SUITE_P(Unidades, CartItemPorPeso, ::testing::Values(
    PesoCase{"kg", 120, 250, 1, 30}, PesoCase{"kg", 120, 250, 4, 30}, PesoCase{"gr", 0.5, 300, 2, 150},
    PesoCase{"ml", 0.2, 500, 1, 100}, PesoCase{"lts", 40, 1500, 1, 60}, PesoCase{"", 100, 500, 3, 50}),
    testing_support::nombresDeCasos([](const auto& c) {
        // qty must be in the name: two kg cases differ in nothing else, and GoogleTest requires
        // unique names.
        return testing_support::juntar(c.precio, "por", c.unidad, c.gramos, "g", "por", c.qty);
    }));

TEST(CartItem, CopyWithKeepsWhatItCannotChange) {
    CartItem c = item(50, "kg");
    ProductoVariante v;
    v.idVariante = QStringLiteral("v1");
    c.variante = v;
    c.precioUnitarioAjustado = 45;
    c.pesoGramos = 200;
    c.notas = QStringLiteral("sin sal");
    // Fields left out of the braces keep their value.
    const CartItem d = c.copyWith({.qty = 5});
    EXPECT_EQ(d.qty, 5);
    EXPECT_EQ(d.precioUnitarioAjustado, 45);
    EXPECT_EQ(d.variante->idVariante, QStringLiteral("v1"));
    EXPECT_EQ(d.pesoGramos, 200);
    EXPECT_EQ(d.notas, QStringLiteral("sin sal"));
    EXPECT_EQ(d.id, c.id);
    EXPECT_EQ(c.copyWith({.precioUnitarioAjustado = 30.0}).precioUnitarioAjustado, 30);
}

}  // namespace
