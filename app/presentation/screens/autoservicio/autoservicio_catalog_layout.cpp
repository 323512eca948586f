/*
 * Pure calculation without widgets or stored state: each result depends on the arguments alone.
 * Products are first grouped into ordered sections; their counts and the available width then give
 * the cell size and the vertical offsets of each header and grid, from which a single card's
 * rectangle is derived. Finding the section being read needs only the header distances from the
 * top of the viewport.
 */
#include "presentation/screens/autoservicio/autoservicio_catalog_layout.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

bool AutoservicioCatalogLayout::nombreMenor(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

QList<AutoservicioCatalogLayout::Seccion> AutoservicioCatalogLayout::secciones(const QList<Producto>& productos,
                                                                                 const QList<Categoria>& categorias) {
    QList<Categoria> ordenadas = categorias;
    // Stable, so names that differ only in case keep their loaded order and the same input gives
    // the same sections each time.
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const Categoria& a, const Categoria& b) { return nombreMenor(a.nombre, b.nombre); });
    QHash<QString, QList<Producto>> grupos;
    QList<Producto> otros;
    for (const Producto& p : productos) {
        if (p.idCategoria) grupos[*p.idCategoria].append(p);
        else otros.append(p);
    }
    auto porNombre = [](QList<Producto>& l) {
        std::stable_sort(l.begin(), l.end(), [](const Producto& a, const Producto& b) { return nombreMenor(a.nombre, b.nombre); });
    };
    QList<Seccion> out;
    for (const Categoria& c : ordenadas) {
        auto it = grupos.find(c.idCategoria);
        if (it == grupos.end() || it->isEmpty()) continue;
        Seccion s{c.idCategoria, c.nombre, *it};
        porNombre(s.productos);
        out << s;
        grupos.erase(it);  // a category loaded twice gets one section
    }
    if (!otros.isEmpty()) {
        porNombre(otros);
        out << Seccion{std::nullopt, u"Otros"_s, otros};
    }
    return out;
}

AutoservicioCatalogLayout::Geometria AutoservicioCatalogLayout::geometria(double width, int columnas) {
    Geometria g;
    g.columnas = std::clamp(columnas, 1, 99);
    g.spacing = g.columnas == 3 ? 8 : 12;
    g.aspect = g.columnas == 3 ? 0.83 : 0.86;
    // Margins and the gaps between columns come off before dividing; the clamp above keeps the
    // divisor at least 1. At width 390 with 3 columns: (390 - 36 - 16) / 3 = 112.67 wide, and
    // 112.67 / 0.83 = 135.7 high. A width too small gives 0, not a negative size.
    g.cellWidth = std::max(0.0, (width - 2 * kMarginX - (g.columnas - 1) * g.spacing) / g.columnas);
    g.cellHeight = g.cellWidth / g.aspect;
    return g;
}

AutoservicioCatalogLayout::Disposicion AutoservicioCatalogLayout::disponer(const QList<Seccion>& secciones,
                                                                           double width, int columnas,
                                                                           bool conEncabezados) {
    Disposicion d;
    d.g = geometria(width, columnas);
    double y = conEncabezados ? kTop : 0;
    for (int i = 0; i < secciones.size(); ++i) {
        if (conEncabezados) {
            if (i > 0) y += kHeaderGapAbove;
            d.headerTop << y;
            y += kHeaderHeight + kHeaderGapBelow;
        } else {
            d.headerTop << y;
        }
        // This gap is added with or without headers. The first grid of a three-column menu starts
        // at 4 + 28 + 4 + 8 = 44.
        y += d.g.spacing;
        d.gridTop << y;
        const int n = int(secciones.at(i).productos.size());
        // Rounds up: 7 products in 3 columns make (7 + 2) / 3 = 3 rows, and none make 0 rows,
        // which add no height.
        const int filas = (n + d.g.columnas - 1) / d.g.columnas;
        if (filas > 0) y += filas * d.g.cellHeight + (filas - 1) * d.g.spacing;
    }
    d.alto = y + kBottom;
    return d;
}

// Cards fill row by row, so index 4 in 3 columns is row 1, column 1. The section must exist in d;
// the index is not checked against its products.
QRectF AutoservicioCatalogLayout::celda(const Disposicion& d, int seccion, int indice) {
    const int fila = indice / d.g.columnas;
    const int col = indice % d.g.columnas;
    return {kMarginX + col * (d.g.cellWidth + d.g.spacing), d.gridTop.at(seccion) + fila * (d.g.cellHeight + d.g.spacing),
            d.g.cellWidth, d.g.cellHeight};
}

std::optional<int> AutoservicioCatalogLayout::seccionVisible(const QList<double>& distancias) {
    if (distancias.isEmpty()) return std::nullopt;
    std::optional<int> mejor;
    for (int i = 0; i < distancias.size(); ++i) {
        const double d = distancias.at(i);
        // Distances turn negative once a header has scrolled past the top. {-300, 20, 400} gives 1
        // because 20 is within the slack; {-300, 60, 400} still gives 0.
        if (d > kVisibleSlack) continue;
        if (!mejor || d > distancias.at(*mejor)) mejor = i;
    }
    return mejor.value_or(0);
}
