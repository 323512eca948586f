// Address search and map pin holders: the lookups they send and when.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

#include "data/services/geocoding_service.h"
#include "fake_http_server.h"
#include "presentation/providers/registro/buscador_direcciones_provider.h"
#include "presentation/providers/registro/mapa_ajustar_pin_provider.h"
#include "test_support.h"

using testing_support::await;
using testing_support::pump;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Checks how many lookups the address search and the map pin send, and when, against two local
// HTTP servers in place of the map services. Each test builds a holder over the shared
// GeocodingService, drives it through its input callbacks, then reads its state and the requests
// the server recorded. Replies have to be queued before the lookup that uses them goes out. Timing
// is real, so the waits are chosen around the holders' pauses. The servers are declared before the
// service because its initialiser reads their addresses, and members are built in declaration
// order.
struct Maps : ::testing::Test {
    FakeHttpServer maps;
    FakeHttpServer nominatim;
    GeocodingService geocoding{[this] {
        GeocodingService::Settings s;
        s.mapsBase = QUrl(maps.base());
        s.nominatimBase = QUrl(nominatim.base());
        return s;
    }()};
};

TEST_F(Maps, TypingQuicklySendsOneSearchAfterThePause) {
    BuscadorDireccionesProvider buscador(geocoding);
    maps.enqueue({200, R"({"predictions":[{"description":"Av. Juárez, Centro, CDMX","place_id":"p1","types":["route"]}]})"});
    QElapsedTimer reloj;
    reloj.start();
    // Each text comes 60 ms after the one before, well inside the pause, so every change has to
    // restart the wait; otherwise an earlier text such as "Jua" would be searched as well.
    for (const char* t : {"J", "Ju", "Jua", "Juar", "Juare"}) {
        pump(60ms);
        buscador.onChanged(QString::fromUtf8(t));
    }
    EXPECT_TRUE(buscador.state().loading);
    const qint64 ultimo = reloj.elapsed();
    ASSERT_TRUE(waitUntil([&] { return !maps.requests.isEmpty(); }, 2s));
    // ultimo is read after the last onChanged returns, so the measured gap can come out slightly
    // shorter than the real pause.
    EXPECT_GE(reloj.elapsed() - ultimo, 360);
    ASSERT_TRUE(waitUntil([&] { return !buscador.state().loading; }, 2s));
    // Waits past another whole pause, so that a second search still pending would show in the
    // count.
    pump(500ms);
    EXPECT_EQ(maps.requests.size(), 1);
    EXPECT_EQ(QUrlQuery(QUrl(QString::fromLatin1(maps.requests[0].target)).query()).queryItemValue(QStringLiteral("input")),
              QStringLiteral("Juare"));
    ASSERT_EQ(buscador.state().predictions.size(), 1);
    // The description is split at its first comma only: the rest, "Centro, CDMX", keeps its own
    // comma.
    EXPECT_EQ(BuscadorDireccionesProvider::titulo(buscador.state().predictions[0]), QStringLiteral("Av. Juárez"));
    EXPECT_EQ(BuscadorDireccionesProvider::subtitulo(buscador.state().predictions[0]), QStringLiteral("Centro, CDMX"));

    // Two letters, or two letters and a space: no search, the list goes at once.
    buscador.onChanged(QStringLiteral("Ju "));
    EXPECT_TRUE(buscador.state().predictions.isEmpty());
    EXPECT_FALSE(buscador.state().loading);
    pump(500ms);
    EXPECT_EQ(maps.requests.size(), 1);
}

TEST_F(Maps, AChosenPlaceWithoutGeometryGivesNothing) {
    BuscadorDireccionesProvider buscador(geocoding);
    maps.enqueue({200, R"({"result":{"name":"Sin lugar"}})"});
    EXPECT_FALSE(await(buscador.seleccionarLugar(QJsonObject{{"place_id", "x"}})));
    // No reply is queued here, since a prediction without place_id names no place to ask about.
    // The next reply is queued afterwards, for the valid choice.
    EXPECT_FALSE(await(buscador.seleccionarLugar(QJsonObject{{"description", "sin id"}})));
    maps.enqueue({200, R"({"result":{"name":"Zócalo","geometry":{"location":{"lat":19.4,"lng":-99.1}}}})"});
    const auto r = await(buscador.seleccionarLugar(QJsonObject{{"place_id", "z"}}));
    ASSERT_TRUE(r);
    // The result is flat: lat sits at the top, although the reply nests it under geometry and
    // location.
    EXPECT_DOUBLE_EQ(r->value("lat").toDouble(), 19.4);
    EXPECT_EQ(r->value("name").toString(), QStringLiteral("Zócalo"));
}

TEST_F(Maps, DraggingSendsNoLookupAndRestingSendsOne) {
    MapaAjustarPinProvider mapa(geocoding, MapPoint{19.43, -99.13});
    // Confirming before any answer: the start point, every address entry null.
    const QJsonObject antes = mapa.resultado();
    EXPECT_DOUBLE_EQ(antes.value("latLng").toObject().value("lat").toDouble(), 19.43);
    EXPECT_TRUE(antes.value("calleNumero").isNull());
    EXPECT_TRUE(antes.value("direccionFormulario").isNull());

    mapa.onCameraMoveStarted();
    EXPECT_TRUE(mapa.state().moving);
    for (int i = 0; i < 10; ++i) {
        mapa.onCameraMove(MapPoint{19.43 + i * 0.001, -99.13});
        pump(100ms);
    }
    // About a second of movement has passed with no lookup, because only onCameraIdle starts the
    // wait.
    EXPECT_EQ(mapa.consultas(), 0);
    mapa.onCameraIdle();
    EXPECT_FALSE(mapa.state().moving);
    pump(200ms);
    // A new drag within the pause cancels the pending lookup.
    mapa.onCameraMoveStarted();
    pump(400ms);
    EXPECT_EQ(mapa.consultas(), 0);
    mapa.onCameraIdle();
    maps.enqueue({200, R"({"status":"OK","results":[{"types":["street_address"],"formatted_address":"Madero 1",
                          "address_components":[{"long_name":"Madero","types":["route"]},{"long_name":"1","types":["street_number"]}]}]})"});
    ASSERT_TRUE(waitUntil([&] { return mapa.consultas() == 1; }, 2s));
    ASSERT_TRUE(waitUntil([&] { return mapa.state().address.has_value(); }, 2s));
    EXPECT_EQ(mapa.state().address->calleNumero(), QStringLiteral("Madero 1"));
    // The last move had i = 9, so the latitude sent is 19.43 + 9 * 0.001 = 19.439.
    EXPECT_NEAR(QUrlQuery(QUrl(QString::fromLatin1(maps.requests[0].target)).query())
                    .queryItemValue(QStringLiteral("latlng")).section(u',', 0, 0).toDouble(), 19.439, 1e-6);

    // A failed lookup keeps the earlier address under the new point.
    maps.enqueue({500, "{}"});
    // Both sources fail, so a fallback from one to the other finds no address either.
    nominatim.enqueue({500, "{}"});
    mapa.onCameraMoveStarted();
    mapa.onCameraMove(MapPoint{20, -99});
    mapa.onCameraIdle();
    // The count rises before the answer arrives, so the end of geocoding is awaited too.
    ASSERT_TRUE(waitUntil([&] { return mapa.consultas() == 2 && !mapa.state().geocoding; }, 3s));
    EXPECT_EQ(mapa.state().address->calleNumero(), QStringLiteral("Madero 1"));
    EXPECT_DOUBLE_EQ(mapa.resultado().value("latLng").toObject().value("lat").toDouble(), 20);
}

}  // namespace
