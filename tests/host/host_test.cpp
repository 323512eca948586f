/*
 * Checks the desktop host from its parts up to the whole program: window size and title bar,
 * process arguments, plugin registration and the exit status. A FakePlatform supplies screen
 * density, theme and command line, so that the results do not depend on the machine. Most windows
 * load the small test image, while the last test runs the real one through wWinMain.
 */
#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "engine/platform_exception.h"
#include "engine/view_controller.h"
#include "fake_platform.h"
#include "src/host_main.h"
#include "src/host_window.h"
#include "src/native_window.h"
#include "src/register_plugin_set.h"
#include "src/utf8.h"
#include "test_support.h"

using testing_support::waitUntil;

namespace {

EngineProject testProject() { return EngineProject(QStringLiteral(TEST_IMAGE_DIR)); }

// Position and size are given for 96 dpi and scaled by dpi / 96: at 144 the factor is 1.5, so 10
// becomes 15 and 1280 becomes 1920.
TEST(HostWindow, CreationRectangleScalesByMonitorDpiTruncated) {
    struct Case { int dpi; QRect expected; };
    const Case cases[] = {
        {96, QRect(10, 10, 1280, 720)},
        {120, QRect(12, 12, 1600, 900)},   // 12.5 truncated to 12
        {144, QRect(15, 15, 1920, 1080)},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        platform.dpi = c.dpi;
        HostWindow window(platform, testProject());
        ASSERT_TRUE(window.Open(QStringLiteral("Cobalu merkando"), {10, 10}, {1280, 720})) << c.dpi;
        // Reads the rectangle asked for at creation, which a window manager cannot have altered.
        EXPECT_EQ(window.handle()->property("creationRect").toRect(), c.expected) << c.dpi;
        EXPECT_FALSE(window.handle()->isVisible()) << "la ventana nace oculta";
    }
}

TEST(HostWindow, TitleBarFollowsAppsUseLightTheme) {
    struct Case { std::optional<quint32> value; std::optional<bool> dark; };
    // Only 0 means dark; other numbers, such as 7, mean light. With no value the title bar is left
    // alone, so the dark mode call must not happen at all.
    const Case cases[] = {{0u, true}, {1u, false}, {7u, false}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        FakePlatform platform;
        platform.theme = c.value;
        HostWindow window(platform, testProject());
        ASSERT_TRUE(window.Open(QStringLiteral("Cobalu merkando"), {10, 10}, {1280, 720}));
        EXPECT_EQ(platform.lastDark, c.dark);
        if (!c.dark) EXPECT_EQ(platform.darkModeCalls, 0);
    }
    // A colorization change reads the value again.
    FakePlatform platform;
    // Set before Open, which does the first read; the later change to 0 has no effect until the
    // message arrives.
    platform.theme = 1u;
    HostWindow window(platform, testProject());
    ASSERT_TRUE(window.Open(QStringLiteral("Cobalu merkando"), {10, 10}, {1280, 720}));
    EXPECT_EQ(platform.lastDark, false);
    platform.theme = 0u;
    // Hands the message straight to the window procedure, so no event loop is needed.
    Win32Window::WindowProcedure(window.handle(), kMsgColorizationColorChanged, 0, 0);
    EXPECT_EQ(platform.lastDark, true);
}

TEST(HostArguments, ReachTheEntryPointAsStrictUtf8) {
    FakePlatform platform;
    platform.args = QStringList{QStringLiteral("/opt/cobalu_merkando"), QStringLiteral("a"), QString::fromUtf8("ü")};
    const QList<QByteArray> args = ProcessArgumentsUtf8(platform);
    // The first argument is the program's own path and is dropped, leaving two of three.
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0], QByteArray("a"));
    EXPECT_EQ(args[1], QByteArray("\xc3\xbc"));

    // Through the engine into the application image.
    EngineProject project = testProject();
    project.setEntrypointArguments(args);
    // Cleared first because the wait below ends as soon as the property is valid; a value left by
    // an earlier window would end it too early.
    qApp->setProperty("testImageArgs", QVariant());
    HostWindow window(platform, project);
    ASSERT_TRUE(window.Open(QStringLiteral("Cobalu merkando"), {10, 10}, {1280, 720}));
    ASSERT_TRUE(waitUntil([] { return qApp->property("testImageArgs").isValid(); }));
    EXPECT_EQ(qApp->property("testImageArgs").toList(), (QVariantList{QByteArray("a"), QByteArray("\xc3\xbc")}));

    // Unconvertible or missing arguments.
    EXPECT_EQ(ToUtf8(QString(QChar(0xD800))), QByteArray());
    // A null string and a lone surrogate, which has no UTF-8 form, both give empty bytes.
    EXPECT_EQ(ToUtf8(QString()), QByteArray());
    platform.args = std::nullopt;
    EXPECT_TRUE(ProcessArgumentsUtf8(platform).isEmpty());
}

