/*
 * Computes the product grid's geometry, card order and scroll lookups in static functions that
 * keep no state between calls. A width becomes columns and cell sizes, and a product list becomes
 * a run of positions, either flat or grouped by category, so sorting moves indexes and not
 * products. sectionOffsets joins the two results into pixel offsets, which activeKeyAt then
 * searches for the section in view. Offsets hold for one view and one geometry only, and must be
 * made again when either changes.
 */
#include "presentation/screens/pos/product_grid_layout.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// As a filter this key does not narrow by category; in the offsets it names the start of the grid.
const QString kTop = QStringLiteral("__top__");
const QString kFavoritos = QStringLiteral("__favoritos__");
const QString kSinCategoria = QStringLiteral("sin_categoria");

// By ProductGridLayout::nombreMenor, each name lower-cased once, equal names in the order given.
void ordenarPorNombre(const QList<Producto>& productos, QList<qsizetype>& posiciones) {
    // Lower-casing once per product spares doing it in every comparison of the sort; the position
    // travels beside its key.
    std::vector<std::pair<QString, qsizetype>> claves;
    claves.reserve(size_t(posiciones.size()));
    for (qsizetype i : std::as_const(posiciones)) claves.emplace_back(productos[i].nombre.toLower(), i);
    // Positions handed in by name stay as they are.
    if (std::is_sorted(claves.begin(), claves.end(), [](const auto& a, const auto& b) { return a.first < b.first; }))
        return;
    // Stability keeps equal keys in the order given: "Flan" at position 4 and "flan" at 9 both
    // compare as "flan" and stay 4, 9.
    std::stable_sort(claves.begin(), claves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<qsizetype> ordenadas;
    ordenadas.reserve(posiciones.size());
    for (const auto& c : claves) ordenadas.append(c.second);
    posiciones = std::move(ordenadas);
}

}  // namespace

bool ProductGridLayout::nombreMenor(const QString& a, const QString& b) {
    // QString::operator< compares UTF-16 code units, not the locale.
    return a.toLower() < b.toLower();
}

ProductGridLayout::Geometry ProductGridLayout::geometry(double width, std::optional<int> columns, int settingsColumns,
                                                        std::optional<double> targetCardWidth) {
    Geometry g;
    int n = columns.value_or(settingsColumns);
    // Spacing and aspect follow the requested count, before a target width can replace it.
    g.spacing = n == 3 ? 8 : 10;
    g.aspect = n == 3 ? 0.85 : 0.87;
    // Each column takes a card plus a gap, except the last, which has no gap; hence the extra
    // spacing in the numerator. Width 1000, target 180 and spacing 10 give 974 / 190 = 5.1, so 5
    // columns of 184.8 pixels.
    if (targetCardWidth) n = int(std::floor((width - 2 * kMarginX + g.spacing) / (*targetCardWidth + g.spacing)));
    // The lower bound also keeps the divisions by the column count from meeting zero.
    g.columns = std::clamp(n, 1, 99);
    // A width smaller than the margins gives cells of zero size, not negative ones.
    g.cellWidth = std::max(0.0, (width - 2 * kMarginX - (g.columns - 1) * g.spacing) / g.columns);
    g.cellHeight = g.cellWidth / g.aspect;
    return g;
}

QList<qsizetype> ProductGridLayout::todas(qsizetype n) {
    QList<qsizetype> out(n);
    std::iota(out.begin(), out.end(), qsizetype(0));
    return out;
}

ProductGridLayout::Vista ProductGridLayout::vista(const QList<Producto>& productos, const QString& queryBusqueda,
                                                  const std::optional<QString>& filtroPOS,
                                                  const QList<Categoria>& categorias) {
    return vista(productos, todas(productos.size()), queryBusqueda, filtroPOS, categorias);
}

