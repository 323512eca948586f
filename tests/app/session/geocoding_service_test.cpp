// The geocoding service against a local server that answers like the maps and
// Nominatim services.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpServer>

#include "data/services/geocoding_service.h"
#include "fake_http_server.h"
#include "test_support.h"
#include "case_names.h"

using testing_support::await;

namespace {

// Drives the geocoding service against two local HTTP servers and checks both what it asks and
// what it makes of the answers. A test first queues canned replies, then awaits a service call,
// then inspects the returned value and the recorded requests. Reverse lookups go to the maps
// server first and move on to Nominatim when maps gives no usable result; place searches and
// details are checked against maps alone. The two servers must stay declared above the service,
// because members are built in declaration order and the service's settings read the servers' base
// URLs.
struct Geocoding : ::testing::Test {
    FakeHttpServer maps;
    FakeHttpServer nominatim;
    GeocodingService service{[this] {
        GeocodingService::Settings s;
        s.mapsBase = QUrl(maps.base());
        s.nominatimBase = QUrl(nominatim.base());
        s.apiKey = QStringLiteral("clave-mapas");
        s.contactoEmail = QStringLiteral("soporte@cobalu.mx");
        return s;
    }()};
    // The recorded target holds only path and query, which QUrl parses as a relative URL. Values
    // read from the result keep delimiters such as %26 encoded unless the caller asks for
    // QUrl::FullyDecoded.
    QUrlQuery queryOf(const RecordedRequest& r) { return QUrlQuery(QUrl(QString::fromLatin1(r.target)).query()); }
};

// The best result is deliberately not the first: a bare route precedes the street address. The
// street address names no neighbourhood, so that has to come from the third result, where a blank
// component must be skipped and " Centro " trimmed.
const char* kGeocode = R"({"status":"OK","results":[
  {"types":["route"],"formatted_address":"Calle X","address_components":[{"long_name":"Calle X","types":["route"]}]},
  {"types":["street_address"],"formatted_address":"Av. Juárez 10, Centro, CDMX",
   "address_components":[{"long_name":"10","types":["street_number"]},{"long_name":"Av. Juárez","types":["route"]},
                         {"long_name":"Ciudad de México","types":["locality"]}]},
  {"types":["neighborhood"],"address_components":[{"long_name":"  ","types":["neighborhood"]},
                                                  {"long_name":" Centro ","types":["sublocality"]}]}]})";

TEST_F(Geocoding, ReverseTakesTheStreetAddressAndFillsTheNeighbourhood) {
    maps.enqueue({200, kGeocode});
    const auto d = await(service.reverseGeocode(19.4326, -99.1332));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->calle, QStringLiteral("Av. Juárez"));
    EXPECT_EQ(d->numero, QStringLiteral("10"));
    EXPECT_EQ(d->colonia, QStringLiteral("Centro"));
    // The canned answer contains no coordinates, so the latitude can only be the one passed in.
    EXPECT_DOUBLE_EQ(d->latitud, 19.4326);
    // ASSERT stops the test here on a wrong count, which keeps the index below within range.
    ASSERT_EQ(maps.requests.size(), 1);
    const RecordedRequest& r = maps.requests[0];
    EXPECT_TRUE(r.target.startsWith("/maps/api/geocode/json?"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("latlng")), QStringLiteral("19.4326,-99.1332"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("language")), QStringLiteral("es"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("key")), QStringLiteral("clave-mapas"));
    // A usable maps answer must end the lookup without a second request.
    EXPECT_TRUE(nominatim.requests.isEmpty());
}

// One maps reply that yields no address, given as HTTP status and raw body.
struct FallbackCase {
    int status;
    const char* body;
};
class GeocodingFallback : public Geocoding, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(GeocodingFallback, OtherAnswersFallBackToNominatim) {
    maps.enqueue({GetParam().status, GetParam().body});
    // This address has no "road", no "city", no neighbourhood and no house number, so each field
    // has to be found through an alternative key or the display name, or stay empty.
    nominatim.enqueue({200, R"({"display_name":"Calle 5, Fracc. Las Lomas, Tampico, Tamaulipas",
                               "address":{"pedestrian":"Calle 5","town":"Tampico","state":"Tamaulipas","postcode":"89000"}})"});
    const auto d = await(service.reverseGeocode(22.0543, -98.1822));
    ASSERT_TRUE(d);
    // With no "road" key, the street is taken from "pedestrian"; likewise the city below comes
    // from "town".
    EXPECT_EQ(d->calle, QStringLiteral("Calle 5"));
    EXPECT_EQ(d->ciudad, QStringLiteral("Tampico"));
    // Found in the second part of the display name, "Fracc. Las Lomas", with the prefix removed.
    EXPECT_EQ(d->colonia, QStringLiteral("Las Lomas"));
    // QString() compares equal to an empty string, so a null and an empty number both pass.
    EXPECT_EQ(d->numero, QString());
    ASSERT_EQ(nominatim.requests.size(), 1);
    const RecordedRequest& r = nominatim.requests[0];
    EXPECT_TRUE(r.target.startsWith("/reverse?"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("format")), QStringLiteral("jsonv2"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("accept-language")), QStringLiteral("es"));
    // The user agent carries the contact address from the fixture's settings. The header is looked
    // up by its lower-case name.
    EXPECT_EQ(r.headers.value("user-agent"), "CobaluMerkando/1.0 (soporte@cobalu.mx)");
}

