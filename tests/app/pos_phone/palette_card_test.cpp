// Category colours, gradients and icons, and what a product card decides:
// its stock badge, its initials and whether a tap goes through.

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QSet>

#include "core/theme/app_glyphs.h"
#include "presentation/screens/pos/product_card.h"
#include "presentation/utils/icon_for_categoria.h"
#include "presentation/utils/product_palette.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

// One row of the keyword table. A null pointer means the argument is absent, which differs from an
// empty text; the colour is 0xAARRGGBB.
struct ColorCase {
    const char* nombre;  // nullptr: no name
    const char* id;      // nullptr: no id
    quint32 color;
};
class CategoryColour : public ::testing::TestWithParam<ColorCase> {};

TEST_P(CategoryColour, KeywordsFirstThenGrey) {
    const auto& c = GetParam();
    const QString nombre = c.nombre ? QString::fromUtf8(c.nombre) : QString();
    // A null id becomes nullopt, not an empty string, so the function sees that no id was given.
    const std::optional<QString> id = c.id ? std::optional<QString>(QString::fromUtf8(c.id)) : std::nullopt;
    EXPECT_EQ(ProductPalette::colorForCategoria(nombre, id), c.color) << (c.nombre ? c.nombre : "(none)");
}

// Every row leaves the id out, so the name alone decides. The rows also cover outer blanks,
// capitals, accents and plurals.
INSTANTIATE_TEST_SUITE_P(Names, CategoryColour, ::testing::Values(
    ColorCase{"Bebidas", nullptr, 0xFF0284C7}, ColorCase{"  Jugos naturales ", nullptr, 0xFF0284C7},
    ColorCase{"Alitas BBQ", nullptr, 0xFFEA580C}, ColorCase{"Combos", nullptr, 0xFF4F46E5},
    // The first row wins: tacos before seafood.
    ColorCase{"Tacos de mariscos", nullptr, 0xFF65A30D}, ColorCase{"CAFÉ", nullptr, 0xFF78350F},
    ColorCase{"Uñas", nullptr, 0xFFEC4899}, ColorCase{"Auto lavado", nullptr, 0xFF0EA5E9},
    ColorCase{"Pizzas", nullptr, 0xFFC2410C}, ColorCase{"Taller mecánico", nullptr, 0xFF475569}),
    testing_support::nombresDeCasos([](const auto& c) {
        // Either pointer may be null, so each gets a substitute text before it becomes part of the
        // case name.
        return testing_support::juntar(c.nombre ? c.nombre : "sin_nombre", c.id ? c.id : "");
    }));

TEST(CategoryColourFallback, GreyForNothingBlankOrUncategorised) {
    EXPECT_EQ(ProductPalette::colorForCategoria(QString()), 0xFF94A3B8u);
    EXPECT_EQ(ProductPalette::colorForCategoria(u"   "_s), 0xFF94A3B8u);
    EXPECT_EQ(ProductPalette::colorForCategoria(u"   "_s, u"cat-1"_s), 0xFF94A3B8u);  // a blank name is given
    EXPECT_EQ(ProductPalette::colorForCategoria(QString(), u"sin_categoria"_s), 0xFF94A3B8u);
    EXPECT_EQ(ProductPalette::colorForCategoria(u"Default"_s), 0xFF94A3B8u);
    // A name without keyword is coloured by the name, even with the id "sin_categoria".
    const quint32 varios = ProductPalette::colorForCategoria(u"Varios"_s, u"sin_categoria"_s);
    EXPECT_TRUE(ProductPalette::palette().contains(varios));
    // Capitals and outer blanks don't change the fallback colour, so two spellings of one category
    // look the same.
    EXPECT_EQ(varios, ProductPalette::colorForCategoria(u"  VARIOS"_s));
    // Without a name, the id gives it.
    EXPECT_EQ(ProductPalette::colorForCategoria(QString(), u"varios"_s), varios);
}

// The first argument is an ordered list of id and name, and its order decides who is whose
// neighbour. The second holds stored colours by id, and the result is looked up by id.
TEST(Harmonise, NeighboursKeptApartInHue) {
    EXPECT_TRUE(ProductPalette::armonizarColoresCategorias({}, {}).isEmpty());
    const auto solo = ProductPalette::armonizarColoresCategorias({{u"a"_s, u"Tacos"_s}}, {});
    EXPECT_EQ(solo.value(u"a"_s), 0xFF65A30Du);
    // Two "taco" neighbours share a base colour; the second gets another one ≥ 42° away.
    const auto tacos = ProductPalette::armonizarColoresCategorias({{u"a"_s, u"Tacos"_s}, {u"b"_s, u"Tacos dorados"_s}}, {});
    EXPECT_EQ(tacos.value(u"a"_s), 0xFF65A30Du);
    EXPECT_NE(tacos.value(u"b"_s), 0xFF65A30Du);
    EXPECT_TRUE(ProductPalette::palette().contains(tacos.value(u"b"_s)));
    // The distance is checked as well as the inequality, because two different palette colours can
    // still be close in hue.
    EXPECT_GE(ProductPalette::calcularDistanciaHue(tacos.value(u"a"_s), tacos.value(u"b"_s)), 42);
    // Stored colours take part as bases: the first keeps its own, a repeat next to it is replaced.
    const auto guardados = ProductPalette::armonizarColoresCategorias(
        {{u"a"_s, u"Bebidas"_s}, {u"b"_s, u"Otra"_s}}, {{u"a"_s, 0xFFE11D48}, {u"b"_s, 0xFFE11D48}});
    EXPECT_EQ(guardados.value(u"a"_s), 0xFFE11D48u);
    // Only the repeat moves: "a" keeps the stored colour although both categories asked for it.
    EXPECT_NE(guardados.value(u"b"_s), 0xFFE11D48u);
    EXPECT_GE(ProductPalette::calcularDistanciaHue(guardados.value(u"b"_s), 0xFFE11D48), 42);
}

