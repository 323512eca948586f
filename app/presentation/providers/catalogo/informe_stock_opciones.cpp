/*
 * Builds the rows of the restock report from products and categories held in memory. Each product
 * passes the type and stock-control filters, becomes one row or one per active variant, and is
 * then sorted and cut to the requested length. The options are only read, so the same options and
 * lists give the same rows.
 */
#include "presentation/providers/catalogo/informe_stock_opciones.h"

#include <QtCore/QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

QString etiqueta(CriterioOrdenStock criterio) {
    switch (criterio) {
    case CriterioOrdenStock::menorAMayor: return u"Menor a mayor stock (Urgentes primero)"_s;
    case CriterioOrdenStock::alfabetico: return u"Alfabéticamente (A - Z)"_s;
    case CriterioOrdenStock::mayorAMenor: return u"Mayor a menor stock"_s;
    }
    return {};
}

const QList<int>& InformeStockOpciones::opcionesTopN() {
    static const QList<int> opciones{15, 30, 50, 100, 0};
    return opciones;
}

QList<StockReportItem> InformeStockOpciones::filtrarYOrdenar(const QList<Producto>& productos,
                                                             const QList<Categoria>& categorias) const {
    QHash<QString, QString> nombres;
    for (const Categoria& c : categorias) nombres.insert(c.idCategoria, c.nombre);

    QList<StockReportItem> filas;
    for (const Producto& p : productos) {
        if (p.tipoProducto != u"fisico") continue;
        if (soloControlStock && !p.controlarStock) continue;
        // No category id gives "General"; an id missing from the given categories leaves the field
        // empty.
        std::optional<QString> categoria;
        if (!p.idCategoria) categoria = u"General"_s;
        else if (nombres.contains(*p.idCategoria)) categoria = nombres.value(*p.idCategoria);

        // Adds one row, or none when only low or sold-out stock is wanted.
        auto fila = [&](std::optional<QString> variante, std::optional<QString> sku, double stock) {
            StockReportItem item;
            item.nombre = p.nombre;
            item.variante = std::move(variante);
            item.categoria = categoria;
            item.sku = std::move(sku);
            item.stock = stock;
            item.unidad = p.unidadMedida;
            item.agotado = p.controlarStock && stock <= 0;
            // With stock control on, 0 or less is sold out, 5 is low and 6 is neither; with it
            // off, both flags stay false.
            item.bajoStock = p.controlarStock && !item.agotado && stock > 0 && stock <= 5;
            if (soloBajosOAgotados && !item.agotado && !item.bajoStock) return;
            filas.append(item);
        };
        // A product whose variants are all inactive gives no row here, since the else branch is
        // for products without variants or an unsplit report.
        if (desglosarVariantes && !p.variantes.isEmpty()) {
            for (const ProductoVariante& v : p.variantes) {
                if (!v.activo) continue;
                // A variant without its own code shows the product's.
                fila(v.nombre, v.sku ? v.sku : p.sku, double(v.stock));
            }
        } else {
            fila(std::nullopt, p.sku, p.enStock);
        }
    }

    // Names compare by code unit after lower-casing.
    auto nombre = [](const StockReportItem& i) { return i.displayName().toLower(); };
    switch (criterio) {
    case CriterioOrdenStock::menorAMayor:
        // Equal stock falls back to the name, and equal names keep their catalogue order because
        // the sort is stable.
        std::stable_sort(filas.begin(), filas.end(), [&](const StockReportItem& a, const StockReportItem& b) {
            if (a.stock != b.stock) return a.stock < b.stock;
            return nombre(a) < nombre(b);
        });
        break;
    case CriterioOrdenStock::mayorAMenor:
        std::stable_sort(filas.begin(), filas.end(), [&](const StockReportItem& a, const StockReportItem& b) {
            if (a.stock != b.stock) return a.stock > b.stock;
            return nombre(a) < nombre(b);
        });
        break;
    case CriterioOrdenStock::alfabetico:
        std::stable_sort(filas.begin(), filas.end(),
                         [&](const StockReportItem& a, const StockReportItem& b) { return nombre(a) < nombre(b); });
        break;
    }
    // Cut after sorting, so the rows kept are the first ones under the chosen order.
    if (topN > 0 && topN < filas.size()) filas = filas.mid(0, topN);
    return filas;
}
