/*
 * Checks how MenuAiExtraidoModel turns the menu JSON produced by the AI into a MenuAiExtraido and
 * back. Literal texts are parsed by json and read with fromJson or one of the narrower readers,
 * and the results are compared as values or as the flat strings built by nombres. The whole-number
 * rule for selection limits is checked apart from the read, on the raw text, because parsing loses
 * the difference it depends on.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "data/models/menu_ai_extraido_model.h"
#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

namespace {

// The text must hold an object at the top, since object() on any other document is empty. EXPECT
// is used because a fatal assertion cannot sit in a function that returns a value.
QJsonObject json(const char* text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

// Gives one "category:product,product" string per category, in order and with spaces untouched, so
// merging, order and trimming show in one comparison.
QStringList nombres(const MenuAiExtraido& menu) {
    QStringList out;
    for (const auto& c : menu.categorias) {
        QStringList productos;
        for (const auto& p : c.productos) productos << p.nombre;
        out << c.nombre + u":"_s + productos.join(u',');
    }
    return out;
}

}  // namespace

TEST(MenuAiExtraido, CategoriesMergeByTrimmedNameAndDropBlankOnes) {
    const MenuAiExtraido menu = MenuAiExtraidoModel::fromJson(json(R"({"categorias":[
        {"nombre":"Tacos","productos":[{"nombre":"Pastor"},{"nombre":"  "}]},
        {"nombre":"tacos","productos":[{"nombre":"Suadero"}]},
        {"nombre":"   ","productos":[{"nombre":"Perdido"}]},
        {"productos":[{"nombre":"Sin categoria"}]},
        {"nombre":" Tacos ","productos":[{"nombre":" Bistec "}]},
        {"nombre":null,"productos":[{}]},
        {"nombre":"Vacia","productos":[{"nombre":""}]},
        {"nombre":"Sin productos"}
    ]})"));
    // " Tacos " joins "Tacos" once trimmed, while "tacos" stays apart because case counts. Product
    // names keep their spaces, as " Bistec " shows. A missing or null category name becomes
    // General, but a blank one drops the category with its products, and categories left without
    // products disappear.
    EXPECT_EQ(nombres(menu), (QStringList{u"Tacos:Pastor, Bistec "_s,
                                          u"tacos:Suadero"_s, u"General:Sin categoria,Producto sin nombre"_s}));
}

TEST(MenuAiExtraido, AnAnswerWhoseCategoriesEndEmptyIsAnEmptyMenu) {
    EXPECT_TRUE(MenuAiExtraidoModel::fromJson(json(R"({"categorias":[{"nombre":"A","productos":[]}]})")).categorias.isEmpty());
    // A missing categorias key reads as an empty menu, whereas one of the wrong type throws.
    EXPECT_TRUE(MenuAiExtraidoModel::fromJson(json("{}")).categorias.isEmpty());
}

TEST(MenuAiExtraido, MissingValuesTakeTheirDefaults) {
    const ProductoExtraido p = MenuAiExtraidoModel::productoFromJson(
        json(R"({"nombre":"Agua","precio_base":120,"variantes":[{}],"modificadores":[{"opciones":[{}]},{"es_requerido":"true"}]})"));
    EXPECT_DOUBLE_EQ(p.precioBase, 120.0);
    EXPECT_FALSE(p.descripcion.has_value());
    ASSERT_EQ(p.variantes.size(), 1);
    // An empty object is kept and filled with defaults; it is a name that is present but blank
    // that drops a product or category.
    EXPECT_EQ(p.variantes[0], (VarianteExtraida{u"Variante"_s, 0.0}));
    ASSERT_EQ(p.modificadores.size(), 2);
    const GrupoModificadoresExtraido& g = p.modificadores[0];
    EXPECT_EQ(g.nombreGrupo, u"Modificador"_s);
    EXPECT_EQ(g.minSelecciones, 0);
    // With a default minimum of 0 and maximum of 1, a group without limits is an optional single
    // choice.
    EXPECT_EQ(g.maxSelecciones, 1);
    EXPECT_FALSE(g.esRequerido);
    EXPECT_EQ(g.opciones, (QList<OpcionModificadorExtraida>{{u"Opción"_s, 0.0}}));
    EXPECT_FALSE(p.modificadores[1].esRequerido);  // a string, not the literal true
    EXPECT_TRUE(MenuAiExtraidoModel::grupoFromJson(json(R"({"es_requerido":true})")).esRequerido);
}

TEST(MenuAiExtraido, AWrongTypeFailsTheWholeRead) {
    // The parsed document holds 1.0 as 1: the limit is checked in the text.
    const char* decimal = R"({"categorias":[{"nombre":"A","productos":[{"nombre":"x","descripcion":"\"min_selecciones\": 2.5",
        "modificadores":[{"nombre_grupo":"max_selecciones","min_selecciones":1.0}]}]}]})";
    // The description and the group name hold the limit keys as decoys inside strings; what must
    // be refused is the real min_selecciones of 1.0.
    EXPECT_THROW(MenuAiExtraidoModel::exigirLimitesEnteros(QString::fromUtf8(decimal)), FormatException);
    // The way the number is written decides: 2E0 equals 2 and is still refused, and a space before
    // the colon does not hide the key.
    for (const char* text : {R"({"max_selecciones" : 2E0})", R"({"min_selecciones":-1.5})"})
        EXPECT_THROW(MenuAiExtraidoModel::exigirLimitesEnteros(QString::fromUtf8(text)), FormatException) << text;
    // Decimals under other keys pass, and so does a limit's name used as a value or quoted inside
    // a description.
    for (const char* text : {R"({"min_selecciones":1,"max_selecciones": 3,"precio_base":1.5})",
                             R"({"nombre":"min_selecciones","precio_extra":2.5})",
                             R"({"descripcion":"\"max_selecciones\": 2.5"})"})
        EXPECT_NO_THROW(MenuAiExtraidoModel::exigirLimitesEnteros(QString::fromUtf8(text))) << text;
    // Here the bad value is not replaced by a default or skipped: a price in quotes, an object in
    // place of a list, a bare string as product and a numeric name each throw.
    for (const char* text : {
             R"({"categorias":[{"nombre":"A","productos":[{"nombre":"x","precio_base":"12"}]}]})",
             R"({"categorias":{"nombre":"A"}})",
             R"({"categorias":[{"nombre":"A","productos":["x"]}]})",
             R"({"categorias":[{"nombre":5}]})",
         })
        EXPECT_THROW(MenuAiExtraidoModel::fromJson(json(text)), FormatException) << text;
    // An integral limit reads.
    EXPECT_EQ(MenuAiExtraidoModel::grupoFromJson(json(R"({"min_selecciones":1,"max_selecciones":3})")).maxSelecciones, 3);
}

TEST(MenuAiExtraido, WritesTheSameKeysItReads) {
    const MenuAiExtraido menu = MenuAiExtraidoModel::fromJson(json(R"({"categorias":[{"nombre":"Bebidas","productos":[
        {"nombre":"Agua fresca","descripcion":"De temporada","precio_base":25,
         "variantes":[{"nombre":"Chica","precio":25},{"nombre":"Grande","precio":35.5}],
         "modificadores":[{"nombre_grupo":"Hielo","min_selecciones":1,"max_selecciones":1,"es_requerido":true,
                           "opciones":[{"nombre":"Con","precio_extra":0},{"nombre":"Extra","precio_extra":2.5}]}]},
        {"nombre":"Café"}]}]})"));
    const QJsonObject written = MenuAiExtraidoModel::toJson(menu);
    // Comparing menus rather than JSON lets absent values differ in form: Café has no description
    // in the input and gets an explicit null when written.
    EXPECT_EQ(MenuAiExtraidoModel::fromJson(written), menu);
    const QJsonObject cafe = written[u"categorias"_s][0][u"productos"_s][1].toObject();
    EXPECT_TRUE(cafe.contains(u"descripcion"_s));
    EXPECT_TRUE(cafe[u"descripcion"_s].isNull());
    // Qt reports LongLong for a number held as an integer and Double otherwise, so this pins the
    // limit as a whole number.
    EXPECT_EQ(written[u"categorias"_s][0][u"productos"_s][0][u"modificadores"_s][0][u"min_selecciones"_s]
                  .toVariant().typeId(), QMetaType::LongLong);
}
