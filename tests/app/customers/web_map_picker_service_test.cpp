// The map pick: one pick at a time (a newer one or cancel ends the waiting one
// with none), an empty neighbourhood of a confirmed point filled by the geocoder
// while the typed street stays, one result for two confirmations, and the page's
// customer badge.

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "backend_fixture.h"
#include "case_names.h"
#include "core/platform/platform_channels.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "data/services/geocoding_service.h"
#include "data/services/web_map_picker_service.h"
#include "data/services/web_map_picker_servidor.h"
#include "data/services/web_map_picker_solicitud.h"
#include "fake_http_server.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// Runs the picker service against two fake map servers and a presenter that only records requests,
// leaving each test to confirm or cancel by hand. The servers are declared before geocoding
// because its initializer reads their addresses, and members are built in order of declaration.
struct MapPick : ::testing::Test {
    FakeHttpServer maps;
    FakeHttpServer nominatim;
    GeocodingService geocoding{[this] {
        GeocodingService::Settings s;
        s.mapsBase = QUrl(maps.base());
        s.nominatimBase = QUrl(nominatim.base());
        s.apiKey = u"k"_s;
        return s;
    }()};
    // QPointers, because a request may be deleted once its pick has ended; the entry then reads as
    // null instead of dangling.
    QList<QPointer<WebMapPickerSolicitud>> mostradas;

    void SetUp() override {
        WebMapPickerService::configurar(&geocoding, [this](WebMapPickerSolicitud* s) { mostradas << s; });
    }
    // The service's configuration is static and holds a pointer to this fixture's geocoder and a
    // lambda bound to the fixture, so both are dropped before the fixture is destroyed.
    void TearDown() override { WebMapPickerService::configurar(nullptr, {}); }

    // lat and lng are the optional starting pin; the fixed pair 20.67, -103.35 is the business's
    // own point.
    static QCoro::Task<std::optional<WebMapPickerResult>> pick(std::optional<double> lat = std::nullopt,
                                                               std::optional<double> lng = std::nullopt) {
        return WebMapPickerService::pickLocation(u"Tacos Lupe"_s, u"Ana"_s, u"811 234 56 78"_s, lat, lng, 20.67, -103.35);
    }
};

TEST_F(MapPick, ANewerPickEndsTheWaitingOneWithNone) {
    auto primera = pick();
    // The task has not been awaited yet: a QCoro task runs at once up to its first suspension, so
    // the request has already been shown.
    ASSERT_EQ(mostradas.size(), 1);
    // Without a starting pin the map centres on the business, 20.67; the second pick passes 19.43
    // and so gets a pin and that centre.
    EXPECT_FALSE(mostradas[0]->pagina().pinInicial);
    EXPECT_DOUBLE_EQ(mostradas[0]->pagina().centroLat, 20.67);
    auto segunda = pick(19.43, -99.13);
    ASSERT_EQ(mostradas.size(), 2);
    // The first task has to complete by itself, with no value, because the second pick took its
    // place. A caller left waiting would hang here.
    EXPECT_FALSE(await(std::move(primera)).has_value());
    EXPECT_TRUE(mostradas[1]->pagina().pinInicial);
    EXPECT_DOUBLE_EQ(mostradas[1]->pagina().centroLat, 19.43);
    WebMapPickerService::cancel();
    EXPECT_FALSE(await(std::move(segunda)).has_value());
    EXPECT_EQ(WebMapPickerService::actual(), nullptr);
}

TEST_F(MapPick, AnEmptyNeighbourhoodIsGeocodedTheTypedStreetStaysAndASecondConfirmationChangesNothing) {
    // Exactly one answer is queued. Its sublocality, "Centro", is meant for the empty
    // neighbourhood, while its route, "Juárez", must not replace the typed street.
    maps.enqueue({200, R"({"status":"OK","results":[{"types":["street_address"],"formatted_address":"x",
        "address_components":[{"long_name":"Juárez","types":["route"]},{"long_name":"Centro","types":["sublocality"]}]}]})"});
    auto t = pick(19.43, -99.13);
    ASSERT_EQ(mostradas.size(), 1);
    // A double tap: the second confirmation, sent while the first is looked up, changes nothing.
    auto c1 = mostradas[0]->confirmar(19.4301, -99.1302, u" Calle Mía 3 "_s, QString());
    // Both texts are given, so this confirmation needs no lookup and would overtake the first one
    // if the pick were not already taken.
    auto c2 = mostradas[0]->confirmar(1, 1, u"Otra"_s, u"Otra"_s);
    // The ignored confirmation is awaited too: its task must complete although it changes nothing.
    await(std::move(c2));
    await(std::move(c1));
    const auto r = await(std::move(t));
    ASSERT_TRUE(r);
    // The spaces around the typed " Calle Mía 3 " are trimmed, and the coordinates are those of
    // the first confirmation, not 1, 1.
    EXPECT_EQ(*r, (WebMapPickerResult{19.4301, -99.1302, u"Calle Mía 3"_s, u"Centro"_s}));
    EXPECT_EQ(maps.requests.size(), 1);
}

