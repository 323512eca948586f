// The agenda over the real holders of the demo business: a reservation of
// today shown at phone and wide sizes, its state changed from its chip, and a
// guest seated at a free table, which binds the ticket to it.

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/reservaciones/reservaciones_provider.h"
#include "presentation/screens/pedidos/agenda_screen.h"
#include "presentation/screens/pedidos/widgets/agenda/pedidos_agenda_view.h"
#include "presentation/screens/pedidos/widgets/agenda/reservacion_card.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/bottom_sheet.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// Needs a live backend with the demo business. SetUp signs in, inserts one reservation straight
// into the database and opens the agenda on top of a root page; TearDown undoes this in an order
// that keeps the shared navigator from pointing at a destroyed view. The provider pointers belong
// to the app's container and the widgets to the window.
class AgendaPantalla : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        auto& perfil = app.container().get<ProfileProvider>();
        reservas = &app.container().get<ReservacionesProvider>();
        mesas = &app.container().get<MesasProvider>();
        app.signIn(ui_test::kDemoCajero);
        // The profile must be loaded and the tables present before going on, because seating a
        // guest later needs at least one table to choose. A failed ASSERT here skips the test
        // body, but TearDown still runs.
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        ASSERT_TRUE(waitUntil([&] { return !mesas->state().isLoading && !mesas->mesas().isEmpty(); }, std::chrono::seconds(15)));
        // Part of a fresh UUID goes into the name, so a text search on screen does not match a
        // reservation left by another run.
        nombre = u"Reserva "_s + BackendFixture::newUuid().left(6);
        // 23:30 local time keeps the reservation on today's date. It is sent as UTC text with a Z
        // suffix, so the timestamptz column stores the same instant whatever the server's zone.
        const QDateTime hora(Clock::now().date(), QTime(23, 30), Qt::LocalTime);
        id = BackendFixture::newUuid();
        BackendFixture::instance().exec(
            u"insert into reservaciones (id, id_negocio, nombre_cliente, telefono_cliente, fecha_hora, numero_personas, notas) "
            u"values ($1::uuid, $2::uuid, $3, '55 1111 2222', $4::timestamptz, 4, 'Junto a la ventana')"_s,
            {id, ui_test::kDemoNegocio, nombre, hora.toUTC().toString(Qt::ISODate)});
        ShellRoutes::setContainer(&app.container());
        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        view = new NavigatorView(window.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        // The label serves as the root page and brings the depth to 1; pushing the agenda makes it
        // 2. Tests later wait for depth 1 to learn that the agenda has closed.
        Navigator::navigatorKey()->replaceAll(new QLabel(u"Punto de venta"_s));
        window->resize(390, 844);
        window->show();
        agenda = new AgendaScreen(app.container());
        Navigator::navigatorKey()->push(agenda);
        // Waits for the row to reach the provider's list, not just the database, since the cards
        // are built from reservations the app has loaded.
        ASSERT_TRUE(waitUntil([&] {
            for (const Reservacion& r : reservas->reservaciones())
                if (r.id == id) return true;
            return false;
        }, std::chrono::seconds(10)));
        pump(std::chrono::milliseconds(200));
    }
    void TearDown() override {
        pump(std::chrono::milliseconds(300));
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        // The navigator key is shared by the whole process, so it has to let go of the view before
        // window.reset() destroys it.
        Navigator::navigatorKey()->attach(nullptr);
        ShellRoutes::setContainer(nullptr);
        // Deletes by id, so other reservations of the demo business stay untouched.
        BackendFixture::instance().exec(u"delete from reservaciones where id = $1::uuid"_s, {id});
        window.reset();
        app.signOut();
    }
    // Searches again on every call and returns null while no visible card shows the reservation.
    // Call it anew after a resize or a state change instead of keeping the pointer, because the
    // view may have replaced its cards.
    ReservacionCard* tarjeta() {
        for (ReservacionCard* c : agenda->findChildren<ReservacionCard*>())
            if (c->isVisible() && c->reservacion().id == id) return c;
        return nullptr;
    }

    // Declared first and therefore destroyed last, so the container outlives any widgets still
    // held by window.
    ui_test::LiveApp app;
    std::unique_ptr<QWidget> window;
    NavigatorView* view = nullptr;
    ReservacionesProvider* reservas = nullptr;
    MesasProvider* mesas = nullptr;
    AgendaScreen* agenda = nullptr;
    QString nombre, id;
};

