// The kitchen road on the owner's terminal against the local back end: Ana
// sends a take-away order from the phone point of sale; Rosa (a cook who makes
// tacos) finishes her lines on the phone display; Ana finishes the drink on
// the wide board, hands the order over charging it in cash (one receipt on the
// network printer) and sends it back to packing.

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <iostream>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/identity/realtime_database.h"
#include "core/platform/line_printer_channel.h"
#include "engine/plugin_registrar.h"
#include "plugins/plugin_registrations.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/kds/kds_pager.h"
#include "presentation/screens/kds/kds_screen.h"
#include "presentation/screens/kds/widgets/kds_item_row.h"
#include "presentation/screens/kds/widgets/kds_ticket_card.h"
#include "presentation/screens/kds/widgets/tablet_active_card.h"
#include "presentation/screens/kds/widgets/tablet_buffer_card.h"
#include "presentation/screens/kds/widgets/tablet_item_row.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "presentation/tablet/kds/tablet_kds_board.h"
#include "presentation/widgets/floating_messages.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Takes one order through the app's own providers, screens and dialogs, checking each stage
// against the database row, the cards shown and the documents a fake printer received. KdsRoad
// prepares the demo business, signs in, and attaches a single view that the test resizes and
// refills for each device. Each kitchen screen is opened only after its employee has entered a
// PIN. Work finishes asynchronously, so most steps wait for a visible or stored result before the
// next begins. The demo business is shared, so the fixture and the end of the test put back what
// they changed.
const QString kTaco = u"d0000000-0000-4000-8000-000000000301"_s;
const QString kGringa = u"d0000000-0000-4000-8000-000000000302"_s;
const QString kRefresco = u"d0000000-0000-4000-8000-000000000304"_s;
// A variant of kGringa, not a product: the test looks it up among that product's variantes.
const QString kDobleCarne = u"d0000000-0000-4000-8000-000000000404"_s;

// Reads the stored row, so a wait on it proves that the back end took the change and not merely
// that a widget shows it.
QString estadoPedido(const QString& idVenta) {
    return BackendFixture::instance()
        .queryOne(u"select estado_pedido from ventas where id_venta = $1::uuid"_s, {idVenta})
        .value(u"estado_pedido"_s)
        .toString();
}

// Counts only documents that contain the sale receipt heading, so other papers sent to the same
// printer do not matter. The result is a running total; compare it with a count taken earlier.
int recibos(const FakeNetworkPrinter& fake) {
    int n = 0;
    for (const QByteArray& d : fake.documents())
        if (EscPosDecoder::lines(d).join(u"\n"_s).contains(u"TICKET DE VENTA"_s)) ++n;
    return n;
}