TEST_F(MapPick, AFailedGeocoderLeavesTheTextsAsSent) {
    // Both services answer 500, so neither can supply a text. The confirmed point must still be
    // delivered, with street and neighbourhood left empty, rather than lost.
    maps.enqueue({500, "{}"});
    nominatim.enqueue({500, "{}"});
    auto t = pick();
    await(mostradas[0]->confirmar(19.1, -99.1, QString(), QString()));
    const auto r = await(std::move(t));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->calle, QString());
    EXPECT_EQ(r->colonia, QString());
}

TEST_F(MapPick, WithoutAPageThePickEndsAtOnce) {
    // With no presenter nobody could ever answer the request, so the pick must return none instead
    // of waiting for its time limit.
    WebMapPickerService::configurar(&geocoding, {});
    EXPECT_FALSE(await(pick()).has_value());
}

// The label "Tel: " and the separator appear only with a phone: a name alone is shown bare, and
// nothing at all gives an empty text.
TEST(WebMapPickerPagina, TheBadgeJoinsWhatIsPresentPhoneFirst) {
    WebMapPickerPagina p;
    EXPECT_EQ(p.insignia(), QString());
    p.cliente = u"Ana"_s;
    EXPECT_EQ(p.insignia(), u"Ana"_s);
    p.telefono = u"8112345678"_s;
    EXPECT_EQ(p.insignia(), u"Tel: 8112345678 • Ana"_s);
}

// ---- the loopback server of a pick -------------------------------------------

struct Respuesta {
    // Stays 0 when no HTTP status arrived, for example because the connection was refused.
    int estado = 0;
    QByteArray cuerpo;
    QByteArray permiteOrigen;
};

// One request to the pick's server, answered or failed.
Respuesta pedir(QNetworkAccessManager& red, const QUrl& url, const QByteArray& metodo = "GET",
                const QByteArray& origen = {}) {
    QNetworkRequest r(url);
    // The header is left out when no origin is given, so that a request without one can be tried
    // as well.
    if (!origen.isEmpty()) r.setRawHeader("Origin", origen);
    // A custom request takes the method as text, so one helper covers both GET and OPTIONS.
    QNetworkReply* reply = red.sendCustomRequest(r, metodo);
    EXPECT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10)));
    Respuesta out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                  reply->rawHeader("Access-Control-Allow-Origin")};
    reply->deleteLater();
    return out;
}

// Replaces the recording presenter with one that also starts a real loopback server for every
// pick, so tests speak to it over HTTP as the page would. Its SetUp stands in for the base's,
// while TearDown is inherited.
struct ServidorPick : MapPick {
    QNetworkAccessManager red;
    // Turns null when the server object is deleted; waiting for !servidor is how the tests see
    // that a pick has closed its server.
    QPointer<WebMapPickerServidor> servidor;

    void SetUp() override {
        WebMapPickerService::configurar(&geocoding, [this](WebMapPickerSolicitud* s) {
            mostradas << s;
            WebMapPickerServidor::Recursos r;
            // The tests read the page as text and do not run it, so nothing has to answer at the
            // map library's address.
            r.bibliotecaMapa = u"http://127.0.0.1:9/leaflet"_s;
            servidor = new WebMapPickerServidor(s, &geocoding, r);
            ASSERT_TRUE(servidor->escuchar());
        });
    }
    // Builds an address on the current pick's server, so it needs a live servidor. url("/reverse",
    // "lat=1") gives /reverse?t=<secret>&lat=1. With conSecreto false nothing is added, and
    // consulta can bring a t of its own.
    QUrl url(const QString& ruta, const QString& consulta = QString(), bool conSecreto = true) const {
        QString q = conSecreto ? u"t="_s + servidor->secreto() : QString();
        if (!consulta.isEmpty()) q += (q.isEmpty() ? QString() : u"&"_s) + consulta;
        return QUrl(u"http://127.0.0.1:"_s + QString::number(servidor->puerto()) + ruta + (q.isEmpty() ? QString() : u"?"_s + q));
    }
};

