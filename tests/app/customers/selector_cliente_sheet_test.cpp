// The customer selector on a signed-in cashier's delivery ticket: a new phone,
// a pin dropped on the in-app map (street and neighbourhood from a local
// geocoding server, no tile server reachable), "Crear cliente y asignar" gives
// the customer, its default address with the point, and the ticket; a known
// customer shows its saved addresses. Screenshots at phone and wide sizes.

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/repositories/supabase_clientes_repository.h"
#include "data/services/geocoding_service.h"
#include "data/services/web_map_picker_service.h"
#include "data/services/web_map_picker_solicitud.h"
#include "fake_http_server.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/registro/mapa_ajustar_pin_provider.h"
#include "presentation/widgets/map/slippy_map_view.h"
#include "presentation/widgets/pos/selector_cliente/web_map_picker_page.h"
#include "presentation/widgets/pos/selector_cliente_sheet.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Ten digits again, 55 and eight random ones. The first test needs a phone that no stored customer
// has, since a match would show that customer instead of the new-customer notice.
QString telefonoNuevo() { return u"55"_s + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999)); }

// A widget that does not exist counts as not visible, so a false result covers both hidden and
// never built. isVisible also needs every parent to be shown, which is why the sheet is shown
// before this is asked.
bool visible(QWidget* raiz, const QString& nombre) {
    QWidget* w = raiz->findChild<QWidget*>(nombre);
    return w && w->isVisible();
}

class Caja : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        app = std::make_unique<ui_test::LiveApp>();
        // Both providers are requested before signing in, so they already exist when the session
        // starts.
        app->container().get<ProfileProvider>();
        app->container().get<CartProvider>();
        app->signIn(ui_test::kDemoCajero);
        // The business arrives asynchronously after sign-in, and abrir dereferences it without a
        // check. If it does not come in time, the assertion skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(waitUntil([&] { return app->container().get<NegocioProvider>().negocio().has_value(); },
                              std::chrono::seconds(20)));
        cart().clear();
        // The modality is set after clear, so whatever clear resets, the ticket ends up empty and
        // as a delivery.
        cart().setModality(OrderModality::domicilio);
        GeocodingService::Settings s;
        // Both geocoding services point to the local fake server, so the lookups are answered by
        // what a test has queued there.
        s.mapsBase = QUrl(maps.base());
        s.nominatimBase = QUrl(maps.base());
        s.apiKey = u"k"_s;
        geocoding = std::make_unique<GeocodingService>(s);
        // The map page as the app pushes it, here a window of its own; no tile server answers.
        WebMapPickerService::configurar(geocoding.get(), [this](WebMapPickerSolicitud* sol) {
            auto* p = new WebMapPickerPage(*sol, *geocoding, u"http://127.0.0.1:9/{z}/{x}/{y}.png"_s);
            // Closing the page deletes it, which turns pagina null; the test uses that to know the
            // page is gone.
            p->setAttribute(Qt::WA_DeleteOnClose);
            // The request ending, for example after confirming the pin, is what closes the window.
            QObject::connect(sol, &WebMapPickerSolicitud::terminada, p, &QWidget::close);
            p->resize(390, 844);
            p->show();
            pagina = p;
        });
    }
    void TearDown() override {
        // The registered function captures this and the service was given the fixture's geocoder,
        // so both are withdrawn before those objects are destroyed.
        WebMapPickerService::configurar(nullptr, {});
        // TearDown also runs when SetUp stopped early, possibly before the app existed, and cart
        // reaches through it.
        if (app) cart().clear();
    }
    CartProvider& cart() { return app->container().get<CartProvider>(); }

    // Opens the sheet over the signed-in business and the live ticket. The ticket has to be
    // prepared beforehand, because its phone is searched on opening. The geocoder is captured as a
    // plain pointer, which holds because the sheet is a local of the test and goes before the
    // fixture.
    std::unique_ptr<SelectorClienteSheet> abrir() {
        const Negocio& n = *app->container().get<NegocioProvider>().negocio();
        GeocodingService* g = geocoding.get();
        auto sheet = std::make_unique<SelectorClienteSheet>(
            std::make_unique<SupabaseClientesRepository>(*app->client()), &cart(),
            SelectorClienteNegocio{n.id, n.nombre, n.latitud, n.longitud},
            [g](double lat, double lng) { return g->reverseGeocode(lat, lng); }, &WebMapPickerService::pickLocation,
            &fondo);
        sheet->provider().setEsperaBusqueda(std::chrono::milliseconds(1));
        // Makes the sheet a window of its own, so it can be sized and shown without fondo being
        // visible.
        sheet->setWindowFlag(Qt::Window);
        sheet->QWidget::show();
        return sheet;
    }
    // Sizes the sheet against the page behind it. On 390 by 844 it becomes 390 by 750, since 844
    // less 48 is 796 and the limit is 750; on 1280 by 800 it becomes 560 by 750. The 48 pixel
    // margin only matters for pages lower than 798.
    void captura(SelectorClienteSheet* s, QSize size, const QString& nombre) {
        fondo.resize(size);
        fondo.setProperty("page", true);
        fondo.show();
        s->resize(std::min(560, size.width()), std::min(750, size.height() - 48));
        // Lets the resize and layout events run before the picture is taken.
        testing_support::pump(std::chrono::milliseconds(150));
        ui_test::screenshotWithDialogs(&fondo, {s}, nombre);
    }

    FakeHttpServer maps;
    // Destruction runs from the last member up, so the app goes before the geocoder and the fake
    // server goes last.
    std::unique_ptr<GeocodingService> geocoding;
    std::unique_ptr<ui_test::LiveApp> app;
    QWidget fondo;
    // A guarded pointer, because the page deletes itself on closing and a plain one would be left
    // dangling.
    QPointer<WebMapPickerPage> pagina;
};

