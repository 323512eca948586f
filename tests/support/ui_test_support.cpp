/*
 * Starts the real program core in a temporary installation against the local back end, then finds,
 * drives and photographs its widgets. LiveApp writes the settings files and preferences first,
 * runs start-up on them, and builds the service container from the objects start-up gives; its
 * destructor undoes this in reverse. The platform messenger and the shell session are set
 * process-wide, so two LiveApps alive at once would replace each other's. The widget helpers look
 * texts up as a user would see them, and the screenshot helpers end in the phone-width checks of
 * testing_support.
 */
#include "cobalu_paths.h"
#include "ui_test_support.h"
#include "phone_width.h"
#include "ui_theme_support.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include <stdexcept>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/di/app_registrations.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/platform_channels.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/services/supabase_auth_bridge.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/fin_de_turno.h"
#include "presentation/screens/shell/shell_routes.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "identity/identity_plugins.h"

using testing_support::await;
using testing_support::BackendFixture;

namespace ui_test {

QString customToken(const QString& uid) {
    QProcess process;
    process.start(QStringLiteral(COBALU_BACKEND_EXE), {QStringLiteral("custom-token"), uid});
    // Blocks for up to 15 s without running this thread's event loop. A program that cannot be
    // started also makes waitForFinished return false and ends in the exception.
    if (!process.waitForFinished(15000) || process.exitCode() != 0)
        throw std::runtime_error("custom-token falló: " + process.readAllStandardError().toStdString());
    // The line break after the printed token must not become part of it.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Needs the application object to exist. Both LiveApp and screenshot call it, so a widget
// photographed without a LiveApp is themed too; the flag keeps the installation to one per
// process.
void installTheme() {
    static bool instalado = false;
    if (instalado) return;
    instalado = true;
    AppLocale::install(*qApp);
    AppTheme::install(*qApp, AppTheme::light());
}

LiveApp::LiveApp(LiveAppOptions options) : options_(std::move(options)) {
    installTheme();
    BackendFixture& be = BackendFixture::instance();
    const QString base = be.baseUrl();
    messenger_ = std::make_unique<BinaryMessenger>();
    // Published before the plugins register and start-up runs, both of which use this same
    // messenger.
    PlatformChannels::setMessenger(messenger_.get());
    if (options_.withIdentityPlatform) {
        // The host's identity settings point at the local back end.
        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // The dirs_ member was built before this body, so the standard location already lies in
        // the temporary folder.
        QDir().mkpath(dataDir);
        QFile settings(QDir(dataDir).filePath(QStringLiteral("identity.env")));
        settings.open(QIODevice::WriteOnly);
        // A single arg() call fills every %1, so all six addresses share the same base.
        settings.write(QStringLiteral("IDENTITY_TOOLKIT_BASE=%1/identity/v1\nIDENTITY_SECURE_TOKEN_BASE=%1/identity/token/v1\n"
                                      "IDENTITY_DATABASE_URL=%1/rtdb\nIDENTITY_FUNCTIONS_BASE=%1/callable\nIDENTITY_GOOGLE_AUTH_BASE=%1/oauth\nIDENTITY_MESSAGING_BASE=%1/push/v1\n")
                           .arg(base)
                           .toUtf8());
        // Closing flushes the file, so it is complete before the plugins below are registered.
        settings.close();
        authPlugin_ = std::make_unique<PluginRegistrar>(QStringLiteral("IdentityAuthPlugin"), messenger_.get(), nullptr);
        corePlugin_ = std::make_unique<PluginRegistrar>(QStringLiteral("IdentityCorePlugin"), messenger_.get(), nullptr);
        databasePlugin_ =
            std::make_unique<PluginRegistrar>(QStringLiteral("IdentityDatabasePlugin"), messenger_.get(), nullptr);
        IdentityAuthPluginRegisterWithRegistrar(authPlugin_.get());
        IdentityCorePluginRegisterWithRegistrar(corePlugin_.get());
        IdentityDatabasePluginRegisterWithRegistrar(databasePlugin_.get());
    }
    const QString work = dirs_.path() + QStringLiteral("/work");
    const QString assets = dirs_.path() + QStringLiteral("/assets");
    QDir().mkpath(work);
    QDir().mkpath(assets);
    if (options_.withBackend) {
        // All values go through one arg() call, which replaces the markers in a single pass: a
        // "%1" inside a key or extraEnv stays as it is.
        QFile env(work + QStringLiteral("/.env"));
        env.open(QIODevice::WriteOnly);
        // The generative-AI and maps stand-ins' lines come first, so that extraEnv can replace them.
        env.write(QStringLiteral("SUPABASE_URL=%1\nSUPABASE_ANON_KEY=%2\nGEMINI_API_URL=%3\nGEMINI_API_KEY=%4\n"
                                 "MAPS_API_BASE=%1\nMAPS_API_KEY=%5\nNOMINATIM_BASE=%1/nominatim\n%6\n")
                      .arg(base, be.anonKey(), be.aiBaseUrl(), be.aiKey(), be.mapsKey(), options_.extraEnv)
                      .toUtf8());
    }
    const QString prefsPath = dirs_.path() + QStringLiteral("/config/preferences.json");
    // Preferences are seeded before start-up gets the same path, and the write is awaited, so the
    // first start already finds the value.
    if (!options_.showOnboarding) {
        DevicePreferences seed(prefsPath);
        await(seed.setBool(QStringLiteral("show_onboarding"), false));
    }
    if (!options_.showPosTour) {
        DevicePreferences seed(prefsPath);
        // The key ends in the business id, so only the demo business's tour is marked as done.
        await(seed.setBool(QStringLiteral("tour_completado_") + kDemoNegocio, true));
    }
    StartupOptions o;
    o.messenger = messenger_.get();
    o.assetFolder = assets;
    o.workingFolder = work;
    o.preferencesPath = prefsPath;
    // The callback holds `this`, which stays valid because a LiveApp cannot be copied or moved.
    // log_ is the last member and would be destroyed first, so the destructor resets startup_
    // before that.
    o.log = [this](const QString& line) { log_.append(line); };
    bridge_ = std::make_unique<SupabaseAuthBridge>();
    // Start-up gets plain pointers; the bridge and the messenger stay owned here and must outlive
    // it.
    o.authBridge = bridge_.get();
    startup_ = std::make_unique<AppStartup>(o);
    // The load factor applies here too: 20 s become 60 s by default. An error in start-up is
    // rethrown and fails the construction.
    await(startup_->run(), std::chrono::seconds(20));
    container_ = std::make_unique<AppContainer>();
    registerAppServices(*container_, startup_->objects());
    container_->build();
    ShellRoutes::setSession(startup_->objects());
}

LiveApp::~LiveApp() {
    // The routes let go of the session first, while its objects still exist. The container goes
    // before start-up, whose objects its services were registered with, and the bridge after
    // start-up, which was given a pointer to it. The messenger itself dies with the members, after
    // the global pointer to it is cleared.
    ShellRoutes::setSession(StartupObjects{});
    container_.reset();
    startup_.reset();
    bridge_.reset();
    PlatformChannels::setMessenger(nullptr);
}

DevicePreferences& LiveApp::prefs() { return *startup_->prefs(); }
BinaryMessenger& LiveApp::messenger() { return *messenger_; }
IdentityAuth* LiveApp::auth() { return startup_->identityAuth(); }
backendkit::BackendClient* LiveApp::client() { return startup_->client(); }

IdentityUser LiveApp::signIn(const QString& uid) {
    // auth() is null when there is no identity platform; here that becomes an exception, while
    // signOut just skips the step.
    if (!auth()) throw std::runtime_error("la plataforma de identidad no está iniciada");
    return await(auth()->signInWithCustomToken(customToken(uid)));
}

void LiveApp::signOut() {
    // As the program's sign-out: the acting employee's shift end reaches the server
    // while the device's token is still valid.
    if (ActiveEmpleadoProvider* activo = container_ ? container_->find<ActiveEmpleadoProvider>() : nullptr)
        if (activo->empleadoActivo()) await(activo->logoutEmpleado());
    // Awaited even when no employee is active. If it times out, the exception leaves before the
    // device's own sign-out.
    await(fin_de_turno::esperarPendientes(), std::chrono::seconds(20));
    if (auth()) await(auth()->signOut());
}

QAbstractButton* findButton(QWidget* root, const QString& text) {
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // isVisibleTo asks whether the button would show if `root` did, so this also works on a
        // page not shown yet.
        if (b->isHidden() || !b->isVisibleTo(root)) continue;
        QString t = b->text();
        t.remove(QLatin1Char('&'));
        // A button with the text "&Guardar" is found as "Guardar", and one with only an icon by
        // its accessible name. With several matches the first in the tree wins.
        if (t == text || b->accessibleName() == text) return b;
    }
    return nullptr;
}

// Covers what lies under `root`, not `root` itself. Label texts are given as set, so rich text
// keeps its markup.
QStringList visibleTexts(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->text().isEmpty()) out.append(l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty()) out.append(b->text().remove(QLatin1Char('&')));
        }
    }
    return out;
}

