// The configurator's selection rules over a real cart: group types, repeats,
// triggers and chains, stock caps, edit mode, pre-selection, the car-wash gate,
// price, error texts and the result.

#include <gtest/gtest.h>

#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/pos/configurador_state.h"
#include "presentation/screens/pos/on_add_producto_al_carrito.h"
#include "test_support.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

OpcionPersonalizacion opcionEstado(const QString& id, const QString& grupoEstado, double extra = 0, bool disponible = true) {
    OpcionPersonalizacion o;
    o.id = id;
    o.idGrupo = grupoEstado;
    o.nombre = u"Opción "_s + id;
    o.precioAdicional = extra;
    o.disponible = disponible;
    return o;
}

// A group "g" + id with options id + "1" … id + n.
GrupoPersonalizacion grupoEstado(const QString& id, int min, int max, bool repite, int n = 4) {
    GrupoPersonalizacion g;
    g.id = id;
    g.nombre = u"Grupo "_s + id;
    g.minSelecciones = min;
    g.maxSelecciones = max;
    g.permitirRepeticion = repite;
    // Option i costs i, so a total tells which options were counted: a base of 40 with a1 and a4
    // gives 45.
    for (int i = 1; i <= n; ++i) g.opciones.append(opcionEstado(id + QString::number(i), id, i));
    return g;
}

// The default stock of 0 has an effect just in tests that turn on the product's stock control;
// elsewhere such a variant can be sold.
ProductoVariante variante(const QString& id, double precio, int stock = 0, bool activo = true) {
    ProductoVariante v;
    v.idVariante = id;
    v.idProducto = u"p"_s;
    v.nombre = u"Variante "_s + id;
    v.precio = precio;
    v.stock = stock;
    v.activo = activo;
    return v;
}

// The id is the same in every test, so lines added to the cart count against the stock of the
// product being configured. The base of 40 is the price when no variant is chosen.
Producto producto(QList<GrupoPersonalizacion> grupos = {}, QList<ProductoVariante> variantes = {}) {
    Producto p;
    p.id = u"p"_s;
    p.nombre = u"Torta"_s;
    p.precioBase = 40;
    p.gruposPersonalizacion = std::move(grupos);
    p.variantes = std::move(variantes);
    return p;
}

// References into the product held by the state, so they are good only while the state lives. The
// index isn't checked, and despite the name it can pick any group.
const GrupoPersonalizacion& g0(const ConfiguradorState& s, int i = 0) { return s.producto().gruposPersonalizacion[i]; }
const OpcionPersonalizacion& op(const ConfiguradorState& s, int grupoIdx, int opcionIdx) {
    return s.producto().gruposPersonalizacion[grupoIdx].opciones[opcionIdx];
}

// Units per option in the order of the group, zeros included, so one comparison also shows that
// nothing else was chosen.
QList<int> counts(const ConfiguradorState& s, int grupoIdx = 0) {
    QList<int> out;
    const GrupoPersonalizacion& g = s.producto().gruposPersonalizacion[grupoIdx];
    for (const OpcionPersonalizacion& o : g.opciones) out << s.countOf(g.id, o.id);
    return out;
}

QStringList ids(const QList<OpcionPersonalizacion>& opciones) {
    QStringList out;
    for (const auto& o : opciones) out << o.id;
    return out;
}

// Ids of the groups whose conditions are met right now. It is computed from the state at each
// call, so tests compare it before and after a tap.
QStringList visibles(const ConfiguradorState& s) {
    QStringList out;
    for (const GrupoPersonalizacion* g : s.gruposVisibles()) out << g->id;
    return out;
}

}  // namespace

