// The sign-up's pin map and its address search on one machine: the geocoding
// service is built from the settings the run script writes for the program, so
// the map's pin and the search are answered by the local back end's maps
// stand-in. A typed demo street is offered, choosing it moves the map there, and
// the pin reads that street back.

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include <QCoro/QCoroSignal>

#include "backend_fixture.h"
#include "cobalu_paths.h"
#include "core/config/env_config.h"
#include "core/theme/app_theme.h"
#include "data/services/geocoding_service.h"
#include "presentation/providers/registro/buscador_direcciones_provider.h"
#include "presentation/providers/registro/mapa_ajustar_pin_provider.h"
#include "presentation/screens/registro/buscador_direcciones_modal.h"
#include "presentation/screens/registro/mapa_ajustar_pin_screen.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// The program's geocoding settings as scripts/write_app_env.sh writes them.
GeocodingService::Settings ajustesDelPrograma() {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(COBALU_SOURCE_DIR "/scripts/write_app_env.sh"), {dir.path()});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const EnvConfig config = EnvConfig::loadFile(dir.filePath(u".env"_s));
    QHash<QString, QString> valores;
    for (const QString& k : config.keys()) valores.insert(k, config.value(k).value_or(QString()));
    return GeocodingService::settingsFrom(valores);
}

const QString kSinTeselas = u"http://127.0.0.1:9/{z}/{x}/{y}.png"_s;

// A shown label, button or list row of `raiz` holds the text.
bool muestra(QWidget* raiz, const QString& texto) {
    for (const QString& t : ui_test::visibleTexts(raiz))
        if (t.contains(texto)) return true;
    for (QListWidget* l : raiz->findChildren<QListWidget*>())
        for (int i = 0; l->isVisibleTo(raiz) && i < l->count(); ++i)
            if (l->item(i)->text().contains(texto)) return true;
    return false;
}

TEST(DireccionesLocales, ADemoStreetIsFoundAndThePinReadsItBack) {
    AppTheme::install(*qApp, AppTheme::light());
    GeocodingService geocoding(ajustesDelPrograma());
    EXPECT_EQ(geocoding.settings().mapsBase.toString(), BackendFixture::instance().baseUrl());
    EXPECT_EQ(geocoding.settings().apiKey, BackendFixture::instance().mapsKey());

    QPointer<BuscadorDireccionesModal> buscador;
    MapaAjustarPinScreen mapa(MapPoint{19.4326, -99.1332}, geocoding, kSinTeselas,
                              [&]() -> QCoro::Task<std::optional<QJsonObject>> {
                                  auto* modal = new BuscadorDireccionesModal(geocoding);
                                  modal->setAttribute(Qt::WA_DeleteOnClose);
                                  modal->resize(390, 844);
                                  modal->show();
                                  buscador = modal;
                                  const std::optional<QJsonObject> r =
                                      co_await qCoro(modal, &BuscadorDireccionesModal::terminado);
                                  modal->close();
                                  co_return r;
                              });
    mapa.resize(390, 844);
    mapa.show();
    // The map opens on the demo business and its pin reads the business's street.
    ASSERT_TRUE(waitUntil([&] { return mapa.provider().state().address.has_value(); }, 10s));
    EXPECT_EQ(mapa.provider().state().address->calleNumero(), u"Av. Reforma 100"_s);

    auto busqueda = mapa.abrirBuscador();
    ASSERT_TRUE(buscador);
    ui_test::typeText(buscador->campo(), u"jacarandas"_s);
    const auto& lugares = buscador->provider().state().predictions;
    ASSERT_TRUE(waitUntil([&] { return lugares.size() == 2 && muestra(buscador, u"Farmacia del Lago"_s); }, 10s))
        << ui_test::visibleTexts(buscador).join(u" | "_s).toStdString();
    EXPECT_TRUE(muestra(buscador, u"Av. de las Jacarandas 45"_s));
    EXPECT_TRUE(muestra(buscador, u"Jardines del Lago, Ciudad de México, CDMX, México"_s));
    ui_test::screenshot(buscador, {390, 844}, u"direcciones_locales_busqueda_390"_s);
    ui_test::screenshot(buscador, {1280, 800}, u"direcciones_locales_busqueda_1280"_s);

    // Choosing the street: the map moves there and its pin reads the street.
    auto eleccion = buscador->seleccionarLugar(0);
    ASSERT_TRUE(waitUntil([&] { return busqueda.isReady(); }, 10s));
    ASSERT_TRUE(waitUntil([&] {
        const auto& a = mapa.provider().state().address;
        return a && a->calle == u"Av. de las Jacarandas"_s && !mapa.provider().state().geocoding;
    }, 10s));
    EXPECT_NEAR(mapa.provider().state().currentCenter.lat, 19.4262, 1e-6);
    EXPECT_NEAR(mapa.provider().state().currentCenter.lng, -99.1405, 1e-6);
    EXPECT_EQ(mapa.provider().state().address->calleNumero(), u"Av. de las Jacarandas 45"_s);
    EXPECT_TRUE(ui_test::showsText(&mapa, u"Av. de las Jacarandas 45"_s))
        << ui_test::visibleTexts(&mapa).join(u" | "_s).toStdString();
    ui_test::screenshot(&mapa, {390, 844}, u"direcciones_locales_pin_390"_s);
    // A wider window moves the camera: the pin looks the same point up again before the picture.
    const int consultas = mapa.provider().consultas();
    mapa.resize(1280, 800);
    waitUntil([&] { return mapa.provider().consultas() > consultas && !mapa.provider().state().geocoding; }, 3s);
    EXPECT_EQ(mapa.provider().state().address->calleNumero(), u"Av. de las Jacarandas 45"_s);
    ui_test::screenshot(&mapa, {1280, 800}, u"direcciones_locales_pin_1280"_s);

    // "Confirmar Ubicación" hands the form its one-line address.
    std::optional<QJsonObject> fin;
    QObject::connect(&mapa, &MapaAjustarPinScreen::terminado, [&](std::optional<QJsonObject> r) { fin = r; });
    mapa.confirmarUbicacion();
    ASSERT_TRUE(fin.has_value());
    EXPECT_TRUE(fin->value(u"direccionFormulario"_s)
                    .toString()
                    .startsWith(u"Av. de las Jacarandas 45, Col. Jardines del Lago, Ciudad de México"_s))
        << fin->value(u"direccionFormulario"_s).toString().toStdString();
}

}  // namespace
