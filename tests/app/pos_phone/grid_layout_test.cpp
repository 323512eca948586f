// The product grid's arithmetic: columns and cells by width, flat and
// sectioned runs, section offsets, the section in view and hands-free speed.

#include <gtest/gtest.h>

#include "presentation/screens/pos/product_grid_layout.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

Producto producto(const QString& id, const QString& nombre, std::optional<QString> cat) {
    Producto p;
    p.id = id;
    p.nombre = nombre;
    p.idCategoria = std::move(cat);
    return p;
}

Categoria categoria(const QString& id, const QString& nombre, bool activo = true) {
    Categoria c;
    c.idCategoria = id;
    c.nombre = nombre;
    c.activo = activo;
    return c;
}

QStringList idsDeVista(const ProductGridLayout::Vista& v) {
    QStringList out;
    for (qsizetype i = 0; i < v.size(); ++i) out.append(v.at(i).id);
    return out;
}

struct GeometryCase {
    double width;
    std::optional<int> columns;
    int settings;
    std::optional<double> target;
    int expectedColumns;
    double spacing;
    double aspect;
};
class GridColumns : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GridColumns, FollowInputSettingOrWidth) {
    const auto& c = GetParam();
    const auto g = ProductGridLayout::geometry(c.width, c.columns, c.settings, c.target);
    EXPECT_EQ(g.columns, c.expectedColumns);
    EXPECT_DOUBLE_EQ(g.spacing, c.spacing);
    EXPECT_DOUBLE_EQ(g.aspect, c.aspect);
    // The cells and gaps fill the width between the 18-px margins.
    EXPECT_NEAR(g.columns * g.cellWidth + (g.columns - 1) * g.spacing, c.width - 36, 1e-9);
    EXPECT_NEAR(g.cellHeight, g.cellWidth / g.aspect, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Widths, GridColumns, ::testing::Values(
    // Phone: the device's setting (3 by default).
    GeometryCase{390, std::nullopt, 3, std::nullopt, 3, 8, 0.85},
    GeometryCase{390, std::nullopt, 2, std::nullopt, 2, 10, 0.87},
    // The host's count beats the setting.
    GeometryCase{390, 4, 3, std::nullopt, 4, 10, 0.87},
    // Wide column: W = 1000, t = 190 → floor(974 / 200) = 4; spacing and ratio from n = 4.
    GeometryCase{1000, 4, 3, 190.0, 4, 10, 0.87},
    GeometryCase{1225, 4, 3, 190.0, 5, 10, 0.87},
    GeometryCase{1226, 4, 3, 190.0, 6, 10, 0.87},
    // Too narrow still gives one column; never above 99.
    GeometryCase{60, 4, 3, 190.0, 1, 10, 0.87},
    GeometryCase{30000, 4, 3, 10.0, 99, 10, 0.87},
    // With n = 3 the target still uses 8 and 0.85.
    GeometryCase{636, 3, 3, 190.0, 3, 8, 0.85}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar("ancho", c.width, "columnas", c.columns, "ajuste", c.settings, "meta", c.target);
    }));

TEST(GridView, SearchOrFilterGivesOneNameSortedRun) {
    const QList<Producto> ps{producto(u"1"_s, u"Zanahoria"_s, u"a"_s), producto(u"2"_s, u"árbol"_s, u"b"_s),
                             producto(u"3"_s, u"agua"_s, u"b"_s), producto(u"4"_s, u"Burrito"_s, std::nullopt)};
    const QList<Categoria> cats{categoria(u"a"_s, u"Verduras"_s), categoria(u"b"_s, u"Bebidas"_s)};
    // Blanks count as a search text here: flat, by character code ("á" after "z").
    auto v = ProductGridLayout::vista(ps, u"  "_s, std::nullopt, cats);
    EXPECT_TRUE(v.flat);
    EXPECT_EQ(idsDeVista(v), (QStringList{u"3"_s, u"4"_s, u"1"_s, u"2"_s}));
    // A category filter cuts the run; with a search text it does not.
    v = ProductGridLayout::vista(ps, QString(), u"b"_s, cats);
    EXPECT_EQ(idsDeVista(v), (QStringList{u"3"_s, u"2"_s}));
    v = ProductGridLayout::vista(ps, u"a"_s, u"b"_s, cats);
    EXPECT_EQ(v.run.size(), 4);
    for (const char* f : {"__top__", "__favoritos__"}) {
        v = ProductGridLayout::vista(ps, QString(), QString::fromLatin1(f), cats);
        EXPECT_TRUE(v.flat) << f;
        EXPECT_EQ(v.run.size(), 4) << f;
    }
    // A category with nothing left shows the empty state.
    EXPECT_TRUE(ProductGridLayout::vista(ps, QString(), u"zz"_s, cats).empty());
    EXPECT_TRUE(ProductGridLayout::vista({}, QString(), std::nullopt, cats).empty());
}

