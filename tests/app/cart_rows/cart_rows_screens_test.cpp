// The rows, vehicle badge and picker where the hosts place them: the phone
// ticket sheet at 390 × 844 and a wide cart column at 1280 × 800.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "cart_phone_world.h"
#include "core/di/app_container.h"
#include "core/utils/clock.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/cart/agendar_picker.h"
#include "presentation/screens/cart/cart_secciones.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/cliente_llevar_row.h"
#include "presentation/screens/cart/cliente_row.h"
#include "presentation/screens/cart/mesa_local_row.h"
#include "presentation/screens/cart/tablet_cliente_llevar_row.h"
#include "presentation/screens/cart/tablet_cliente_row.h"
#include "presentation/screens/cart/tablet_mesa_local_row.h"
#include "presentation/screens/cart/vehiculo_cart_badge.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// Fills one cart and checks that the customer, table, vehicle and scheduling widgets show it
// correctly in their real surroundings. The first test opens the phone sheet once and then changes
// the cart's modality under it, so the sheet has to swap its sections while it stays open. The
// second places the tablet rows and the full picker by hand in a fixed column of a wide window. In
// both, the cart is the shared state: tests write to it and read the texts back from the widgets.
// The clock is pinned first, since the picker's texts depend on the current day and time.
class CartRowsScreens : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:
    static void SetUpTestSuite() {
        WorldSuite::SetUpTestSuite();
        auto& horarios = world_->app.container().get<HorariosProvider>();
        // The full picker names a time only when it is among the day's slots, so its subtitle
        // could not be checked before the hours are loaded.
        waitUntil([&] { return !horarios.horarios().isEmpty(); }, std::chrono::seconds(20));
    }
};

Producto lavado() {
    Producto p = cart_phone::pieza(u"lav-1"_s, u"Lavado completo"_s, 150);
    p.modalidadServicio = u"autolavado"_s;
    return p;
}

// The wide test reads the colour back in the customer row's vehicle detail, so changing it here
// changes that expected text.
ClienteVehiculo versa() {
    ClienteVehiculo v;
    v.id = u"v1"_s;
    v.marcaModelo = u"Nissan Versa"_s;
    v.color = u"Rojo"_s;
    v.placa = u"ABC123"_s;
    v.tipoTamano = u"sedan"_s;
    return v;
}

// Builds the sections from the container, hands them over to the sheet and then finds the sheet
// among the window's children. The result is null if none was created, so callers must check it.
CartSheet* openSheet(cart_phone::World& world) {
    CartRowsContext rows = CartSecciones::contexto(world.app.container(), world.ctx(), nullptr);
    CartSheet::Secciones secciones = CartSecciones::secciones(world.app.container(), rows);
    CartSheet::show(&world.window(), world.ctx(), {}, std::move(secciones));
    QCoreApplication::processEvents();
    return world.window().findChild<CartSheet*>();
}

