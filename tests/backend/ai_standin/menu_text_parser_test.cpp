// The menu parser over OCR-like text: one line kind per case, then a whole menu.

#include "backend/ai_standin/menu_text_parser.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using ai_standin::MenuTextParser;

namespace {

// Malformed text gives a null document, whose object() is empty. A typing slip in an expected
// literal therefore becomes {} and fails its case, since even an empty menu is {"categorias":[]}.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// One row of the table below: the text goes through the parser and the result is compared with the
// expected JSON. The pointers refer to string literals, so copying a row copies no text.
struct LineCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only ASCII
    // letters, digits and underscores.
    const char* name;
    const char* text;
    const char* expected;  // the whole {"categorias": ...}
};

class MenuLines : public ::testing::TestWithParam<LineCase> {};

// Compares the whole object, so a missing field, an extra one or a null in the wrong place fails
// the case. Array order counts as well: categories, products, variants and options must come in
// the order of the text.
TEST_P(MenuLines, ReadsAsExpected) {
    const LineCase& c = GetParam();
    // The streamed part runs only when the comparison fails, so the second parse costs nothing on
    // a pass and prints what the parser really returned.
    EXPECT_EQ(MenuTextParser::parse(QString::fromUtf8(c.text)), json(c.expected))
        << QJsonDocument(MenuTextParser::parse(QString::fromUtf8(c.text))).toJson().toStdString();
}