TEST(RegisterPluginSet, RegistersTwelvePluginsInAlphabeticalOrder) {
    const QStringList names = PluginRegistrarNames();
    ASSERT_EQ(names.size(), 12);
    QStringList sorted = names;
    // The sorted copy checks the order by itself; the full list below pins the names.
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(names, (QStringList{
        QStringLiteral("AppLinksPlugin"), QStringLiteral("ConnectivityPlugin"), QStringLiteral("FileSelectorPlugin"),
        QStringLiteral("IdentityAuthPlugin"), QStringLiteral("IdentityCorePlugin"), QStringLiteral("IdentityDatabasePlugin"),
        QStringLiteral("LinePrinterPlugin"), QStringLiteral("LocationPlugin"), QStringLiteral("ObjectStoreCorePlugin"),
        QStringLiteral("PdfPrintingPlugin"), QStringLiteral("SharePlugin"), QStringLiteral("UrlLauncherPlugin")}));

    Engine engine(testProject());
    ASSERT_TRUE(engine.isValid());
    RegisterPluginSet(&engine);
    // Looks up a few channels to show that registering installs handlers and does not just list
    // names.
    for (const QString& channel : {QStringLiteral("cobalu/url_launcher"), QStringLiteral("cobalu/connectivity"),
                                   QStringLiteral("cobalu/identity/auth")})
        EXPECT_TRUE(engine.messenger()->hasHandler(BinaryMessenger::Side::Platform, channel)) << channel.toStdString();
}

TEST(HostMain, ExitsWithOneWhenTheApplicationImageIsMissing) {
    FakePlatform platform;
    EXPECT_EQ(wWinMain(platform, QStringLiteral("/nonexistent/cobalu/data")), 1);
    // The failed start must not leave a window behind.
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
}

// wWinMain returns only after its window closes, so the test acts from a timer that fires inside
// its loop.
TEST(HostMain, RealImageShowsAMaximisedWindowAfterTheFirstFrameAndClosesWithZero) {
    FakePlatform platform;
    int status = -1;
    QWidget* seen = nullptr;
    bool wasMaximised = false;
    QString title;
    // Inspect and close the window from the loop that wWinMain runs.
    QTimer probe;
    probe.setInterval(20);
    // What the test needs is copied out here, while the window lives. Afterwards seen is only
    // compared with null, as the widget may be gone.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Cobalu merkando")) {
                seen = w;
                wasMaximised = w->isMaximized();
                title = w->windowTitle();
                testing_support::grabToPng(w, QStringLiteral("host_window"));
                // Closing the window lets wWinMain return, and stopping the timer prevents a
                // second visit.
                w->close();
                probe.stop();
            }
        }
    });
    probe.start();
    status = wWinMain(platform, QStringLiteral(COBALU_BUILD_DIR "/data"));
    EXPECT_EQ(status, 0);
    EXPECT_NE(seen, nullptr);
    EXPECT_TRUE(wasMaximised);
    EXPECT_EQ(title, QStringLiteral("Cobalu merkando"));
}

}  // namespace