TEST_F(CartRowsScreens, PhoneSheetShowsTheRowsOfEachModality) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(13, 50)));
    CartProvider& cart = world_->cart();
    cart.addConfiguracion(lavado(), {}, 1);
    cart.setModality(OrderModality::local);
    cart.setMesa(u"5"_s, u"mesa-5"_s);
    cart.setClienteYDireccion(u"c1"_s, u"Juan Pérez"_s, u"5512345678"_s, std::nullopt, std::nullopt);
    ResumenDeudaCliente deuda;
    // The cents are there to show the rounding: 150.40 must read as $150.
    deuda.totalDeuda = 150.40;
    cart.setDeudaCliente(deuda);
    cart.setVehiculo(versa(), 2);
    CartSheet* sheet = openSheet(*world_);
    ASSERT_NE(sheet, nullptr);
    auto* mesa = sheet->findChild<MesaLocalRow*>();
    auto* cliente = sheet->findChild<ClienteRow*>();
    auto* badge = sheet->findChild<VehiculoCartBadge*>();
    ASSERT_TRUE(mesa && cliente && badge);
    EXPECT_EQ(mesa->titulo(), u"Mesa 5"_s);
    EXPECT_EQ(cliente->deuda(), u"Deuda: $150"_s);
    // isVisibleTo() asks whether the badge would show if the sheet did, so it holds even while the
    // badge is scrolled out of view.
    EXPECT_TRUE(badge->isVisibleTo(sheet));
    // A table order has no scheduling section at all, so no picker exists rather than a hidden
    // one.
    EXPECT_EQ(sheet->findChild<AgendarPicker*>(), nullptr);
    sheet->scroll()->ensureWidgetVisible(badge);
    ui_test::screenshot(&world_->window(), {390, 844}, u"cart_rows_local_390"_s);

    // Take-away: the pick-up row and the optional picker in the same frame.
    cart.setModality(OrderModality::llevar);
    // Look the widgets up only after this, once the sheet has had the chance to react to the new
    // modality.
    QCoreApplication::processEvents();
    auto* llevar = sheet->findChild<ClienteLlevarRow*>();
    ASSERT_NE(llevar, nullptr);
    EXPECT_TRUE(llevar->eligiendo());
    AgendarPicker* opcional = sheet->findChild<AgendarPicker*>();
    ASSERT_NE(opcional, nullptr);
    EXPECT_TRUE(opcional->opcional());
    // Written straight to the cart, and the open row must follow: 14:30 shows as 2:30 PM.
    cart.setScheduled(u"0|14:30"_s);
    EXPECT_EQ(opcional->textoFila(), u"2:30 PM"_s);
    sheet->scroll()->ensureWidgetVisible(opcional);
    ui_test::screenshot(&world_->window(), {390, 844}, u"cart_rows_llevar_390"_s);

    // Reservation: the full picker, with the time set above kept for today.
    cart.setModality(OrderModality::agendar);
    QCoreApplication::processEvents();
    AgendarPicker* full = nullptr;
    // The optional picker of the take-away step may still be a child of the sheet, so a plain
    // findChild could return the wrong one. Form and visibility together pick out the one in use.
    for (AgendarPicker* p : sheet->findChildren<AgendarPicker*>())
        if (!p->opcional() && p->isVisibleTo(sheet)) full = p;
    ASSERT_NE(full, nullptr);
    // The text "0|14:30" outlives the change of modality, and at 13:50 the 14:30 slot is still
    // offered, so the subtitle can name it.
    EXPECT_EQ(full->subtitulo(), u"Hoy 15 · 14:30"_s);
    sheet->scroll()->ensureWidgetVisible(full);
    ui_test::screenshot(&world_->window(), {390, 844}, u"cart_rows_agendar_390"_s);
}

TEST_F(CartRowsScreens, WideColumnWithTheTabletTwins) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 10)));
    CartProvider& cart = world_->cart();
    cart.addConfiguracion(lavado(), {}, 1);
    cart.setModality(OrderModality::local);
    cart.setMesa(u"12"_s, u"mesa-12"_s);
    cart.setClienteYDireccion(u"c1"_s, u"María Fernanda Ruiz"_s, u"5512345678"_s, std::nullopt, std::nullopt);
    cart.setVehiculo(versa(), 4);
    CartRowsContext rows = CartSecciones::contexto(world_->app.container(), world_->ctx(), nullptr);

    // Declared after the clock and `rows`, so it is destroyed before them and takes its child
    // widgets along while both still exist.
    QWidget host;
    host.setProperty("page", true);
    host.setAttribute(Qt::WA_StyledBackground);
    auto* line = new QHBoxLayout(&host);
    line->setContentsMargins(0, 0, 0, 0);
    auto* left = new QLabel(u"Productos"_s, &host);
    left->setAlignment(Qt::AlignCenter);
    line->addWidget(left, 1);
    // A white column, painted: a style sheet here would cascade onto the rows.
    auto* panel = new UiSuperficie(Qt::white, {}, 0, &host);
    // With its width fixed, the column stays at 400 and the stretched label on the left takes the
    // rest of the window.
    panel->setFixedWidth(400);
    auto* col = new QVBoxLayout(panel);
    col->setSpacing(8);
    col->addWidget(new TabletMesaLocalRow(rows, panel));
    auto* cliente = new TabletClienteRow(rows, false, panel);
    col->addWidget(cliente);
    auto* envio = new TabletClienteRow(rows, true, panel);
    col->addWidget(envio);
    col->addWidget(new TabletClienteLlevarRow(rows, panel));
    AgendarPicker::Fuentes f;
    f.horarios = &world_->app.container().get<HorariosProvider>();
    f.modulos = &world_->app.container().get<ModulosProvider>();
    // Set before the picker is built, so the picker has to take its choice from a schedule already
    // in the cart.
    cart.setScheduled(u"1|10:00"_s);
    col->addWidget(AgendarPicker::paraCarrito(cart, false, f, panel));
    col->addStretch(1);
    line->addWidget(panel);
    // Joins the vehicle's colour with the count of 4 passed to setVehiculo().
    EXPECT_EQ(cliente->detalleVehiculo(), u"Rojo · 4 tapetes"_s);
    // The initials come from the first and last words, so the middle name is skipped.
    EXPECT_EQ(cliente->avatar(), u"MR"_s);
    ui_test::screenshot(&host, {1280, 800}, u"cart_rows_wide_1280"_s);
}

}  // namespace