TEST(HueDistance, GreysAndWrapAround) {
    EXPECT_DOUBLE_EQ(ProductPalette::calcularDistanciaHue(0xFFFF0000, 0xFFFF0000), 0);
    // Red is at 0° and blue at 240°, and the shorter way round is 120°.
    EXPECT_NEAR(ProductPalette::calcularDistanciaHue(0xFFFF0000, 0xFF0000FF), 120, 0.5);
    // The hues are about 356.2° and 3.8°. A plain subtraction would give about 352.5, while the
    // way across 0° gives about 7.5.
    EXPECT_NEAR(ProductPalette::calcularDistanciaHue(0xFFFF0010, 0xFFFF1000), 7.5, 0.5);  // across 0°
    // The first colour has a slight blue tint, with channels from 148 to 184, yet it counts as
    // grey. A grey against a real hue gives 180, the farthest apart two hues can be.
    EXPECT_DOUBLE_EQ(ProductPalette::calcularDistanciaHue(0xFF94A3B8, 0xFFFF0000), 180);  // one grey
    // Black has value 0 and white value 1, so the full difference in value is scaled to the same
    // 180.
    EXPECT_NEAR(ProductPalette::calcularDistanciaHue(0xFF000000, 0xFFFFFFFF), 180, 1e-9);  // both grey: by value
}

// The pairs are written out again here, so a change to the gradients in the palette must be made
// in this list too.
TEST(Gradients, StableAndFromTheTwelvePairs) {
    const QList<QPair<quint32, quint32>> pares{
        {0xFFF59E0B, 0xFFDC2626}, {0xFFFB923C, 0xFF7C2D12}, {0xFFFDE68A, 0xFFB45309}, {0xFFA78BFA, 0xFF581C87},
        {0xFFF87171, 0xFF7F1D1D}, {0xFFEF4444, 0xFF450A0A}, {0xFFFBBF24, 0xFF78350F}, {0xFFFCD34D, 0xFF92400E},
        {0xFF86EFAC, 0xFF14532D}, {0xFFF472B6, 0xFF831843}, {0xFF22D3EE, 0xFF0E7490}, {0xFF6366F1, 0xFF312E81}};
    QSet<int> usados;
    for (const QString& t : {u"Tacos"_s, u"tacos"_s, u"Agua fresca"_s, u"x"_s, u"Refresco"_s, u"Gringa"_s, u""_s}) {
        const auto g = ProductPalette::gradientFor(t);
        // Both ends are looked up as one pair, so a start from one row with an end from another
        // gives -1 and fails.
        const int i = pares.indexOf({g.desde.rgba(), g.hasta.rgba()});
        EXPECT_GE(i, 0) << t.toStdString();
        EXPECT_EQ(ProductPalette::gradientFor(t).desde, g.desde);
        usados.insert(i);
    }
    // Guards against a function that gives every text the same pair, which would pass all the
    // checks in the loop.
    EXPECT_GT(usados.size(), 1);
}

struct IconCase {
    const char* nombre;
    const char* glyph;
};
// The glyph name and the drawn symbol are checked apart: the name must be the expected one, the
// symbol only has to be a glyph the app knows.
class CategoryIcon : public ::testing::TestWithParam<IconCase> {};
TEST_P(CategoryIcon, FirstKeywordRow) {
    const CategoriaIcono icono = iconForCategoria(QString::fromUtf8(GetParam().nombre));
    EXPECT_EQ(icono.glyph, QString::fromUtf8(GetParam().glyph));
    EXPECT_TRUE(AppGlyphs::isGlyph(icono.symbol));
}

