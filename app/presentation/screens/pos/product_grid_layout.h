#pragma once
// The arithmetic of the point-of-sale product grid: columns and cells from the
// width, flat or sectioned runs of cards, the offset where each section starts,
// the section in view and the hands-free scrolling speed.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"

class ProductGridLayout {
public:
    static constexpr double kMarginX = 18;
    static constexpr double kMarginTop = 4;
    static constexpr double kMarginBottom = 100;  // room for the floating cart bar

    struct Geometry {
        int columns = 3;
        double spacing = 8;
        double aspect = 0.85;  // width / height
        double cellWidth = 0;
        double cellHeight = 0;
        double rowPitch() const { return cellHeight + spacing; }
    };
    // columns: the host's input, else the device setting; a target card width
    // makes the count follow the width (1..99).
    static Geometry geometry(double width, std::optional<int> columns, int settingsColumns,
                             std::optional<double> targetCardWidth = std::nullopt);

    struct Seccion {
        QString key;  // category id or "sin_categoria"
        QString nombre;
        int firstIndex = 0;  // in the run
        int count = 0;
    };
    struct Vista {
        bool flat = true;
        QList<Producto> productos;  // the list handed in, shared
        QList<qsizetype> run;       // the cards in order, as positions in `productos`
        QList<Seccion> secciones;   // sectioned view only
        qsizetype size() const { return run.size(); }
        bool empty() const { return run.isEmpty(); }
        const Producto& at(qsizetype card) const { return productos.at(run.at(card)); }
    };
    // The cards of the products at `posiciones` in `productos`. Flat when the
    // search text is not empty (blanks count) or a filter is set; otherwise
    // sections by category name, "Sin categoría" last. `porNombre`: the
    // positions already come in the flat view's order.
    static Vista vista(const QList<Producto>& productos, const QList<qsizetype>& posiciones,
                       const QString& queryBusqueda, const std::optional<QString>& filtroPOS,
                       const QList<Categoria>& categorias, bool porNombre = false);
    // The same over every product handed in.
    static Vista vista(const QList<Producto>& productos, const QString& queryBusqueda,
                       const std::optional<QString>& filtroPOS, const QList<Categoria>& categorias);
    // Positions 0 … n - 1.
    static QList<qsizetype> todas(qsizetype n);

    // "__top__" at 0, then each section's key at its row's offset, in order.
    static QList<QPair<QString, double>> sectionOffsets(const Vista& vista, const Geometry& g);

    // The key for offset p of at most m; none when nothing changes.
    static std::optional<QString> activeKeyAt(double p, double m, const QList<QPair<QString, double>>& offsets);

    // Pixels per frame for a pointer d pixels below (above when negative) the anchor.
    static double autoScrollVelocity(double d);

    // Names compare by character code after lower-casing.
    static bool nombreMenor(const QString& a, const QString& b);
};
