// A card's painted picture is kept and copied: every change of what the
// card shows paints another picture, and the same card paints the same pixels
// again, wherever it falls on the device.

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <functional>

#include "presentation/screens/pos/product_card.h"

using namespace Qt::StringLiterals;

namespace {

ProductCard::Datos base() {
    ProductCard::Datos d;
    d.producto.id = u"p-1"_s;
    d.producto.nombre = u"Taco al pastor"_s;
    d.producto.controlarStock = true;
    d.producto.enStock = 20;
    d.precio = u"$22"_s;
    d.colorCategoria = QColor(0x65, 0xA3, 0x0D);
    return d;
}

QImage pintar(const ProductCard::Datos& d, bool pressed = false, QPointF at = {10.25, 7.6}) {
    QImage img(150, 190, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xF8, 0xFA, 0xFC));
    QPainter p(&img);
    ProductCard::paint(p, QRectF(at, QSizeF(112.67, 132.55)), d, pressed);
    return img;
}

struct Cambio {
    const char* que;
    std::function<void(ProductCard::Datos&)> aplicar;
    bool pulsada = false;
};

TEST(CardPicture, EachChangeOfWhatTheCardShowsPaintsAnotherPicture) {
    const QImage original = pintar(base());
    const Cambio cambios[] = {
        {"favourite", [](ProductCard::Datos& d) { d.favorito = true; }},
        {"stock 5", [](ProductCard::Datos& d) { d.producto.enStock = 5; d.badge = ProductCard::resolveBadge(d.producto, {}); }},
        {"stock 0", [](ProductCard::Datos& d) { d.producto.enStock = 0; d.badge = ProductCard::resolveBadge(d.producto, {}); }},
        {"price", [](ProductCard::Datos& d) { d.precio = u"$23"_s; }},
        {"price rule", [](ProductCard::Datos& d) { d.reglaActiva = true; }},
        {"name", [](ProductCard::Datos& d) { d.producto.nombre = u"Taco al carbón"_s; }},
        {"category colour", [](ProductCard::Datos& d) { d.colorCategoria = QColor(0x02, 0x84, 0xC7); }},
        {"cart units", [](ProductCard::Datos& d) { d.cantidadEnCarrito = 3; }},
        {"matched options", [](ProductCard::Datos& d) { d.etiquetas = {u"Piña"_s}; }},
        {"four columns", [](ProductCard::Datos& d) { d.columnas = 4; }},
        {"pressed", [](ProductCard::Datos&) {}, true},
    };
    for (const Cambio& c : cambios) {
        ProductCard::Datos d = base();
        c.aplicar(d);
        const QImage cambiada = pintar(d, c.pulsada);
        EXPECT_NE(cambiada, original) << c.que;
        // Back to the first card: its own pixels, not the changed one's.
        EXPECT_EQ(pintar(base()), original) << c.que;
        EXPECT_EQ(pintar(d, c.pulsada), cambiada) << c.que;
    }
}

// Two cards one state apart, painted one after the other at the same place:
// the second is not given the first one's picture (nor its frame).
TEST(CardPicture, CardsOneStateApartKeepTheirOwnPictures) {
    struct Par {
        const char* que;
        std::function<void(ProductCard::Datos&)> a, b;
        QPointF at;
    };
    const Par pares[] = {
        {"favourite / price rule", [](ProductCard::Datos& d) { d.favorito = true; },
         [](ProductCard::Datos& d) { d.reglaActiva = true; }, {3.5, 2.25}},
        {"out of stock / low stock, same badge",
         [](ProductCard::Datos& d) { d.producto.enStock = 0; d.badge = ProductCard::Badge{u"Aviso"_s}; },
         [](ProductCard::Datos& d) { d.producto.enStock = 3; d.badge = ProductCard::Badge{u"Aviso"_s}; }, {4.5, 2.75}},
        {"low stock / matched options", [](ProductCard::Datos& d) { d.producto.enStock = 3; },
         [](ProductCard::Datos& d) { d.etiquetas = {u"Piña"_s}; }, {5.5, 3.25}},
        {"other product, same look", [](ProductCard::Datos&) {},
         [](ProductCard::Datos& d) { d.producto.id = u"p-2"_s; d.producto.nombre = u"Gringa"_s; }, {6.5, 3.75}},
        // Texts longer than the card, cut to its width: each keeps its own cut.
        {"long matched options / others of the same length",
         [](ProductCard::Datos& d) { d.etiquetas = {u"Queso de la casa (+$15)"_s, u"Salsa verde"_s}; },
         [](ProductCard::Datos& d) { d.etiquetas = {u"Chile de la casa (+$15)"_s, u"Salsa verde"_s}; }, {7.5, 4.25}},
        {"long names / another of the same length",
         [](ProductCard::Datos& d) { d.producto.nombre = u"Torta ahogada de carnitas grande"_s; },
         [](ProductCard::Datos& d) { d.producto.nombre = u"Torta cubana de carnitas grandes"_s; }, {8.5, 4.75}},
    };
    for (const Par& par : pares) {
        ProductCard::Datos a = base(), b = base();
        par.a(a);
        par.b(b);
        const QImage primera = pintar(a, false, par.at);
        const QImage segunda = pintar(b, false, par.at);
        EXPECT_NE(primera, segunda) << par.que;
        // Each again, now from what was kept: the same pixels as its first paint.
        EXPECT_EQ(pintar(a, false, par.at), primera) << par.que;
        EXPECT_EQ(pintar(b, false, par.at), segunda) << par.que;
    }
}

TEST(CardPicture, ACardStartsOnTheNearestWholePixelAndMovesWithIt) {
    const ProductCard::Datos d = base();
    const QImage a = pintar(d, false, {10.25, 7.6});
    // Any fraction that rounds to the same pixel paints the same picture.
    EXPECT_EQ(pintar(d, false, {10.0, 8.0}), a);
    EXPECT_EQ(pintar(d, false, {9.7, 8.4}), a);
    // One pixel up: the picture one pixel up, pixel for pixel.
    const QImage b = pintar(d, false, {10.25, 7.1});
    EXPECT_NE(a, b);
    EXPECT_EQ(b.copy(0, 0, 150, 189), a.copy(0, 1, 150, 189));
    // Moved by whole pixels, the picture moves with it pixel for pixel.
    const QImage c = pintar(d, false, {12.25, 10.6});
    EXPECT_EQ(c.copy(2, 3, 148, 187), a.copy(0, 0, 148, 187));
}

}  // namespace