// Compares whole texts: "Total" does not find a label reading "Total: 50".
bool showsText(QWidget* root, const QString& text) { return visibleTexts(root).contains(text); }

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// True means that a button was found and clicked, not that it reacted: a disabled one ignores the
// click.
bool clickButton(QWidget* root, const QString& text) {
    QAbstractButton* b = findButton(root, text);
    if (!b) return false;
    click(b);
    return true;
}

// Types at the cursor and clears nothing, so text already in the field stays.
void typeText(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

void typeAsReader(QWidget* target, const QString& code) {
    // Kept between calls, so time never runs backwards from one code to the next. Press and
    // release each add 2: the first key is pressed at 1000002 and released at 1000004, and the
    // next is pressed at 1000006.
    static quint64 instante = 1'000'000;
    const auto tecla = [&](int key, const QString& text) {
        for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(tipo, key, Qt::NoModifier, text);
            e.setTimestamp(instante += 2);
            QApplication::sendEvent(target, &e);
        }
    };
    // Qt's codes for the basic Latin letters are their capitals, so "a" is sent as Key_A while its
    // text stays "a".
    for (const QChar c : code) tecla(c.toUpper().unicode(), QString(c));
    tecla(Qt::Key_Return, QStringLiteral("\r"));
}

QString screenshot(QWidget* widget, QSize size, const QString& name) {
    installTheme();
    widget->resize(size);
    widget->show();
    QApplication::processEvents();
    // Gives layouts and short timers real time to run before grabToPng waits for the animations.
    // The widget is left shown at the new size.
    testing_support::pump(std::chrono::milliseconds(150));
    return testing_support::grabToPng(widget, name);
}