TEST(GridView, SectionsByCategoryNameWithUncategorisedLast) {
    const QList<Producto> ps{producto(u"t2"_s, u"Taco de suadero"_s, u"tac"_s), producto(u"b1"_s, u"Refresco"_s, u"beb"_s),
                             producto(u"x"_s, u"Sin dueño"_s, u"borrada"_s), producto(u"s1"_s, u"Servilletas"_s, std::nullopt),
                             producto(u"t1"_s, u"Taco al pastor"_s, u"tac"_s), producto(u"b2"_s, u"Agua"_s, u"beb"_s)};
    // An inactive category still gets its section; "borrada" is not loaded.
    const QList<Categoria> cats{categoria(u"tac"_s, u"Tacos"_s), categoria(u"beb"_s, u"bebidas"_s, false)};
    const auto v = ProductGridLayout::vista(ps, QString(), std::nullopt, cats);
    ASSERT_FALSE(v.flat);
    EXPECT_EQ(idsDeVista(v), (QStringList{u"b2"_s, u"b1"_s, u"t1"_s, u"t2"_s, u"s1"_s}));
    ASSERT_EQ(v.secciones.size(), 3);
    EXPECT_EQ(v.secciones[0].key, u"beb");
    EXPECT_EQ(v.secciones[1].key, u"tac");
    EXPECT_EQ(v.secciones[1].firstIndex, 2);
    EXPECT_EQ(v.secciones[2].key, u"sin_categoria");
    EXPECT_EQ(v.secciones[2].nombre, u"Sin categoría");

    // Offsets: row index × (cell height + spacing); sections may share a row.
    const auto g = ProductGridLayout::geometry(390, std::nullopt, 3, std::nullopt);
    const auto offsets = ProductGridLayout::sectionOffsets(v, g);
    ASSERT_EQ(offsets.size(), 4);
    EXPECT_EQ(offsets[0], (QPair<QString, double>{u"__top__"_s, 0.0}));
    EXPECT_DOUBLE_EQ(offsets[1].second, 0);
    EXPECT_DOUBLE_EQ(offsets[2].second, 0);  // index 2 is still the first row
    EXPECT_NEAR(offsets[3].second, (390 - 36 - 2 * 8) / 3.0 / 0.85 + 8, 1e-9);  // index 4: second row
}

