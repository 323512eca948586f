// The point of sale's per-keystroke search: what it finds while typing and
// deleting (narrowed from earlier results, or taken from them) is what a scan
// of the whole catalogue finds, in the grid's name order.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/utils/search_utils.h"
#include "presentation/screens/pos/busqueda_pos.h"
#include "presentation/screens/pos/product_grid_layout.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

struct Catalogo {
    QList<Categoria> categorias;
    QList<Producto> productos;
};

// Names with accents, capitals, plurals and stems of each other ("Pan", "Panes",
// "Panela"), repeated names, inactive products, options and variant codes.
Catalogo generar(int n) {
    const QStringList platos{u"Taco"_s, u"Tacos"_s, u"Pan"_s, u"Panes"_s, u"Panela"_s, u"Café"_s, u"CAFE"_s,
                             u"Quesadilla"_s, u"Agua fresca"_s, u"Pozole"_s, u"Elote"_s, u"Jamón"_s};
    const QStringList sabores{u"pastor"_s, u"de piña"_s, u"frío"_s, u"con queso"_s, u"dulce"_s, u"Mango"_s, u""_s};
    Catalogo c;
    for (int i = 0; i < 7; ++i) {
        Categoria cat;
        cat.idCategoria = u"cat-%1"_s.arg(i);
        cat.nombre = QStringList{u"Bebidas"_s, u"Panadería"_s, u"Tacos"_s, u"Postres"_s, u"Desayunos"_s,
                                 u"Extras"_s, u"Café de olla"_s}[i];
        c.categorias << cat;
    }
    c.categorias << Categoria{.idCategoria = u"cat-0"_s, .nombre = u"Repetida"_s};  // the first one names it
    GrupoPersonalizacion g;
    g.id = u"g"_s;
    g.nombre = u"Salsas"_s;
    for (int o = 0; o < 4; ++o)
        g.opciones << OpcionPersonalizacion{u"g-o%1"_s.arg(o), g.id, QStringList{u"Verde"_s, u"Roja"_s, u"Mango habanero"_s, u"Tres chiles"_s}[o],
                                            double(o * 5), true};
    for (int i = 0; i < n; ++i) {
        Producto p;
        p.id = u"p-%1"_s.arg(i, 4, 10, QChar(u'0'));
        p.idNegocio = u"N"_s;
        if (i % 11 != 0) p.idCategoria = c.categorias[i % 7].idCategoria;
        const QString sabor = sabores[(i / 12) % sabores.size()];
        p.nombre = (platos[i % platos.size()] + u' ' + sabor).trimmed();
        if (i % 5 == 0) p.nombre += u" %1"_s.arg(i % 40);
        p.sku = u"SKU-%1"_s.arg(i, 4, 10, QChar(u'0'));
        if (i % 9 == 0) p.descripcion = u"Receta de la casa"_s;
        p.activo = i % 13 != 12;
        if (i % 6 == 0) {
            ProductoVariante v;
            v.idVariante = p.id + u"-v"_s;
            v.idProducto = p.id;
            v.nombre = u"Grande"_s;
            v.sku = u"750%1"_s.arg(i, 6, 10, QChar(u'0'));
            p.variantes << v;
        }
        if (i % 4 == 1) {
            GrupoPersonalizacion gi = g;
            gi.opciones[i % 4].disponible = false;
            p.gruposPersonalizacion << gi;
        }
        c.productos << p;
    }
    return c;
}

QStringList ids(const QList<Producto>& ps) {
    QStringList out;
    for (const Producto& p : ps) out << p.id;
    return out;
}

QStringList ids(const QList<Producto>& catalogo, const QList<qsizetype>& posiciones) {
    QStringList out;
    for (qsizetype i : posiciones) out << catalogo.at(i).id;
    return out;
}

// The rule as a user reads it: active products the search matches, by name.
QStringList esperado(const Catalogo& c, const QString& query) {
    if (query.trimmed().isEmpty()) return {};
    QList<Producto> out;
    for (const Producto& p : c.productos) {
        QString categoria;
        for (const Categoria& cat : c.categorias)
            if (p.idCategoria == cat.idCategoria) {
                categoria = cat.nombre;
                break;
            }
        if (p.activo && SearchUtils::matchProduct(p, query, categoria)) out << p;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Producto& a, const Producto& b) { return ProductGridLayout::nombreMenor(a.nombre, b.nombre); });
    return ids(out);
}

