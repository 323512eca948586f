// The kiosk's rules without widgets: the exit PIN's shape, the table's open
// account, an order loaded back into the cart, the order's draft, the menu's
// sections and the section in view, and the folio's texts.
#include <gtest/gtest.h>

#include <QtCore/QJsonObject>

#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/autoservicio/autoservicio_catalog_layout.h"
#include "presentation/screens/autoservicio/autoservicio_reglas.h"

using namespace Qt::StringLiterals;
using L = AutoservicioCatalogLayout;

namespace {

// Fills just the five fields these tests set; the rest keep Producto's defaults. A null cat means
// a product without a category, and the unit is the piece unless a caller passes another, as the
// per-kilo meat does.
Producto producto(const QString& id, const QString& nombre, std::optional<QString> cat, double precio,
                  const QString& unidad = u"pza"_s) {
    Producto p;
    p.id = id;
    p.nombre = nombre;
    p.idCategoria = cat;
    p.precioBase = precio;
    p.unidadMedida = unidad;
    return p;
}

Categoria categoria(const QString& id, const QString& nombre) {
    Categoria c;
    c.idCategoria = id;
    c.nombre = nombre;
    return c;
}

// Makes a stored sale line whose subtotal is price times quantity. The static counter gives each
// line a different idDetalle across the whole run, so its number depends on which tests ran before
// and shouldn't be asserted. A line sold by weight has to overwrite subtotal afterwards.
DetalleVenta linea(std::optional<QString> idProducto, int cantidad, double precio, QList<QJsonObject> opciones = {}) {
    static int n = 0;
    DetalleVenta d;
    d.idDetalle = u"d-"_s + QString::number(++n);
    d.idVenta = u"v1"_s;
    d.idProducto = idProducto;
    d.cantidad = cantidad;
    d.precioUnitario = precio;
    d.opciones = std::move(opciones);
    d.subtotal = precio * cantidad;
    return d;
}

// texto is the raw text as typed, and intenta tells whether it must be accepted as a PIN.
struct PinCase {
    const char* texto;
    bool intenta;
};
class PinDeSalida : public ::testing::TestWithParam<PinCase> {};

TEST_P(PinDeSalida, SoloSeisDigitosRecortados) {
    EXPECT_EQ(AutoservicioReglas::esPin6Digitos(QString::fromUtf8(GetParam().texto)), GetParam().intenta)
        << GetParam().texto;
}

// Blanks, tabs and newlines are trimmed at the ends only: "33 3333" holds six digits but fails
// because of the inner space. "-12345" has six characters and would parse as a number, so each
// character has to be a digit. Cases are named by index because the texts themselves are not valid
// test names.
INSTANTIATE_TEST_SUITE_P(Textos, PinDeSalida,
                         ::testing::Values(PinCase{"333333", true}, PinCase{"  333333 ", true}, PinCase{"\t123456\n", true},
                                           PinCase{"3333333", false}, PinCase{"33333", false}, PinCase{"33 3333", false},
                                           PinCase{"33333a", false}, PinCase{"", false}, PinCase{"-12345", false}),
                         [](const auto& info) { return "caso" + std::to_string(info.index); });

TEST(CuentaActiva, PrimeraSinPagarDeLaMesa) {
    Venta pagada;
    pagada.idVenta = u"a"_s;
    pagada.idMesa = u"m1"_s;
    pagada.estadoVenta = EstadoVenta::pagada;
    Venta otraMesa;
    otraMesa.idVenta = u"b"_s;
    otraMesa.idMesa = u"m2"_s;
    Venta abierta;
    abierta.idVenta = u"c"_s;
    abierta.idMesa = u"m1"_s;
    // A second unpaid sale on the same table, so that list order has to decide between the two.
    Venta otraAbierta = abierta;
    otraAbierta.idVenta = u"d"_s;
    const QList<Venta> pedidos{pagada, otraMesa, abierta, otraAbierta};
    // "a" is skipped as paid and "b" belongs to another table; "c" wins over "d" because it comes
    // first. Neither open sale sets estadoVenta, so this relies on the default state not being
    // pagada.
    EXPECT_EQ(AutoservicioReglas::cuentaActiva(pedidos, u"m1"_s)->idVenta, u"c");
    EXPECT_FALSE(AutoservicioReglas::cuentaActiva(pedidos, std::nullopt));
    EXPECT_FALSE(AutoservicioReglas::cuentaActiva(pedidos, u"m9"_s));
}

// An order loaded back keeps every line, so saving the edit loses none and
// charges what the order charged.
TEST(LineasDeVenta, CadaLineaQuedaConSuPrecio) {
    ProductoVariante grande;
    grande.idVariante = u"var-g"_s;
    grande.idProducto = u"agua"_s;
    grande.nombre = u"Grande"_s;
    grande.precio = 35;
    Producto agua = producto(u"agua"_s, u"Agua fresca"_s, u"c1"_s, 25);
    agua.variantes = {grande};
    const QList<Producto> catalogo{producto(u"taco"_s, u"Taco"_s, u"c1"_s, 22), agua,
                                   producto(u"carne"_s, u"Carne por kilo"_s, u"c2"_s, 320, u"kg"_s)};

    Venta v;
    v.idNegocio = u"n1"_s;
    const QJsonObject salsa{{u"id"_s, u"op-1"_s}, {u"nombre"_s, u"Salsa verde"_s}, {u"precioExtra"_s, 3}, {u"idGrupo"_s, u"g1"_s}};
    // An option with no id. Its 9 is not part of the 25 stored on the line, so keeping it would
    // push the unit price to 34.
    const QJsonObject sinId{{u"nombre"_s, u"Huérfana"_s}, {u"precioExtra"_s, 9}};
    DetalleVenta taco1 = linea(u"taco"_s, 2, 25, {salsa, sinId});  // 22 + 3
    taco1.notasCocina = u"sin cebolla"_s;
    DetalleVenta taco2 = linea(u"taco"_s, 2, 25, {salsa});          // the same dish again
    DetalleVenta aguaG = linea(u"agua"_s, 1, 35);
    aguaG.idVariante = u"var-g"_s;
    // 30 matches neither the base price of 25 nor the variant's 35, so only the price stored on
    // the line can give the right subtotal.
    DetalleVenta aguaVieja = linea(u"agua"_s, 1, 30);               // variant gone, price of the day it was sold
    aguaVieja.idVariante = u"var-borrada"_s;
    DetalleVenta carne = linea(u"carne"_s, 1, 320);
    carne.pesoGramos = 500;
    // 320 per kilo times 0.5 kg is 160; linea() had put the full 320 here.
    carne.subtotal = 160;
    // No catalogue product has this id, yet its 3 x 40 = 120 must survive the load.
    DetalleVenta borrado = linea(u"ya-no-existe"_s, 3, 40);
    borrado.unidadMedida = u"pza"_s;
    v.detalles = {taco1, taco2, aguaG, aguaVieja, carne, borrado};

    const QList<CartItem> items = AutoservicioReglas::lineasDeVenta(v, catalogo);
    // Must stop the test on a mismatch, since the loop and the checks after it index both lists by
    // position. Equal sizes also show that the two taco lines were not merged.
    ASSERT_EQ(items.size(), v.detalles.size());
    for (int i = 0; i < items.size(); ++i) {
        // The id comes from the position, not the product, so two lines of the same dish stay
        // distinct in the cart.
        EXPECT_EQ(items[i].id, u"item_viejo_"_s + QString::number(i));
        EXPECT_EQ(items[i].qty, v.detalles[i].cantidad) << i;
        // The expected subtotals in order are 50, 50, 35, 30, 160 and 120.
        EXPECT_NEAR(items[i].subtotal(), v.detalles[i].subtotal, 0.001) << i;
    }
    ASSERT_EQ(items[0].opciones.size(), 1);  // the entry without id is dropped
    EXPECT_EQ(items[0].opciones[0], (OpcionPersonalizacion{u"op-1"_s, u"g1"_s, u"Salsa verde"_s, 3, true}));
    EXPECT_EQ(items[0].notas, u"sin cebolla");
    // Today's 22 plus the 3 of the salsa equals the stored 25.
    EXPECT_FALSE(items[0].precioUnitarioAjustado);  // today's price: no adjustment
    EXPECT_EQ(items[2].variante->nombre, u"Grande");
    ASSERT_TRUE(items[3].variante);  // a stand-in: the saved line keeps its variant
    EXPECT_EQ(items[3].variante->idVariante, u"var-borrada");
    // The way back to a sale line has to carry the removed variant's id too, or saving the edit
    // would lose it.
    EXPECT_EQ(items[3].toDetalleDraft().idVariante, u"var-borrada");
    EXPECT_EQ(items[4].pesoGramos, 500.0);
    // A product missing from the catalogue is replaced by a placeholder: the id comes from the
    // line, the business from the sale, the name is generic, and it is inactive.
    EXPECT_EQ(items[5].producto.id, u"ya-no-existe");
    EXPECT_EQ(items[5].producto.nombre, u"Producto");
    EXPECT_EQ(items[5].producto.idNegocio, u"n1");
    EXPECT_FALSE(items[5].producto.activo);
}

CartState carrito(QList<CartItem> items) {
    CartState c;
    c.items = std::move(items);
    return c;
}

// The line id derives from the product id alone, so two items of one product in the same cart
// would share it.
CartItem item(const Producto& p, int qty) {
    CartItem it;
    it.id = p.id + u"-l"_s;
    it.producto = p;
    it.qty = qty;
    return it;
}

// With editingVentaId unset the cart counts as a new order, and the charge, tip, discount and
// customer set below must not pass into the draft.
TEST(DraftDelKiosko, PedidoNuevoSinAjustes) {
    CartState c = carrito({item(producto(u"taco"_s, u"Taco"_s, u"c1"_s, 22), 3)});
    c.mesaId = u"m1"_s;
    c.mesa = u"Mesa 1"_s;
    c.cargoExtraMonto = 50;  // never reaches a new kiosk order
    c.propinaMonto = 10;
    c.descuentoMonto = 5;
    c.clienteId = u"cli"_s;
    c.numeroTapetes = 7;
    const auto d = AutoservicioReglas::buildDraft(c, {u"n1"_s, u"kiosko"_s, u"  Ana López "_s});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->tipoEntrega, TipoEntrega::local);
    EXPECT_EQ(d->subtotal, 66);
    // 3 x 22 = 66. Had the cart's amounts been applied, it would be 66 + 50 + 10 - 5 = 121.
    EXPECT_EQ(d->total, 66);
    EXPECT_EQ(d->cargoExtra, 0);
    EXPECT_EQ(d->propina, 0);
    EXPECT_EQ(d->descuento, 0);
    EXPECT_FALSE(d->idCliente);
    EXPECT_EQ(d->personas, 1);
    // The cart's 7 is not carried over.
    EXPECT_EQ(d->numeroTapetes, 4);
    EXPECT_EQ(d->idMesa, u"m1");
    EXPECT_EQ(d->idUsuario, u"kiosko");
    EXPECT_EQ(d->nombreClienteMostrador, u"Ana López");
    ASSERT_EQ(d->detalles.size(), 1);
    EXPECT_EQ(d->detalles[0].cantidad, 3);
    EXPECT_EQ(d->detalles[0].subtotal, 66);