// One request and the status and text expected back. In origen the word PROPIO stands for the
// server's own address, which is not known until it listens.
struct RutaCase {
    const char* nombre;
    const char* metodo;
    const char* ruta;
    const char* consulta;
    bool conSecreto;
    const char* origen;  // empty: none sent
    int estado;
    const char* contiene;
};

// WithParamInterface rather than TestWithParam, because ServidorPick is already a Test and a
// second Test base would make the class ambiguous.
class ServidorRutas : public ServidorPick, public ::testing::WithParamInterface<RutaCase> {};

TEST_P(ServidorRutas, AnswersEachRouteAsItSays) {
    const RutaCase c = GetParam();
    auto t = pick();
    ASSERT_TRUE(servidor);
    // The port is chosen at run time, so the server's own origin is written into the case here.
    const QByteArray origen = QByteArray(c.origen).replace("PROPIO", ("http://127.0.0.1:" + QString::number(servidor->puerto())).toLatin1());
    const Respuesta r = pedir(red, url(QString::fromUtf8(c.ruta), QString::fromUtf8(c.consulta), c.conSecreto), c.metodo, origen);
    EXPECT_EQ(r.estado, c.estado) << r.cuerpo.toStdString();
    EXPECT_TRUE(r.cuerpo.contains(c.contiene)) << r.cuerpo.toStdString();
    // Only its own origin, never any origin.
    EXPECT_EQ(r.permiteOrigen, ("http://127.0.0.1:" + QString::number(servidor->puerto())).toLatin1());
    // None of these ends the pick.
    ASSERT_EQ(mostradas.size(), 1);
    // The pointer is tested first: it would be null if the request had been deleted. A refused or
    // harmless request must leave the pick waiting.
    EXPECT_TRUE(mostradas[0] && mostradas[0]->pendiente());
    WebMapPickerService::cancel();
    EXPECT_FALSE(await(std::move(t)).has_value());
    // Waits for the server to go before the fixture, and with it the geocoder the server uses, is
    // destroyed.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !servidor; }));
}

// The cases cover missing, non-numeric and out-of-range coordinates, an unknown path, a missing or
// foreign secret, and the origin. Latitudes 95 and -90.5 lie outside -90 to 90 and get 400. A
// longitude out of range is not listed as an error because it is wrapped instead, as a later test
// shows. The OPTIONS case goes without the secret and still expects 200.
INSTANTIATE_TEST_SUITE_P(
    Rutas, ServidorRutas,
    ::testing::Values(RutaCase{"pagina", "GET", "/", "", true, "", 200, "Seleccionar Ubicación — Cobalu POS"},
                      RutaCase{"reverse_sin_lng", "GET", "/reverse", "lat=19.43", true, "", 400, "Coordenadas requeridas"},
                      RutaCase{"reverse_no_numero", "GET", "/reverse", "lat=abc&lng=-99.1", true, "", 400, "Coordenadas requeridas"},
                      RutaCase{"confirmar_invalido", "GET", "/confirmar", "lat=x&lng=1", true, "", 400,
                               "Parámetros de coordenadas inválidos"},
                      RutaCase{"reverse_latitud_fuera", "GET", "/reverse", "lat=95&lng=-99.1", true, "", 400,
                               "Coordenadas requeridas"},
                      RutaCase{"confirmar_latitud_fuera", "GET", "/confirmar", "lat=-90.5&lng=-99.1&calle=A&colonia=B", true,
                               "", 400, "Parámetros de coordenadas inválidos"},
                      RutaCase{"ruta_desconocida", "GET", "/favicon.ico", "", true, "", 404, "No encontrado"},
                      RutaCase{"sin_secreto", "GET", "/", "", false, "", 403, "Acceso denegado"},
                      RutaCase{"secreto_ajeno", "GET", "/confirmar", "t=00112233445566778899aabbccddeeff&lat=19.4&lng=-99.1",
                               false, "", 403, "Acceso denegado"},
                      RutaCase{"secreto_vacio", "GET", "/reverse", "t=&lat=19.4&lng=-99.1", false, "", 403,
                               "Acceso denegado"},
                      RutaCase{"otro_origen", "GET", "/reverse", "lat=1&lng=1", true, "http://malicioso.example", 403,
                               "Acceso denegado"},
                      RutaCase{"origen_propio", "GET", "/", "", true, "PROPIO", 200, "searchInput"},
                      RutaCase{"options", "OPTIONS", "/confirmar", "", false, "", 200, ""}),
    [](const ::testing::TestParamInfo<RutaCase>& i) { return std::string(i.param.nombre); });