// One drawn glyph per icon name, and a different one for each name.
TEST(CategoryIcons, EachIconNameDrawsItsOwnGlyph) {
    // The two maps hold the same pairs in opposite directions. The first catches one icon name
    // drawn with two symbols, the second one symbol shared by two names. Names may repeat: the
    // table below gives "set_meal" for both "Pollo frito" and "Mariscos", and they must then draw
    // alike.
    QHash<QString, QString> porNombre, porGlifo;
    for (const char* n : {"Top", "Tacos", "Pizzas", "Pollo", "Pastas", "Sushi", "Papas", "Bebidas", "Café", "Cervezas",
                          "Helados", "Combos", "Ensaladas", "Desayunos", "Mariscos", "Carnes"}) {
        const CategoriaIcono i = iconForCategoria(QString::fromUtf8(n));
        if (porNombre.contains(i.glyph)) EXPECT_EQ(porNombre.value(i.glyph), i.symbol) << n;
        if (porGlifo.contains(i.symbol)) EXPECT_EQ(porGlifo.value(i.symbol), i.glyph) << n;
        porNombre.insert(i.glyph, i.symbol);
        porGlifo.insert(i.symbol, i.glyph);
    }
}
// "Combo desayuno" holds two keywords and takes the combo icon, so that row must stay ahead of the
// breakfast one. An empty name falls back to "restaurant".
INSTANTIATE_TEST_SUITE_P(Names, CategoryIcon, ::testing::Values(
    IconCase{"Top vendidos", "local_fire_department"}, IconCase{"Tacos", "lunch_dining"},
    IconCase{"Pizzas", "local_pizza"}, IconCase{"Pollo frito", "set_meal"}, IconCase{"Pastas", "ramen_dining"},
    IconCase{"Papas", "fastfood"}, IconCase{"Bebidas", "local_drink"}, IconCase{"Café", "local_cafe"},
    IconCase{"Cervezas", "sports_bar"}, IconCase{"Helados", "icecream"}, IconCase{"Combo desayuno", "celebration"},
    IconCase{"Ensaladas", "eco"}, IconCase{"Desayunos", "bakery_dining"}, IconCase{"Mariscos", "set_meal"},
    IconCase{"Carnes por kilo", "restaurant"}, IconCase{"", "restaurant"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// Inputs of the badge rules. An empty vehiculo means no vehicle text, while a null badge means
// that no badge is expected.
struct BadgeCase {
    bool controla;
    double stock;
    const char* vehiculo;
    const char* badge;  // nullptr: none
};
class StockBadge : public ::testing::TestWithParam<BadgeCase> {};
TEST_P(StockBadge, FirstRuleThatHolds) {
    const auto& c = GetParam();
    Producto p;
    p.controlarStock = c.controla;
    p.enStock = c.stock;
    const auto b = ProductCard::resolveBadge(p, QString::fromUtf8(c.vehiculo));
    if (!c.badge) {
        EXPECT_FALSE(b.has_value());
        // Without a badge there is no text to compare, and reading b below would be invalid.
        return;
    }
    // An assertion that ends the test here, because the next line dereferences the optional.
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->texto, QString::fromUtf8(c.badge));
}
// With stock control on, 0 or less is out of stock, above 0 up to 5 is low, and 6 shows nothing.
// The last row has both a vehicle and no stock, and the stock warning wins. Without control the
// quantity is ignored.
INSTANTIATE_TEST_SUITE_P(Stock, StockBadge, ::testing::Values(
    BadgeCase{true, 0, "", "Sin stock"}, BadgeCase{true, -2, "", "Sin stock"}, BadgeCase{true, 5, "", "Poco stock"},
    BadgeCase{true, 0.5, "", "Poco stock"}, BadgeCase{true, 6, "", nullptr}, BadgeCase{false, 0, "", nullptr},
    BadgeCase{false, 3, "SUV chica", "SUV chica"}, BadgeCase{true, 0, "SUV chica", "Sin stock"}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar(c.controla ? "controla" : "sin_control", "stock", c.stock, c.vehiculo);
    }));

TEST(CardInitials, FirstLettersOfTwoWords) {
    EXPECT_EQ(ProductCard::getInitials(u"   "_s), u"?");
    EXPECT_EQ(ProductCard::getInitials(u"taco"_s), u"T");
    // Runs of blanks and tabs count as one separator, and words after the second are ignored.
    EXPECT_EQ(ProductCard::getInitials(u"  agua \t fresca de horchata"_s), u"AF");
    EXPECT_EQ(ProductCard::getInitials(u"ñame asado"_s), u"ÑA");
}

TEST(CardTap, OutOfStockWithoutVariantsIsRefused) {
    Producto p;
    p.controlarStock = true;
    p.enStock = 0;
    EXPECT_FALSE(ProductCard::aceptaTap(p));
    // A default-made variant is enough: the tap depends on there being variants, not on their
    // stock.
    p.variantes.append(ProductoVariante{});
    EXPECT_TRUE(ProductCard::aceptaTap(p));  // variants pass the tap on
    Producto libre;
    // Zero stock alone doesn't refuse the tap; controlarStock, left at its default here, has to be
    // on as well.
    libre.enStock = 0;
    EXPECT_TRUE(ProductCard::aceptaTap(libre));
}

}  // namespace
