// The map pick: one pick at a time (a newer one or cancel ends the waiting one
// with none), an empty neighbourhood of a confirmed point filled by the geocoder
// while the typed street stays, one result for two confirmations, and the page's
// customer badge.

#include <gtest/gtest.h>

#include <QtCore/QPointer>

#include "data/services/geocoding_service.h"
#include "data/services/web_map_picker_service.h"
#include "data/services/web_map_picker_solicitud.h"
#include "fake_http_server.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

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
    QList<QPointer<WebMapPickerSolicitud>> mostradas;

    void SetUp() override {
        WebMapPickerService::configurar(&geocoding, [this](WebMapPickerSolicitud* s) { mostradas << s; });
    }
    void TearDown() override { WebMapPickerService::configurar(nullptr, {}); }

    static QCoro::Task<std::optional<WebMapPickerResult>> pick(std::optional<double> lat = std::nullopt,
                                                               std::optional<double> lng = std::nullopt) {
        return WebMapPickerService::pickLocation(u"Tacos Lupe"_s, u"Ana"_s, u"811 234 56 78"_s, lat, lng, 20.67, -103.35);
    }
};

TEST_F(MapPick, ANewerPickEndsTheWaitingOneWithNone) {
    auto primera = pick();
    ASSERT_EQ(mostradas.size(), 1);
    EXPECT_FALSE(mostradas[0]->pagina().pinInicial);
    EXPECT_DOUBLE_EQ(mostradas[0]->pagina().centroLat, 20.67);
    auto segunda = pick(19.43, -99.13);
    ASSERT_EQ(mostradas.size(), 2);
    EXPECT_FALSE(await(std::move(primera)).has_value());
    EXPECT_TRUE(mostradas[1]->pagina().pinInicial);
    EXPECT_DOUBLE_EQ(mostradas[1]->pagina().centroLat, 19.43);
    WebMapPickerService::cancel();
    EXPECT_FALSE(await(std::move(segunda)).has_value());
    EXPECT_EQ(WebMapPickerService::actual(), nullptr);
}

TEST_F(MapPick, AnEmptyNeighbourhoodIsGeocodedTheTypedStreetStaysAndASecondConfirmationChangesNothing) {
    maps.enqueue({200, R"({"status":"OK","results":[{"types":["street_address"],"formatted_address":"x",
        "address_components":[{"long_name":"Juárez","types":["route"]},{"long_name":"Centro","types":["sublocality"]}]}]})"});
    auto t = pick(19.43, -99.13);
    ASSERT_EQ(mostradas.size(), 1);
    // A double tap: the second confirmation, sent while the first is looked up, changes nothing.
    auto c1 = mostradas[0]->confirmar(19.4301, -99.1302, u" Calle Mía 3 "_s, QString());
    auto c2 = mostradas[0]->confirmar(1, 1, u"Otra"_s, u"Otra"_s);
    await(std::move(c2));
    await(std::move(c1));
    const auto r = await(std::move(t));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (WebMapPickerResult{19.4301, -99.1302, u"Calle Mía 3"_s, u"Centro"_s}));
    EXPECT_EQ(maps.requests.size(), 1);
}

TEST_F(MapPick, AFailedGeocoderLeavesTheTextsAsSent) {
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
    WebMapPickerService::configurar(&geocoding, {});
    EXPECT_FALSE(await(pick()).has_value());
}

TEST(WebMapPickerPagina, TheBadgeJoinsWhatIsPresentPhoneFirst) {
    WebMapPickerPagina p;
    EXPECT_EQ(p.insignia(), QString());
    p.cliente = u"Ana"_s;
    EXPECT_EQ(p.insignia(), u"Ana"_s);
    p.telefono = u"8112345678"_s;
    EXPECT_EQ(p.insignia(), u"Tel: 8112345678 • Ana"_s);
}

}  // namespace