TEST_F(ServidorPick, ReverseAnswersTheGeocodedTextsAndAConfirmationEndsThePickOnce) {
    // The one queued answer is used up by /reverse. The confirmation further down brings its own
    // neighbourhood, so it needs no second lookup.
    maps.enqueue({200, R"({"status":"OK","results":[{"types":["street_address"],"formatted_address":"Durango 120, Roma Norte",
        "address_components":[{"long_name":"120","types":["street_number"]},{"long_name":"Durango","types":["route"]},
                              {"long_name":"Roma Norte","types":["sublocality"]},{"long_name":"CDMX","short_name":"CDMX",
                               "types":["administrative_area_level_1"]}]}]})"});
    auto t = pick();
    ASSERT_TRUE(servidor);
    const Respuesta rev = pedir(red, url(u"/reverse"_s, u"lat=19.42&lng=-99.16"_s));
    ASSERT_EQ(rev.estado, 200);
    const QJsonObject j = QJsonDocument::fromJson(rev.cuerpo).object();
    // Street and number are separate components in the answer, number first; the page gets them
    // joined as "Durango 120".
    EXPECT_EQ(j.value(u"calle"_s).toString(), u"Durango 120"_s);
    EXPECT_EQ(j.value(u"colonia"_s).toString(), u"Roma Norte"_s);
    EXPECT_EQ(j.value(u"estado"_s).toString(), u"CDMX"_s);
    EXPECT_EQ(j.value(u"formatted"_s).toString(), u"Durango 120, Roma Norte"_s);

    // The %20 escapes must arrive decoded, as the result compared below shows.
    const Respuesta c1 = pedir(red, url(u"/confirmar"_s, u"lat=19.42&lng=-99.16&calle=Durango%20120&colonia=Roma%20Norte"_s));
    EXPECT_EQ(c1.estado, 200);
    EXPECT_TRUE(c1.cuerpo.contains("Ubicación guardada"));
    const auto r = await(std::move(t));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (WebMapPickerResult{19.42, -99.16, u"Durango 120"_s, u"Roma Norte"_s}));
    // While the server is still open a second confirmation gets its page and changes nothing.
    if (servidor) {
        const Respuesta c2 = pedir(red, url(u"/confirmar"_s, u"lat=1&lng=1&calle=Otra&colonia=Otra"_s));
        // A status of 0 means the server closed between the check above and this request, which is
        // allowed too.
        if (c2.estado) {
            EXPECT_EQ(c2.estado, 200);
        }
    }
    EXPECT_TRUE(testing_support::waitUntil([&] { return !servidor; }, std::chrono::seconds(5)));
}

// A maps service whose one answer the test sends when it chooses.
struct MapasRetenidos {
    QTcpServer servidor;
    // Set when a client connects. The socket belongs to the server, so it is only watched here.
    QPointer<QTcpSocket> peticion;
    MapasRetenidos() {
        // Port 0 lets the system choose a free one, which base() then reports.
        servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor, &QTcpServer::newConnection, [this] { peticion = servidor.nextPendingConnection(); });
    }
    QString base() const { return u"http://127.0.0.1:"_s + QString::number(servidor.serverPort()); }
    // Writes a whole HTTP response by hand. Content-Length counts the bytes of cuerpo, and the
    // connection is marked to close after this one answer. peticion must be set, so wait for the
    // connection before calling it.
    void responder(const QByteArray& cuerpo) {
        peticion->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
        peticion->flush();
    }
};

