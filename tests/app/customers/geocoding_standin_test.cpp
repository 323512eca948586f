// The geocoding service against the local back end's maps and street-map
// stand-ins: a point near a demo street reads as that address (through the maps
// service with its key, through the street-map geocoder without it), a search
// finds places whose details carry a point that reads back as the same street,
// the maps service refuses a missing or foreign key, and the street-map search
// the map page asks from the browser answers any origin.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include "backend_fixture.h"
#include "data/services/geocoding_service.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

enum class Clave { propia, ninguna, ajena };

GeocodingService servicio(Clave clave) {
    GeocodingService::Settings s;
    s.mapsBase = QUrl(BackendFixture::instance().baseUrl());
    s.nominatimBase = QUrl(BackendFixture::instance().baseUrl() + u"/nominatim"_s);
    switch (clave) {
    case Clave::propia: s.apiKey = BackendFixture::instance().mapsKey(); break;
    case Clave::ninguna: break;
    case Clave::ajena: s.apiKey = u"AIzaClaveDeOtroProyecto000000000000000"_s; break;
    }
    return GeocodingService(s);
}

TEST(GeocodingStandinClave, TheBackEndHasAMapsKey) {
    // Without one every maps request is refused and the cases below say nothing.
    EXPECT_GE(BackendFixture::instance().mapsKey().size(), 20);
}

struct PuntoCase {
    const char* nombre;
    Clave clave;  // not its own key: the maps service refuses, the street-map geocoder answers
    double lat, lng;
    const char* calleNumero;  // "Ubicación seleccionada": no street
    const char* colonia;
    const char* estado;
};

class GeocodingStandin : public ::testing::TestWithParam<PuntoCase> {};

TEST_P(GeocodingStandin, APointReadsAsTheNearestDemoStreet) {
    const PuntoCase c = GetParam();
    GeocodingService g = servicio(c.clave);
    const std::optional<DireccionGeocodificada> d = await(g.reverseGeocode(c.lat, c.lng));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->calleNumero(), QString::fromUtf8(c.calleNumero));
    EXPECT_EQ(d->colonia, QString::fromUtf8(c.colonia));
    EXPECT_EQ(d->estado, QString::fromUtf8(c.estado));
    EXPECT_DOUBLE_EQ(d->latitud, c.lat);
    EXPECT_DOUBLE_EQ(d->longitud, c.lng);
}

INSTANTIATE_TEST_SUITE_P(
    Puntos, GeocodingStandin,
    ::testing::Values(
        // The maps answer names the state by its short name.
        PuntoCase{"colonia_con_clave", Clave::propia, 19.42628, -99.14046, "Av. de las Jacarandas 45", "Jardines del Lago",
                  "CDMX"},
        PuntoCase{"barrio_con_clave", Clave::propia, 19.43975, -99.13125, "Las Campanas 33", "La Candelilla", "CDMX"},
        PuntoCase{"plaza_sin_numero", Clave::propia, 19.43182, -99.13085, "Plaza de los Arcos", "Centro", "CDMX"},
        // The street-map answer: its full name; a fraccionamiento only in the display name.
        PuntoCase{"colonia_sin_clave", Clave::ninguna, 19.44602, -99.12047, "Blvd. de las Palmas 500", "Villa de las Palmas",
                  "Ciudad de México"},
        PuntoCase{"fraccionamiento_sin_clave", Clave::ninguna, 19.42059, -99.12502, "Paseo de los Trigales 11",
                  "Valle Dorado", "Ciudad de México"},
        PuntoCase{"barrio_clave_ajena", Clave::ajena, 19.42722, -99.11988, "Herreros 40", "San Telesforo",
                  "Ciudad de México"},
        // Far from every demo street: no maps result, and the street-map geocoder finds nothing either.
        PuntoCase{"lejos_de_todo", Clave::propia, 25.6866, -100.3161, "Ubicación seleccionada", "", ""}),
    [](const ::testing::TestParamInfo<PuntoCase>& i) { return std::string(i.param.nombre); });