    // A name of blanks trims to nothing and leaves the field unset instead of storing an empty
    // name.
    EXPECT_FALSE(AutoservicioReglas::buildDraft(c, {u"n1"_s, u"kiosko"_s, u"   "_s})->nombreClienteMostrador);
    EXPECT_FALSE(AutoservicioReglas::buildDraft(carrito({}), {u"n1"_s, u"kiosko"_s, QString()}));
    // The cart still has its line here, so the missing business id alone is what prevents a draft.
    EXPECT_FALSE(AutoservicioReglas::buildDraft(c, {QString(), u"kiosko"_s, QString()}));
}

TEST(DraftDelKiosko, EdicionConservaClienteYCargo) {
    CartState c = carrito({item(producto(u"taco"_s, u"Taco"_s, u"c1"_s, 20), 5)});
    // Marks the cart as an edit of a stored sale, which is what lets the customer and the extra
    // charge through.
    c.editingVentaId = u"v1"_s;
    c.clienteId = u"cli"_s;
    c.clienteNombre = u"Mesa de Paco"_s;
    c.cargoExtraMonto = 15;
    c.cargoExtraPorcentaje = 10;
    c.cargoExtraConcepto = u"Servicio"_s;
    const auto d = AutoservicioReglas::buildDraft(c, {u"n1"_s, u"kiosko"_s, QString()});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->idCliente, u"cli");
    EXPECT_EQ(d->nombreClienteMostrador, u"Mesa de Paco");
    EXPECT_EQ(d->cargoExtra, 15);
    EXPECT_EQ(d->cargoExtraPorcentaje, 10);
    EXPECT_EQ(d->cargoExtraConcepto, u"Servicio");
    EXPECT_EQ(d->subtotal, 100);
    // The percentage applies to the subtotal only; taken after the fixed 15 it would give 126.5.
    EXPECT_EQ(d->total, 125);  // 100 + 10 % + 15
    // A typed name wins over the stored one.
    EXPECT_EQ(AutoservicioReglas::buildDraft(c, {u"n1"_s, u"kiosko"_s, u"Paco"_s})->nombreClienteMostrador, u"Paco");
}