TEST_F(AgendaPantalla, MuestraLaReservaYSentarLaEnlazaAlTicket) {
    ASSERT_TRUE(waitUntil([&] { return tarjeta() != nullptr; }));
    EXPECT_TRUE(ui_test::showsText(agenda, nombre));
    EXPECT_TRUE(ui_test::showsText(agenda, u"Próximas reservas y citas"_s));
    ui_test::screenshot(window.get(), {390, 844}, u"agenda_390"_s);
    ui_test::screenshot(window.get(), {1280, 800}, u"agenda_1280"_s);
    // The wide layout may take a few event-loop turns to appear. Waiting for both it and the card
    // ensures that the click below lands on the desktop version.
    ASSERT_TRUE(waitUntil([&] { return agenda->vista()->esEscritorio() && tarjeta(); }));

    ASSERT_TRUE(ui_test::clickButton(tarjeta(), u"Sentar Comensal"_s));
    BottomSheet* hoja = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const auto abiertas = Navigator::navigatorKey()->openSheets();
        // The last open sheet is the topmost one, here the table picker raised by the button.
        hoja = abiertas.isEmpty() ? nullptr : abiertas.last();
        return hoja != nullptr;
    }));
    EXPECT_TRUE(ui_test::showsText(hoja, u"Seleccionar Mesa"_s));
    auto* primera = hoja->findChild<QPushButton*>(u"opcion_0"_s);
    ASSERT_NE(primera, nullptr);
    // Read before the click, which can close the sheet and destroy the button. The accessible name
    // is the table name expected on the ticket.
    const QString mesa = primera->accessibleName();
    primera->click();
    CartProvider& cart = app.container().get<CartProvider>();
    ASSERT_TRUE(waitUntil([&] {
        return BackendFixture::instance().queryOne(u"select estatus from reservaciones where id = $1::uuid"_s, {id})
                   .value(u"estatus"_s).toString() == u"sentada"_s;
    }, std::chrono::seconds(10)));
    // These checks do not wait, so the ticket must already carry the table, the guest and the
    // dine-in mode by the time the stored row reads "sentada".
    EXPECT_EQ(cart.state().mesa, std::optional<QString>(mesa));
    EXPECT_EQ(cart.state().clienteNombre, std::optional<QString>(nombre));
    EXPECT_EQ(cart.state().modality, std::optional<OrderModality>(OrderModality::local));
    // Back at the root page. The agenda pointer should not be used after this, as its page has
    // been taken off the navigator.
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->depth() == 1; }));
    cart.clear();
}

TEST_F(AgendaPantalla, ElChipCambiaElEstatusSinTocarLaMesa) {
    ASSERT_TRUE(waitUntil([&] { return tarjeta() != nullptr; }));
    tarjeta()->findChild<QPushButton*>(u"estatusReservacion"_s)->click();
    BottomSheet* hoja = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const auto abiertas = Navigator::navigatorKey()->openSheets();
        hoja = abiertas.isEmpty() ? nullptr : abiertas.last();
        return hoja != nullptr;
    }));
    // Options are named by position, so this depends on "Confirmada" staying second in the list of
    // states.
    hoja->findChild<QPushButton*>(u"opcion_1"_s)->click();  // "Confirmada"
    ASSERT_TRUE(waitUntil([&] {
        return BackendFixture::instance().queryOne(u"select estatus from reservaciones where id = $1::uuid"_s, {id})
                   .value(u"estatus"_s).toString() == u"confirmada"_s;
    }, std::chrono::seconds(10)));
    // The stored state changes first and the card may follow later, hence a second wait that looks
    // the card up again each time.
    ASSERT_TRUE(waitUntil([&] { return tarjeta() && ui_test::showsText(tarjeta(), u"Confirmada"_s); },
                          std::chrono::seconds(10)));
}

}  // namespace