// The cases cover an HTTP error, a success status with a non-OK service status, an OK status with
// an empty list, and a body that does not parse. An HTTP 200 alone therefore never counts as an
// answer.
INSTANTIATE_TEST_SUITE_P(Respuestas, GeocodingFallback,
                         ::testing::Values(FallbackCase{500, "{}"}, FallbackCase{200, R"({"status":"ZERO_RESULTS","results":[]})"},
                                           FallbackCase{200, R"({"status":"OK","results":[]})"},
                                           FallbackCase{200, "no es json"}),
    testing_support::nombresDeCasos([](const auto& c) {
        // Three of the cases share status 200, so the body is joined in to keep the names
        // distinct, as GoogleTest requires.
        return testing_support::juntar("estado", c.status, c.body);
    }));

// A coordinate pair with the exact text expected on the wire. The text is stored by hand rather
// than formatted in the test, so the test does not repeat the service's own conversion.
struct CasoCoordenadas {
    const char* nombre;
    double lat, lng;
    const char* lat_texto;
    const char* lng_texto;
};
class GeocodingCoordenadas : public Geocoding, public ::testing::WithParamInterface<CasoCoordenadas> {};

// Both services get each coordinate in the shortest decimal that reads back as the same number.
TEST_P(GeocodingCoordenadas, TravelInTheirShortestDecimalForm) {
    const CasoCoordenadas c = GetParam();
    // Both servers refuse, so a single call sends the coordinates to each of them. The result is
    // ignored, since only the requests matter here.
    maps.enqueue({500, "{}"});
    nominatim.enqueue({503, "{}"});
    await(service.reverseGeocode(c.lat, c.lng));
    ASSERT_EQ(maps.requests.size(), 1);
    ASSERT_EQ(nominatim.requests.size(), 1);
    // Comparing the raw target, not parsed items, also fixes the parameter order and the unescaped
    // comma between the coordinates.
    EXPECT_TRUE(maps.requests[0].target.startsWith(QByteArray("/maps/api/geocode/json?latlng=") + c.lat_texto + ',' +
                                                   c.lng_texto + "&key=clave-mapas&language=es"))
        << maps.requests[0].target.toStdString();
    // Nominatim takes the two coordinates as separate parameters and calls the longitude "lon".
    EXPECT_TRUE(nominatim.requests[0].target.startsWith(QByteArray("/reverse?format=jsonv2&lat=") + c.lat_texto +
                                                        "&lon=" + c.lng_texto + "&accept-language=es"))
        << nominatim.requests[0].target.toStdString();
    const QUrlQuery q = queryOf(maps.requests[0]);
    const QStringList par = q.queryItemValue(QStringLiteral("latlng")).split(u',');
    ASSERT_EQ(par.size(), 2);
    // Exact equality is intended: the text must read back as the identical double, not merely a
    // close one.
    EXPECT_EQ(par[0].toDouble(), c.lat);
    EXPECT_EQ(par[1].toDouble(), c.lng);
}