TEST_F(Caja, ANewPhoneWithAPinOnTheMapCreatesTheCustomerItsDefaultAddressAndFillsTheTicket) {
    const QString tel = telefonoNuevo();
    auto sheet = abrir();
    QLineEdit* telefono = sheet->findChild<QLineEdit*>(u"telefono"_s);
    telefono->setFocus();
    QTest::keyClicks(telefono, u"+52 "_s + tel);
    // The typed prefix is gone and the digits are grouped: 5512345678 reads 551 234 56 78.
    EXPECT_EQ(telefono->text(), tel.left(3) + u" "_s + tel.mid(3, 3) + u" "_s + tel.mid(6, 2) + u" "_s + tel.mid(8));
    // The notice appears only once the search has come back with nobody, so the button text is
    // checked after it.
    ASSERT_TRUE(waitUntil([&] { return visible(sheet.get(), u"avisoClienteNuevo"_s); }));
    EXPECT_EQ(sheet->findChild<QPushButton*>(u"guardar"_s)->text(), u"Crear cliente y asignar"_s);
    QTest::keyClicks(sheet->findChild<QLineEdit*>(u"nombre"_s), u"Marta Rosas"_s);
    captura(sheet.get(), {390, 844}, u"selector_cliente_nuevo_390"_s);
    captura(sheet.get(), {1280, 800}, u"selector_cliente_nuevo_1280"_s);

    // The answer is queued before the map is clicked, so it is ready when the lookup asks. Route
    // and street number become Durango 120, and the sublocality becomes the neighbourhood.
    maps.enqueue({200, R"({"status":"OK","results":[{"types":["street_address"],"formatted_address":"Durango 120, Roma Norte",
        "address_components":[{"long_name":"120","types":["street_number"]},{"long_name":"Durango","types":["route"]},
                              {"long_name":"Roma Norte","types":["sublocality"]}]}]})"});
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"ubicarEnMapa"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return pagina && pagina->isVisible(); }));
    EXPECT_EQ(pagina->findChild<QLabel*>(u"insigniaCliente"_s)->text(), u"Tel: "_s + telefono->text() + u" • Marta Rosas"_s);
    // Until a point is chosen there is no address to confirm, so the panel stays hidden.
    EXPECT_FALSE(visible(pagina, u"bottomPanel"_s));
    QTest::mouseClick(pagina->mapa(), Qt::LeftButton, {}, QPoint(240, 500));
    // Waits for the address and for the end of the lookup, so that the labels and the point read
    // next belong to the same click.
    ASSERT_TRUE(waitUntil([&] { return pagina->provider().state().address.has_value() && !pagina->provider().state().geocoding; }));
    EXPECT_EQ(pagina->findChild<QLabel*>(u"addressTitle"_s)->text(), u"Durango 120"_s);
    EXPECT_EQ(pagina->findChild<QLabel*>(u"addressColonia"_s)->text(), u"Col. Roma Norte"_s);
    // Copied now because confirming destroys the page and its provider; the stored coordinates are
    // compared with this value later.
    const MapPoint punto = pagina->provider().state().currentCenter;
    ui_test::screenshot(pagina, {390, 844}, u"mapa_cliente_390"_s);
    ui_test::screenshot(pagina, {1280, 800}, u"mapa_cliente_1280"_s);
    QTest::mouseClick(pagina->findChild<QPushButton*>(u"confirmBtn"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !pagina; }));
    // The page closing and the sheet receiving the point are separate steps, so each has its own
    // wait.
    ASSERT_TRUE(waitUntil([&] { return sheet->provider().state().latitud.has_value(); }));
    EXPECT_EQ(sheet->findChild<QLineEdit*>(u"calle"_s)->text(), u"Durango 120"_s);
    EXPECT_EQ(sheet->findChild<QLineEdit*>(u"colonia"_s)->text(), u"Roma Norte"_s);
    EXPECT_EQ(sheet->findChild<QPushButton*>(u"ubicarEnMapa"_s)->text(), u"Cambiar mapa"_s);

    QTest::mouseClick(sheet->findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    // The sheet finishes after saving, so the query below must not run earlier.
    ASSERT_TRUE(waitUntil([&] { return sheet->isFinished(); }));
    // The join returns a row only if customer and address were both stored. The ids are cast to
    // text to be compared with the strings kept in the ticket.
    const QJsonObject fila = BackendFixture::instance().queryOne(
        u"select c.id::text as id_cliente, c.nombre_completo, d.id_direccion::text as id_direccion, d.calle_numero, "
        u"d.colonia, d.latitud, d.longitud, d.es_predeterminada from public.clientes c "
        u"join public.direcciones_cliente d on d.id_cliente = c.id where c.telefono = $1"_s,
        {tel});
    EXPECT_EQ(fila.value(u"nombre_completo"_s).toString(), u"Marta Rosas"_s);
    EXPECT_EQ(fila.value(u"calle_numero"_s).toString(), u"Durango 120"_s);
    EXPECT_TRUE(fila.value(u"es_predeterminada"_s).toBool());
    // The coordinates pass through JSON and the database, so they are compared within 1e-9 degrees
    // instead of exactly.
    EXPECT_NEAR(fila.value(u"latitud"_s).toDouble(), punto.lat, 1e-9);
    EXPECT_NEAR(fila.value(u"longitud"_s).toDouble(), punto.lng, 1e-9);
    EXPECT_EQ(cart().state().clienteId, fila.value(u"id_cliente"_s).toString());
    EXPECT_EQ(cart().state().direccionId, fila.value(u"id_direccion"_s).toString());
    EXPECT_EQ(cart().state().direccionResumen, u"Durango 120, Roma Norte"_s);
}