TEST_F(ServidorPick, ASecondConfirmationWhileTheFirstIsLookedUpLeavesBothAnsweredAndOneResult) {
    MapasRetenidos lentos;
    // Copies the fixture's settings and changes only the maps address, so this geocoder asks the
    // server whose answer is held back.
    GeocodingService::Settings ajustes = geocoding.settings();
    ajustes.mapsBase = QUrl(lentos.base());
    GeocodingService lento(ajustes);
    WebMapPickerService::configurar(&lento, [this, &lento](WebMapPickerSolicitud* s) {
        WebMapPickerServidor::Recursos r;
        r.bibliotecaMapa = u"http://127.0.0.1:9/leaflet"_s;
        servidor = new WebMapPickerServidor(s, &lento, r);
        ASSERT_TRUE(servidor->escuchar());
    });
    auto t = pick();
    ASSERT_TRUE(servidor);
    // The first, without a neighbourhood, waits for the geocoder.
    QNetworkReply* primera = red.get(QNetworkRequest(url(u"/confirmar"_s, u"lat=19.42&lng=-99.16&calle=Durango%20120"_s)));
    // Once the lookup's bytes have reached the held server, the first confirmation is known to be
    // waiting in the middle of its work. Sending the second one earlier would leave the order to
    // chance.
    ASSERT_TRUE(testing_support::waitUntil([&] { return lentos.peticion && lentos.peticion->bytesAvailable() > 0; }));
    // Complete and valid by itself, this one must get the saved page straight away, while the
    // first is still unanswered.
    const Respuesta segunda = pedir(red, url(u"/confirmar"_s, u"lat=1&lng=1&calle=Otra&colonia=Otra"_s));
    EXPECT_EQ(segunda.estado, 200);
    EXPECT_TRUE(segunda.cuerpo.contains("Ubicación guardada"));
    // Only now does the lookup get its answer, which supplies the neighbourhood the first
    // confirmation lacked.
    lentos.responder(R"({"status":"OK","results":[{"types":["street_address"],"formatted_address":"Durango 120",
        "address_components":[{"long_name":"Roma Norte","types":["sublocality"]}]}]})");
    ASSERT_TRUE(testing_support::waitUntil([&] { return primera->isFinished(); }, std::chrono::seconds(10)));
    EXPECT_EQ(primera->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << primera->errorString().toStdString();
    EXPECT_TRUE(primera->readAll().contains("Ubicación guardada"));
    primera->deleteLater();
    const auto r = await(std::move(t));
    ASSERT_TRUE(r);
    // Point and street come from the first confirmation and "Roma Norte" from the held answer;
    // nothing of the second, 1, 1 and "Otra", gets in.
    EXPECT_EQ(*r, (WebMapPickerResult{19.42, -99.16, u"Durango 120"_s, u"Roma Norte"_s}));
    // The server was given a pointer to lento, a local of this test, so it has to be gone before
    // the test returns.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !servidor; }, std::chrono::seconds(5)));
}

// A pin on a world copy panned past the date line is the same point of the world.
TEST_F(ServidorPick, ALongitudeBeyondTheDateLineIsBroughtBackIntoRange) {
    auto t = pick();
    ASSERT_TRUE(servidor);
    // One full turn brings the longitude back: -459.16 + 360 = -99.16. The latitude is in range
    // and stays as sent.
    EXPECT_EQ(pedir(red, url(u"/confirmar"_s, u"lat=19.42&lng=-459.16&calle=Durango%20120&colonia=Roma"_s)).estado, 200);
    const auto r = await(std::move(t));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->lat, 19.42);
    // The shift by 360 can leave a rounding error in the last digits, so this is compared with a
    // tolerance.
    EXPECT_NEAR(r->lng, -99.16, 1e-9);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !servidor; }, std::chrono::seconds(5)));
}

TEST_F(ServidorPick, CancelarEndsThePickWithNoneAndClosesTheServer) {
    auto t = pick();
    ASSERT_TRUE(servidor);
    // Noted now, because servidor will be null by the time the port is probed.
    const quint16 puerto = servidor->puerto();
    const Respuesta r = pedir(red, url(u"/cancelar"_s));
    EXPECT_EQ(r.estado, 200);
    EXPECT_TRUE(r.cuerpo.contains("Operación cancelada"));
    EXPECT_FALSE(await(std::move(t)).has_value());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !servidor; }, std::chrono::seconds(5)));
    // A fresh connection must fail, which shows that the port itself was released and not only
    // that the object is gone.
    QTcpSocket sonda;
    sonda.connectToHost(QHostAddress::LocalHost, puerto);
    EXPECT_FALSE(sonda.waitForConnected(1000));
}

