/*
 * Pins text search and clock formatting. Search folds accents, case and repeated spaces, tries
 * plural words in a shorter form too, and requires each word of the query to be found somewhere.
 * The same matching is applied to products, where active groups and available options add
 * searchable text and supply the labels that explain a hit. The time cases send one text down two
 * routes, for display and for storage, and unreadable input becomes midnight on both.
 */
#include <gtest/gtest.h>

#include "core/utils/search_utils.h"
#include "core/utils/time_utils.h"
#include "domain/entities/producto.h"
#include "case_names.h"

namespace {

struct BusquedaCase {
    const char* consulta;
    QStringList candidatos;
    bool esperado;
};
class Busqueda : public ::testing::TestWithParam<BusquedaCase> {};

TEST_P(Busqueda, IgnoraAcentosMayusculasYPlurales) {
    const BusquedaCase& c = GetParam();
    // The query is decoded as UTF-8 because it may hold accents; Latin-1 would turn "Café" into
    // different letters.
    EXPECT_EQ(SearchUtils::matches(QString::fromUtf8(c.consulta), c.candidatos), c.esperado) << c.consulta;
}

// Words are matched anywhere in the text: "cal" hits "Mezcal". A plural may lose its ending, so
// "panes" finds "Pan dulce", but "es" is too short to be cut to "e" and misses "E dulce". The
// words of "agua   fresa" may sit in different candidates, while "agua piña" fails because one
// word is missing. A blank query matches even an empty list. "aab" in "Xaaab" needs the search to
// start again inside a partial match.
INSTANTIATE_TEST_SUITE_P(
    Casos, Busqueda,
    ::testing::Values(
        BusquedaCase{"Café", {QStringLiteral("CAFE CON LECHE")}, true},
        BusquedaCase{"nino", {QStringLiteral("Niño")}, true},
        BusquedaCase{"NIÑO", {QStringLiteral("nino")}, true},
        BusquedaCase{"tacos", {QStringLiteral("Taco de asada")}, true},
        BusquedaCase{"panes", {QStringLiteral("Pan dulce")}, true},
        BusquedaCase{"taco", {QStringLiteral("Tacos")}, true},
        BusquedaCase{"es", {QStringLiteral("E dulce")}, false},
        BusquedaCase{"es", {QStringLiteral("Fresas")}, true},
        BusquedaCase{"agua   fresa", {QStringLiteral("Agua"), QString(), QStringLiteral("de fresa")}, true},
        BusquedaCase{"agua piña", {QStringLiteral("Agua de fresa")}, false},
        BusquedaCase{"   ", {QStringLiteral("x")}, true},
        BusquedaCase{"   ", {}, true},
        BusquedaCase{"taco", {QString(), QString()}, false},
        // Where in the text a word falls: after false starts, at the very end, the whole text, past it.
        BusquedaCase{"aab", {QStringLiteral("Xaaab")}, true}, BusquedaCase{"cal", {QStringLiteral("Mezcal")}, true},
        BusquedaCase{"l", {QStringLiteral("Mezcal")}, true}, BusquedaCase{"mezcal", {QStringLiteral("Mezcal")}, true},
        BusquedaCase{"mezcales", {QStringLiteral("Mezcal")}, true}, BusquedaCase{"lm", {QStringLiteral("Mezcal")}, false},
        BusquedaCase{"mezcalito", {QStringLiteral("Mezcal")}, false}, BusquedaCase{"zca", {QStringLiteral("Mezc al")}, false}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar(c.consulta, "en", c.candidatos.join(u'_'));
    }));

TEST(SearchUtilsTest, Normaliza) {
    // Tabs and runs of spaces shrink to one space, the ends are trimmed, and Ñ and Ç lose their
    // marks.
    EXPECT_EQ(SearchUtils::normalize(QStringLiteral("  Ñandú   ÇA\tÉté ")), QStringLiteral("nandu ca ete"));
    // Signs and punctuation stay; only the case changes. In particular º is not turned into the
    // letter o.
    EXPECT_EQ(SearchUtils::normalize(QStringLiteral("Nº 5-b!")), QStringLiteral("nº 5-b!"));
}

// One product with one group of two options. The flags switch off either the free option "Fresa"
// or the whole group, so a test can tell which of the two hides a match.
Producto aguaConFresa(bool disponible = true, bool grupoActivo = true) {
    Producto p;
    p.id = QStringLiteral("p1");
    p.nombre = QStringLiteral("Agua");
    GrupoPersonalizacion g;
    g.id = QStringLiteral("g1");
    g.nombre = QStringLiteral("Sabor");
    g.activo = grupoActivo;
    g.opciones = {OpcionPersonalizacion{QStringLiteral("o1"), QStringLiteral("g1"), QStringLiteral("Fresa"), 0, disponible},
                  OpcionPersonalizacion{QStringLiteral("o2"), QStringLiteral("g1"), QStringLiteral("Queso extra"), 15, true}};
    p.gruposPersonalizacion = {g};
    return p;
}