// Each text typed one character at a time, then deleted back to nothing.
struct Tecleo {
    const char* texto;
};
class BusquedaPorTecla : public ::testing::TestWithParam<Tecleo> {};

TEST_P(BusquedaPorTecla, TypingAndDeletingFindWhatAWholeScanFinds) {
    static const Catalogo c = generar(1500);
    BusquedaPos busqueda;
    const QString texto = QString::fromUtf8(GetParam().texto);
    QStringList pasos;
    for (qsizetype i = 1; i <= texto.size(); ++i) pasos << texto.left(i);
    for (qsizetype i = texto.size() - 1; i >= 1; --i) pasos << texto.left(i);
    pasos << texto;  // typed again: the kept result
    int conResultados = 0;
    for (const QString& q : pasos) {
        const QStringList esp = esperado(c, q);
        EXPECT_EQ(ids(c.productos, busqueda.buscar(c.productos, c.categorias, q)), esp) << '"' << q.toStdString() << '"';
        EXPECT_EQ(ids(BusquedaPos::buscarEnTodo(c.productos, c.categorias, q)), esp) << '"' << q.toStdString() << '"';
        conResultados += !esp.isEmpty();
    }
    EXPECT_GT(conResultados, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Textos, BusquedaPorTecla,
    ::testing::Values(
        // "pane" finds no "Pan", "panes" does again: a plural ending loosens the word.
        Tecleo{"panes"}, Tecleo{"tacos de pastor"}, Tecleo{"TACO  de   PIÑA"}, Tecleo{"cafe frio"},
        Tecleo{"  café "}, Tecleo{"sku-00"}, Tecleo{"750000"}, Tecleo{"mango habanero"}, Tecleo{"salsas roja"},
        Tecleo{"tres chiles"}, Tecleo{"panadería"}, Tecleo{"receta casa"}, Tecleo{"quesadillas"},
        Tecleo{"es s"}, Tecleo{"de de"}, Tecleo{"xyz"}, Tecleo{"jamon de pina"}, Tecleo{"piña ½ €"},
        Tecleo{"sku-0012 grande"}, Tecleo{"frios"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.texto; }));

TEST(BusquedaPos, JumpsBetweenSearchesAndAChangedCatalogue) {
    Catalogo c = generar(800);
    BusquedaPos busqueda;
    // Unrelated searches one after another, some kept, some narrowed from others.
    const QStringList consultas{u"pan"_s, u"taco"_s, u"pan dulce"_s, u"panela"_s, u"panes"_s, u"pa"_s,
                                u"tacos pastor"_s, u"taco"_s, u"agua"_s, u"agua fresca mango"_s, u"verde"_s};
    for (const QString& q : consultas)
        EXPECT_EQ(ids(c.productos, busqueda.buscar(c.productos, c.categorias, q)), esperado(c, q)) << q.toStdString();
    // A new catalogue list (a product switched off, another renamed) is searched afresh.
    const QStringList antes = ids(c.productos, busqueda.buscar(c.productos, c.categorias, u"taco"_s));
    ASSERT_FALSE(antes.isEmpty());
    auto it = std::find_if(c.productos.begin(), c.productos.end(), [&](const Producto& p) { return p.id == antes.first(); });
    it->activo = false;
    c.productos[2].nombre = u"Taco nuevo"_s;  // was a "Pan"
    for (const QString& q : {u"taco"_s, u"tacos"_s, u"pan"_s}) {
        const QStringList r = ids(c.productos, busqueda.buscar(c.productos, c.categorias, q));
        EXPECT_EQ(r, esperado(c, q)) << q.toStdString();
    }
    EXPECT_FALSE(ids(c.productos, busqueda.buscar(c.productos, c.categorias, u"taco"_s)).contains(antes.first()));
    EXPECT_TRUE(ids(c.productos, busqueda.buscar(c.productos, c.categorias, u"taco nuevo"_s)).contains(c.productos[2].id));
    // Blank text finds nothing; the active list keeps catalogue order.
    EXPECT_TRUE(busqueda.buscar(c.productos, c.categorias, u"   "_s).isEmpty());
    QStringList esperados;
    for (const Producto& p : c.productos)
        if (p.activo) esperados << p.id;
    EXPECT_EQ(ids(c.productos, busqueda.activos(c.productos, c.categorias)), esperados);
}

}  // namespace