TEST_F(ServidorPick, ThePageCarriesItsValuesAndEscapesTheNames) {
    // Both names carry markup: left as they are, the first would add a tag to the page and the
    // second would close its script element. The badge must show the customer's name with its
    // angle brackets written as entities.
    auto t = WebMapPickerService::pickLocation(u"Tacos <b>'Lupe'</b>"_s, u"Ana </script>"_s, u"811"_s, 19.43, -99.13,
                                               20.67, -103.35);
    ASSERT_TRUE(servidor);
    const Respuesta r = pedir(red, url(u"/"_s));
    ASSERT_EQ(r.estado, 200);
    const QString html = QString::fromUtf8(r.cuerpo);
    EXPECT_FALSE(html.contains(u"<b>'Lupe'"_s));
    EXPECT_FALSE(html.contains(u"Ana </script>"_s));
    EXPECT_TRUE(html.contains(u"Tel: 811 • Ana &lt;/script&gt;"_s));
    EXPECT_TRUE(html.contains(u"const hasInitialPin = true;"_s));
    // The page learns its server's port from this constant, so it has to match the one being
    // listened on.
    EXPECT_TRUE(html.contains(u"const PORT = "_s + QString::number(servidor->puerto()) + u";"_s));
    // With a starting pin the business point and the map's centre are two different places, and
    // each has to reach its own constants.
    EXPECT_TRUE(html.contains(u"const businessLat = 20.67, businessLng = -103.35;"_s));
    EXPECT_TRUE(html.contains(u"const initialCenterLat = 19.43, initialCenterLng = -99.13;"_s));
    EXPECT_TRUE(html.contains(u"id=\"confirmBtn\""_s));
    WebMapPickerService::cancel();
    EXPECT_FALSE(await(std::move(t)).has_value());
}

TEST_F(ServidorPick, NoAnswerWithinTheLimitEndsThePickWithNone) {
    // The limit is a static setting and is set before the pick starts. It is put back to 360 s
    // below, since later picks in this process would otherwise end after 200 ms.
    WebMapPickerService::setLimite(std::chrono::milliseconds(200));
    auto t = pick();
    // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the limit.
    EXPECT_FALSE(await(std::move(t)).has_value());
    WebMapPickerService::setLimite(std::chrono::seconds(360));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !servidor; }));
}

// ---- the program's presenter: its own server, the page opened in the browser --

enum class Navegador { abre, noAbre, falla };

struct NavegadorCase {
    const char* nombre;
    Navegador navegador;
};

// The desktop's link handler over its channel: records the addresses it is asked
// to open instead of starting a browser.
struct NavegadorExterno : ::testing::TestWithParam<NavegadorCase> {
    FakeHttpServer maps;
    FakeHttpServer nominatim;
    GeocodingService geocoding{[this] {
        GeocodingService::Settings s;
        s.mapsBase = QUrl(maps.base());
        s.nominatimBase = QUrl(nominatim.base());
        s.apiKey = u"k"_s;
        return s;
    }()};
    BinaryMessenger messenger;
    QList<QUrl> abiertas;
    // Read each time the handler is called, so a test sets it before starting its pick.
    Navegador navegador = Navegador::abre;
    QNetworkAccessManager red;

