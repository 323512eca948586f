// The geocoding service against a local server that answers like the maps and
// Nominatim services.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

#include "data/services/geocoding_service.h"
#include "fake_http_server.h"
#include "test_support.h"

using testing_support::await;

namespace {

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
    QUrlQuery queryOf(const RecordedRequest& r) { return QUrlQuery(QUrl(QString::fromLatin1(r.target)).query()); }
};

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
    EXPECT_DOUBLE_EQ(d->latitud, 19.4326);
    ASSERT_EQ(maps.requests.size(), 1);
    const RecordedRequest& r = maps.requests[0];
    EXPECT_TRUE(r.target.startsWith("/maps/api/geocode/json?"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("latlng")), QStringLiteral("19.4326000,-99.1332000"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("language")), QStringLiteral("es"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("key")), QStringLiteral("clave-mapas"));
    EXPECT_TRUE(nominatim.requests.isEmpty());
}

struct FallbackCase {
    int status;
    const char* body;
};
class GeocodingFallback : public Geocoding, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(GeocodingFallback, OtherAnswersFallBackToNominatim) {
    maps.enqueue({GetParam().status, GetParam().body});
    nominatim.enqueue({200, R"({"display_name":"Calle 5, Fracc. Las Lomas, Tampico, Tamaulipas",
                               "address":{"pedestrian":"Calle 5","town":"Tampico","state":"Tamaulipas","postcode":"89000"}})"});
    const auto d = await(service.reverseGeocode(22.0543, -98.1822));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->calle, QStringLiteral("Calle 5"));
    EXPECT_EQ(d->ciudad, QStringLiteral("Tampico"));
    EXPECT_EQ(d->colonia, QStringLiteral("Las Lomas"));
    EXPECT_EQ(d->numero, QString());
    ASSERT_EQ(nominatim.requests.size(), 1);
    const RecordedRequest& r = nominatim.requests[0];
    EXPECT_TRUE(r.target.startsWith("/reverse?"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("format")), QStringLiteral("jsonv2"));
    EXPECT_EQ(queryOf(r).queryItemValue(QStringLiteral("accept-language")), QStringLiteral("es"));
    EXPECT_EQ(r.headers.value("user-agent"), "CobaluMerkando/1.0 (soporte@cobalu.mx)");
}

INSTANTIATE_TEST_SUITE_P(Respuestas, GeocodingFallback,
                         ::testing::Values(FallbackCase{500, "{}"}, FallbackCase{200, R"({"status":"ZERO_RESULTS","results":[]})"},
                                           FallbackCase{200, R"({"status":"OK","results":[]})"},
                                           FallbackCase{200, "no es json"}));

TEST_F(Geocoding, NominatimFailureGivesNothing) {
    maps.enqueue({500, "{}"});
    nominatim.enqueue({503, "{}"});
    EXPECT_FALSE(await(service.reverseGeocode(1, 2)));
}

TEST_F(Geocoding, PlaceSearchEncodesTheTextAndNeverFails) {
    maps.enqueue({200, R"({"predictions":[{"description":"Av. Juárez, Centro, CDMX","place_id":"p1"}]})"});
    const auto list = await(service.buscarLugares(QStringLiteral("juárez & 5+6")));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value("place_id").toString(), QStringLiteral("p1"));
    const QUrlQuery q = queryOf(maps.requests[0]);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("input"), QUrl::FullyDecoded), QStringLiteral("juárez & 5+6"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("components")), QStringLiteral("country:mx"));
    maps.enqueue({403, "{}"});
    EXPECT_TRUE(await(service.buscarLugares(QStringLiteral("algo"))).isEmpty());
}

TEST_F(Geocoding, PlaceDetails) {
    maps.enqueue({200, R"({"result":{"name":"Zócalo","geometry":{"location":{"lat":19.43,"lng":-99.13}}}})"});
    const auto d = await(service.obtenerDetalleLugar(QStringLiteral("abc")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value("name").toString(), QStringLiteral("Zócalo"));
    EXPECT_EQ(queryOf(maps.requests[0]).queryItemValue(QStringLiteral("fields")),
              QStringLiteral("name,formatted_address,geometry,address_components"));
    maps.enqueue({200, R"({"status":"NOT_FOUND"})"});
    EXPECT_FALSE(await(service.obtenerDetalleLugar(QStringLiteral("zzz"))));
}

}  // namespace
