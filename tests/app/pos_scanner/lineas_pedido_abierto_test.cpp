// An open order's lines rebuilt as cart lines: what each line's price, variant,
// options and weight become, with and without the catalogue's records.

#include <gtest/gtest.h>

#include <QtCore/QJsonObject>

#include "presentation/screens/pos/lineas_pedido_abierto.h"

using namespace Qt::StringLiterals;

namespace {

Producto hamburguesa() {
    Producto p;
    p.id = u"burger"_s;
    p.nombre = u"Hamburguesa"_s;
    p.precioBase = 90;
    ProductoVariante doble;
    doble.idVariante = u"doble"_s;
    doble.idProducto = p.id;
    doble.nombre = u"Doble"_s;
    doble.precio = 120;
    p.variantes = {doble};
    GrupoPersonalizacion g;
    g.id = u"g-extras"_s;
    OpcionPersonalizacion tocino{u"tocino"_s, u"g-extras"_s, u"Tocino"_s, 15, true};
    g.opciones = {tocino};
    p.gruposPersonalizacion = {g};
    return p;
}

QJsonObject opcion(const char* id, const char* nombre, double extra) {
    QJsonObject o{{u"nombre"_s, QString::fromUtf8(nombre)}, {u"precioExtra"_s, extra}};
    if (id) o.insert(u"id"_s, QString::fromUtf8(id));
    return o;
}

struct LineCase {
    const char* what;
    const char* idVariante;           // nullptr: none
    QList<QJsonObject> opciones;
    double precioUnitario;            // as stored, options included
    std::optional<double> ajustado;   // the adjusted price expected
    const char* variante;             // the variant's name expected, nullptr: none
    QStringList nombresOpciones;
    double unitario;                  // what the cart line charges per unit
};
class LineaReconstruida : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineaReconstruida, ChargesWhatWasSold) {
    const LineCase& c = GetParam();
    DetalleVentaDraft d;
    d.idProducto = u"burger"_s;
    d.nombreProducto = u"Hamburguesa"_s;
    if (c.idVariante) d.idVariante = QString::fromUtf8(c.idVariante);
    d.nombreVariante = u"Triple"_s;
    d.opciones = c.opciones;
    d.cantidad = 2;
    d.precioUnitario = c.precioUnitario;
    const QList<CartItem> items = LineasPedidoAbierto::aCarrito({hamburguesa()}, {d});
    ASSERT_EQ(items.size(), 1);
    const CartItem& i = items[0];
    EXPECT_EQ(i.precioUnitarioAjustado, c.ajustado) << c.what;
    if (c.variante) {
        ASSERT_TRUE(i.variante.has_value()) << c.what;
        EXPECT_EQ(i.variante->nombre.toStdString(), c.variante) << c.what;
    } else {
        EXPECT_FALSE(i.variante.has_value()) << c.what;
    }
    QStringList nombres;
    for (const OpcionPersonalizacion& o : i.opciones) nombres << o.nombre;
    EXPECT_EQ(nombres, c.nombresOpciones) << c.what;
    EXPECT_DOUBLE_EQ(i.precioUnitario(), c.unitario) << c.what;
    EXPECT_DOUBLE_EQ(i.subtotal(), c.unitario * 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Lineas, LineaReconstruida, ::testing::Values(
    LineCase{"list price", nullptr, {}, 90, std::nullopt, nullptr, {}, 90},
    LineCase{"variant and catalogue option", "doble", {opcion("tocino", "Tocino", 15)}, 135, std::nullopt, "Doble",
             {u"Tocino"_s}, 135},
    // A scheduled price was in force when it was sold.
    LineCase{"sold at a rule's price", nullptr, {opcion("tocino", "Tocino", 15)}, 87, 72.0, nullptr, {u"Tocino"_s}, 87},
    LineCase{"rounding noise is no rule", nullptr, {}, 90.004, std::nullopt, nullptr, {}, 90},
    // Not in the catalogue any more: stand-ins from the line.
    LineCase{"variant gone", "triple", {}, 150, std::nullopt, "Triple", {}, 150},
    LineCase{"option gone", nullptr, {opcion("queso", "Queso extra", 12)}, 102, std::nullopt, nullptr,
             {u"Queso extra"_s}, 102},
    // An entry without id is left out; its price stays in the line's.
    LineCase{"option without id", nullptr, {opcion(nullptr, "Sin id", 5)}, 95, 95.0, nullptr, {}, 95}));

}  // namespace