// The address search's road: the typed text, the chosen prediction's details, and
// the details' point read back as the same street.
struct BusquedaCase {
    const char* nombre;
    const char* texto;
    const char* principal;  // start of the first prediction's description
    const char* secundario;
    const char* nombreLugar;  // the details' "name"
    const char* calleNumero;  // the details' point, reverse geocoded
    const char* colonia;
};

class GeocodingStandinBusqueda : public ::testing::TestWithParam<BusquedaCase> {};

TEST_P(GeocodingStandinBusqueda, SearchDetailsAndReverseAgree) {
    const BusquedaCase c = GetParam();
    GeocodingService g = servicio(Clave::propia);
    const QList<QJsonObject> lugares = await(g.buscarLugares(QString::fromUtf8(c.texto)));
    ASSERT_FALSE(lugares.isEmpty());
    const QJsonObject primero = lugares.first();
    EXPECT_TRUE(primero.value(u"description"_s).toString().startsWith(QString::fromUtf8(c.principal)))
        << primero.value(u"description"_s).toString().toStdString();
    EXPECT_EQ(primero.value(u"structured_formatting"_s).toObject().value(u"secondary_text"_s).toString(),
              QString::fromUtf8(c.secundario));
    EXPECT_FALSE(primero.value(u"types"_s).toArray().isEmpty());

    const std::optional<QJsonObject> detalle = await(g.obtenerDetalleLugar(primero.value(u"place_id"_s).toString()));
    ASSERT_TRUE(detalle.has_value());
    EXPECT_EQ(detalle->value(u"name"_s).toString(), QString::fromUtf8(c.nombreLugar));
    // Only the fields the client asks for.
    const QStringList campos = detalle->keys();
    EXPECT_EQ(QSet<QString>(campos.begin(), campos.end()),
              (QSet<QString>{u"name"_s, u"formatted_address"_s, u"geometry"_s, u"address_components"_s}));
    const QJsonObject punto = detalle->value(u"geometry"_s).toObject().value(u"location"_s).toObject();
    ASSERT_TRUE(punto.value(u"lat"_s).isDouble() && punto.value(u"lng"_s).isDouble());

    const std::optional<DireccionGeocodificada> d =
        await(g.reverseGeocode(punto.value(u"lat"_s).toDouble(), punto.value(u"lng"_s).toDouble()));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->calleNumero(), QString::fromUtf8(c.calleNumero));
    EXPECT_EQ(d->colonia, QString::fromUtf8(c.colonia));
    EXPECT_TRUE(d->direccionFormulario().startsWith(QString::fromUtf8(c.calleNumero) + u", Col. "_s))
        << d->direccionFormulario().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Busquedas, GeocodingStandinBusqueda,
    ::testing::Values(
        BusquedaCase{"calle_y_numero", "fresnos 102", "Fresnos 102", "Jardines del Lago, Ciudad de México, CDMX, México",
                     "Fresnos 102", "Fresnos 102", "Jardines del Lago"},
        // A landmark: its name first, its street in the secondary text.
        BusquedaCase{"lugar_con_nombre", "farmacia lago", "Farmacia del Lago",
                     "Av. de las Jacarandas 118, Jardines del Lago, Ciudad de México, CDMX, México", "Farmacia del Lago",
                     "Av. de las Jacarandas 118", "Jardines del Lago"},
        // Without case or accents, and a text sent with its blanks and accents encoded.
        BusquedaCase{"sin_acentos", "CAFE arboledas", "Café Arboledas",
                     "Av. de los Robles 201, Arboledas del Sur, Ciudad de México, CDMX, México", "Café Arboledas",
                     "Av. de los Robles 201", "Arboledas del Sur"},
        BusquedaCase{"con_acentos", "Calle del Puente", "Calle del Puente Viejo 5",
                     "Santa Lucía del Río, Ciudad de México, CDMX, México", "Calle del Puente Viejo 5",
                     "Calle del Puente Viejo 5", "Santa Lucía del Río"},
        // "&" and "=" typed by the user stay in the text.
        BusquedaCase{"con_signos", "azucenas & 19", "Azucenas 19", "Lomas del Mirador, Ciudad de México, CDMX, México",
                     "Azucenas 19", "Azucenas 19", "Lomas del Mirador"}),
    [](const ::testing::TestParamInfo<BusquedaCase>& i) { return std::string(i.param.nombre); });