TEST(SearchUtilsTest, ProductoConOpciones) {
    // No single text holds both words: "agua" comes from the product name and "fresa" from an
    // option.
    EXPECT_TRUE(SearchUtils::matchProduct(aguaConFresa(), QStringLiteral("agua fresa")));
    // An option that is not available adds nothing to the search. On the next line the option is
    // available but its group is inactive, which hides it just the same.
    EXPECT_FALSE(SearchUtils::matchProduct(aguaConFresa(false), QStringLiteral("agua fresa")));
    EXPECT_FALSE(SearchUtils::matchProduct(aguaConFresa(true, false), QStringLiteral("agua fresa")));
    // The third argument is extra text to search in. "bebidas" appears nowhere in the product and
    // matches only through "Bebida", after losing its plural ending.
    EXPECT_TRUE(SearchUtils::matchProduct(aguaConFresa(), QStringLiteral("bebidas"), QStringLiteral("Bebida")));
    EXPECT_TRUE(SearchUtils::matchProduct(aguaConFresa(), QStringLiteral("  ")));
}

TEST(SearchUtilsTest, EtiquetasDeModificadores) {
    // An option with a surcharge shows it in the label. "Fresa" costs 0, so its label is the bare
    // name.
    EXPECT_EQ(SearchUtils::matchingModifiersLabels(aguaConFresa(), QStringLiteral("queso")),
              QStringList{QStringLiteral("Queso extra (+$15)")});
    // One matching word is enough for a label: "agua" belongs to the product name, but "fresas"
    // still brings up the option.
    EXPECT_EQ(SearchUtils::matchingModifiersLabels(aguaConFresa(), QStringLiteral("agua fresas")),
              QStringList{QStringLiteral("Fresa")});
    // A blank query matches the product yet explains nothing, so there are no labels.
    EXPECT_TRUE(SearchUtils::matchingModifiersLabels(aguaConFresa(), QStringLiteral("  ")).isEmpty());

    // Two groups with the same name and no hit option: the name once.
    Producto p = aguaConFresa();
    p.gruposPersonalizacion << p.gruposPersonalizacion.first();
    EXPECT_EQ(SearchUtils::matchingModifiersLabels(p, QStringLiteral("sabores")), QStringList{QStringLiteral("Sabor")});
    // Option "o1" now sits in both copies of the group, but must be returned only once.
    const auto opciones = SearchUtils::matchingModifierOptions(p, QStringLiteral("fresa"));
    ASSERT_EQ(opciones.size(), 1);
    EXPECT_EQ(opciones[0].id, QStringLiteral("o1"));
}

struct HoraCase {
    const char* texto;
    const char* doce;
    const char* veinticuatro;
};
class Hora12 : public ::testing::TestWithParam<HoraCase> {};

TEST_P(Hora12, MuestraYGuarda) {
    const HoraCase& c = GetParam();
    EXPECT_EQ(TimeUtils::format12HourFromString(QString::fromLatin1(c.texto)), QString::fromLatin1(c.doce)) << c.texto;
    // The stored form goes through parseTime and is written out again, so it is always normalised:
    // "0:05" becomes "00:05".
    EXPECT_EQ(TimeUtils::to24HourString(TimeUtils::parseTime(QString::fromLatin1(c.texto))),
              QString::fromLatin1(c.veinticuatro));
}

// Hour 0 shows as 12 a. m. and hour 12 as 12 p. m., while 13:45 becomes 01:45 p. m. A lone "9" is
// read as the hour. Outer spaces are ignored and seconds dropped, so " 08:30:15 " gives 08:30.
// Both "abc" and the out-of-range "25:00" end as midnight, which a caller cannot tell from a real
// 00:00.
INSTANTIATE_TEST_SUITE_P(Horas, Hora12,
                         ::testing::Values(HoraCase{"13:45", "01:45 p. m.", "13:45"},
                                           HoraCase{"0:05", "12:05 a. m.", "00:05"},
                                           HoraCase{"12:00", "12:00 p. m.", "12:00"},
                                           HoraCase{"9", "09:00 a. m.", "09:00"},
                                           HoraCase{"abc", "12:00 a. m.", "00:00"},
                                           HoraCase{"", "12:00 a. m.", "00:00"},
                                           HoraCase{" 08:30:15 ", "08:30 a. m.", "08:30"},
                                           HoraCase{"23:59", "11:59 p. m.", "23:59"},
                                           HoraCase{"25:00", "12:00 a. m.", "00:00"}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::deletreado(c.texto); }));

}  // namespace