class KdsRoad : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        auto& be = BackendFixture::instance();
        // Has to be read before the update below changes the column; TearDown() writes this exact
        // text back.
        modulos = be.queryOne(u"select configuracion_modulos::text as m from negocios where id = $1::uuid"_s,
                              {ui_test::kDemoNegocio})
                      .value(u"m"_s)
                      .toString();
        // Closes registers left open by an earlier run, so that the cash provider can settle on
        // having none and abrir() can start a new one.
        be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1::uuid and estado = 'abierta'"_s,
                {ui_test::kDemoNegocio});
        // Clears the PIN attempts stored under this business, so those of earlier runs have no
        // bearing on the logins made here.
        be.exec(u"delete from interno.intentos_pin where clave like $1"_s, {u"negocio:"_s + ui_test::kDemoNegocio + u":%"_s});
        // Each run sells one of these drinks; a fixed high stock keeps repeated runs from using it
        // up.
        be.exec(u"update productos set en_stock = 5000 where id = $1::uuid"_s, {kRefresco});
        // The jsonb || operator replaces only modo_kds and keeps the other keys. It has to come
        // before ModulosProvider loads the configuration further down.
        be.exec(u"update negocios set configuracion_modulos = configuracion_modulos || '{\"modo_kds\": \"digital\"}'::jsonb "
                "where id = $1::uuid"_s,
                {ui_test::kDemoNegocio});
        // The plugin and the LinePrinterChannel below are given the same messenger, which is how
        // calls made by the channel reach the plugin.
        registrar = std::make_unique<PluginRegistrar>(u"LinePrinterPlugin"_s, &app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(registrar.get());
        app.container().get<PrintersProvider>().setPrinterBackend(
            std::make_shared<LinePrinterChannel>(&app.messenger(), usbDir.path()));
        // All these providers are requested before signIn(). The calls whose result is dropped are
        // there for the request itself, so keep them ahead of the sign-in.
        auto& perfil = app.container().get<ProfileProvider>();
        auto& catalogo = app.container().get<CatalogoProvider>();
        app.container().get<CartProvider>();
        app.container().get<ActiveEmpleadoProvider>();
        app.container().get<CortesCajaProvider>();
        app.signIn(ui_test::kDemoDuena);
        // A fatal failure in SetUp() skips the test body, but TearDown() still runs.
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        ASSERT_TRUE(waitUntil([&] { return app.container().get<NegocioProvider>().negocio().has_value(); },
                              std::chrono::seconds(20)));
        // The loaded status is not enough: producto() searches this list, so it must also hold
        // products.
        ASSERT_TRUE(waitUntil([&] { return catalogo.status() == CatalogoStatus::loaded && !catalogo.productos().isEmpty(); },
                              std::chrono::seconds(20)));
        await(app.container().get<ModulosProvider>().cargar(ui_test::kDemoNegocio));

        view = std::make_unique<NavigatorView>();
        // The navigator and the floating messages both point at this view from here on; TearDown()
        // has to detach them before destroying it.
        Navigator::navigatorKey()->attach(view.get());
        FloatingMessages::setHost(view.get());
        view->resize(390, 844);
        view->show();
        PrintersProvider& printers = app.container().get<PrintersProvider>();
        printers.initPrintServer(view.get(), ui_test::kDemoNegocio);
        // Removes the printers already configured, so the one added below is the only place a
        // receipt can go.
        for (const PrinterConfig& c : printers.printers()) await(printers.removePrinter(c.id));
        caja.id = BackendFixture::newUuid();
        caja.name = u"Caja"_s;
        caja.type = PrinterType::network;
        caja.address = u"127.0.0.1"_s;
        // The fake listens on a port of its own choosing, so the address is only known at run
        // time.
        caja.port = fake.port();
        caja.role = PrinterRole::cajero;
        await(printers.addPrinter(caja));

        // Ana's register is open.
        auto& cortes = app.container().get<CortesCajaProvider>();
        // Waits until the provider has settled on either answer, no register or an open one,
        // before asking it to open one.
        ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
            return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
        }));
        ASSERT_TRUE(await(cortes.abrir(ui_test::kDemoNegocio, ui_test::kDemoCajero, false, 500)).has_value());
    }
    // Runs in the reverse sense of SetUp(): printers go while the session is still open, the
    // business gets its settings back, and the view is released only after everything pointing at
    // it has let go.
    void TearDown() override {
        PrintersProvider& printers = app.container().get<PrintersProvider>();
        for (const PrinterConfig& c : printers.printers()) await(printers.removePrinter(c.id));
        auto& be = BackendFixture::instance();
        // Writes the whole saved column rather than merging, so a modo_kds key that was absent
        // before is absent again.
        be.exec(u"update negocios set configuracion_modulos = $2::jsonb where id = $1::uuid"_s, {ui_test::kDemoNegocio, modulos});
        be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1::uuid and estado = 'abierta'"_s,
                {ui_test::kDemoNegocio});
        FloatingMessages::hideAll();
        // The host is the view about to be destroyed, so the messages must drop it first.
        FloatingMessages::setHost(nullptr);
        Navigator::navigatorKey()->popToFirst();
        // An empty page takes the place of the test's screens, and the short pump lets their
        // removal finish while the app and its providers still exist.
        Navigator::navigatorKey()->replaceAll(new QWidget);
        testing_support::pump(std::chrono::milliseconds(20));
        Navigator::navigatorKey()->attach(nullptr);
        app.signOut();
        view.reset();
    }

    // ASSERT macros need a function returning void, so a missing product is reported with
    // ADD_FAILURE and an empty Producto is returned; the test goes on and is marked as failed.
    Producto producto(const QString& id) {
        for (const Producto& p : app.container().get<CatalogoProvider>().productos())
            if (p.id == id) return p;
        ADD_FAILURE() << "no product " << id.toStdString();
        return {};
    }
    // Logs in by PIN within the owner's session. The pump lets the change of employee spread
    // before the caller builds a screen that depends on who is active.
    bool entrar(const QString& pin) {
        const bool ok = await(app.container().get<ActiveEmpleadoProvider>().loginEmpleadoConPin(ui_test::kDemoNegocio, pin, true));
        testing_support::pump(std::chrono::milliseconds(20));
        return ok;
    }

    // Declared first, so destroyed last: the registrar uses its messenger and the view shows
    // screens built on its container.
    ui_test::LiveApp app;
    std::unique_ptr<PluginRegistrar> registrar;
    QTemporaryDir usbDir;
    QString modulos;
    FakeNetworkPrinter fake;
    PrinterConfig caja;
    std::unique_ptr<NavigatorView> view;
};