TEST(GeocodingStandinLugares, UnknownTextsAndIdsFindNothing) {
    GeocodingService g = servicio(Clave::propia);
    EXPECT_TRUE(await(g.buscarLugares(u"Calle que no existe"_s)).isEmpty());
    EXPECT_FALSE(await(g.obtenerDetalleLugar(u"demo_no_existe"_s)).has_value());
    // A neighbourhood's name finds its streets, at most five.
    const QList<QJsonObject> barrio = await(g.buscarLugares(u"san telesforo"_s));
    EXPECT_EQ(barrio.size(), 3);
    EXPECT_EQ(await(g.buscarLugares(u"ciudad de mexico"_s)).size(), 5);
}

// A missing or foreign key: no predictions and no details, as the service answers
// them; only the maps requests need a key.
class GeocodingStandinNegada : public ::testing::TestWithParam<Clave> {};

TEST_P(GeocodingStandinNegada, TheMapsServiceRefusesWithoutItsKey) {
    GeocodingService g = servicio(GetParam());
    EXPECT_TRUE(await(g.buscarLugares(u"fresnos"_s)).isEmpty());
    EXPECT_FALSE(await(g.obtenerDetalleLugar(u"demo_fresnos102"_s)).has_value());

    QNetworkAccessManager red;
    QUrl url(BackendFixture::instance().baseUrl() + u"/maps/api/geocode/json"_s);
    url.setQuery(u"latlng=19.4247,-99.1428&language=es"_s +
                 (GetParam() == Clave::ajena ? u"&key=otra"_s : QString()));
    QNetworkReply* reply = red.get(QNetworkRequest(url));
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10)));
    const QJsonObject cuerpo = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    EXPECT_EQ(cuerpo.value(u"status"_s).toString(), u"REQUEST_DENIED"_s);
    EXPECT_FALSE(cuerpo.value(u"error_message"_s).toString().isEmpty());
    EXPECT_TRUE(cuerpo.value(u"results"_s).toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Claves, GeocodingStandinNegada, ::testing::Values(Clave::ninguna, Clave::ajena),
                         [](const ::testing::TestParamInfo<Clave>& i) {
                             return std::string(i.param == Clave::ninguna ? "ninguna" : "ajena");
                         });

// The map page's own search, sent by the browser to the street-map geocoder.
TEST(GeocodingStandinCalles, TheStreetMapSearchAnswersAnyOrigin) {
    QNetworkAccessManager red;
    QUrl url(BackendFixture::instance().baseUrl() + u"/nominatim/search"_s);
    url.setQuery(u"format=jsonv2&q=Geranios%2062&accept-language=es&limit=1"_s);
    QNetworkRequest pedido(url);
    pedido.setRawHeader("Origin", "http://127.0.0.1:40123");
    QNetworkReply* reply = red.get(pedido);
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10)));
    EXPECT_EQ(reply->rawHeader("Access-Control-Allow-Origin"), "*");
    const QJsonArray lista = QJsonDocument::fromJson(reply->readAll()).array();
    reply->deleteLater();
    ASSERT_EQ(lista.size(), 1);
    const QJsonObject lugar = lista.first().toObject();
    EXPECT_EQ(lugar.value(u"address"_s).toObject().value(u"road"_s).toString(), u"Geranios"_s);
    EXPECT_EQ(lugar.value(u"address"_s).toObject().value(u"house_number"_s).toString(), u"62"_s);
    EXPECT_NEAR(lugar.value(u"lat"_s).toString().toDouble(), 19.4400, 1e-6);
    EXPECT_NEAR(lugar.value(u"lon"_s).toString().toDouble(), -99.1490, 1e-6);
}

}  // namespace