    void SetUp() override {
        PlatformChannels::setMessenger(&messenger);
        // Plays the desktop's end of the channel. canal is a local, so the tests count on the
        // handler staying with messenger after SetUp returns.
        MethodChannel canal(&messenger, u"cobalu/url_launcher"_s, BinaryMessenger::Side::Platform);
        canal.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
            abiertas << QUrl(call.arguments.toMap().value(u"url"_s).toString());
            // There are two ways of not opening a browser, an error reply and a successful reply
            // of false, and both must end the pick.
            if (navegador == Navegador::falla) result.error(u"sin_navegador"_s, u"No hay navegador"_s);
            else result.success(navegador == Navegador::abre);
        });
        WebMapPickerServidor::Recursos r;
        r.bibliotecaMapa = u"http://127.0.0.1:9/leaflet"_s;
        // The presenter comes from the service itself here, so the server is out of the tests'
        // reach and they know it only by the address it asks to open.
        WebMapPickerService::configurar(&geocoding, WebMapPickerService::navegadorExterno(&geocoding, r));
    }
    // Both the service and the channels hold pointers into this fixture, so both are cleared
    // before its members are destroyed.
    void TearDown() override {
        WebMapPickerService::configurar(nullptr, {});
        PlatformChannels::setMessenger(nullptr);
    }
    static QCoro::Task<std::optional<WebMapPickerResult>> pick() {
        return WebMapPickerService::pickLocation(u"Tacos Lupe"_s, u"Ana"_s, u"811"_s, std::nullopt, std::nullopt, 20.67,
                                                 -103.35);
    }
    // Tells whether anything is listening on the port by trying to connect, waiting at most one
    // second.
    static bool acepta(quint16 puerto) {
        QTcpSocket sonda;
        sonda.connectToHost(QHostAddress::LocalHost, puerto);
        return sonda.waitForConnected(1000);
    }
};

TEST_P(NavegadorExterno, ThePageOpensOnALoopbackAddressWithItsSecretOrThePickEndsWithNone) {
    navegador = GetParam().navegador;
    auto t = pick();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !abiertas.isEmpty(); }));
    ASSERT_EQ(abiertas.size(), 1);
    const QUrl url = abiertas[0];
    EXPECT_EQ(url.scheme(), u"http"_s);
    EXPECT_EQ(url.host(), u"127.0.0.1"_s);
    EXPECT_EQ(url.path(), u"/"_s);
    // The secret travels in the address as t and is 32 characters long; it is kept for the checks
    // on the page and on the next pick.
    const QString secreto = QUrlQuery(url).queryItemValue(u"t"_s);
    EXPECT_EQ(secreto.size(), 32);
    const quint16 puerto = quint16(url.port());
    ASSERT_GT(puerto, 0);

    if (navegador != Navegador::abre) {
        // No browser: the pick ends with none at once and its server closes.
        EXPECT_FALSE(await(std::move(t)).has_value());
        EXPECT_EQ(WebMapPickerService::actual(), nullptr);
        // Probed again and again, because the server may close a moment after the pick has ended.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !acepta(puerto); }));
        return;
    }
    // The opened address serves the page; the same page without its secret does not.
    const Respuesta pagina = pedir(red, url);
    EXPECT_EQ(pagina.estado, 200);
    EXPECT_TRUE(pagina.cuerpo.contains("Seleccionar Ubicación — Cobalu POS"));
    // The page carries the secret in its script, so the requests it makes can send it back.
    EXPECT_TRUE(pagina.cuerpo.contains(("const TOKEN = '" + secreto + "';").toUtf8()));
    QUrl sinSecreto = url;
    // A null query removes the whole ?t=... part and leaves the same address without it.
    sinSecreto.setQuery(QString());
    EXPECT_EQ(pedir(red, sinSecreto).estado, 403);

    // A newer pick ends this one with none and closes its server before opening its own page.
    auto segunda = pick();
    EXPECT_FALSE(await(std::move(t)).has_value());
    // Probed once, with no waiting: the old port must already be closed by the time its pick has
    // ended.
    EXPECT_FALSE(acepta(puerto));
    ASSERT_TRUE(testing_support::waitUntil([&] { return abiertas.size() == 2; }));
    // Every pick gets a secret of its own, so a page left open from the first one cannot answer
    // the second.
    EXPECT_NE(QUrlQuery(abiertas[1]).queryItemValue(u"t"_s), secreto);
    const quint16 puerto2 = quint16(abiertas[1].port());
    // Starts from the second address to keep its host and port, then changes the path and writes
    // the query anew with that pick's secret.
    QUrl confirmar = abiertas[1];
    confirmar.setPath(u"/confirmar"_s);
    confirmar.setQuery(u"t="_s + QUrlQuery(abiertas[1]).queryItemValue(u"t"_s) +
                       u"&lat=20.6701&lng=-103.3502&calle=Hidalgo%205&colonia=Centro"_s);
    const Respuesta c = pedir(red, confirmar);
    EXPECT_EQ(c.estado, 200);
    const auto r = await(std::move(segunda));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (WebMapPickerResult{20.6701, -103.3502, u"Hidalgo 5"_s, u"Centro"_s}));
    // Closed a moment after the confirmation.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !acepta(puerto2); }));
}