// With variants the base price is the lowest, not the first: "Grande $40 | Chica $28" gives 28
// while the list keeps Grande first. "(1 obligatoria)" sets minimum and maximum to 1, "(hasta 2)"
// sets 0 and 2, and a group with no limit, "Pan: Blanco, Integral", gets 0 and its option count,
// 2. A section without products is left out, and so is a group with no product before it. A new
// row needs every field spelled out, empty arrays and nulls included.
INSTANTIATE_TEST_SUITE_P(
    Lines, MenuLines,
    ::testing::Values(
        LineCase{"producto_con_puntos", "TACOS\nTaco al pastor ...... $22\n",
                 R"({"categorias":[{"nombre":"TACOS","productos":[{"nombre":"Taco al pastor","descripcion":null,
                    "precio_base":22,"variantes":[],"modificadores":[]}]}]})"},
        LineCase{"centavos_y_separador", "POSTRES\nFlan napolitano - $35.50\nPay de queso $4,5\n",
                 R"({"categorias":[{"nombre":"POSTRES","productos":[
                    {"nombre":"Flan napolitano","descripcion":null,"precio_base":35.5,"variantes":[],"modificadores":[]},
                    {"nombre":"Pay de queso","descripcion":null,"precio_base":4.5,"variantes":[],"modificadores":[]}]}]})"},
        LineCase{"variantes_precio_menor", "BEBIDAS\nAgua fresca Chica $25 / Grande $35\n",
                 R"({"categorias":[{"nombre":"BEBIDAS","productos":[{"nombre":"Agua fresca","descripcion":null,
                    "precio_base":25,"variantes":[{"nombre":"Chica","precio":25},{"nombre":"Grande","precio":35}],
                    "modificadores":[]}]}]})"},
        LineCase{"variante_cara_primero", "BEBIDAS\nCafé de olla Grande $40 | Chica $28\n",
                 R"({"categorias":[{"nombre":"BEBIDAS","productos":[{"nombre":"Café de olla","descripcion":null,
                    "precio_base":28,"variantes":[{"nombre":"Grande","precio":40},{"nombre":"Chica","precio":28}],
                    "modificadores":[]}]}]})"},
        LineCase{"grupo_obligatorio", "TACOS\nTaco al pastor $22\nSalsas (1 obligatoria): Verde, Roja, Habanero +$10\n",
                 R"({"categorias":[{"nombre":"TACOS","productos":[{"nombre":"Taco al pastor","descripcion":null,
                    "precio_base":22,"variantes":[],"modificadores":[{"nombre_grupo":"Salsas","min_selecciones":1,
                    "max_selecciones":1,"es_requerido":true,"opciones":[{"nombre":"Verde","precio_extra":0},
                    {"nombre":"Roja","precio_extra":0},{"nombre":"Habanero","precio_extra":10}]}]}]}]})"},
        LineCase{"grupo_opcional_hasta", "TORTAS\nTorta cubana $90\nExtras (hasta 2): Queso +$15, Tocino +$25, Aguacate\n",
                 R"({"categorias":[{"nombre":"TORTAS","productos":[{"nombre":"Torta cubana","descripcion":null,
                    "precio_base":90,"variantes":[],"modificadores":[{"nombre_grupo":"Extras","min_selecciones":0,
                    "max_selecciones":2,"es_requerido":false,"opciones":[{"nombre":"Queso","precio_extra":15},
                    {"nombre":"Tocino","precio_extra":25},{"nombre":"Aguacate","precio_extra":0}]}]}]}]})"},
        LineCase{"grupo_sin_limites", "TORTAS\nTorta cubana $90\nPan: Blanco, Integral\n",
                 R"({"categorias":[{"nombre":"TORTAS","productos":[{"nombre":"Torta cubana","descripcion":null,
                    "precio_base":90,"variantes":[],"modificadores":[{"nombre_grupo":"Pan","min_selecciones":0,
                    "max_selecciones":2,"es_requerido":false,"opciones":[{"nombre":"Blanco","precio_extra":0},
                    {"nombre":"Integral","precio_extra":0}]}]}]}]})"},
        // "Incluye: arroz" names no limit, no price and one choice: it describes.
        LineCase{"descripciones", "TACOS\nTaco al pastor $22\ncon piña y cebolla\nIncluye: tortilla de maíz\n",
                 R"({"categorias":[{"nombre":"TACOS","productos":[{"nombre":"Taco al pastor",
                    "descripcion":"con piña y cebolla Incluye: tortilla de maíz","precio_base":22,"variantes":[],
                    "modificadores":[]}]}]})"},
        LineCase{"seccion_con_mayuscula_inicial", "Especialidades\nMolcajete mixto $180\n",
                 R"({"categorias":[{"nombre":"Especialidades","productos":[{"nombre":"Molcajete mixto",
                    "descripcion":null,"precio_base":180,"variantes":[],"modificadores":[]}]}]})"},
        LineCase{"sin_seccion_va_a_general", "Quesadilla $30\n",
                 R"({"categorias":[{"nombre":"General","productos":[{"nombre":"Quesadilla","descripcion":null,
                    "precio_base":30,"variantes":[],"modificadores":[]}]}]})"},
        LineCase{"seccion_vacia_y_ruido", "MENÚ DEL DÍA\n----\n$ 20\n   \nBEBIDAS\n",
                 R"({"categorias":[]})"},
        LineCase{"grupo_sin_producto_se_omite", "Salsas: Verde, Roja\n", R"({"categorias":[]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuText, WholeMenuKeepsOrderAndOwnership) {
    // The adjacent literals join into one text of two sections, with a blank line between them and
    // dot leaders of different lengths.
    const QJsonObject menu = MenuTextParser::parse(QString::fromUtf8(
        "TACOS\n"
        "Taco al pastor ...... $22\n"
        "Salsas (1 obligatoria): Verde, Roja, Habanero +$10\n"
        "Taco de suadero ..... $24\n"
        "\n"
        "BEBIDAS\n"
        "Agua fresca Chica $25 / Grande $35\n"
        "Horchata o jamaica\n"));
    const QJsonArray cats = menu.value("categorias").toArray();
    // Stops the test here if a section is missing, because cats[0] and cats[1] are indexed below.
    ASSERT_EQ(cats.size(), 2);
    EXPECT_EQ(cats[0].toObject().value("nombre").toString(), "TACOS");
    const QJsonArray tacos = cats[0].toObject().value("productos").toArray();
    // Two products also show that the "Salsas" line between them was not counted as a third.
    ASSERT_EQ(tacos.size(), 2);
    // The group goes to "Taco al pastor", the product just above it in the text.
    EXPECT_EQ(tacos[0].toObject().value("modificadores").toArray().size(), 1);
    EXPECT_TRUE(tacos[1].toObject().value("modificadores").toArray().isEmpty());  // the group stays with its product
    const QJsonObject agua = cats[1].toObject().value("productos").toArray()[0].toObject();
    // The last line has no price, so it becomes the description of the product above it, though it
    // starts with a capital as a section title may.
    EXPECT_EQ(agua.value("descripcion").toString(), QString::fromUtf8("Horchata o jamaica"));
    // The description line after the product leaves its two variants in place.
    EXPECT_EQ(agua.value("variantes").toArray().size(), 2);
}

}  // namespace