TEST_F(Caja, AKnownCustomerShowsItsAddressesWithoutAFooterUntilANewOneIsStarted) {
    const QString tel = telefonoNuevo();
    const QString id = BackendFixture::newUuid();
    auto& be = BackendFixture::instance();
    be.exec(u"insert into public.clientes(id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, 'Jorge Peña', $3)"_s,
            {id, ui_test::kDemoNegocio, tel});
    // Casa is the default and the older of the two, so flag and age both differ and the order of
    // the tiles does not hang on a tie.
    be.exec(u"insert into public.direcciones_cliente(id_cliente, tipo_domicilio, calle_numero, colonia, referencias, es_predeterminada, creado_en) "
            u"values ($1::uuid, 'Casa', 'Pino 14', 'Del Valle', 'Portón negro', true, now() - interval '2 days'), "
            u"($1::uuid, 'Oficina', '', '', null, false, now() - interval '1 day')"_s,
            {id});
    // Oficina gets a point but keeps street and neighbourhood empty, which leaves its tile nothing
    // to show but the saved location.
    be.exec(u"update public.direcciones_cliente set latitud = 19.37, longitud = -99.17, link_maps = 'https://x/?q=19.37,-99.17' "
            u"where id_cliente = $1::uuid and tipo_domicilio = 'Oficina'"_s,
            {id});
    // The ticket holds the phone with a hyphen, as in 551-2345678, while the table has bare
    // digits; the search has to strip it to find the customer.
    cart().setClienteYDireccion(std::nullopt, std::nullopt, tel.left(3) + u"-"_s + tel.mid(3), std::nullopt, std::nullopt);
    auto sheet = abrir();
    // The ticket's phone is searched at once.
    ASSERT_TRUE(waitUntil([&] { return sheet->provider().state().direcciones.size() == 2; }));
    // The wait above looks at the provider's state; this gives the widgets time to follow before
    // they are read.
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(sheet->findChild<QLabel*>(u"nombreCliente"_s)->text(), u"Jorge Peña"_s);
    EXPECT_FALSE(visible(sheet.get(), u"guardar"_s));
    const auto tiles = sheet->findChildren<QLabel*>(u"subtitulo"_s);
    // Asserted rather than expected, because the next lines index both tiles.
    ASSERT_EQ(tiles.size(), 2);
    // Street and neighbourhood share the first line and the references take a second one.
    EXPECT_EQ(tiles[0]->text(), u"Pino 14, Del Valle\nPortón negro"_s);
    EXPECT_EQ(tiles[1]->text(), u"Ubicación en mapa guardada"_s);
    captura(sheet.get(), {390, 844}, u"selector_cliente_direcciones_390"_s);
    captura(sheet.get(), {1280, 800}, u"selector_cliente_direcciones_1280"_s);
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"nuevaDireccion"_s), Qt::LeftButton);
    // Starting an address brings the footer back. Its text speaks of the address alone, since the
    // customer already exists, and the new-customer notice stays hidden for the same reason.
    EXPECT_TRUE(visible(sheet.get(), u"guardar"_s));
    EXPECT_EQ(sheet->findChild<QPushButton*>(u"guardar"_s)->text(), u"Guardar dirección"_s);
    EXPECT_FALSE(visible(sheet.get(), u"avisoClienteNuevo"_s));
}

}  // namespace