// Taps on one group: "t2" toggles option 2, "+1" adds a unit of option 1, "-1" takes one off.
struct GroupCase {
    // esperado holds four counts because grupoEstado() makes four options unless told otherwise.
    const char* nombre;
    int min, max;
    bool repite;
    std::vector<const char*> taps;
    QList<int> esperado;
};
class GroupTypes : public ::testing::TestWithParam<GroupCase> {};
TEST_P(GroupTypes, FollowTheirRule) {
    const GroupCase& c = GetParam();
    CartProvider cart;
    ConfiguradorState s({.producto = producto({grupoEstado(u"a"_s, c.min, c.max, c.repite)})}, &cart);
    // Taps that the group refuses are sent like the others and not checked one by one; a refusal
    // shows in the final counts.
    for (const char* t : c.taps) {
        // Turns the digit into an index: "t3" gives 2, the third option.
        const int i = t[1] - '1';
        if (t[0] == 't') s.toggle(g0(s), op(s, 0, i));
        else if (t[0] == '+') s.incrementarOpcion(g0(s), op(s, 0, i));
        else s.decrementarOpcion(g0(s), op(s, 0, i));
    }
    EXPECT_EQ(counts(s), c.esperado) << c.nombre;
}
// A maximum of 0 means no limit. With repeats the maximum counts units, not options: in "repeat
// shares its maximum" three of option 1 and one of option 2 make 4, so the second "+2" and the
// "+3" are refused and {3, 1, 0, 0} is left.
INSTANTIATE_TEST_SUITE_P(
    Rules, GroupTypes,
    ::testing::Values(
        GroupCase{"required single moves", 1, 1, false, {"t1", "t2"}, {0, 1, 0, 0}},
        GroupCase{"required single keeps the chosen one", 1, 1, false, {"t2", "t2"}, {0, 1, 0, 0}},
        GroupCase{"optional single clears", 0, 1, false, {"t3", "t3"}, {0, 0, 0, 0}},
        GroupCase{"optional single moves", 0, 1, false, {"t3", "t1"}, {1, 0, 0, 0}},
        GroupCase{"multiple stops at three", 0, 3, false, {"t1", "t2", "t3", "t4"}, {1, 1, 1, 0}},
        GroupCase{"multiple frees a place", 0, 3, false, {"t1", "t2", "t3", "t1", "t4"}, {0, 1, 1, 1}},
        GroupCase{"no limit", 0, 0, false, {"t1", "t2", "t3", "t4"}, {1, 1, 1, 1}},
        GroupCase{"repeat without limit", 0, 0, true, {"+1", "+1", "+1", "+1", "+1", "+2"}, {5, 1, 0, 0}},
        GroupCase{"repeat shares its maximum", 0, 4, true, {"+1", "+1", "+1", "+2", "+2", "+3"}, {3, 1, 0, 0}},
        GroupCase{"decrement to nothing and below", 0, 4, true, {"+2", "+2", "-2", "-2", "-2"}, {0, 0, 0, 0}}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

TEST(ModificadoresTriggers, AVariantShowsItsGroupAndTakingItBackDropsTheChoices) {
    // Repeats are allowed so that two units can be held when the variant is taken back; both must
    // go.
    GrupoPersonalizacion extras = grupoEstado(u"x"_s, 0, 3, true);
    extras.idVarianteCondicion = u"vB"_s;
    CartProvider cart;
    ConfiguradorState s({.producto = producto({grupoEstado(u"a"_s, 0, 2, false), extras},
                                               {variante(u"vA"_s, 50), variante(u"vB"_s, 70)})},
                         &cart);
    // The first variant is chosen at the start, so the conditional group begins hidden.
    EXPECT_EQ(s.variante()->idVariante, u"vA");
    EXPECT_EQ(visibles(s), QStringList{u"a"_s});
    s.seleccionarVariante(s.producto().variantes[1]);
    EXPECT_EQ(visibles(s), (QStringList{u"a"_s, u"x"_s}));
    s.incrementarOpcion(g0(s, 1), op(s, 1, 0));
    s.incrementarOpcion(g0(s, 1), op(s, 1, 0));
    // Two units of x1 at 1 each on top of the variant's 70, not on top of the base price of 40.
    EXPECT_DOUBLE_EQ(s.precioUnitario(), 70 + 2 * 1);
    s.seleccionarVariante(s.producto().variantes[0]);
    EXPECT_EQ(visibles(s), QStringList{u"a"_s});
    EXPECT_EQ(s.countInGroup(u"x"_s), 0);
    // Going back to vB shows the group again, but empty. If the choices had merely been hidden,
    // the two units would return and be charged.
    s.seleccionarVariante(s.producto().variantes[1]);
    EXPECT_EQ(s.countInGroup(u"x"_s), 0);  // dropped, not only hidden
}

TEST(ModificadoresTriggers, ABrokenChainIsPrunedEveryLevelAtOnce) {
    // b appears with option a1, c with option b1, d with option c1.
    GrupoPersonalizacion a = grupoEstado(u"a"_s, 0, 1, false);
    GrupoPersonalizacion b = grupoEstado(u"b"_s, 0, 1, false);
    b.idOpcionCondicion = u"a1"_s;
    GrupoPersonalizacion c = grupoEstado(u"c"_s, 0, 1, false);
    c.idOpcionCondicion = u"b1"_s;
    // d is required, which matters once the chain breaks: a hidden group must not keep the
    // selection invalid.
    GrupoPersonalizacion d = grupoEstado(u"d"_s, 1, 1, false);
    d.idOpcionCondicion = u"c1"_s;
    CartProvider cart;
    ConfiguradorState s({.producto = producto({a, b, c, d})}, &cart);
    EXPECT_EQ(visibles(s), QStringList{u"a"_s});
    // The order is needed: each choice is what makes the next group appear.
    s.toggle(g0(s, 0), op(s, 0, 0));
    s.toggle(g0(s, 1), op(s, 1, 0));
    s.toggle(g0(s, 2), op(s, 2, 0));
    s.toggle(g0(s, 3), op(s, 3, 1));
    EXPECT_EQ(visibles(s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // a1, b1 and c1 cost 1 each and d2 costs 2, so the price is 45 before the break and must be
    // back at 40 after it.
    EXPECT_DOUBLE_EQ(s.precioUnitario(), 40 + 1 + 1 + 1 + 2);

    s.toggle(g0(s, 0), op(s, 0, 0));  // a1 off: b, c and d go in this one step
    EXPECT_EQ(visibles(s), QStringList{u"a"_s});
    for (const QString& id : {u"b"_s, u"c"_s, u"d"_s}) EXPECT_EQ(s.countInGroup(id), 0) << id.toStdString();
    EXPECT_FALSE(s.isOpcionSelected(u"c1"_s));
    EXPECT_DOUBLE_EQ(s.precioUnitario(), 40);
    EXPECT_TRUE(s.confirmar().opciones.isEmpty());
    EXPECT_TRUE(s.esValido());  // the required d is hidden

    // Choosing a1 again does not bring back what was dropped.
    s.toggle(g0(s, 0), op(s, 0, 0));
    // b is shown again because a1 is chosen, but b1 was dropped, so c and d stay hidden.
    EXPECT_EQ(visibles(s), (QStringList{u"a"_s, u"b"_s}));
}

TEST(ModificadoresTriggers, AnEditedLineWithABrokenChainChargesNothingBelowTheBreak) {
    GrupoPersonalizacion a = grupoEstado(u"a"_s, 0, 1, false);
    GrupoPersonalizacion b = grupoEstado(u"b"_s, 0, 1, false);
    b.idOpcionCondicion = u"a1"_s;
    GrupoPersonalizacion c = grupoEstado(u"c"_s, 0, 1, false);
    c.idOpcionCondicion = u"b1"_s;
    const Producto p = producto({a, b, c});
    ConfiguracionPedido inicial;
    inicial.producto = p;
    // The saved line has b1 and c2 but not a1. c's own condition, b1, is in the list, yet b is
    // hidden for lack of a1, so c has to go too. Charging what was saved would give 43 instead of
    // 40.
    inicial.opciones = {p.gruposPersonalizacion[1].opciones[0], p.gruposPersonalizacion[2].opciones[1]};
    CartProvider cart;
    ConfiguradorState s({.producto = p, .inicial = inicial}, &cart);
    EXPECT_EQ(visibles(s), QStringList{u"a"_s});
    EXPECT_DOUBLE_EQ(s.precioUnitario(), 40);
    EXPECT_TRUE(s.confirmar().opciones.isEmpty());
}

TEST(ModificadoresStock, CapsTheQuantity) {
    CartProvider cart;
    {
        ConfiguradorState s({.producto = producto()}, &cart);  // no stock control
        // More taps than the limit in both directions: without stock control the quantity stops at
        // 99 going up and at 1 going down.
        for (int i = 0; i < 120; ++i) s.incQty();
        EXPECT_EQ(s.cantidad(), 99);
        EXPECT_TRUE(s.esValido());
        for (int i = 0; i < 120; ++i) s.decQty();
        EXPECT_EQ(s.cantidad(), 1);
    }
    Producto p = producto();
    p.controlarStock = true;
    // A fraction of a unit can't be sold: of 2.7 less the one already in the cart, one whole unit
    // is left.
    p.enStock = 2.7;
    cart.addConfiguracion(p, {}, 1);
    ConfiguradorState s({.producto = p}, &cart);
    EXPECT_EQ(s.maxStockPermitido(), 1);
    s.incQty();
    EXPECT_EQ(s.cantidad(), 1);
    EXPECT_TRUE(s.esValido());
    // The cap is read from the cart at each call, not kept from the opening. Two units are now
    // taken, nothing whole is left, and the quantity of 1 that was valid a moment ago no longer
    // is.
    cart.addConfiguracion(p, {}, 1);  // the cart changes while it is open
    EXPECT_EQ(s.maxStockPermitido(), 0);
    EXPECT_FALSE(s.esValido());
    EXPECT_EQ(s.errorText(ModificadoresLayout::sheet), u"Este producto está agotado / sin stock");

    // Without a cart to read, the stored stock caps.
    ConfiguradorState sinCarrito({.producto = p}, nullptr);
    EXPECT_EQ(sinCarrito.maxStockPermitido(), 2);
    p.enStock = 0.5;
    EXPECT_EQ(ConfiguradorState({.producto = p}, nullptr).maxStockPermitido(), 0);
}

TEST(ModificadoresStock, VariantsWithoutStockAndAVariantWithIt) {
    Producto p = producto({}, {variante(u"v1"_s, 30, 0), variante(u"v2"_s, 35, 0)});
    p.controlarStock = true;
    CartProvider cart;
    {
        ConfiguradorState s({.producto = p}, &cart);
        // With no variant in stock the first one is chosen anyway, so there is a variant for the
        // error text to speak of.
        EXPECT_EQ(s.variante()->idVariante, u"v1");
        // Called by hand because no widget is shown here. After it the quantity is 0, matching
        // what can be sold.
        s.alMostrar();
        EXPECT_EQ(s.cantidad(), 0);
        EXPECT_FALSE(s.esValido());
        EXPECT_EQ(s.errorText(ModificadoresLayout::dialog), u"Esta presentación no tiene stock disponible");
    }
    p.variantes[1].stock = 3;
    ConfiguradorState s({.producto = p}, &cart);
    EXPECT_EQ(s.variante()->idVariante, u"v2");  // the first one with stock
    // From 1, three taps would give 4; the third is refused at the variant's stock of 3.
    s.incQty();
    s.incQty();
    s.incQty();
    EXPECT_EQ(s.cantidad(), 3);
    // The cart takes 2 of the 3 units, so the cap drops to 1 while the quantity stays at 3. The
    // state reports this as an error and doesn't lower the number by itself.
    cart.addConfiguracion(p, {}, 2, p.variantes[1]);
    EXPECT_FALSE(s.esValido());  // left above the lowered cap
    EXPECT_EQ(s.errorText(ModificadoresLayout::sheet), u"Stock máximo disponible alcanzado (1 disp.)");
    EXPECT_EQ(s.errorText(ModificadoresLayout::dialog), u"Stock máximo alcanzado (1 disp.)");
    // At this level a variant without stock can be selected, and the quantity goes to 0. Changing
    // variant is what fits the quantity to the cap again, so going back gives 1.
    s.seleccionarVariante(p.variantes[0]);
    EXPECT_EQ(s.cantidad(), 0);
    s.seleccionarVariante(p.variantes[1]);
    EXPECT_EQ(s.cantidad(), 1);  // re-capped
    EXPECT_TRUE(s.esValido());
}

TEST(ModificadoresEdicion, ALineHoldingTheLastUnitsCanStillChangeItsOptionsAndNote) {
    // v1 has 3 units, and the two lines added below take them all: one plain unit and two with a1.
    Producto p = producto({grupoEstado(u"a"_s, 0, 2, false)}, {variante(u"v1"_s, 30, 3), variante(u"v2"_s, 35, 1)});
    p.controlarStock = true;
    CartProvider cart;
    cart.addConfiguracion(p, {}, 1, p.variantes[0]);
    cart.addConfiguracion(p, {p.gruposPersonalizacion[0].opciones[0]}, 2, p.variantes[0]);
    ASSERT_EQ(cart.getAvailableStock(p, p.variantes[0]), 0);
    // A copy of the second line, so it keeps its values whatever happens to the cart afterwards.
    const CartItem linea = cart.values()[1];

    ConfiguracionPedido inicial;
    inicial.producto = linea.producto;
    inicial.variante = linea.variante;
    inicial.opciones = linea.opciones;
    inicial.nota = u"sin cebolla"_s;
    // unidadesLinea gives the line its own units back: 0 available plus its 2 makes a cap of 2.
    // Without it the cap would be 0 and not even the note could be changed.
    ConfiguradorState s({.producto = p, .inicial = inicial, .unidadesLinea = linea.qty}, &cart);
    EXPECT_EQ(s.nota(), u"sin cebolla");
    EXPECT_EQ(s.maxStockPermitido(), 2);
    EXPECT_TRUE(s.esValido());
    s.toggle(g0(s), op(s, 0, 1));
    // A note made of spaces counts as no note, so the result holds none and not an empty text.
    s.setNota(u"  "_s);
    EXPECT_TRUE(s.esValido());
    const ConfiguracionPedido r = s.confirmar();
    // The result of an edit says 1 although the line has 2 units. Don't read it as the line's new
    // quantity: the units stay with the line in the cart.
    EXPECT_EQ(r.cantidad, 1);
    EXPECT_EQ(ids(r.opciones), (QStringList{u"a1"_s, u"a2"_s}));
    EXPECT_FALSE(r.nota.has_value());

    // Its two units do not fit in the other variant's one.
    s.seleccionarVariante(p.variantes[1]);
    EXPECT_EQ(s.maxStockPermitido(), 1);
    EXPECT_FALSE(s.esValido());
    EXPECT_EQ(s.errorText(ModificadoresLayout::dialog), u"Stock máximo alcanzado (1 disp.)");
}

TEST(ModificadoresEdicion, StartsFromTheLineAsItIs) {
    Producto p = producto({grupoEstado(u"a"_s, 0, 1, true)}, {variante(u"v1"_s, 30), variante(u"v2"_s, 35)});
    ConfiguracionPedido inicial;
    inicial.producto = p;
    inicial.variante = p.variantes[1];
    const auto& a2 = p.gruposPersonalizacion[0].opciones[1];
    // A saved line is taken as it stands, even where it breaks the group's rule: both units are
    // kept, charged and returned.
    inicial.opciones = {a2, a2};  // beyond the maximum of 1
    CartProvider cart;
    // The preselected a1 must have no effect, since an existing line is being edited; the counts
    // below show a2 alone.
    ConfiguradorState s({.producto = p, .inicial = inicial, .unidadesLinea = 3,
                          .opcionesPreseleccionadas = {p.gruposPersonalizacion[0].opciones[0]}},
                         &cart);
    EXPECT_TRUE(s.esEdicion());
    EXPECT_EQ(s.variante()->idVariante, u"v2");
    EXPECT_EQ(counts(s), (QList<int>{0, 2, 0, 0}));
    EXPECT_DOUBLE_EQ(s.precioUnitario(), 35 + 2 * 2);
    EXPECT_EQ(s.confirmar().cantidad, 1);
}

TEST(ModificadoresInicio, PreselectionTakesWhatTheMaximumAllows) {
    const Producto p = producto({grupoEstado(u"a"_s, 0, 2, false), grupoEstado(u"b"_s, 0, 0, false)});
    const auto& a = p.gruposPersonalizacion[0].opciones;
    const auto& b = p.gruposPersonalizacion[1].opciones;
    CartProvider cart;
    // The options are tried in the order given. Group a takes a3 and a1 and is then full at 2, so
    // a2 is left out; group b has no limit and takes all three of its own.
    ConfiguradorState s({.producto = p, .opcionesPreseleccionadas = {a[2], b[0], a[0], a[1], b[3], b[1]}}, &cart);
    EXPECT_EQ(counts(s, 0), (QList<int>{1, 0, 1, 0}));
    EXPECT_EQ(counts(s, 1), (QList<int>{1, 1, 0, 1}));
    // The result follows the groups' order, not the order things were chosen.
    EXPECT_EQ(ids(s.confirmar().opciones), (QStringList{u"a1"_s, u"a3"_s, u"b1"_s, u"b2"_s, u"b4"_s}));
}

TEST(ModificadoresInicio, NothingToChooseGivesTheBareProduct) {
    CartProvider cart;
    // The one variant is inactive, so it isn't chosen although it has stock, and the price is the
    // product's 40, not the variant's 10.
    ConfiguradorState s({.producto = producto({}, {variante(u"v"_s, 10, 5, false)})}, &cart);
    EXPECT_FALSE(s.variante().has_value());
    EXPECT_TRUE(s.gruposVisibles().isEmpty());
    EXPECT_DOUBLE_EQ(s.precioUnitario(), 40);
    s.setNota(u"  bien dorado "_s);
    const ConfiguracionPedido r = s.confirmar();
    EXPECT_FALSE(r.variante.has_value());
    EXPECT_TRUE(r.opciones.isEmpty());
    EXPECT_EQ(r.nota, u"bien dorado"_s);
    EXPECT_EQ(r.cantidad, 1);
}

TEST(ModificadoresAutolavado, TheVehicleFixesTheVariant) {
    ProductoVariante chica = variante(u"vc"_s, 150);
    chica.tipoVehiculo = u"suv_chica"_s;
    ProductoVariante grande = variante(u"vg"_s, 190);
    grande.tipoVehiculo = u"suv_grande"_s;
    // The large size comes first, so choosing the small one can't be explained by the rule that
    // takes the first variant.
    Producto lavado = producto({}, {grande, chica});
    ASSERT_TRUE(lavado.esAutolavado());
    CartProvider cart;
    ClienteVehiculo v;
    v.tipoTamano = u"suv_chica"_s;
    // The vehicle is set before the state is built, because the starting variant is chosen from
    // it.
    cart.setVehiculo(v);
    ConfiguradorState s({.producto = lavado}, &cart);
    EXPECT_EQ(s.variante()->idVariante, u"vc");
    // seleccionarVariante() returns the reason when it refuses and nothing when it accepts. A
    // refusal leaves the variant as it was, and choosing the one that matches the vehicle is
    // accepted.
    EXPECT_EQ(s.seleccionarVariante(lavado.variantes[0]),
              u"Tarifa fijada para SUV Chica según el auto en el carrito."_s);
    EXPECT_EQ(s.variante()->idVariante, u"vc");
    EXPECT_FALSE(s.seleccionarVariante(lavado.variantes[1]).has_value());

    // The same open state is used: the vehicle is read from the cart at each selection, so
    // removing it lifts the limit at once.
    cart.setVehiculo(std::nullopt);  // no vehicle: any variant
    EXPECT_FALSE(s.seleccionarVariante(lavado.variantes[0]).has_value());
    EXPECT_EQ(s.variante()->idVariante, u"vg");
}

TEST(ModificadoresTextos, RequiredGroupsNameWhatIsMissing) {
    CartProvider cart;
    // a needs one option, b needs two and c none, so the text for the dialog may name a and b but
    // not c.
    ConfiguradorState s({.producto = producto({grupoEstado(u"a"_s, 1, 1, false), grupoEstado(u"b"_s, 2, 3, false),
                                                grupoEstado(u"c"_s, 0, 2, false)})},
                         &cart);
    EXPECT_FALSE(s.esValido());
    EXPECT_EQ(s.errorText(ModificadoresLayout::sheet), u"Completa las opciones obligatorias (*)");
    EXPECT_EQ(s.errorText(ModificadoresLayout::dialog), u"Selecciona las opciones requeridas en: Grupo a, Grupo b");
    s.marcarIntentoInvalido();
    s.toggle(g0(s, 0), op(s, 0, 3));
    EXPECT_FALSE(s.confirmAttempted());  // any change clears the attempt
    // One of the two needed: b stays in the error text until its minimum is reached, not just
    // until something is chosen.
    s.toggle(g0(s, 1), op(s, 1, 0));
    EXPECT_EQ(s.errorText(ModificadoresLayout::dialog), u"Selecciona las opciones requeridas en: Grupo b");
    s.toggle(g0(s, 1), op(s, 1, 2));
    EXPECT_TRUE(s.esValido());
    EXPECT_FALSE(s.errorText(ModificadoresLayout::dialog).has_value());
    // a4, b1 and b3 add 4, 1 and 3 to the base of 40, which makes 48.
    EXPECT_DOUBLE_EQ(s.precioUnitario(), 40 + 4 + 1 + 3);
}

// An empty esperado means that the final price counts as equal to the base and no adjusted price
// is stored.
struct AjusteCase { double final, base; std::optional<double> esperado; };
class PrecioAjustado : public ::testing::TestWithParam<AjusteCase> {};
TEST_P(PrecioAjustado, OnlyBeyondAThousandth) {
    // The optionals are compared exactly, so an adjusted price must come back as it was given,
    // without rounding.
    EXPECT_EQ(precioAjustado(GetParam().final, GetParam().base), GetParam().esperado);
}
INSTANTIATE_TEST_SUITE_P(Rules, PrecioAjustado, ::testing::Values(
    AjusteCase{45.001, 45, std::nullopt}, AjusteCase{44.999, 45, std::nullopt}, AjusteCase{45.0015, 45, 45.0015},
    AjusteCase{40, 45, 40.0}, AjusteCase{45, 45, std::nullopt}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar("final", c.final, "base", c.base);
    }));
