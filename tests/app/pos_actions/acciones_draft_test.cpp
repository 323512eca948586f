// The schedule rule, the draft of the cart and the waiter's summary texts.

#include <gtest/gtest.h>

#include "pos_actions_world.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/cart/item_resumen_tile.h"
#include "presentation/screens/cart/modal_resumen_pedido_mesero.h"

using namespace Qt::StringLiterals;

namespace {

// ---- schedule text ---------------------------------------------------------

struct ScheduleCase {
    const char* texto;  // nullptr: no schedule
    const char* esperado;  // local "yyyy-MM-dd HH:mm:ss", nullptr: none
};
class ParseScheduled : public ::testing::TestWithParam<ScheduleCase> {};
TEST_P(ParseScheduled, DaysFromNowAtTheGivenTime) {
    // A fixed late moment with odd seconds: a result counted as whole days of 24 hours from now,
    // or one that kept the current seconds, would differ from the expected text.
    const QDateTime ahora(QDate(2026, 3, 10), QTime(21, 45, 12));
    const ScheduleCase c = GetParam();
    const std::optional<QString> texto = c.texto ? std::optional<QString>(QString::fromUtf8(c.texto)) : std::nullopt;
    const std::optional<QDateTime> r = AccionesVentaPos::parseScheduled(texto, ahora);
    if (!c.esperado) {
        EXPECT_FALSE(r.has_value()) << c.texto;
        // There is no value to compare in this case, and going on would read an empty optional.
        return;
    }
    ASSERT_TRUE(r.has_value()) << c.texto;
    EXPECT_EQ(r->toString(u"yyyy-MM-dd HH:mm:ss"_s), QString::fromUtf8(c.esperado));
}
// The number counts calendar days from today, and the time replaces the present one. "31|08:00"
// from 10 March crosses the month end to 10 April. "0|09:05" stays on the same day although 09:05
// has already passed at 21:45. Seconds in the text are dropped, so 23:59:30 becomes 23:59:00. A
// missing separator, a day that is not a number or an unreadable time gives no schedule.
INSTANTIATE_TEST_SUITE_P(Textos, ParseScheduled, ::testing::Values(
    ScheduleCase{"2|14:30", "2026-03-12 14:30:00"},
    ScheduleCase{"0|09:05", "2026-03-10 09:05:00"},
    ScheduleCase{"1|23:59:30", "2026-03-11 23:59:00"},
    ScheduleCase{"31|08:00", "2026-04-10 08:00:00"},
    ScheduleCase{nullptr, nullptr},
    ScheduleCase{"14:30", nullptr},
    ScheduleCase{"x|14:30", nullptr},
    ScheduleCase{"2|1430", nullptr},
    ScheduleCase{"2|hh:30", nullptr},
    ScheduleCase{"3|", nullptr}),
    [](const auto& info) { return "caso" + std::to_string(info.index); });

// ---- the waiter's summary, by data ----------------------------------------

OpcionPersonalizacion opcion(const char* nombre, double extra) {
    OpcionPersonalizacion o;
    o.id = QString::fromUtf8(nombre);
    o.nombre = QString::fromUtf8(nombre);
    o.precioAdicional = extra;
    return o;
}

struct ChipCase { const char* nombre; double extra; const char* texto; bool rojo; };
class SummaryChip : public ::testing::TestWithParam<ChipCase> {};
// An option is red when its name begins with "sin" in either case, or when it costs nothing extra.
// The two rules are independent: "Sin cebolla" is red despite its 5 pesos, and "Extra queso" is
// red because it is free. The beginning is compared as letters, not as a whole word, so
// "Sinaloense" is expected red as well. The price is shown only when there is one.
TEST_P(SummaryChip, RemovalsAndFreeOptionsAreRed) {
    const ChipCase c = GetParam();
    const ItemResumenTile::Chip chip = ItemResumenTile::chipDe(opcion(c.nombre, c.extra));
    EXPECT_EQ(chip.texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(chip.rojo, c.rojo);
}
INSTANTIATE_TEST_SUITE_P(Opciones, SummaryChip, ::testing::Values(
    ChipCase{"Sin cebolla", 5, "Sin cebolla (+$5.00)", true},
    ChipCase{"SIN sal", 0, "SIN sal", true},
    ChipCase{"Extra queso", 0, "Extra queso", true},
    ChipCase{"Doble carne", 20, "Doble carne (+$20.00)", false},
    ChipCase{"Sinaloense", 12.5, "Sinaloense (+$12.50)", true}),
    [](const auto& info) { return "opcion" + std::to_string(info.index); });

TEST(SummaryTexts, DestinationLinesAndNote) {
    CartProvider cart;
    Producto p;
    p.id = u"p1"_s;
    p.nombre = u"Taco"_s;
    p.precioBase = 20;
    cart.addConfiguracion(p, {}, 4, std::nullopt, u"   "_s);
    // One line of four units: one "producto"; a blank note shows no box.
    EXPECT_EQ(ModalResumenPedidoMesero::subtitulo(cart), u"Destino: Local · 1 producto"_s);
    EXPECT_TRUE(ItemResumenTile::textoNota(cart.values().first()).isEmpty());
    // A copy with another id, so that the cart opens a second line instead of adding to the first.
    Producto q = p;
    q.id = u"p2"_s;
    // The note is shown trimmed, between quotes.
    cart.addConfiguracion(q, {}, 1, std::nullopt, u"  bien dorado "_s);
    EXPECT_EQ(ItemResumenTile::textoNota(cart.values().last()), u"Nota: \"bien dorado\""_s);
    EXPECT_EQ(ModalResumenPedidoMesero::subtitulo(cart), u"Destino: Local · 2 productos"_s);

    // The table's name wins over its id, and the id over the modality: with both set the text is
    // "Terraza 2", with the id alone "Mesa m-9". Without a table the modality decides. A cart with
    // no modality reads "Comedor / Local", which differs from the "Local" of a new cart above.
    struct Caso { std::optional<OrderModality> modalidad; std::optional<QString> mesa, mesaId; const char* destino; };
    const QList<Caso> casos{
        {OrderModality::local, u"Terraza 2"_s, u"m-9"_s, "Terraza 2"},
        {OrderModality::local, std::nullopt, u"m-9"_s, "Mesa m-9"},
        {OrderModality::llevar, std::nullopt, std::nullopt, "Para llevar"},
        {OrderModality::domicilio, std::nullopt, std::nullopt, "Domicilio"},
        {OrderModality::agendar, std::nullopt, std::nullopt, "Reservar"},
        {std::nullopt, std::nullopt, std::nullopt, "Comedor / Local"},
    };
    for (const Caso& c : casos) {
        cart.setModality(c.modalidad);
        if (c.mesa || c.mesaId) cart.setMesa(c.mesa, c.mesaId);
        EXPECT_EQ(ModalResumenPedidoMesero::destino(cart), QString::fromUtf8(c.destino));
        // The cart is reused, so the table is cleared here; otherwise "Para llevar" would be
        // tested with the table of the case before it.
        cart.setMesa(std::nullopt, std::nullopt);
    }
}

// ---- the draft of a signed-in cashier's cart -------------------------------

class DraftCashier : public ::testing::Test {
protected:
    // One world with its signed-in cashier serves the whole suite. The tests share its cart, which
    // is why it is reset both before and after each of them.
    static void SetUpTestSuite() { world_ = new pos_actions::World(ui_test::kDemoCajero); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override { world_->reset(); }
    void TearDown() override { world_->reset(); }
    static pos_actions::World* world_;
};
pos_actions::World* DraftCashier::world_ = nullptr;

TEST_F(DraftCashier, TipBeneficiaryBecomesTheAuthorOnlyWithATip) {
    CartProvider& cart = world_->cart();
    AccionesVentaPos acciones(world_->container(), VariantePos::telefono, world_->posicion());
    EXPECT_FALSE(acciones.buildDraft().has_value());  // no lines

    const Producto& refresco = world_->producto(pos_actions::kRefresco);
    // The same product under another id and sold by the kilo, which gives the cart a weighed line
    // with a known price.
    Producto granel = refresco;
    granel.id = u"granel"_s;
    granel.unidadMedida = u"kg"_s;
    // One free option and one of 3 pesos: both must reach the draft, and the unit price must rise
    // by 3 only.
    cart.addConfiguracion(refresco, {opcion("Sin hielo", 0), opcion("Limón", 3)}, 2);
    // The last argument is the weight in grams. At 500 g the line costs half the price per kilo,
    // as the subtotal below expects.
    cart.addConfiguracion(granel, {}, 1, std::nullopt, std::nullopt, 500.0);
    cart.setModality(OrderModality::agendar);
    cart.setScheduled(u"1|13:15"_s);

    // A beneficiary without a tip: the signed-in cashier is the author.
    cart.setPropinaManual(0, 0, u" emp-77 "_s, u"Luis"_s);
    std::optional<VentaDraft> d = acciones.buildDraft();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->idUsuario, ui_test::kDemoCajero);
    // With a tip the trimmed beneficiary is.
    cart.setPropinaManual(15, 0, u" emp-77 "_s, u"Luis"_s);
    // The draft is built again because the earlier one was taken before the tip was set.
    d = acciones.buildDraft();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->idUsuario, u"emp-77"_s);
    EXPECT_DOUBLE_EQ(d->propina, 15);
    // The draft must carry the cart's own total rather than a sum of its own that could drift from
    // what the cashier sees.
    EXPECT_DOUBLE_EQ(d->total, cart.total());

    EXPECT_EQ(d->idNegocio, ui_test::kDemoNegocio);
    EXPECT_EQ(d->tipoEntrega, TipoEntrega::agendar);
    EXPECT_EQ(d->origenVenta, u"pos"_s);
    ASSERT_TRUE(d->agendadoPara.has_value());
    // Only the time is compared: the date is tomorrow's and depends on the day the test runs.
    EXPECT_EQ(d->agendadoPara->time(), QTime(13, 15));
    ASSERT_EQ(d->detalles.size(), 2);
    const DetalleVentaDraft& l0 = d->detalles[0];
    EXPECT_EQ(l0.cantidad, 2);
    EXPECT_DOUBLE_EQ(l0.precioUnitario, refresco.precioBase + 3);
    ASSERT_EQ(l0.opciones.size(), 2);
    EXPECT_EQ(l0.opciones[1].value(u"nombre"_s).toString(), u"Limón"_s);
    EXPECT_DOUBLE_EQ(l0.opciones[1].value(u"precioExtra"_s).toDouble(), 3);
    // These lines are new, so they have no id of a registered line to refer to.
    EXPECT_FALSE(l0.idDetalle.has_value());
    const DetalleVentaDraft& l1 = d->detalles[1];
    EXPECT_EQ(l1.pesoGramos, std::optional<double>(500));
    EXPECT_DOUBLE_EQ(l1.subtotal, refresco.precioBase * 0.5);
    EXPECT_EQ(l1.unidadMedida, std::optional<QString>(u"kg"_s));
}

}  // namespace