// The lines are split on purpose: the gringas and the taco belong to Rosa, the drink does not.
// Finishing hers must therefore leave the order short of "preparado", and the drink alone must
// complete it.
TEST_F(KdsRoad, DelPuntoDeVentaALaCocinaYALaEntrega) {
    // Ana sends a take-away order from the phone point of sale.
    ASSERT_TRUE(entrar(u"333333"_s));
    CartProvider& cart = app.container().get<CartProvider>();
    cart.clear();
    const Producto gringa = producto(kGringa);
    std::optional<ProductoVariante> doble;
    for (const ProductoVariante& v : gringa.variantes)
        if (v.idVariante == kDobleCarne) doble = v;
    ASSERT_TRUE(doble);
    const OpcionPersonalizacion queso{.id = u"d0000000-0000-4000-8000-000000000604"_s,
                                      .idGrupo = u"d0000000-0000-4000-8000-000000000502"_s,
                                      .nombre = u"Queso extra"_s,
                                      .precioAdicional = 12};
    // The same extra is given twice for one configuration, which the card has to fold into "2x
    // Queso extra". The quantity of 2 is separate and appears in the title as "2× Gringa (Doble
    // carne)".
    cart.addConfiguracion(gringa, {queso, queso}, 2, doble);
    cart.addConfiguracion(producto(kTaco), {}, 1);
    cart.addConfiguracion(producto(kRefresco), {}, 1);
    cart.setModality(OrderModality::llevar);
    auto* pos = new QWidget;
    Navigator::navigatorKey()->replaceAll(pos);
    AccionesVentaPos acciones(app.container(), VariantePos::telefono, pos);
    // Started only once the send has finished, so the printed time covers the wait for the card
    // and not the sending. It is informative; nothing is asserted on it.
    QElapsedTimer publicado;
    await(acciones.onSendOrder(pos), std::chrono::seconds(30));
    publicado.start();
    // An emptied cart is the sign that the order went out; otherwise the last floating message
    // explains the failure.
    ASSERT_TRUE(cart.state().items.isEmpty()) << FloatingMessages::lastText().toStdString();
    // The id is taken from the newest sale stored for this employee, so no other order of theirs
    // may be sent in between.
    const QString idVenta = BackendFixture::instance()
                                .queryOne(u"select id_venta::text as id from ventas where id_negocio = $1::uuid "
                                          "and id_usuario = 'demo-cajero' order by creado_en desc limit 1"_s,
                                          {ui_test::kDemoNegocio})
                                .value(u"id"_s)
                                .toString();
    ASSERT_FALSE(idVenta.isEmpty());

    // Rosa, the cook of the tacos, on her phone display.
    ASSERT_TRUE(entrar(u"555555"_s));
    auto* rosa = new KdsScreen(app.container(), true);
    view->resize(390, 844);
    Navigator::navigatorKey()->replaceAll(rosa);
    KdsTicketCard* suya = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Matched by ticket id because the demo kitchen may hold other tickets; false is the same
        // argument used below to check that the card has gone.
        for (KdsTicketCard* c : rosa->tarjetas(KdsStation::cocina, false))
            if (c->ticket().id == idVenta) suya = c;
        return suya != nullptr;
    }, std::chrono::seconds(15)));
    std::cout << "[kds] publicación → tarjeta: " << publicado.elapsed() << " ms" << std::endl;
    QStringList titulos;
    for (KdsItemRow* f : suya->filas()) titulos.append(f->titulo());
    EXPECT_TRUE(titulos.contains(u"2× Gringa (Doble carne)"_s)) << titulos.join(u", "_s).toStdString();
    EXPECT_TRUE(titulos.contains(u"Taco al pastor"_s)) << titulos.join(u", "_s).toStdString();
    // The lambda runs only when the expectation fails, since googletest evaluates streamed text in
    // the failure branch alone.
    EXPECT_FALSE(titulos.join(u" "_s).contains(u"Refresco"_s)) << [&] {
        // What the card was built from, to tell a filter that was not applied from a line that passed it.
        QString d;
        const auto& activo = app.container().get<ActiveEmpleadoProvider>().empleadoActivo();
        d += u"activo: "_s + (activo ? activo->id + u" rol "_s + activo->rol.toDb() : u"ninguno"_s);
        d += u"; filtro: "_s + (activo && activo->filtroKds ? QString::fromUtf8(QJsonDocument(*activo->filtroKds).toJson(QJsonDocument::Compact)) : u"ninguno"_s);
        for (const ItemKds& i : suya->ticket().items)
            d += u"; "_s + i.nombre + u" producto "_s + i.idProducto.value_or(u"-"_s) + u" categoría "_s + i.idCategoria.value_or(u"-"_s);
        return d.toStdString();
    }();
    EXPECT_TRUE(ui_test::showsText(suya, u"2x Queso extra"_s));
    ui_test::screenshot(view.get(), {390, 844}, u"kds_road_rosa_390"_s);
    // The card is expected to leave the list after this click, so from here it is searched for by
    // id and suya is not used again.
    suya->accion()->click();
    ASSERT_TRUE(waitUntil([&] { return rosa->tarjetas(KdsStation::cocina, false).isEmpty() ||
                                       std::none_of(rosa->tarjetas(KdsStation::cocina, false).begin(),
                                                    rosa->tarjetas(KdsStation::cocina, false).end(),
                                                    [&](KdsTicketCard* c) { return c->ticket().id == idVenta; }); },
                          std::chrono::seconds(15)));
    // The drink is still pending, so the order as a whole must not be ready yet.
    EXPECT_NE(estadoPedido(idVenta), u"preparado"_s);

    // Ana on the wide board: the drink is the last line.
    ASSERT_TRUE(entrar(u"333333"_s));
    auto* board = new TabletKdsBoard(app.container(), {});
    view->resize(1280, 800);
    Navigator::navigatorKey()->replaceAll(board);
    // Looks the card up on each call instead of keeping a pointer, because cards come and go with
    // the station and the ticket's state. It gives nullptr when the order is not among the active
    // ones, so wait for it before using the result.
    auto tarjetaActiva = [&]() -> TabletActiveCard* {
        for (TabletActiveCard* c : board->activas())
            if (c->ticket().id == idVenta) return c;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return tarjetaActiva() != nullptr; }, std::chrono::seconds(15)));
    TabletItemRow* refresco = nullptr;
    for (TabletItemRow* f : tarjetaActiva()->filas())
        if (f->titulo() == u"Refresco"_s) refresco = f;
    ASSERT_TRUE(refresco);
    // Marks the last pending line. No button is pressed: the order reaches "preparado" because
    // every line is now done.
    QTest::mouseClick(refresco, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return estadoPedido(idVenta) == u"preparado"_s; }, std::chrono::seconds(15)));

    board->elegirEstacion(KdsStation::empaque);
    ASSERT_TRUE(waitUntil([&] { return tarjetaActiva() && tarjetaActiva()->badgeTexto() == u"LISTO PARA EMPACAR"_s; },
                          std::chrono::seconds(15)));
    ui_test::screenshot(view.get(), {1280, 800}, u"kds_road_ana_1280"_s);
    // Taken just before charging, so only receipts caused by the hand-over count towards the
    // difference.
    const int antes = recibos(fake);
    ASSERT_EQ(tarjetaActiva()->boton()->text(), u"Completar y Entregar"_s);
    tarjetaActiva()->boton()->click();
    CobroDialog* cobro = nullptr;
    // The dialog opens some time after the click, so it is looked for among the open dialogs and
    // accepted only once visible.
    ASSERT_TRUE(waitUntil([&] {
        for (QDialog* d : Navigator::navigatorKey()->openDialogs())
            if (auto* c = qobject_cast<CobroDialog*>(d); c && c->isVisible()) cobro = c;
        return cobro != nullptr;
    }, std::chrono::seconds(15))) << FloatingMessages::lastText().toStdString();
    EXPECT_TRUE(cobro->state().apertura().desdeKds);
    // Set before confirmar(), because the receipt awaited below depends on this preference.
    await(cobro->state().saveTicketPref(true));
    cobro->state().setMetodo(MetodoPago::efectivo);
    // Receives exactly the amount due, so there is no change to give.
    cobro->state().setRecibido(cobro->state().totalBase());
    await(cobro->confirmar(), std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return estadoPedido(idVenta) == u"entregado"_s; }, std::chrono::seconds(20)))
        << FloatingMessages::lastText().toStdString();
    // The first check ends as soon as one new receipt arrives. The half second after it leaves
    // room for a second one, which would turn antes + 1 into antes + 2 and fail the repeated
    // check.
    ASSERT_TRUE(waitUntil([&] { return recibos(fake) == antes + 1; }, std::chrono::seconds(15)));
    testing_support::pump(std::chrono::milliseconds(500));
    EXPECT_EQ(recibos(fake), antes + 1) << "the card does not print a charge made in the dialog again";
    TabletBufferCard* hecha = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Completed tickets sit in their own list with another card type, so tarjetaActiva()
        // cannot find this one.
        for (TabletBufferCard* c : board->completadas())
            if (c->ticket().id == idVenta) hecha = c;
        return hecha != nullptr;
    }, std::chrono::seconds(15)));

    // Sent back to packing: received again, active at both stations.
    hecha->devolver()->click();
    // Packing is still the chosen station, so this shows the order back there; the check after
    // elegirEstacion() covers the kitchen.
    ASSERT_TRUE(waitUntil([&] { return tarjetaActiva() != nullptr; }, std::chrono::seconds(15)));
    // Going back passes over "preparado" and returns the order to its first state, which is why
    // the kitchen shows it again too.
    EXPECT_EQ(estadoPedido(idVenta), u"recibido"_s);
    board->elegirEstacion(KdsStation::cocina);
    EXPECT_NE(tarjetaActiva(), nullptr);

    // The demo business's kitchen as it was for the next road.
    BackendFixture::instance().exec(u"update ventas set estado_pedido = 'entregado' where id_venta = $1::uuid"_s, {idVenta});
    // The stored sale and the realtime ticket are separate records: marking the sale as delivered
    // does not clear the node, so the ticket is removed here to keep it off the next run's
    // displays.
    await(app.startup().objects().realtimeDb->ref(u"negocios/"_s + ui_test::kDemoNegocio + u"/kds/"_s + idVenta).remove());
}

}  // namespace
