// The cart: lines, stock limits, amounts, context rules and edit summaries.

#include "presentation/providers/cart/cart_provider.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives a fresh cart through its public setters and checks what it derives from them: amounts,
// stock answers, context fields, edit summaries and the number of change signals. The small
// factories build products, variants, options and coupons with just the fields a test needs.
// Simple amount checks are rows of one table, each pairing a setup function with the figures
// expected afterwards, while rules that depend on a sequence of calls have their own tests. No
// cart is shared between tests, so a test's outcome depends only on the calls it makes itself.
Producto producto(const QString& id, double precio, const QString& unidad = u"pza"_s, bool controla = false,
                  double stock = 0) {
    Producto p;
    p.id = id;
    p.nombre = u"Producto "_s + id;
    p.precioBase = precio;
    p.unidadMedida = unidad;
    p.controlarStock = controla;
    p.enStock = stock;
    return p;
}

// The second argument is the id of the owning product, not the product itself, and has to match
// it. The default name holds no vehicle word, so a test that matches by name must pass its own.
ProductoVariante variante(const QString& id, const QString& producto, double precio, int stock = 0,
                          std::optional<QString> tipoVehiculo = std::nullopt, const QString& nombre = u"V"_s) {
    ProductoVariante v;
    v.idVariante = id;
    v.idProducto = producto;
    v.nombre = nombre;
    v.precio = precio;
    v.stock = stock;
    v.tipoVehiculo = tipoVehiculo;
    return v;
}

OpcionPersonalizacion opcion(const QString& id, double extra) {
    OpcionPersonalizacion o;
    o.id = id;
    o.nombre = u"Op "_s + id;
    o.precioAdicional = extra;
    return o;
}

// The value is read according to the type: 15 with "porcentaje" is 15 percent, while 20 with
// "monto" is a sum of money. The default minimum of 0 lets a coupon apply to a purchase of any
// size.
Cupon cupon(const QString& tipo, double valor, double minimo = 0) {
    Cupon c;
    c.idCupon = u"c1"_s;
    c.tipoDescuento = tipo;
    c.valor = valor;
    c.compraMinima = minimo;
    return c;
}

// One ticket setup and the amounts it must show.
struct Caso {
    // Becomes the test name, so it must be unique in the table and use only letters, digits and
    // underscores.
    const char* nombre;
    std::function<void(CartProvider&)> armar;
    // The rows fill these by position, so reordering them would silently change what each number
    // means. In each row the total equals subtotal minus discount plus shipping, tip and extra
    // charge, minus points.
    double subtotal, descuento, envio, propina, cargo, puntos, total;
};

class CartAmounts : public ::testing::TestWithParam<Caso> {};

TEST_P(CartAmounts, DerivesEveryAmountFromTheFields) {
    CartProvider cart;
    GetParam().armar(cart);
    // The amounts are doubles, so they are compared with a tolerance. The non-fatal checks let one
    // run show each amount that is off, which helps tell a wrong part from a wrong sum.
    EXPECT_NEAR(cart.subtotal(), GetParam().subtotal, 1e-9);
    EXPECT_NEAR(cart.descuentoTotal(), GetParam().descuento, 1e-9);
    EXPECT_NEAR(cart.delivery(), GetParam().envio, 1e-9);
    EXPECT_NEAR(cart.propina(), GetParam().propina, 1e-9);
    EXPECT_NEAR(cart.cargoExtraTotal(), GetParam().cargo, 1e-9);
    EXPECT_NEAR(cart.descuentoPuntos(), GetParam().puntos, 1e-9);
    EXPECT_NEAR(cart.total(), GetParam().total, 1e-9);
}