TEST(GridView, ShowsOnlyTheProductsAtThePositionsHandedIn) {
    const QList<Producto> ps{producto(u"1"_s, u"Zanahoria"_s, u"a"_s), producto(u"2"_s, u"Apio"_s, u"a"_s),
                             producto(u"3"_s, u"agua"_s, u"b"_s), producto(u"4"_s, u"Burrito"_s, std::nullopt)};
    const QList<Categoria> cats{categoria(u"a"_s, u"Verduras"_s), categoria(u"b"_s, u"Bebidas"_s)};
    // Sectioned: the sections hold only the positions given.
    auto v = ProductGridLayout::vista(ps, QList<qsizetype>{0, 2, 1}, QString(), std::nullopt, cats);
    ASSERT_FALSE(v.flat);
    EXPECT_EQ(idsDeVista(v), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    ASSERT_EQ(v.secciones.size(), 2);
    EXPECT_EQ(v.secciones[1].firstIndex, 1);
    // A search's positions come by name and keep their order; others are sorted.
    v = ProductGridLayout::vista(ps, QList<qsizetype>{3, 0}, u"r"_s, std::nullopt, cats, true);
    EXPECT_EQ(idsDeVista(v), (QStringList{u"4"_s, u"1"_s}));
    v = ProductGridLayout::vista(ps, QList<qsizetype>{0, 3}, u"r"_s, std::nullopt, cats);
    EXPECT_EQ(idsDeVista(v), (QStringList{u"4"_s, u"1"_s}));
    // A category filter cuts the positions given.
    v = ProductGridLayout::vista(ps, QList<qsizetype>{0, 2}, QString(), u"a"_s, cats);
    EXPECT_EQ(idsDeVista(v), QStringList{u"1"_s});
    EXPECT_TRUE(ProductGridLayout::vista(ps, QList<qsizetype>{}, QString(), std::nullopt, cats).empty());
}

TEST(GridView, OnlyCategoriesNotLoadedIsEmpty) {
    const QList<Producto> ps{producto(u"1"_s, u"Uno"_s, u"fantasma"_s)};
    EXPECT_TRUE(ProductGridLayout::vista(ps, QString(), std::nullopt, {}).empty());
}

struct ActiveCase {
    double p;
    double m;
    std::optional<QString> key;
};
class ActiveKey : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(ActiveKey, SectionAtTheTopOfTheView) {
    // Sections: "a" and "b" start on the first row, "c" at 400, "d" at 900.
    const QList<QPair<QString, double>> offsets{{u"__top__"_s, 0}, {u"a"_s, 0}, {u"b"_s, 0}, {u"c"_s, 400}, {u"d"_s, 900}};
    const auto& c = GetParam();
    EXPECT_EQ(ProductGridLayout::activeKeyAt(c.p, c.m, offsets), c.key) << c.p;
}

INSTANTIATE_TEST_SUITE_P(Offsets, ActiveKey, ::testing::Values(
    ActiveCase{0, 2000, u"__top__"_s}, ActiveCase{29, 2000, u"__top__"_s},
    // From 30 on, the last section stored on the first row.
    ActiveCase{30, 2000, u"b"_s}, ActiveCase{381, 2000, u"b"_s},
    // 18 px before its start a section counts as reached.
    ActiveCase{382, 2000, u"c"_s}, ActiveCase{881, 2000, u"c"_s}, ActiveCase{882, 2000, u"d"_s},
    // At the bottom (within 25 px of the end) the last section, even before it reaches the top.
    ActiveCase{575, 600, u"d"_s}, ActiveCase{574, 600, u"c"_s}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar("desplazado", c.p, "de", c.m);
    }));

TEST(ActiveKeyEdges, EmptyOrTopOnlyOffsets) {
    EXPECT_EQ(ProductGridLayout::activeKeyAt(500, 500, {}), std::nullopt);
    EXPECT_EQ(ProductGridLayout::activeKeyAt(500, 500, {{u"__top__"_s, 0}}), u"__top__"_s);
    EXPECT_EQ(ProductGridLayout::activeKeyAt(100, 5000, {{u"__favoritos__"_s, 0}}), std::nullopt);
    // Favourites never count, not even at the bottom.
    EXPECT_EQ(ProductGridLayout::activeKeyAt(500, 500, {{u"__top__"_s, 0}, {u"a"_s, 0}, {u"__favoritos__"_s, 10}}),
              u"a"_s);
}

struct SpeedCase {
    double d;
    double v;
};
class AutoScroll : public ::testing::TestWithParam<SpeedCase> {};
TEST_P(AutoScroll, DeadZoneThenTenthOfTheDistanceCapped) {
    EXPECT_NEAR(ProductGridLayout::autoScrollVelocity(GetParam().d), GetParam().v, 1e-9) << GetParam().d;
}
INSTANTIATE_TEST_SUITE_P(Distances, AutoScroll, ::testing::Values(
    SpeedCase{0, 0}, SpeedCase{12, 0}, SpeedCase{-12, 0}, SpeedCase{13, 0.1}, SpeedCase{100, 8.8},
    SpeedCase{-100, -8.8}, SpeedCase{462, 45}, SpeedCase{2000, 45}, SpeedCase{-2000, -45}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar("distancia", c.d); }));

}  // namespace