INSTANTIATE_TEST_SUITE_P(Navegadores, NavegadorExterno,
                         ::testing::Values(NavegadorCase{"abre", Navegador::abre}, NavegadorCase{"no_abre", Navegador::noAbre},
                                           NavegadorCase{"falla", Navegador::falla}),
                         testing_support::nombresDeCasos([](const NavegadorCase& c) { return c.nombre; }));

// ---- the page's questions answered by the local back end's maps stand-in ------

struct ServidorPickLocal : ::testing::Test {
    // Both map services point at the local test back end, the second under its /nominatim path, so
    // the texts expected below depend on what that back end answers. baseUrl and mapsKey are read
    // when the fixture is built.
    GeocodingService geocoding{[] {
        GeocodingService::Settings s;
        s.mapsBase = QUrl(testing_support::BackendFixture::instance().baseUrl());
        s.nominatimBase = QUrl(testing_support::BackendFixture::instance().baseUrl() + u"/nominatim"_s);
        s.apiKey = testing_support::BackendFixture::instance().mapsKey();
        return s;
    }()};
    QNetworkAccessManager red;
    QPointer<WebMapPickerServidor> servidor;

    void SetUp() override {
        WebMapPickerService::configurar(&geocoding, [this](WebMapPickerSolicitud* s) {
            WebMapPickerServidor::Recursos r;
            r.bibliotecaMapa = u"http://127.0.0.1:9/leaflet"_s;
            servidor = new WebMapPickerServidor(s, &geocoding, r);
            ASSERT_TRUE(servidor->escuchar());
        });
    }
    void TearDown() override { WebMapPickerService::configurar(nullptr, {}); }
    // Always adds the secret and a query; unlike the helper in ServidorPick it has no form without
    // them.
    QUrl url(const QString& ruta, const QString& consulta) const {
        return QUrl(u"http://127.0.0.1:"_s + QString::number(servidor->puerto()) + ruta + u"?t="_s + servidor->secreto() +
                    u"&"_s + consulta);
    }
};

TEST_F(ServidorPickLocal, APinReadsAsTheDemoStreetAndAConfirmationWithoutNeighbourhoodGetsIt) {
    auto t = WebMapPickerService::pickLocation(u"Taquería Demo"_s, u"Ana"_s, QString(), std::nullopt, std::nullopt, 19.4326,
                                               -99.1332);
    ASSERT_TRUE(servidor);
    const Respuesta rev = pedir(red, url(u"/reverse"_s, u"lat=19.42472&lng=-99.14281"_s));
    ASSERT_EQ(rev.estado, 200) << rev.cuerpo.toStdString();
    const QJsonObject j = QJsonDocument::fromJson(rev.cuerpo).object();
    EXPECT_EQ(j.value(u"calle"_s).toString(), u"Fresnos 102"_s);
    EXPECT_EQ(j.value(u"colonia"_s).toString(), u"Jardines del Lago"_s);
    EXPECT_EQ(j.value(u"ciudad"_s).toString(), u"Ciudad de México"_s);
    EXPECT_EQ(j.value(u"estado"_s).toString(), u"CDMX"_s);
    // Only the start is compared, since the rest of the address line is put together by the back
    // end.
    EXPECT_TRUE(j.value(u"formatted"_s).toString().startsWith(u"Fresnos 102, "_s));

    // The cashier's own street line stays; the empty neighbourhood is looked up.
    const Respuesta c = pedir(red, url(u"/confirmar"_s, u"lat=19.42472&lng=-99.14281&calle=Fresnos%20102%20int.%203&colonia="_s));
    EXPECT_EQ(c.estado, 200);
    const auto r = await(std::move(t));
    ASSERT_TRUE(r);
    // The typed "int. 3" survives although the lookup knows the street as "Fresnos 102"; only the
    // neighbourhood is taken from it.
    EXPECT_EQ(*r, (WebMapPickerResult{19.42472, -99.14281, u"Fresnos 102 int. 3"_s, u"Jardines del Lago"_s}));
    // The server uses this fixture's geocoder, so the test waits for it to close before the
    // fixture goes.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !servidor; }, std::chrono::seconds(5)));
}

}  // namespace
