// The order detail's items and totals: the lines shown before "Total" add up to
// the order's total whatever it carries (markup, points, extra charge,
// rounding, tip, delivery), and each line reads as the counter staff expect.

#include <gtest/gtest.h>

#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

#include <cmath>
#include <functional>

#include "presentation/screens/pedidos/pedido_totales_reglas.h"
#include "presentation/screens/pedidos/pedidos_card.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using R = PedidoTotalesReglas;

namespace {

// One order and the breakdown expected for it. `arma` fills in a default Venta, and `nombre`
// becomes the suffix of the test name, so it must be unique and hold nothing but letters, digits
// and underscores.
struct TotalesCase {
    const char* nombre;
    std::function<void(Venta&)> arma;
    QStringList etiquetas;  // the breakdown, "Total" included
};

class TotalesPedido : public ::testing::TestWithParam<TotalesCase> {};

// Adds up the lines flagged `antesDelTotal`; the flag keeps "Total" and "Cambio" out. A line with
// `negativo` set counts against the sum, while a negative rounding keeps its sign in `monto` and
// is simply added.
double sumaAntesDelTotal(const QList<R::Linea>& lineas) {
    double s = 0;
    for (const R::Linea& l : lineas)
        if (l.antesDelTotal) s += l.negativo ? -l.monto : l.monto;
    return s;
}

// Labels and amounts are checked apart: a wrong amount under the right label fails the sum, and a
// missing, extra or misplaced line fails the list, which is compared in order.
TEST_P(TotalesPedido, LasLineasSumanElTotal) {
    const TotalesCase& c = GetParam();
    Venta v;
    c.arma(v);
    const QList<R::Linea> lineas = R::lineas(v, u"Luis"_s);
    QStringList etiquetas;
    // The change is skipped here so that a row can set `cambio` without listing it, as the
    // delivery row does with 18.
    for (const R::Linea& l : lineas)
        if (l.etiqueta != u"Cambio"_s) etiquetas << l.etiqueta;
    EXPECT_EQ(etiquetas, c.etiquetas);
    // Amounts such as 118.4 have no exact binary form, so the sum is compared within a tenth of a
    // cent.
    EXPECT_NEAR(sumaAntesDelTotal(lineas), v.total, 0.001);
    ASSERT_FALSE(lineas.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pedidos, TotalesPedido,
    ::testing::Values(
        TotalesCase{"solo_subtotal",
                    [](Venta& v) { v.subtotal = v.total = 150; },
                    {u"Subtotal"_s, u"Total"_s}},
        TotalesCase{"markup_puntos_cargo_y_redondeo",
                    [](Venta& v) {
                        // With a markup the "Subtotal" line gives way to cost and markup: 100 + 30
                        // = 130, then − 15 points + 10 charge − 0.5 rounding = 124.5. The "(10%)"
                        // of the label is `cargoExtraPorcentaje`, not the amount, though both are
                        // 10 here.
                        v.subtotal = 130;
                        v.totalPos = 100;
                        v.gananciaMarkup = 30;
                        v.descuentoPuntos = 15;
                        v.cargoExtra = 10;
                        v.cargoExtraPorcentaje = 10;
                        v.redondeo = -0.5;
                        v.total = 124.5;
                    },
                    {u"Costo original"_s, u"Markup"_s, u"Puntos canjeados"_s, u"Cargo extra (10%)"_s, u"Redondeo"_s,
                     u"Total"_s}},
        TotalesCase{"descuento_y_puntos_por_separado",
                    [](Venta& v) {
                        // The discount and the points must stay two lines, not one merged
                        // deduction: 200 − 20 − 5 = 175.
                        v.subtotal = 200;
                        v.descuento = 20;
                        v.descuentoPuntos = 5;
                        v.total = 175;
                    },
                    {u"Subtotal"_s, u"Descuento"_s, u"Puntos canjeados"_s, u"Total"_s}},
        TotalesCase{"envio_propina_y_cargo_con_concepto",
                    [](Venta& v) {
                        // 220 + 30 + 12 + 20 = 282. The concept replaces "Cargo extra" as the
                        // label, without its surrounding blanks, and the name beside the tip is
                        // the one the test hands to `lineas`.
                        v.subtotal = 220;
                        v.costoEnvio = 30;
                        v.cargoExtra = 12;
                        v.cargoExtraConcepto = u"  Servicio  "_s;
                        v.propina = 20;
                        v.idUsuario = u"demo-mesero"_s;
                        v.total = 282;
                        v.cambio = 18;
                    },
                    {u"Subtotal"_s, u"Envío"_s, u"Servicio"_s, u"Propina (Luis)"_s, u"Total"_s}},
        TotalesCase{"markup_sin_ganancia_guardada",
                    [](Venta& v) {
                        // `gananciaMarkup` is left unset, so the markup has to be worked out as
                        // 118 − 100 = 18; with the 0.4 of rounding the lines reach 118.4.
                        v.subtotal = 118;
                        v.totalPos = 100;
                        v.redondeo = 0.4;
                        v.total = 118.4;
                    },
                    {u"Costo original"_s, u"Markup"_s, u"Redondeo"_s, u"Total"_s}},
        TotalesCase{"redondeo_hacia_arriba_con_puntos",
                    [](Venta& v) {
                        // A positive rounding is added: 99.6 − 10 + 0.4 = 90. The points come
                        // before the rounding in the list, whatever the order in which the fields
                        // were set.
                        v.subtotal = 99.6;
                        v.redondeo = 0.4;
                        v.descuentoPuntos = 10;
                        v.total = 90;
                    },
                    {u"Subtotal"_s, u"Puntos canjeados"_s, u"Redondeo"_s, u"Total"_s}}),
    [](const ::testing::TestParamInfo<TotalesCase>& info) { return std::string(info.param.nombre); });

// A plain test under the same suite name as the fixture above; the two don't clash because the
// parameterized rows are registered as "Pedidos/TotalesPedido".
TEST(TotalesPedido, CambioRestanteYAbonos) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    Venta v;
    v.subtotal = v.total = 500;
    v.cambio = 0;
    EXPECT_FALSE(R::lineas(v, std::nullopt).last().etiqueta == u"Cambio"_s);  // no change, no line
    v.cambio = 20;
    // The change comes after the total and stays out of the sum; counted in, these 20 would break
    // the rule that the lines add up to the total.
    EXPECT_EQ(R::lineas(v, std::nullopt).last().etiqueta, u"Cambio"_s);
    EXPECT_FALSE(R::lineas(v, std::nullopt).last().antesDelTotal);

    // Unpaid, nothing on account: the balance section is the total, in red.
    ASSERT_TRUE(R::conSaldo(v, {}));
    QList<R::Linea> saldo = R::lineasSaldo(v, {});
    ASSERT_EQ(saldo.size(), 1);
    EXPECT_EQ(saldo[0].etiqueta, u"Restante"_s);
    EXPECT_DOUBLE_EQ(saldo[0].monto, 500);
    EXPECT_EQ(saldo[0].tono, R::Tono::rojo);

    // The instalment is stamped 14:30 in the zone set at the top of the test, so the label must
    // read 02:30 PM on any machine.
    MovimientoCaja a;
    a.monto = 200;
    a.creadoEn = QDateTime(QDate(2026, 3, 5), QTime(14, 30), QTimeZone("America/Mexico_City"));
    v.montoPagado = 200;
    saldo = R::lineasSaldo(v, {a});
    ASSERT_EQ(saldo.size(), 2);
    EXPECT_EQ(saldo[0].etiqueta, u"Abono (5 Mar 02:30 PM)"_s);
    // The instalment is shown as a deduction, and the line after it is what remains: 500 − 200 =
    // 300.
    EXPECT_TRUE(saldo[0].negativo);
    EXPECT_DOUBLE_EQ(saldo[1].monto, 300);

    // Paid in full without payments on account: no balance section.
    v.montoPagado = 500;
    EXPECT_FALSE(R::conSaldo(v, {}));
    // Paid in full with payments on account: the section stays, the balance is 0 and green.
    saldo = R::lineasSaldo(v, {a});
    EXPECT_TRUE(R::conSaldo(v, {a}));
    // Green shows that the balance follows `montoPagado`, now 500: the single movement still
    // covers just 200 and would leave 300 due.
    EXPECT_EQ(saldo.last().tono, R::Tono::verde);
}

// One order line with its optional draft, and the texts and amounts expected for it. `arma` gets
// both the sale and the drafts, since name and cost can come from either side.
struct ItemCase {
    const char* nombre;
    std::function<void(Venta&, R::Drafts&)> arma;
    QString esperadoNombre;
    QString esperadoOpciones;
    std::optional<double> costo;
    std::optional<double> markup;
};

class ItemPedido : public ::testing::TestWithParam<ItemCase> {};

// The sale gets its line "d1", with a subtotal of 130, before `arma` runs, so a row can edit
// `v.detalles[0]` directly.
TEST_P(ItemPedido, NombreOpcionesYMarkup) {
    const ItemCase& c = GetParam();
    Venta v;
    DetalleVenta d;
    d.idDetalle = u"d1"_s;
    d.subtotal = 130;
    v.detalles = {d};
    R::Drafts drafts;
    c.arma(v, drafts);
    const R::Item it = R::item(v, v.detalles.first(), drafts);
    EXPECT_EQ(it.nombre, c.esperadoNombre);
    EXPECT_EQ(it.opciones, c.esperadoOpciones);
    // Cost and markup are compared as optionals: "no cost" has to be nullopt, and a 0 would fail.
    EXPECT_EQ(it.costoOriginal, c.costo);
    EXPECT_EQ(it.markup, c.markup);
}

// Builds a draft for line "d1". The id must match both the key it is inserted under and the line
// made in the test.
DetalleVentaDraft draft(const QString& nombre, std::optional<QString> variante, std::optional<double> costo) {
    DetalleVentaDraft d;
    d.idDetalle = u"d1"_s;
    d.nombreProducto = nombre;
    d.nombreVariante = std::move(variante);
    d.costoOriginal = costo;
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Pedidos, ItemPedido,
    ::testing::Values(
        ItemCase{"sin_draft_es_producto", [](Venta&, R::Drafts&) {}, u"(producto)"_s, {}, std::nullopt, std::nullopt},
        ItemCase{"variante_entre_parentesis",
                 [](Venta&, R::Drafts& d) { d.insert(u"d1"_s, draft(u"Tacos"_s, u"Grande"_s, std::nullopt)); },
                 u"Tacos (Grande)"_s, {}, std::nullopt, std::nullopt},
        ItemCase{"opciones_sin_nombre_fuera",
                 [](Venta& v, R::Drafts&) {
                     // Options with an empty name or with no "nombre" key at all are dropped, and
                     // no stray separator is left between the two that remain.
                     v.detalles[0].opciones = {QJsonObject{{u"nombre"_s, u"Sin cebolla"_s}}, QJsonObject{{u"nombre"_s, u""_s}},
                                               QJsonObject{{u"precio_adicional"_s, 5}},
                                               QJsonObject{{u"nombre"_s, u"Extra queso"_s}}};
                 },
                 u"(producto)"_s, u"Sin cebolla · Extra queso"_s, std::nullopt, std::nullopt},
        ItemCase{"costo_del_draft_menor_da_markup",
                 [](Venta&, R::Drafts& d) { d.insert(u"d1"_s, draft(u"Tacos"_s, std::nullopt, 100.0)); },
                 u"Tacos"_s, {}, 100.0, 30.0},
        ItemCase{"costo_igual_al_subtotal_sin_markup",
                 [](Venta&, R::Drafts& d) { d.insert(u"d1"_s, draft(u"Tacos"_s, std::nullopt, 130.0)); },
                 u"Tacos"_s, {}, std::nullopt, std::nullopt},
        ItemCase{"sin_draft_toma_el_costo_de_la_linea",
                 [](Venta& v, R::Drafts&) { v.detalles[0].subtotalPos = 100; },
                 u"(producto)"_s, {}, 100.0, 30.0},
        ItemCase{"draft_sin_costo_toma_el_de_la_linea",
                 [](Venta& v, R::Drafts& d) {
                     // The draft gives the name but no cost, so the line's own 110 is used: 130 −
                     // 110 = 20 of markup.
                     v.detalles[0].subtotalPos = 110;
                     d.insert(u"d1"_s, draft(u"Tacos"_s, std::nullopt, std::nullopt));
                 },
                 u"Tacos"_s, {}, 110.0, 20.0},
        ItemCase{"el_costo_del_draft_manda_sobre_el_de_la_linea",
                 [](Venta& v, R::Drafts& d) {
                     // The draft's 130 wins over the line's 110. It equals the subtotal, so
                     // neither cost nor markup is shown, although 110 would have given 20.
                     v.detalles[0].subtotalPos = 110;
                     d.insert(u"d1"_s, draft(u"Tacos"_s, std::nullopt, 130.0));
                 },
                 u"Tacos"_s, {}, std::nullopt, std::nullopt},
        ItemCase{"una_linea_toma_el_total_pos",
                 [](Venta& v, R::Drafts&) {
                     // Neither draft nor line has a cost here. As the sale has a single line, its
                     // `totalPos` of 100 serves as that line's cost, and the markup is 130 − 100 =
                     // 30.
                     v.gananciaMarkup = 30;
                     v.totalPos = 100;
                     v.subtotal = 130;
                 },
                 u"(producto)"_s, {}, 100.0, 30.0}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.nombre); });

TEST(TotalesPedido, ElRedondeoNegativoLlevaSuSigno) {
    Venta v;
    v.subtotal = 100;
    v.redondeo = -0.5;
    v.total = 99.5;
    const QList<R::Linea> l = R::lineas(v, std::nullopt);
    const auto it = std::find_if(l.begin(), l.end(), [](const R::Linea& x) { return x.etiqueta == u"Redondeo"_s; });
    // Stops the test if the line is missing, because `it` is dereferenced next.
    ASSERT_NE(it, l.end());
    // The minus sits after the "$", so it comes from `monto` itself and `negativo` is false. With
    // the flag also set, a second "-" would appear in front.
    EXPECT_EQ((it->negativo ? u"-"_s : QString()) + PedidosCard::money(it->monto), u"$-0.50"_s);
}

}  // namespace
