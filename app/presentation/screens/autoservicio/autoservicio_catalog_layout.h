#pragma once
// The arithmetic of the kiosk menu: sections by category (named ones by name,
// "Otros" last), where each header and grid sits in the one scroll, and which
// section the reader is in (the 48-pixel rule).

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"

class AutoservicioCatalogLayout {
public:
    static constexpr double kMarginX = 18;
    static constexpr double kTop = 4;
    static constexpr double kHeaderHeight = 28;
    static constexpr double kHeaderGapAbove = 8;  // all but the first section
    static constexpr double kHeaderGapBelow = 4;
    static constexpr double kBottom = 100;  // the cart bar never covers the last row
    static constexpr double kVisibleSlack = 48;

    struct Seccion {
        std::optional<QString> id;  // none: "Otros"
        QString nombre;
        QList<Producto> productos;
    };
    // Loaded categories (active or not) by name ignoring case, each with its
    // products by name; products without category in "Otros" last; a product
    // whose category is not loaded is left out.
    static QList<Seccion> secciones(const QList<Producto>& productos, const QList<Categoria>& categorias);

    struct Geometria {
        int columnas = 3;
        double spacing = 8;
        double aspect = 0.83;
        double cellWidth = 0;
        double cellHeight = 0;
    };
    static Geometria geometria(double width, int columnas);

    struct Disposicion {
        Geometria g;
        QList<double> headerTop;  // per section; none drawn when headers are off
        QList<double> gridTop;
        double alto = 0;
    };
    // With headers: the menu. Without: one run of cards (the search results).
    static Disposicion disponer(const QList<Seccion>& secciones, double width, int columnas, bool conEncabezados);
    static QRectF celda(const Disposicion& d, int seccion, int indice);

    // Offsets of each header below the viewport's top (d = header − top); the
    // largest d ≤ 48 wins (the first on a tie); none qualifying gives the first
    // section; none without sections.
    static std::optional<int> seccionVisible(const QList<double>& distancias);

    static bool nombreMenor(const QString& a, const QString& b);
};
