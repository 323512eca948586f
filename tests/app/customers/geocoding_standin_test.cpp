// The geocoding service against the local back end's maps and street-map
// stand-ins: a point near a demo street reads as that address, a search finds
// places whose details carry their point, a request without key falls back to
// the street-map geocoder, and a point far from every demo street has no street.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include "backend_fixture.h"
#include "data/services/geocoding_service.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

GeocodingService servicio(const QString& clave) {
    GeocodingService::Settings s;
    s.mapsBase = QUrl(BackendFixture::instance().baseUrl());
    s.nominatimBase = QUrl(BackendFixture::instance().baseUrl() + u"/nominatim"_s);
    s.apiKey = clave;
    return GeocodingService(s);
}

struct PuntoCase {
    const char* nombre;
    const char* clave;  // empty: the maps service refuses, the street-map geocoder answers
    double lat, lng;
    const char* calleNumero;  // empty: no address
    const char* colonia;
};

class GeocodingStandin : public ::testing::TestWithParam<PuntoCase> {};

TEST_P(GeocodingStandin, APointReadsAsTheNearestDemoStreet) {
    const PuntoCase c = GetParam();
    GeocodingService g = servicio(QString::fromLatin1(c.clave));
    const std::optional<DireccionGeocodificada> d = await(g.reverseGeocode(c.lat, c.lng));
    if (QString::fromUtf8(c.calleNumero).isEmpty()) {
        // The street-map geocoder's "Unable to geocode" answer: a point without any street.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->calleNumero(), u"Ubicación seleccionada"_s);
        EXPECT_TRUE(d->colonia.isEmpty());
        return;
    }
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->calleNumero(), QString::fromUtf8(c.calleNumero));
    EXPECT_EQ(d->colonia, QString::fromUtf8(c.colonia));
    // The maps answer gives the state's short name, the street-map one its full name.
    EXPECT_EQ(d->estado, QString::fromLatin1(c.clave).isEmpty() ? u"Ciudad de México"_s : u"CDMX"_s);
    EXPECT_DOUBLE_EQ(d->latitud, c.lat);
}

INSTANTIATE_TEST_SUITE_P(
    Puntos, GeocodingStandin,
    ::testing::Values(PuntoCase{"madero_con_clave", "clave-local", 19.43381, -99.13809, "Francisco I. Madero 12", "Centro"},
                      PuntoCase{"durango_sin_clave", "", 19.42129, -99.16251, "Durango 200", "Roma Norte"},
                      PuntoCase{"lejos_de_todo", "clave-local", 25.6866, -100.3161, "", ""}),
    [](const ::testing::TestParamInfo<PuntoCase>& i) { return std::string(i.param.nombre); });

TEST(GeocodingStandinLugares, ASearchFindsThePlaceAndItsDetailsCarryThePoint) {
    GeocodingService g = servicio(u"clave-local"_s);
    const QList<QJsonObject> lugares = await(g.buscarLugares(u"farmacia roma"_s));
    ASSERT_EQ(lugares.size(), 1);
    const QString id = lugares.first().value(u"place_id"_s).toString();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_TRUE(lugares.first().value(u"description"_s).toString().startsWith(u"Farmacia Roma"_s));
    const std::optional<QJsonObject> detalle = await(g.obtenerDetalleLugar(id));
    ASSERT_TRUE(detalle.has_value());
    EXPECT_EQ(detalle->value(u"name"_s).toString(), u"Farmacia Roma"_s);
    const QJsonObject punto = detalle->value(u"geometry"_s).toObject().value(u"location"_s).toObject();
    EXPECT_NEAR(punto.value(u"lat"_s).toDouble(), 19.4213, 1e-6);
    EXPECT_NEAR(punto.value(u"lng"_s).toDouble(), -99.1625, 1e-6);
    bool tieneCalle = false;
    for (const QJsonValue& v : detalle->value(u"address_components"_s).toArray())
        if (v.toObject().value(u"types"_s).toArray().contains(u"route"_s))
            tieneCalle = v.toObject().value(u"long_name"_s).toString() == u"Durango"_s;
    EXPECT_TRUE(tieneCalle);
    // Accents and case do not matter; an unknown text finds nothing; an unknown id has no details.
    EXPECT_EQ(await(g.buscarLugares(u"AMSTERDAM hipodromo"_s)).size(), 1);
    EXPECT_TRUE(await(g.buscarLugares(u"Calle que no existe"_s)).isEmpty());
    EXPECT_FALSE(await(g.obtenerDetalleLugar(u"demo_no_existe"_s)).has_value());
    // Without a key the maps service refuses: no predictions.
    EXPECT_TRUE(await(servicio(QString()).buscarLugares(u"farmacia"_s)).isEmpty());
}

}  // namespace