// The road's last stretch: a reservation for 13:00 today made on another device
// reaches the open agenda live; seating it binds the ticket to its table and
// customer, and the stored row and the live list read "sentada".
TEST_F(AgendaPantalla, RecorridoReservaDeLasTreceLlegaEnVivoYSeSienta) {
    ASSERT_TRUE(waitUntil([&] { return tarjeta() != nullptr; }));
    auto& be = BackendFixture::instance();
    // A second reservation beside the one from SetUp. TearDown knows nothing of it, so this test
    // has to delete it itself.
    const QString trece = BackendFixture::newUuid();
    const QString cliente = u"Comensal "_s + trece.left(6);
    const QDateTime hora(Clock::now().date(), QTime(13, 0), Qt::LocalTime);
    // Writing to the database directly bypasses the app's own providers, so the card can appear
    // only if the change is delivered to the open agenda.
    be.exec(u"insert into reservaciones (id, id_negocio, nombre_cliente, telefono_cliente, fecha_hora, numero_personas) "
            u"values ($1::uuid, $2::uuid, $3, '55 3333 4444', $4::timestamptz, 2)"_s,
            {trece, ui_test::kDemoNegocio, cliente, hora.toUTC().toString(Qt::ISODate)});
    auto suTarjeta = [&]() -> ReservacionCard* {
        for (ReservacionCard* c : agenda->findChildren<ReservacionCard*>())
            if (c->isVisible() && c->reservacion().id == trece) return c;
        return nullptr;
    };
    const bool llego = waitUntil([&] { return suTarjeta() != nullptr; }, std::chrono::seconds(10));
    // ASSERT_TRUE leaves the function at once, so the row is removed first when the card never
    // arrived.
    if (!llego) be.exec(u"delete from reservaciones where id = $1::uuid"_s, {trece});
    ASSERT_TRUE(llego);
    // Checks the trip to UTC and back: at six hours behind UTC, 13:00 is stored as 19:00Z and must
    // show as 13:00 again.
    EXPECT_EQ(suTarjeta()->reservacion().fechaHora.toLocalTime().time(), QTime(13, 0));
    EXPECT_TRUE(ui_test::showsText(suTarjeta(), cliente));

    ASSERT_TRUE(ui_test::clickButton(suTarjeta(), u"Sentar Comensal"_s));
    BottomSheet* hoja = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const auto abiertas = Navigator::navigatorKey()->openSheets();
        hoja = abiertas.isEmpty() ? nullptr : abiertas.last();
        return hoja != nullptr;
    }));
    auto* primera = hoja->findChild<QPushButton*>(u"opcion_0"_s);
    ASSERT_NE(primera, nullptr);
    const QString mesa = primera->accessibleName();
    primera->click();
    CartProvider& cart = app.container().get<CartProvider>();
    // EXPECT rather than ASSERT from here on, so that a timeout is reported but the cart and the
    // extra row are still cleaned up at the end.
    EXPECT_TRUE(waitUntil([&] {
        return be.queryOne(u"select estatus from reservaciones where id = $1::uuid"_s, {trece})
                   .value(u"estatus"_s).toString() == u"sentada"_s;
    }, std::chrono::seconds(10)));
    EXPECT_EQ(cart.state().mesa, std::optional<QString>(mesa));
    EXPECT_EQ(cart.state().clienteNombre, std::optional<QString>(cliente));
    EXPECT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->depth() == 1; }));
    // Seating closes the agenda for the ticket; the live list holds the row as seated.
    EXPECT_TRUE(waitUntil([&] {
        // Decides on the first row with this id. A missing row, or one with another state, gives
        // false and the wait goes on.
        for (const Reservacion& r : reservas->reservaciones())
            if (r.id == trece) return r.estatus == EstatusReservacion::sentada;
        return false;
    }, std::chrono::seconds(10)));
    cart.clear();
    be.exec(u"delete from reservaciones where id = $1::uuid"_s, {trece});
}