TEST(SeccionesDelMenu, PorNombreYOtrosAlFinal) {
    // Antojitos has no products, so it must not produce a section.
    const QList<Categoria> cats{categoria(u"c-beb"_s, u"bebidas"_s), categoria(u"c-tac"_s, u"Tacos"_s),
                                categoria(u"c-vac"_s, u"Antojitos"_s), categoria(u"c-alb"_s, u"Albóndigas"_s)};
    const QList<Producto> ps{producto(u"1"_s, u"taco"_s, u"c-tac"_s, 1), producto(u"2"_s, u"Agua"_s, u"c-beb"_s, 1),
                             producto(u"3"_s, u"Suelto b"_s, std::nullopt, 1), producto(u"4"_s, u"Gringa"_s, u"c-tac"_s, 1),
                             producto(u"5"_s, u"Fantasma"_s, u"c-no-cargada"_s, 1),
                             producto(u"6"_s, u"suelto A"_s, std::nullopt, 1), producto(u"7"_s, u"Albóndiga"_s, u"c-alb"_s, 1)};
    const QList<L::Seccion> s = L::secciones(ps, cats);
    QStringList nombres;
    for (const auto& x : s) nombres << x.nombre;
    // The order ignores case: by character code "bebidas" would fall after "Tacos". Otros goes
    // last although its name sorts before Tacos, and its id is empty because no category backs it.
    EXPECT_EQ(nombres, (QStringList{u"Albóndigas"_s, u"bebidas"_s, u"Tacos"_s, u"Otros"_s}));
    EXPECT_FALSE(s.last().id);
    QStringList tacos, otros;
    for (const Producto& p : s[2].productos) tacos << p.nombre;
    for (const Producto& p : s[3].productos) otros << p.nombre;
    EXPECT_EQ(tacos, (QStringList{u"Gringa"_s, u"taco"_s}));
    // Products inside a section also sort without regard to case; by character code "Suelto b"
    // would come first.
    EXPECT_EQ(otros, (QStringList{u"suelto A"_s, u"Suelto b"_s}));
    int mostrados = 0;
    for (const auto& x : s) mostrados += int(x.productos.size());
    EXPECT_EQ(mostrados, 6);  // the product of a category that is not loaded is nowhere
}

