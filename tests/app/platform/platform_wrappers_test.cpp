/*
 * Runs the application's typed wrappers through the real plug-ins, joined by one messenger, to
 * check that calls, results and errors make the round trip. The fixture points the shared
 * PlatformChannels at its messenger and registers the plug-ins on it before each test, so a
 * wrapper's call finds its handler. A separate test, without the fixture, checks how a call fails
 * when no messenger is set.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include "core/platform/connectivity.h"
#include "core/platform/geolocation.h"
#include "core/platform/pdf_printing.h"
#include "core/platform/platform_channels.h"
#include "core/platform/share_service.h"
#include "core/platform/url_launcher.h"
#include "engine/platform_exception.h"
#include "plugins/plugin_registrations.h"
#include "test_support.h"

using testing_support::await;

namespace {

// The application's wrappers against the real plug-ins over one messenger.
struct WrappersFixture : ::testing::Test {
    BinaryMessenger messenger;
    QWidget view;
    // Declared after messenger and view because it takes their addresses; it is also destroyed
    // before them.
    PluginRegistrar registrar{QStringLiteral("test"), &messenger, &view};
    void SetUp() override {
        PlatformChannels::setMessenger(&messenger);
        UrlLauncherPluginRegisterWithRegistrar(&registrar);
        ConnectivityPluginRegisterWithRegistrar(&registrar);
        LocationPluginRegisterWithRegistrar(&registrar);
        SharePluginRegisterWithRegistrar(&registrar);
        PdfPrintingPluginRegisterWithRegistrar(&registrar);
    }
    // Clears the shared pointer before the messenger it names dies with the fixture.
    void TearDown() override { PlatformChannels::setMessenger(nullptr); }
};

TEST_F(WrappersFixture, TypedCallsReachTheirPlugins) {
    EXPECT_TRUE(await(UrlLauncher::canLaunch(QUrl(QStringLiteral("mailto:soporte@cobalu.mx")))));
    EXPECT_FALSE(await(Geolocation::isLocationServiceEnabled()));
    EXPECT_THROW(await(Geolocation::getCurrentPosition()), PlatformException);
    EXPECT_THROW(await(ShareService::shareFiles({QStringLiteral("/no/existe.csv")})), PlatformException);
    EXPECT_NO_THROW(await(PdfPrinting::listPrinters()));
    EXPECT_THROW(await(PdfPrinting::printPdf(QStringLiteral("sin impresora"), QByteArray("%PDF"), QStringLiteral("x"))),
                 PlatformException);
    const QStringList kinds = await(Connectivity::check());
    ASSERT_FALSE(kinds.isEmpty());

    Connectivity watcher;
    QStringList first;
    // Connected before listen() so that the first report cannot be missed.
    QObject::connect(&watcher, &Connectivity::changed, [&](const QStringList& k) { first = k; });
    watcher.listen();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !first.isEmpty(); }));
    EXPECT_EQ(first, kinds);
    // A list holding just "none" counts as offline, and other lists count as online.
    EXPECT_EQ(Connectivity::isOnline(first), first != QStringList{QStringLiteral("none")});
}

TEST(PlatformChannels, WithoutAnEngineCallsFailClearly) {
    PlatformChannels::setMessenger(nullptr);
    EXPECT_THROW(await(UrlLauncher::launch(QUrl(QStringLiteral("https://cobalu.mx")))), std::runtime_error);
}

}  // namespace