// The two bulk rows price by the weight of 250 grams passed last. At 120 per kg that gives 120 ×
// 0.25 = 30, and the quantity of 7 plays no part. At 0.5 per gram it gives 125.
INSTANTIATE_TEST_SUITE_P(
    Tickets, CartAmounts,
    ::testing::Values(
        Caso{"lineas_y_opciones",
             [](CartProvider& c) {
                 // A repeated option is charged each time it appears: (20 + 5 + 5) × 2 = 60.
                 c.addConfiguracion(producto(u"a"_s, 20), {opcion(u"o1"_s, 5), opcion(u"o1"_s, 5)}, 2);
             },
             60, 0, 0, 0, 0, 0, 60},
        Caso{"granel_kg_ignora_cantidad",
             [](CartProvider& c) { c.addConfiguracion(producto(u"k"_s, 120, u"kg"_s), {}, 7, {}, {}, 250.0); },
             30, 0, 0, 0, 0, 0, 30},
        Caso{"granel_gr",
             [](CartProvider& c) { c.addConfiguracion(producto(u"g"_s, 0.5, u"gr"_s), {}, 1, {}, {}, 250.0); },
             125, 0, 0, 0, 0, 0, 125},
        Caso{"cupon_15_por_ciento_redondeado",
             [](CartProvider& c) {
                 // 15 percent of 99 is 14.85, which the cart rounds to 15, leaving 84.
                 c.addConfiguracion(producto(u"a"_s, 99), {}, 1);
                 c.setCupon(cupon(u"porcentaje"_s, 15));
             },
             99, 15, 0, 0, 0, 0, 84},
        Caso{"cupon_mas_descuento_tope_en_subtotal",
             [](CartProvider& c) {
                 // Coupon and manual discount add up to 15 + 90 = 105, then stop at the subtotal
                 // of 99 so the total cannot go below zero.
                 c.addConfiguracion(producto(u"a"_s, 99), {}, 1);
                 c.setCupon(cupon(u"porcentaje"_s, 15));
                 c.setDescuentoManual(90, 0);
             },
             99, 99, 0, 0, 0, 0, 0},
        Caso{"cupon_bajo_compra_minima",
             [](CartProvider& c) {
                 // The subtotal of 50 is under the coupon's minimum of 100, so the coupon takes
                 // nothing off.
                 c.addConfiguracion(producto(u"a"_s, 50), {}, 1);
                 c.setCupon(cupon(u"monto"_s, 20, 100));
             },
             50, 0, 0, 0, 0, 0, 50},
        Caso{"domicilio_gratis_cobra_tarifa",
             [](CartProvider& c) {
                 // This fee type does not bring shipping to zero. No fee is set here, so the 30 is
                 // what a new cart charges by default.
                 c.addConfiguracion(producto(u"a"_s, 100), {}, 1);
                 c.setModality(OrderModality::domicilio);
                 c.setTarifaEnvioTipo(TipoTarifaEnvio::gratis);
             },
             100, 0, 30, 0, 0, 0, 130},
        Caso{"llevar_pasa_sin_envio_aun_especial",
             [](CartProvider& c) {
                 // The pick-up choice outranks the fee type, so the special fee of 45 is left out.
                 c.addConfiguracion(producto(u"a"_s, 100), {}, 1);
                 c.setModality(OrderModality::llevar);
                 c.setSubModalityLlevar(u"pasa"_s);
                 c.setTarifaEnvioTipo(TipoTarifaEnvio::especial, 45);
             },
             100, 0, 0, 0, 0, 0, 100},
        Caso{"llevar_envio_estandar",
             [](CartProvider& c) {
                 // Takeaway with shipping uses its own fee of 25, separate from the home delivery
                 // one.
                 c.addConfiguracion(producto(u"a"_s, 100), {}, 1);
                 c.setDeliveryTakeawayFee(25);
                 c.setModality(OrderModality::llevar);
                 c.setSubModalityLlevar(u"envio"_s);
             },
             100, 0, 25, 0, 0, 0, 125},
        Caso{"propina_porcentaje_gana",
             [](CartProvider& c) {
                 // The two tip parts are not added together: 10 percent of 200 gives 20.
                 c.addConfiguracion(producto(u"a"_s, 200), {}, 1);
                 c.setPropinaManual(20, 10);
             },
             200, 0, 0, 20, 0, 0, 220},
        Caso{"cargo_extra_ambas_partes",
             [](CartProvider& c) {
                 // Unlike the tip, both parts of the extra charge count: on a base of 100 they
                 // give 5 + 10 = 15.
                 c.addConfiguracion(producto(u"a"_s, 100), {}, 1);
                 c.setCargoExtra(u"Servicio"_s, 5, 10);
             },
             100, 0, 0, 0, 15, 0, 115},
        // The round-down of the cents spends one point but discounts only the cents.
        Caso{"redondeo_con_puntos_descuenta_centavos",
             [](CartProvider& c) {
                 // The proposal depends on the total and the balance, so the line and the points
                 // must be in place before it is asked for, and its points are then passed on to
                 // the redemption.
                 c.addConfiguracion(producto(u"a"_s, 123.46), {}, 1);
                 c.setPuntosFidelidadCliente(50);
                 const auto p = c.calcularPuntosParaRedondeo();
                 c.setCanjePuntos(true, true, p.puntos);
             },
             123.46, 0, 0, 0, 0, 0.46, 123.0},
        Caso{"canje_manual_tope_en_total",
             [](CartProvider& c) {
                 // The request for 500 is cut by the balance of 80 and then by the total, so the
                 // discount is 45.2 and nothing is left to pay.
                 c.addConfiguracion(producto(u"a"_s, 45.2), {}, 1);
                 c.setPuntosFidelidadCliente(80);
                 c.setCanjePuntos(true, false, 500);
             },
             45.2, 0, 0, 0, 0, 45.2, 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(CartRounding, ProposalsOfTheExamples) {
    struct R { double precio; double descuento; int puntos; double nuevo; };
    // A total with cents drops to the whole amount, and a whole total drops to the next lower
    // multiple of 5. One that is already a multiple goes down a full step, as 125 to 120. A
    // fraction costs a whole point, so 0.46 takes 1.
    for (const R r : {R{123.46, 0.46, 1, 123}, R{123, 3, 3, 120}, R{125, 5, 5, 120}, R{130, 5, 5, 125}}) {
        CartProvider c;
        c.addConfiguracion(producto(u"a"_s, r.precio), {}, 1);
        c.setPuntosFidelidadCliente(100);
        const auto p = c.calcularPuntosParaRedondeo();
        EXPECT_NEAR(p.descuento, r.descuento, 1e-9) << r.precio;
        EXPECT_EQ(p.puntos, r.puntos) << r.precio;
        EXPECT_NEAR(p.nuevoTotal, r.nuevo, 1e-9) << r.precio;
    }
    // Reaching 120 would take 3 points but the customer has 2, so the proposal spends those and
    // stops at 121, off the multiple of 5.
    CartProvider pocos;
    pocos.addConfiguracion(producto(u"a"_s, 123), {}, 1);
    pocos.setPuntosFidelidadCliente(2);
    const auto p = pocos.calcularPuntosParaRedondeo();
    EXPECT_EQ(p.puntos, 2);
    EXPECT_NEAR(p.nuevoTotal, 121, 1e-9);
    EXPECT_EQ(p.descuento, 2);
}

TEST(CartPoints, RedemptionCeilingFollowsBalanceAndTotal) {
    CartProvider c;
    c.addConfiguracion(producto(u"a"_s, 45.2), {}, 1);
    c.setPuntosFidelidadCliente(80);
    c.setCanjePuntos(true, false, 500);
    // The smallest limit wins: 500 requested, 80 in the balance, and 45.2 rounded up to 46 points
    // to cover the total.
    EXPECT_EQ(c.state().puntosACanjear, 46);
    // With no balance, a new request switches redemption off and resets the points instead of
    // staying active at zero.
    c.setPuntosFidelidadCliente(0);
    c.setCanjePuntos(true, false, 10);
    EXPECT_FALSE(c.state().canjePuntosActivo);
    EXPECT_EQ(c.state().puntosACanjear, 0);
}

TEST(CartStock, LimitsAddsAndGrowth) {
    CartProvider c;
    QSignalSpy spy(&c, &CartProvider::changed);
    // Fractional stock counts as whole pieces, so 3.9 allows 3 and the request for 5 is trimmed
    // rather than refused.
    const Producto p = producto(u"s"_s, 10, u"pza"_s, true, 3.9);
    c.addConfiguracion(p, {}, 5);
    ASSERT_EQ(c.values().size(), 1);
    EXPECT_EQ(c.values()[0].qty, 3);
    EXPECT_EQ(spy.count(), 1);
    c.addConfiguracion(p, {}, 1);
    EXPECT_EQ(c.values().size(), 1);
    EXPECT_EQ(spy.count(), 1);  // nothing added, nobody told
    // The answer is what remains after the cart's own lines: 3 usable minus 3 already taken.
    EXPECT_EQ(c.getAvailableStock(p, std::nullopt), 0);
    EXPECT_FALSE(c.incrByKey(c.values()[0].id));

    // Lines of one variant with different options share its stock.
    Producto conVar = producto(u"v"_s, 10, u"pza"_s, true, 0);
    // The product's own stock is 0, so these adds succeed only because the variant's 4 is the
    // figure used. The lines hold 3 + 1 = 4, which blocks growth on both.
    const ProductoVariante v = variante(u"v1"_s, u"v"_s, 12, 4);
    conVar.variantes = {v};
    c.addConfiguracion(conVar, {opcion(u"x"_s, 0)}, 3, v);
    c.addConfiguracion(conVar, {opcion(u"y"_s, 0)}, 1, v);
    EXPECT_FALSE(c.canIncrement(c.values()[1].id));
    EXPECT_FALSE(c.canIncrement(c.values()[2].id));

    CartProvider libre;
    const Producto sin = producto(u"l"_s, 1);
    // Without stock control the cart reports 9999, yet a line still stops at 99: the step from 98
    // succeeds and the next is refused.
    EXPECT_EQ(libre.getAvailableStock(sin, std::nullopt), 9999);
    libre.addConfiguracion(sin, {}, 98);
    EXPECT_TRUE(libre.incrByKey(libre.values()[0].id));
    EXPECT_FALSE(libre.incrByKey(libre.values()[0].id));
    EXPECT_EQ(libre.values()[0].qty, 99);
    EXPECT_FALSE(libre.incrByKey(u"no-existe"_s));
}

TEST(CartLines, RemovingTheLastCarWashLineDropsTheVehicleButKeepsTheMats) {
    CartProvider c;
    Producto lavado = producto(u"w"_s, 100);
    lavado.modalidadServicio = u"autolavado"_s;
    // The first variant carries a vehicle type and the second has none, only a telling name, so
    // choosing the large one exercises the fallback to the name.
    lavado.variantes = {variante(u"chica"_s, u"w"_s, 120, 0, u"suv_chica"_s),
                        variante(u"grande"_s, u"w"_s, 150, 0, std::nullopt, u"Lavado SUV Grande"_s)};
    c.addConfiguracion(lavado, {}, 1);
    c.actualizarTipoVehiculo(u"suv_grande"_s);
    // Must be a fatal check, because the vehicle is dereferenced below.
    ASSERT_TRUE(c.state().vehiculo);
    EXPECT_EQ(c.values()[0].variante->idVariante, u"grande"_s);  // by name keyword
    EXPECT_EQ(c.state().vehiculo->marcaModelo, u"Vehículo"_s);
    // Mats are clamped to 20 rather than rejected.
    c.setNumeroTapetes(25);
    EXPECT_EQ(c.state().numeroTapetes, 20);
    // A line of another kind keeps the cart from becoming empty, so the vehicle is dropped because
    // no car wash line remains.
    c.addConfiguracion(producto(u"a"_s, 10), {}, 1);
    c.remove(c.values()[0].id);
    EXPECT_FALSE(c.state().vehiculo);
    EXPECT_EQ(c.state().numeroTapetes, 20);
}

TEST(CartContext, ModalityTableAndCustomerRules) {
    CartProvider c;
    c.setModality(OrderModality::domicilio);
    // Choosing a table turns a delivery order into a local one, but a scheduled order keeps its
    // modality, as the second table shows.
    c.setMesa(u"Mesa 1"_s, u"m1"_s);
    EXPECT_EQ(c.state().modality, OrderModality::local);
    c.setModality(OrderModality::agendar);
    EXPECT_FALSE(c.state().mesa);
    c.setScheduled(u"1|14:30"_s);
    c.setMesa(u"Mesa 2"_s, u"m2"_s);
    EXPECT_EQ(c.state().modality, OrderModality::agendar);
    // The scheduled slot survives the move to takeaway and is dropped only on the later switch to
    // local.
    c.setModality(OrderModality::llevar);
    EXPECT_EQ(c.state().scheduled, u"1|14:30"_s);
    // For takeaway, the delivery subtype follows the address: none means pick-up, and an address
    // means home delivery. Choosing the shipping option afterwards clears the address id.
    c.setClienteYDireccion(u"cl"_s, u"Ana"_s, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(c.state().subTipoEntrega, u"pasa"_s);
    c.setClienteYDireccion(u"cl"_s, u"Ana"_s, std::nullopt, u"d1"_s, u"Calle 1"_s);
    EXPECT_EQ(c.state().subTipoEntrega, u"domicilio"_s);
    c.setSubModalityLlevar(u"envio"_s);
    EXPECT_FALSE(c.state().direccionId);
    c.setModality(OrderModality::local);
    EXPECT_FALSE(c.state().scheduled);

    c.setTarifaEnvioTipo(TipoTarifaEnvio::especial, 40);
    // Leaving out the amount keeps the earlier 40, while changing to another fee type erases it.
    c.setTarifaEnvioTipo(TipoTarifaEnvio::especial);
    EXPECT_EQ(c.state().costoEnvioEspecial, 40.0);
    c.setTarifaEnvioTipo(TipoTarifaEnvio::gratis);
    EXPECT_FALSE(c.state().costoEnvioEspecial);
}

TEST(CartEdit, SummariesBySignature) {
    CartProvider c;
    CartItem a;
    a.id = u"l1"_s;
    a.producto = producto(u"a"_s, 10);
    a.qty = 2;
    CartItem b;
    b.id = u"l2"_s;
    b.producto = producto(u"b"_s, 10);
    b.qty = 1;
    // The loaded lines become the baseline for both summaries. Line a going from 2 to 3 reports
    // one added piece, not three, and removing b reports its single piece.
    c.cargarDesdeVenta({.items = {a, b}, .idVenta = u"v1"_s, .folio = u"12"_s});
    c.incrByKey(u"l1"_s);
    c.remove(u"l2"_s);
    EXPECT_EQ(c.itemsAgregadosResumen(), QStringList{u"1× Producto a"_s});
    EXPECT_EQ(c.itemsEliminadosResumen(), QStringList{u"1× Producto b"_s});

    // An empty note keeps the signature; options in another order too.
    CartProvider d;
    CartItem x = a;
    x.opciones = {opcion(u"o1"_s, 0), opcion(u"o2"_s, 0)};
    d.cargarDesdeVenta({.items = {x}, .idVenta = u"v2"_s, .folio = u"13"_s});
    const auto& y = d.values()[0];
    d.editConfiguracion(y.id, y.producto, {opcion(u"o2"_s, 0), opcion(u"o1"_s, 0)}, QString());
    EXPECT_TRUE(d.itemsAgregadosResumen().isEmpty());
    EXPECT_TRUE(d.itemsEliminadosResumen().isEmpty());
}

TEST(CartRepricing, RulesAtChargeTime) {
    CartProvider c;
    // A product with a base price of 0 gets no adjusted price at all, which differs from an
    // adjusted price of 0.
    c.addConfiguracion(producto(u"cero"_s, 0), {}, 1);
    c.addConfiguracion(producto(u"treinta"_s, 30), {opcion(u"o"_s, 5)}, 1);
    // Created after the lines are added, so it counts only the signals of the repricing.
    QSignalSpy spy(&c, &CartProvider::changed);
    ReglaPrecioProgramado fijo;
    fijo.tipoAjuste = TipoAjustePrecio::descuento;
    fijo.unidadCalculo = UnidadCalculoPrecio::montoFijo;
    fijo.valor = 50;
    // The callback ignores its arguments and gives the same rule for each line. Taking 50 off 30
    // stops at 0, and the option's 5 is not discounted.
    c.recalcularPreciosDinamicosAlCobrar(
        [&](const QString&, const std::optional<QString>&, const QDateTime&) { return fijo; });
    EXPECT_FALSE(c.values()[0].precioUnitarioAjustado);
    EXPECT_EQ(c.values()[1].precioUnitarioAjustado, 0.0);
    EXPECT_EQ(c.values()[1].precioUnitario(), 5.0);  // options stay on top
    EXPECT_EQ(spy.count(), 1);
    c.recalcularPreciosDinamicosAlCobrar(
        [&](const QString&, const std::optional<QString>&, const QDateTime&) { return fijo; });
    EXPECT_EQ(spy.count(), 1);  // nothing changed the second time
}

TEST(CartClear, NoOpsSendNothingAndItemsOnlyKeepsContext) {
    CartProvider c;
    QSignalSpy spy(&c, &CartProvider::changed);
    c.clear();
    c.clearItemsOnly();
    EXPECT_EQ(spy.count(), 0);
    c.setMesa(u"Mesa 1"_s, u"m1"_s);
    c.setClienteNombreManual(u"  Luis "_s);
    c.addConfiguracion(producto(u"a"_s, 10), {}, 1);
    c.setDescuentoManual(5, 0);
    c.setDeliveryFee(45);
    // Table and customer name, trimmed on entry, outlive this call, but the manual discount goes
    // with the lines. The full clear below also drops the table, yet keeps the configured delivery
    // fee.
    c.clearItemsOnly();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.state().mesa, u"Mesa 1"_s);
    EXPECT_EQ(c.state().clienteNombre, u"Luis"_s);
    EXPECT_EQ(c.state().descuentoMonto, 0.0);
    c.clear();
    EXPECT_FALSE(c.state().mesa);
    EXPECT_EQ(c.state().deliveryFee, 45.0);
}

}  // namespace