QString screenshotWithDialogs(QWidget* page, const QList<QWidget*>& dialogs, const QString& name) {
    // The page is neither resized nor shown here: it is drawn at the size it already has.
    testing_support::settleAnimations();
    QPixmap fondo = page->grab();
    QPainter p(&fondo);
    // The painter works in device-independent units, so pixel sizes are divided by this ratio: 780
    // px at ratio 2 are 390 units.
    const qreal dpr = fondo.devicePixelRatio();
    for (QWidget* d : dialogs) {
        const QPixmap frente = d->grab();
        const QSizeF lado = frente.deviceIndependentSize();
        // The navigator already dims the page behind its dialogs.
        bool atenuada = false;
        for (QWidget* velo : page->window()->findChildren<QWidget*>(QStringLiteral("modalScrim")))
            atenuada = atenuada || velo->isVisible();
        // Without a visible scrim this runs once per dialog, so a second dialog also darkens the
        // first, as a stack would look.
        if (!atenuada) p.fillRect(QRectF(QPointF(0, 0), fondo.size() / dpr), QColor(15, 23, 42, 110));
        // A 350-wide dialog on a 390-wide page starts at x = 20. One wider than the page gets a
        // negative start and is cut on both sides.
        p.drawPixmap(QPointF((fondo.width() / dpr - lado.width()) / 2, (fondo.height() / dpr - lado.height()) / 2),
                     frente);
    }
    // Painting must end before the pixmap is saved.
    p.end();
    testing_support::expectPhoneWidth(name, qRound(fondo.deviceIndependentSize().width()));
    // A dialog is reported only when wider than its page: 420 over 390 fails with 420, while a
    // narrower one passes as 390. A page that is itself too wide was reported just above.
    if (testing_support::isPhoneShot(name))
        for (QWidget* d : dialogs) testing_support::expectPhoneWidth(name, d->width() > page->width() ? d->width() : 390);
    testing_support::expectNothingCutSideways(name, page);
    for (QWidget* d : dialogs) testing_support::expectNothingCutSideways(name, d);
    const QString dir = QStringLiteral(COBALU_BUILD_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    fondo.save(path);
    return path;
}

}  // namespace ui_test
