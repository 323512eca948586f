#pragma once
// Interface-test helpers: the real program core against the local back end
// (start-up, registrations, identity platform over its channels), demo users
// signed in with custom tokens, widgets driven with QTest, waits on holders'
// states and screenshots at a given size.
//
//   ui_test::LiveApp app;                       // start-up + registrations
//   app.signIn(ui_test::kDemoCajero);           // custom token → back-end token
//   ui_test::waitForState(app.container().get<ProfileProvider>(),
//       [](const auto& s) { return s.status == ProfileStatus::loaded; });
//   ui_test::clickButton(screen, u"Ingresar"_s);
//   ui_test::screenshot(screen, {390, 844}, u"pin_390"_s);

#include <QtCore/QElapsedTimer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>
#include <algorithm>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/platform/identity/identity_user.h"
#include "core/startup/app_startup.h"
#include "test_support.h"

class AppContainer;
class BinaryMessenger;
class DevicePreferences;
class IdentityAuth;
class PluginRegistrar;
class SupabaseAuthBridge;
namespace backendkit {
class BackendClient;
}

namespace ui_test {

// The demo business of the local back end and its people.
inline const QString kDemoNegocio = QStringLiteral("d0000000-0000-4000-8000-000000000001");
inline const QString kDemoDuena = QStringLiteral("demo-duena");
inline const QString kDemoAdmin = QStringLiteral("demo-admin");
inline const QString kDemoCajero = QStringLiteral("demo-cajero");
inline const QString kDemoMesero = QStringLiteral("demo-mesero");
inline const QString kDemoCocinero = QStringLiteral("demo-cocinero");

// A custom sign-in token for `uid`, made by the back end's command line.
QString customToken(const QString& uid);

struct LiveAppOptions {
    bool withIdentityPlatform = true;  // false: start without the identity channels
    bool withBackend = true;           // false: no .env, so no back-end client
    bool showOnboarding = false;       // the first-run introduction on the first start
    bool showPosTour = false;          // the point-of-sale tour over the demo business's home screen
    // Extra .env lines for the working folder copy, after the written ones (a line
    // "GEMINI_API_KEY=" empties the stand-in's key).
    QString extraEnv;
};

// Start-up and the registrations in a fresh temporary installation.
class LiveApp {
public:
    explicit LiveApp(LiveAppOptions options = {});
    ~LiveApp();
    LiveApp(const LiveApp&) = delete;
    LiveApp& operator=(const LiveApp&) = delete;

    AppStartup& startup() { return *startup_; }
    AppContainer& container() { return *container_; }
    DevicePreferences& prefs();
    BinaryMessenger& messenger();
    IdentityAuth* auth();
    backendkit::BackendClient* client();
    QString folder() const { return dirs_.path(); }
    QStringList logLines() const { return log_; }

    // The token bridge start-up set up (the client's token source).
    SupabaseAuthBridge& bridge() { return *bridge_; }

    // Signs `uid` in with a custom token; the bridge then mints its back-end token.
    IdentityUser signIn(const QString& uid);
    void signOut();

private:
    LiveAppOptions options_;
    testing_support::TempAppDirs dirs_;
    std::unique_ptr<BinaryMessenger> messenger_;
    std::unique_ptr<PluginRegistrar> authPlugin_, corePlugin_, databasePlugin_;
    std::unique_ptr<SupabaseAuthBridge> bridge_;
    std::unique_ptr<AppStartup> startup_;
    std::unique_ptr<AppContainer> container_;
    QStringList log_;
};

// Widgets.
template <class W = QWidget>
W* find(QWidget* root, const QString& objectName) {
    return root->findChild<W*>(objectName);
}
// The first visible button whose text (without "&") is `text`.
QAbstractButton* findButton(QWidget* root, const QString& text);
// Every text of the visible labels and buttons under `root`, in tree order.
QStringList visibleTexts(QWidget* root);
bool showsText(QWidget* root, const QString& text);
void click(QWidget* widget);
// Clicks the button with that text; false when there is none.
bool clickButton(QWidget* root, const QString& text);
void typeText(QLineEdit* edit, const QString& text);
// Types a code as a bar-code reader does, then Enter: each key carries its own
// time, 2 ms after the previous one, so a loaded machine handling them late
// still sees a reader's burst.
void typeAsReader(QWidget* target, const QString& code);

// Waits until pred(holder.state()) holds (processing events); true when it did.
template <class Holder, class Pred>
bool waitForState(Holder& holder, Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return testing_support::waitUntil([&] { return pred(holder.state()); }, timeout);
}

// Shows the widget at `size`, lets it lay out, and saves
// <build>/screenshots/<name>.png; gives the path.
QString screenshot(QWidget* widget, QSize size, const QString& name);

// Saves <build>/screenshots/<name>.png: the page on a dimmed background with each
// dialog drawn centred over it, as on a real screen (the offscreen one is smaller and
// pushes dialogs to its edge). Gives the path.
QString screenshotWithDialogs(QWidget* page, const QList<QWidget*>& dialogs, const QString& name);

// The first shown top-level widget of type T, or none.
template <class T>
T* visibleTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The shown dialogs, each after the dialog it was opened over.
inline QList<QWidget*> visibleDialogs() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible()) out.append(w);
    auto profundidad = [](const QWidget* w) {
        int n = 0;
        for (const QObject* o = w->parent(); o; o = o->parent()) ++n;
        return n;
    };
    std::stable_sort(out.begin(), out.end(), [&](QWidget* a, QWidget* b) { return profundidad(a) < profundidad(b); });
    return out;
}

}  // namespace ui_test