ProductGridLayout::Vista ProductGridLayout::vista(const QList<Producto>& productos, const QList<qsizetype>& posiciones,
                                                  const QString& queryBusqueda, const std::optional<QString>& filtroPOS,
                                                  const QList<Categoria>& categorias, bool porNombre) {
    Vista v;
    // With no positions the default view goes back: flat, without sections and holding no product
    // list.
    if (posiciones.isEmpty()) return v;
    v.productos = productos;
    if (!queryBusqueda.isEmpty() || filtroPOS) {
        v.flat = true;
        // Search text overrides a category filter, and the two reserved keys keep every position
        // handed in.
        const bool porCategoria = queryBusqueda.isEmpty() && filtroPOS && *filtroPOS != kFavoritos && *filtroPOS != kTop;
        if (!porCategoria) v.run = posiciones;
        else
            for (qsizetype i : posiciones)
                if (productos[i].idCategoria == *filtroPOS) v.run.append(i);
        // Picking out one category keeps the relative order, so positions that came by name are
        // still by name here.
        if (!porNombre) ordenarPorNombre(productos, v.run);
        return v;
    }
    v.flat = false;
    QHash<QString, QList<qsizetype>> grupos;
    QList<qsizetype> sinCategoria;
    for (qsizetype i : posiciones) {
        const Producto& p = productos[i];
        if (p.idCategoria) grupos[*p.idCategoria].append(i);
        else sinCategoria.append(i);
    }
    QList<Categoria> orden = categorias;
    std::stable_sort(orden.begin(), orden.end(),
                     [](const Categoria& a, const Categoria& b) { return nombreMenor(a.nombre, b.nombre); });
    v.run.reserve(posiciones.size());
    auto agregar = [&](const QString& key, const QString& nombre, QList<qsizetype> enSeccion) {
        // By ProductGridLayout::nombreMenor, equal names in the order handed in.
        ordenarPorNombre(productos, enSeccion);
        // The start is read before the section's cards are appended: sections of 3 and 5 cards
        // start at 0 and 3.
        v.secciones.append({key, nombre, int(v.run.size()), int(enSeccion.size())});
        v.run.append(enSeccion);
    };
    for (const Categoria& c : orden) {
        auto it = grupos.find(c.idCategoria);
        // A category without products gets no section.
        if (it == grupos.end() || it->isEmpty()) continue;
        agregar(c.idCategoria, c.nombre, *it);
        grupos.erase(it);  // a repeated category id gets one section
    }
    if (!sinCategoria.isEmpty()) agregar(kSinCategoria, QStringLiteral("Sin categoría"), sinCategoria);
    // The run can be empty here when every product names a category absent from `categorias`, as
    // those groups are never appended.
    if (v.run.isEmpty()) v.productos.clear();
    return v;
}

QList<QPair<QString, double>> ProductGridLayout::sectionOffsets(const Vista& vista, const Geometry& g) {
    QList<QPair<QString, double>> out;
    out.append({kTop, 0.0});
    // Sections do not begin on a new row: with 3 columns, first index 4 lies in row 1, one row
    // pitch down. Sections that start in the same row therefore share an offset.
    for (const Seccion& s : vista.secciones)
        out.append({s.key, std::floor(double(s.firstIndex) / g.columns) * g.rowPitch()});
    return out;
}

std::optional<QString> ProductGridLayout::activeKeyAt(double p, double m,
                                                      const QList<QPair<QString, double>>& offsets) {
    // This comes before the end test, so a grid that scrolls less than 30 pixels stays on the top
    // key.
    if (p < 30) return kTop;
    // Near the end the last section wins, since a short one may never reach the top of the
    // viewport.
    if (m > 0 && p >= m - 25) {
        if (offsets.isEmpty()) return std::nullopt;
        for (auto it = offsets.crbegin(); it != offsets.crend(); ++it)
            if (it->first != kFavoritos && it->first != kTop) return it->first;
        return kTop;
    }
    std::optional<QString> mejor;
    double mejorOffset = 0;
    for (const auto& [key, offset] : offsets) {
        // A section counts as reached 18 pixels early: one at offset 400 qualifies from p = 382.
        // Among those reached the largest offset wins.
        if (key == kFavoritos || offset - 18 > p) continue;
        if (!mejor || offset >= mejorOffset) {  // equal offsets: the later one
            mejor = key;
            mejorOffset = offset;
        }
    }
    return mejor;
}

double ProductGridLayout::autoScrollVelocity(double d) {
    // Subtracting the dead zone makes the speed grow from zero at its edge: d = 62 gives 5, d =
    // -62 gives -5, and the cap is met at 462.
    if (std::abs(d) <= 12) return 0;
    const double v = d > 0 ? (d - 12) * 0.1 : (d + 12) * 0.1;
    return std::clamp(v, -45.0, 45.0);
}