// d holds one offset per section, and esperado is the index of the section in view, or nothing
// when there are no sections.
struct VisibleCase {
    std::vector<double> d;
    std::optional<int> esperado;
};
class SeccionVisible : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(SeccionVisible, ReglaDe48) {
    QList<double> d(GetParam().d.begin(), GetParam().d.end());
    EXPECT_EQ(L::seccionVisible(d), GetParam().esperado);
}

// The winner is the section with the largest offset not above 48. With {-400, 48, 500} that is
// index 1, since 48 itself counts; at 48.5 it falls back to index 0. On a tie the earlier one
// stays, so {-10, -10, 200} gives 0, not 1.
INSTANTIATE_TEST_SUITE_P(
    Distancias, SeccionVisible,
    ::testing::Values(VisibleCase{{}, std::nullopt}, VisibleCase{{0, 300, 700}, 0}, VisibleCase{{-400, 48, 500}, 1},
                      VisibleCase{{-400, 48.5, 500}, 0}, VisibleCase{{-900, -300, 20}, 2},
                      VisibleCase{{60, 300}, 0},  // all below the slack: the first
                      VisibleCase{{-10, -10, 200}, 0}),
    [](const auto& info) { return "caso" + std::to_string(info.index); });

TEST(GeometriaDelMenu, TresColumnasMasApretadas) {
    struct Caso {
        int columnas;
        double spacing, aspect;
    };
    for (const Caso c : {Caso{3, 8, 0.83}, Caso{2, 12, 0.86}, Caso{4, 12, 0.86}}) {
        const L::Geometria g = L::geometria(390, c.columnas);
        EXPECT_EQ(g.spacing, c.spacing) << c.columnas;
        EXPECT_EQ(g.aspect, c.aspect) << c.columnas;
        // Cells, the gaps between them and both side margins must fill the width exactly. With
        // three columns that is three cells, two gaps of 8 and two margins.
        EXPECT_NEAR(g.cellWidth * c.columnas + (c.columnas - 1) * c.spacing + 2 * L::kMarginX, 390, 1e-9);
    }
    // Headers: none above the first, 8 above the others, the grid inset by the spacing.
    const QList<L::Seccion> s{{u"a"_s, u"A"_s, {producto(u"1"_s, u"x"_s, u"a"_s, 1)}},
                              {u"b"_s, u"B"_s, {producto(u"2"_s, u"y"_s, u"b"_s, 1)}}};
    // One product per section means one grid row each, so a single cellHeight is each grid's full
    // height in the sums below.
    const L::Disposicion d = L::disponer(s, 390, 3, true);
    EXPECT_EQ(d.headerTop[0], L::kTop);
    EXPECT_EQ(d.gridTop[0], L::kTop + L::kHeaderHeight + L::kHeaderGapBelow + 8);
    EXPECT_NEAR(d.headerTop[1], d.gridTop[0] + d.g.cellHeight + L::kHeaderGapAbove, 1e-9);
    EXPECT_NEAR(d.alto, d.gridTop[1] + d.g.cellHeight + L::kBottom, 1e-9);
}