// Whole numbers carry no ".0", and small ones no exponent: 0.0000025 must not become 2.5e-06.
// Doubles near 19 lie about 3.6e-15 apart, so the literal ending in 345 and the text ending in 344
// name the same value.
INSTANTIATE_TEST_SUITE_P(
    Puntos, GeocodingCoordenadas,
    ::testing::Values(CasoCoordenadas{"seis_decimales", 19.432608, -99.133208, "19.432608", "-99.133208"},
                      CasoCoordenadas{"enteros", 20, -103, "20", "-103"},
                      CasoCoordenadas{"muchas_cifras", 19.123456789012345, -99.98765432109876, "19.123456789012344",
                                      "-99.98765432109876"},
                      CasoCoordenadas{"cerca_de_cero", 0.00001, -0.0000025, "0.00001", "-0.0000025"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// When both services fail, the caller gets an empty optional and no exception.
TEST_F(Geocoding, NominatimFailureGivesNothing) {
    maps.enqueue({500, "{}"});
    nominatim.enqueue({503, "{}"});
    EXPECT_FALSE(await(service.reverseGeocode(1, 2)));
}

TEST_F(Geocoding, PlaceSearchEncodesTheTextAndNeverFails) {
    maps.enqueue({200, R"({"predictions":[{"description":"Av. Juárez, Centro, CDMX","place_id":"p1"}]})"});
    // The text mixes a non-ASCII letter, spaces, "&" and "+". An unescaped "&" would cut the input
    // off after "juárez ", and a bare "+" could be read as a space.
    const auto list = await(service.buscarLugares(QStringLiteral("juárez & 5+6")));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value("place_id").toString(), QStringLiteral("p1"));
    const QUrlQuery q = queryOf(maps.requests[0]);
    // Full decoding is needed here, because the default form would leave "&" and "+" as %26 and
    // %2B.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("input"), QUrl::FullyDecoded), QStringLiteral("juárez & 5+6"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("components")), QStringLiteral("country:mx"));
    // The same server keeps recording, so this search appears as requests[1].
    maps.enqueue({200, R"({"predictions":[]})"});
    await(service.buscarLugares(QStringLiteral("Av. Juárez 12, col:Centro")));
    // URI-component encoded, the comma and colon of the text included; the fixed filter as it is.
    EXPECT_TRUE(maps.requests[1].target.startsWith(
        "/maps/api/place/autocomplete/json?input=Av.%20Ju%C3%A1rez%2012%2C%20col%3ACentro&key=clave-mapas"
        "&components=country:mx&language=es"))
        << maps.requests[1].target.toStdString();
    // A refused search looks to the caller like one without matches: an empty list, not an
    // exception.
    maps.enqueue({403, "{}"});
    EXPECT_TRUE(await(service.buscarLugares(QStringLiteral("algo"))).isEmpty());
}

TEST_F(Geocoding, PlaceDetails) {
    // This reply has no "status" field, so the presence of "result" has to be enough.
    maps.enqueue({200, R"({"result":{"name":"Zócalo","geometry":{"location":{"lat":19.43,"lng":-99.13}}}})"});
    const auto d = await(service.obtenerDetalleLugar(QStringLiteral("abc")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value("name").toString(), QStringLiteral("Zócalo"));
    EXPECT_EQ(queryOf(maps.requests[0]).queryItemValue(QStringLiteral("fields")),
              QStringLiteral("name,formatted_address,geometry,address_components"));
    // Without a "result" object the details come back as an empty optional, even though the HTTP
    // status is 200.
    maps.enqueue({200, R"({"status":"NOT_FOUND"})"});
    EXPECT_FALSE(await(service.obtenerDetalleLugar(QStringLiteral("zzz"))));
}

// A plus code comes first and must be passed over. The street address lists a locality before a
// level 2 area and gives its state a long and a short name, so each choice between candidates
// shows in the result. Only the last entry names a neighbourhood.
const char* kVariosResultados = R"({"status":"OK","results":[
  {"types":["plus_code"],"formatted_address":"8Q6C+3X CDMX","address_components":[{"long_name":"8Q6C+3X","types":["plus_code"]}]},
  {"types":["street_address"],"formatted_address":"Av. Revolución 1500",
   "address_components":[{"long_name":"1500","types":["street_number"]},{"long_name":"Av. Revolución","types":["route"]},
                         {"long_name":"Álvaro Obregón","types":["locality"]},{"long_name":"CDMX Norte","types":["administrative_area_level_2"]},
                         {"long_name":"Ciudad de México","short_name":"CDMX","types":["administrative_area_level_1"]}]},
  {"types":["sublocality"],"address_components":[{"long_name":"San Ángel","types":["sublocality_level_2","sublocality"]}]}]})";

TEST_F(Geocoding, TheStreetAddressWinsOverAPlusCodeAndLaterResultsGiveTheNeighbourhood) {
    maps.enqueue({200, kVariosResultados});
    const auto d = await(service.reverseGeocode(19.3467, -99.1897));
    ASSERT_TRUE(d);
    // The components list the number before the street, so the order "street number" is made by
    // calleNumero(), not taken from the reply.
    EXPECT_EQ(d->calleNumero(), QStringLiteral("Av. Revolución 1500"));
    EXPECT_EQ(d->colonia, QStringLiteral("San Ángel"));
    EXPECT_EQ(d->ciudad, QStringLiteral("Álvaro Obregón"));  // the first of locality / level 2
    EXPECT_EQ(d->estado, QStringLiteral("CDMX"));           // the state's short name
}

