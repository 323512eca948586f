// An open order's lines rebuilt as cart lines: what each line's price, variant,
// options and weight become, with and without the catalogue's records.

#include <gtest/gtest.h>

#include <QtCore/QJsonObject>

#include "presentation/screens/pos/lineas_pedido_abierto.h"
#include "case_names.h"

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
    LineCase{"option without id", nullptr, {opcion(nullptr, "Sin id", 5)}, 95, 95.0, nullptr, {}, 95},
    // The extra it was sold with, not today's: the product stays at list price.
    LineCase{"option sold at another extra", nullptr, {opcion("tocino", "Tocino", 10)}, 100, std::nullopt, nullptr,
             {u"Tocino"_s}, 100},
    LineCase{"extra stored as text", nullptr, {QJsonObject{{u"id"_s, u"queso"_s}, {u"nombre"_s, u"Queso"_s},
                                                            {u"precio_adicional"_s, u"12.5"_s}}},
             102.5, std::nullopt, nullptr, {u"Queso"_s}, 102.5}),
    testing_support::nombresDeCasos([](const auto& c) { return c.what; }));

// What an option takes from its entry and what from the catalogue, and the
// stand-in of a product that is gone, for a line that carries no names.
TEST(LineaReconstruida, EntriesFirstThenCatalogueAndStandInsFromTheLine) {
    DetalleVentaDraft conGrupo;
    conGrupo.idProducto = u"burger"_s;
    conGrupo.precioUnitario = 105;
    conGrupo.opciones = {QJsonObject{{u"id"_s, u"tocino"_s}, {u"precioExtra"_s, 15}},
                         QJsonObject{{u"id"_s, u"salsa"_s}, {u"nombre"_s, u"Salsa"_s}, {u"idGrupo"_s, u"g-salsas"_s}}};
    DetalleVentaDraft gone;
    gone.idProducto = u"borrado"_s;
    gone.idCategoria = u"cat-1"_s;
    gone.unidadMedida = u"kg"_s;
    gone.precioUnitario = 200;
    gone.pesoGramos = 250;
    gone.notas = u"bien cocido"_s;
    const QList<CartItem> items = LineasPedidoAbierto::aCarrito({hamburguesa()}, {conGrupo, gone}, u"neg-1"_s);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].opciones, (QList<OpcionPersonalizacion>{{u"tocino"_s, u"g-extras"_s, u"Tocino"_s, 15, true},
                                                               {u"salsa"_s, u"g-salsas"_s, u"Salsa"_s, 0, true}}));
    EXPECT_FALSE(items[0].precioUnitarioAjustado);
    EXPECT_EQ(items[0].producto, hamburguesa());

    const CartItem& s = items[1];
    EXPECT_EQ(s.id, u"item_viejo_1");
    EXPECT_EQ(s.producto.id, u"borrado");
    EXPECT_EQ(s.producto.nombre, u"Producto");
    EXPECT_EQ(s.producto.idNegocio, u"neg-1");
    EXPECT_EQ(s.producto.idCategoria, u"cat-1");
    EXPECT_EQ(s.producto.unidadMedida, u"kg");
    EXPECT_FALSE(s.producto.activo);
    EXPECT_FALSE(s.producto.controlarStock);
    EXPECT_EQ(s.notas, u"bien cocido");
    EXPECT_DOUBLE_EQ(s.subtotal(), 50);  // 200 per kg × 250 g
}

}  // namespace