TEST(TextosDelFolio, SegunLoQueSeImprimio) {
    const auto impreso = AutoservicioReglas::textosFolio(true);
    EXPECT_EQ(impreso.mensaje, u"Ya lo enviamos a cocina. Toma tu ticket impreso:");
    // Written as escapes because the second character, a variation selector asking for the emoji
    // form, is invisible in source.
    EXPECT_EQ(impreso.pista, u"\U0001F39F\uFE0F ¡Toma tu ticket de folio impreso!");
    EXPECT_EQ(impreso.boton, u"Listo, ya tomé mi ticket");
    const auto foto = AutoservicioReglas::textosFolio(false);
    EXPECT_EQ(foto.mensaje, u"Ya lo enviamos a cocina. Guarda tu folio:");
    // Only the beginning is pinned, so the rest of the hint can change without failing here.
    EXPECT_TRUE(foto.pista.startsWith(u"📸 Toma foto a tu folio. Con él vas a pagar en caja"_s));
    EXPECT_EQ(foto.boton, u"Listo, ya tomé la foto");
    EXPECT_EQ(AutoservicioReglas::articulos(1), u"1 artículo");
    EXPECT_EQ(AutoservicioReglas::articulos(3), u"3 artículos");
    // A blank name counts as no name, so the title ends without a comma.
    EXPECT_EQ(AutoservicioReglas::tituloResumen(u"  "_s), u"Antes de mandarlo a cocina");
    EXPECT_EQ(AutoservicioReglas::tituloResumen(u"Ana"_s), u"Antes de mandarlo a cocina, Ana");
}

}  // namespace