// With neither a route nor a street number among the components, the formatted address takes the
// place of the street.
TEST_F(Geocoding, AFormattedAddressAloneStandsForTheStreet) {
    maps.enqueue({200, R"({"status":"OK","results":[{"types":["premise"],"formatted_address":"Mercado de Coyoacán",
        "address_components":[{"long_name":"Coyoacán","types":["locality"]}]}]})"});
    const auto d = await(service.reverseGeocode(19.35, -99.16));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->calleNumero(), QStringLiteral("Mercado de Coyoacán"));
    // The expected text uses the object's own subtitle, so this checks how the two parts are
    // joined, not what the subtitle says.
    EXPECT_EQ(d->direccionFormulario(), QStringLiteral("Mercado de Coyoacán, ") + d->subtituloUbicacion());
}

// A Nominatim reply and the neighbourhood expected from it; an empty string means that none may be
// reported.
struct CasoNominatim {
    const char* respuesta;
    const char* colonia;
};
class GeocodingNominatim : public Geocoding, public ::testing::WithParamInterface<CasoNominatim> {};

// A refused key (403) and an unreachable maps service fall back alike.
TEST_P(GeocodingNominatim, TheNeighbourhoodComesFromTheDisplayNameNeverFromTheCityItself) {
    maps.enqueue({403, R"({"error_message":"denied"})"});
    nominatim.enqueue({200, GetParam().respuesta});
    auto d = await(service.reverseGeocode(19.43, -99.13));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->colonia, QString::fromUtf8(GetParam().colonia));

    // The second half repeats the lookup with a maps address that refuses the connection, so there
    // is no HTTP status at all.
    GeocodingService::Settings caido = service.settings();
    // Port 0 lets the system pick a free port. Closing the probe afterwards leaves a port number
    // on which nothing is listening.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    caido.mapsBase = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();
    // Only the maps base differs in the copied settings, so this service still reaches the local
    // Nominatim server, which needs a second queued reply.
    GeocodingService sinMapas(caido);
    nominatim.enqueue({200, GetParam().respuesta});
    d = await(sinMapas.reverseGeocode(19.43, -99.13));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->colonia, QString::fromUtf8(GetParam().colonia));
}

// "Colonia Centro" loses its prefix. A district equal to the city, Toluca in both, is rejected and
// leaves nothing, while a district with a different name is accepted. The empty case is given a
// name of its own because a GoogleTest case name cannot be empty.
INSTANTIATE_TEST_SUITE_P(
    Respuestas, GeocodingNominatim,
    ::testing::Values(CasoNominatim{R"({"display_name":"Calle 3, Colonia Centro, Cuauhtémoc, CDMX","address":{"road":"Calle 3","city":"Cuauhtémoc"}})", "Centro"},
                      CasoNominatim{R"({"display_name":"Calle 3, Toluca","address":{"road":"Calle 3","city":"Toluca","city_district":"Toluca"}})", ""},
                      CasoNominatim{R"({"display_name":"x","address":{"road":"Calle 3","city":"Toluca","city_district":"San Buenaventura"}})", "San Buenaventura"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.colonia[0] ? c.colonia : "sin_colonia"; }));

TEST_F(Geocoding, APlaceIdIsSentAsItIsAndNoLogLineHoldsTheAddressOrTheKey) {
    // The message handler is a plain function pointer, so its lambda cannot capture; a static
    // local is reachable without a capture.
    static QStringList lineas;
    // The list outlives the test, so a repeated run in the same process would otherwise start with
    // old lines.
    lineas.clear();
    const QtMessageHandler previo = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lineas << m; });
    maps.enqueue({200, R"({"status":"NOT_FOUND"})"});
    await(service.obtenerDetalleLugar(QStringLiteral("ChIJ-abc_123")));
    // Hyphen and underscore must arrive without percent-encoding.
    EXPECT_TRUE(maps.requests[0].target.contains("place_id=ChIJ-abc_123"));
    GeocodingService::Settings caido = service.settings();
    caido.mapsBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
    // Nominatim is redirected as well, so the reverse lookup fails on both services and any
    // failure logging is captured for each.
    caido.nominatimBase = caido.mapsBase;
    GeocodingService sinRed(caido);
    await(sinRed.buscarLugares(QStringLiteral("Calle Secreta 77")));
    await(sinRed.reverseGeocode(19.111111, -99.222222));
    // Restored before the checks, so that nothing logged from here on is appended to the list
    // while the loop walks it.
    qInstallMessageHandler(previo);
    for (const QString& l : lineas) {
        EXPECT_FALSE(l.contains(QStringLiteral("Secreta"))) << l.toStdString();
        // A prefix of the latitude is searched for, which also catches a shortened form such as
        // 19.1111.
        EXPECT_FALSE(l.contains(QStringLiteral("19.111"))) << l.toStdString();
        EXPECT_FALSE(l.contains(QStringLiteral("clave-mapas"))) << l.toStdString();
    }
}

}  // namespace
