/*
 * Checks application start-up and the shell built on it, first in isolation and then against a
 * live back end. The Startup cases run AppStartup over a temporary folder and judge it by its
 * recorded steps, log lines and resulting client. The live cases build a LiveApp, sign in demo or
 * freshly inserted users, and poll with waitUntil because sign-in, profile loading and provider
 * rebinding finish asynchronously. Most shell cases add a root window on the same container and
 * follow the screen its guard picks. Objects are declared in dependency order, so windows and
 * drawers are destroyed before the application they use.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <memory>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/platform/identity/identity_messaging.h"
#include "core/storage/device_preferences.h"
#include "data/services/supabase_auth_bridge.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/auth/identity_user_stream.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/providers/reservaciones/reservaciones_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "test_support.h"
#include "ui_test_support.h"

using testing_support::await;
using testing_support::waitUntil;

namespace {

// A start-up over a scratch folder, without the identity channels.
struct Scratch {
    // Members are initialised in declaration order, and both folder paths below are derived from
    // this one, so it has to stay first.
    testing_support::TempAppDirs dirs;
    QString assets = dirs.path() + QStringLiteral("/assets");
    QString work = dirs.path() + QStringLiteral("/work");
    QStringList log;
    Scratch() {
        // QFile creates a missing file but not a missing folder, so both folders must exist before
        // write() is called. They start empty, which means that a case without any write() runs
        // with neither .env present.
        QDir().mkpath(assets);
        QDir().mkpath(work);
    }
    void write(const QString& folder, const QByteArray& text) {
        // The folder argument picks which copy is written: assets stands for the packaged .env and
        // work for the one on disk. Opening with WriteOnly truncates, so a second call for the
        // same folder replaces the text rather than adding to it.
        QFile f(folder + QStringLiteral("/.env"));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    // Each call returns a fresh set of options over the same folders, preferences file and log, so
    // a case can change one hook and keep the rest. The bridge hook and anything to do with
    // identity keep their defaults.
    StartupOptions options() {
        StartupOptions o;
        o.assetFolder = assets;
        o.workingFolder = work;
        o.preferencesPath = dirs.path() + QStringLiteral("/preferences.json");
        // The callback captures this object, so the Scratch must outlive the AppStartup that logs
        // through it. The cases ensure that by declaring the Scratch first.
        o.log = [this](const QString& line) { log.append(line); };
        // A coroutine that finishes at once stands in for opening the database, so the step
        // succeeds without touching a real one.
        o.openLocalDb = []() -> QCoro::Task<> { co_return; };
        return o;
    }
    bool logged(const QString& start) const {
        // Matching is by prefix, so a case can name the fixed part of a line and leave out a
        // variable tail. For example "Firebase init error: " matches whatever reason follows it.
        for (const QString& l : log)
            if (l.startsWith(start)) return true;
        return false;
    }
};

TEST(Startup, StepsRunInOrderAndTheSavedEmployeeIsGone) {
    Scratch s;
    {
        // The inner scope ends this preferences object before start-up opens the same path, so the
        // saved employee has to come from the file and not from shared memory.
        DevicePreferences before(s.options().preferencesPath);
        await(before.setString(QStringLiteral("active_empleado_id"), QStringLiteral("demo-cajero")));
    }
    s.write(s.work, "SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\n");
    QStringList order;
    StartupOptions o = s.options();
    // The hook reads the preferences at the moment the bridge step runs. It records
    // "puente-con-empleado" if the employee key is still there and "puente" if it is gone, so one
    // string captures both that the hook ran and what had happened before it.
    o.bridge.init = [&](DevicePreferences& p) -> QCoro::Task<> {
        // The bridge runs after the removal, before the configuration.
        order.append(p.containsKey(QStringLiteral("active_empleado_id")) ? QStringLiteral("puente-con-empleado")
                                                                         : QStringLiteral("puente"));
        co_return;
    };
    o.openLocalDb = [&]() -> QCoro::Task<> {
        order.append(QStringLiteral("base-local"));
        co_return;
    };
    AppStartup startup(o);
    await(startup.run());
    // This list fixes the complete sequence. Adding, dropping or moving a start-up step makes the
    // comparison fail, even if each step still works by itself.
    EXPECT_EQ(startup.steps(), (QStringList{QStringLiteral("binding"), QStringLiteral("preferences"),
                                            QStringLiteral("active_empleado_removed"), QStringLiteral("token_bridge"),
                                            QStringLiteral("configuration"), QStringLiteral("identity_platform"),
                                            QStringLiteral("backend_client"), QStringLiteral("identity_listener"),
                                            QStringLiteral("local_database")}));
    // The step names alone could be recorded without the hooks running. This second list is filled
    // by the hooks themselves, and "puente" in first place shows that the removal had already
    // happened.
    EXPECT_EQ(order, (QStringList{QStringLiteral("puente"), QStringLiteral("base-local")}));
    EXPECT_FALSE(startup.prefs()->containsKey(QStringLiteral("active_empleado_id")));
    // A new object over the same path shows that the removal reached the file, not just the copy
    // that start-up holds in memory.
    EXPECT_FALSE(DevicePreferences(o.preferencesPath).containsKey(QStringLiteral("active_empleado_id")));
    // No back end fixture is used in this case, so a client here means that the configuration was
    // accepted, not that a connection was made.
    EXPECT_NE(startup.client(), nullptr);
    EXPECT_TRUE(startup.objects().localDbOpen);
}

TEST(Startup, DiskCopyIsUsedWhenThePackagedOneIsMissing) {
    Scratch s;
    s.write(s.work, "SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\n");
    AppStartup startup(s.options());
    await(startup.run());
    // Falling back is not silent: the warning about the packaged copy is expected together with
    // the success line of the disk copy.
    EXPECT_TRUE(s.logged(QStringLiteral("Advertencia: no se pudo cargar el .env empaquetado")));
    EXPECT_TRUE(s.logged(QStringLiteral(".env cargado exitosamente desde archivo directo de disco.")));
    ASSERT_NE(startup.client(), nullptr);
    EXPECT_EQ(startup.client()->url(), QUrl(QStringLiteral("http://127.0.0.1:9")));
}

TEST(Startup, NeitherCopyMeansNoClientAndOnlyTheAssetWarning) {
    Scratch s;
    AppStartup startup(s.options());
    await(startup.run());
    EXPECT_EQ(startup.client(), nullptr);
    EXPECT_TRUE(s.logged(QStringLiteral("Advertencia: no se pudo cargar el .env empaquetado")));
    // Because logged() compares prefixes, this also rules out the longer line ".env cargado
    // exitosamente desde archivo directo de disco.".
    EXPECT_FALSE(s.logged(QStringLiteral(".env cargado")));
    // A missing disk copy is told apart from one that cannot be read. The latter logs a line with
    // this prefix, as the case with the invalid text expects, while a missing one stays quiet.
    EXPECT_FALSE(s.logged(QStringLiteral("No .env file found")));
    EXPECT_FALSE(startup.config().has_value());
}

TEST(Startup, EmptyPackagedFileFallsBackAndAnUnreadableDiskCopyIsLogged) {
    Scratch s;
    // The file exists but has zero bytes, and the same warning is expected as for a missing one.
    // Existence alone therefore does not count as a loaded configuration.
    s.write(s.assets, "");
    // The text has no "=", so no key can be taken from it. Both copies are then present but
    // unusable, and the client stays null.
    s.write(s.work, "esto no es una línea válida\n");
    AppStartup startup(s.options());
    await(startup.run());
    EXPECT_TRUE(s.logged(QStringLiteral("Advertencia: no se pudo cargar el .env empaquetado")));
    EXPECT_TRUE(s.logged(QStringLiteral("No .env file found or error loading it: ")));
    EXPECT_EQ(startup.client(), nullptr);
}

TEST(Startup, PackagedPublicSettingsAreCompletedByTheInstallationsCopy) {
    Scratch s;
    // The packaged copy names the URL and the key but leaves them blank, while the bucket has a
    // value. The merge is thus seen key by key: the two blanks are filled from the working folder,
    // and the bucket remains "publico" although the other copy says "otro".
    s.write(s.assets, "SUPABASE_URL=\nSUPABASE_ANON_KEY=\nR2_BUCKET_NAME=publico\n");
    s.write(s.work, "SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\nR2_BUCKET_NAME=otro\n");
    AppStartup startup(s.options());
    await(startup.run());
    ASSERT_NE(startup.client(), nullptr);
    // A value the packaged copy does give is kept.
    EXPECT_EQ(startup.config()->value(QStringLiteral("R2_BUCKET_NAME")), QStringLiteral("publico"));
}

TEST(Startup, UrlWithoutKeyLeavesTheClientOut) {
    Scratch s;
    // The working folder gets no file, so nothing can supply the key. A URL alone must leave the
    // client null rather than produce one without a key.
    s.write(s.assets, "SUPABASE_URL=http://127.0.0.1:9\n");
    AppStartup startup(s.options());
    await(startup.run());
    EXPECT_EQ(startup.client(), nullptr);
}

TEST(Startup, IdentityAndLocalDatabaseFailuresAreLoggedAndTheStartGoesOn) {
    Scratch s;
    s.write(s.work, "SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\n");
    StartupOptions o = s.options();
    o.openLocalDb = []() -> QCoro::Task<> {
        // The co_return after the throw makes the lambda a coroutine, so the exception is kept in
        // the returned task and surfaces where start-up awaits it. Without it the lambda would be
        // a plain function that throws during the call itself.
        throw std::runtime_error("disco lleno");
        co_return;
    };
    AppStartup startup(o);
    await(startup.run());
    // The identity failure needs no setup here, because the shared options configure nothing for
    // identity. The two failures are independent, and the client between them is still created.
    EXPECT_TRUE(s.logged(QStringLiteral("Firebase init error: ")));
    EXPECT_TRUE(s.logged(QStringLiteral("Error al abrir la base de datos local: disco lleno")));
    EXPECT_EQ(startup.identityAuth(), nullptr);
    EXPECT_NE(startup.client(), nullptr);
    // The step is recorded even though opening failed, so steps() tells how far start-up went and
    // localDbOpen tells whether the database can be used.
    EXPECT_EQ(startup.steps().last(), QStringLiteral("local_database"));
    EXPECT_FALSE(startup.objects().localDbOpen);
    EXPECT_FALSE(startup.objects().initialUser.has_value());
}

TEST(StartupLive, SignInAndOutReachTheIdentityUserAndTheRealtimeToken) {
    ui_test::LiveApp app;
    ASSERT_NE(app.auth(), nullptr);
    ASSERT_NE(app.client(), nullptr);
    auto& user = app.container().get<IdentityUserStream>();
    // Reading the state before signing in makes the later wait meaningful, since it shows that the
    // change came from this sign-in and not from a session left over.
    EXPECT_FALSE(user.signedIn());
    app.signIn(ui_test::kDemoCajero);
    // Sign-in is reported through the event loop, so it has to be polled for. ASSERT is used
    // because the next line dereferences the user.
    ASSERT_TRUE(waitUntil([&] { return user.signedIn(); }));
    EXPECT_EQ(user.user()->uid, ui_test::kDemoCajero);
    // The listener asked the bridge, which minted the token the client sends.
    ASSERT_TRUE(waitUntil([&] { return app.bridge().hasJwt(); }));
    EXPECT_EQ(app.bridge().lastUid(), ui_test::kDemoCajero);
    // A real query goes through the client once the bridge holds its token. Filtering by the demo
    // business id must give exactly one row, which also makes reading rows[0] valid.
    const QJsonArray rows = await(app.client()->from(QStringLiteral("negocios")).select(QStringLiteral("id,nombre"))
                                      .eq(QStringLiteral("id"), ui_test::kDemoNegocio).execute());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("nombre")).toString(), QStringLiteral("Taquería Demo"));
    app.signOut();
    ASSERT_TRUE(waitUntil([&] { return !user.signedIn(); }));
    // The listener cleared the bridge's token.
    EXPECT_FALSE(app.bridge().hasJwt());
    EXPECT_FALSE(app.bridge().lastUid().has_value());
}

TEST(StartupLive, RegistrationsAreBuiltOnceAndOnlyWhenAsked) {
    ui_test::LiveApp app;
    AppContainer& c = app.container();
    // find() looks without building, so it returns null until the first get(). The order matters:
    // calling get() earlier would make this check fail.
    EXPECT_EQ(c.find<SettingsProvider>(), nullptr);
    SettingsProvider& settings = c.get<SettingsProvider>();
    EXPECT_EQ(&settings, &c.get<SettingsProvider>());
    EXPECT_EQ(settings.posColumns(), 3);
    // Two get() calls were made above, yet the build order lists the name once, so the second call
    // returned the existing object.
    EXPECT_EQ(c.buildOrder().count(QStringLiteral("SettingsProvider")), 1);
}

// A message sent to this installation through the local push service reaches the
// background entry point that start-up registered, which writes its lines.
TEST(StartupLive, APushMessageReachesTheBackgroundHandler) {
    ui_test::LiveApp app;
    auto& be = testing_support::BackendFixture::instance();
    IdentityMessaging mensajeria(&app.messenger());
    // The token addresses this installation. It is requested from the push service first, because
    // the message below cannot be directed without it.
    const QString token = await(mensajeria.getToken());
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject mensaje{
        {QStringLiteral("token"), token},
        {QStringLiteral("notification"),
         QJsonObject{{QStringLiteral("title"), QStringLiteral("Pedido nuevo")}, {QStringLiteral("body"), QStringLiteral("Mesa 4")}}},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("id_venta"), QStringLiteral("v-42")}}}};
    QNetworkAccessManager nam;
    QNetworkRequest envio(QUrl(be.baseUrl() + QStringLiteral("/push/v1/projects/cobalu-local/messages:send")));
    envio.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The request is sent as the server side would send it, with the service key and not with a
    // user's session.
    envio.setRawHeader("Authorization", "Bearer " + be.serviceKey().toUtf8());
    // The reply is declared after the network manager, so it is destroyed first. The manager is
    // the reply's parent and would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> respuesta(
        nam.post(envio, QJsonDocument(QJsonObject{{QStringLiteral("message"), mensaje}}).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(waitUntil([&] { return respuesta->isFinished(); }, std::chrono::seconds(10)));
    // A finished reply may still be a failed one. Without an HTTP answer the attribute is empty
    // and converts to 0, which fails here. The readAll() in the message is evaluated on failure
    // alone, so on success the body is still unread for the next line.
    ASSERT_EQ(respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << respuesta->readAll().toStdString();
    const QString nombre = QJsonDocument::fromJson(respuesta->readAll()).object().value(QStringLiteral("name")).toString();
    // The service answers with a path-like name, and the id is its last segment:
    // "projects/x/messages/abc" gives "abc". The handler is expected to log that same id.
    const QString idMensaje = nombre.section(u'/', -1);
    ASSERT_FALSE(idMensaje.isEmpty());
    const QString encabezado = QStringLiteral("--- NOTIFICACIÓN EN SEGUNDO PLANO RECIBIDA ---");
    // The data line is the last of the five that are compared below, so waiting for it avoids
    // reading a half-written block.
    ASSERT_TRUE(waitUntil([&] { return app.logLines().contains(QStringLiteral("Data: {\"id_venta\":\"v-42\"}")); },
                          std::chrono::seconds(15)))
        << app.logLines().join(u'\n').toStdString();
    const QStringList lineas = app.logLines();
    // The log also holds the lines of start-up, so the block is located by its heading and five
    // lines are taken from there. They must be consecutive and in this order.
    const qsizetype desde = lineas.indexOf(encabezado);
    ASSERT_GE(desde, 0);
    EXPECT_EQ(lineas.mid(desde, 5),
              (QStringList{encabezado, QStringLiteral("Message ID: ") + idMensaje, QStringLiteral("Title: Pedido nuevo"),
                           QStringLiteral("Body: Mesa 4"), QStringLiteral("Data: {\"id_venta\":\"v-42\"}")}));
}

}  // namespace

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/providers/updater/auto_updater_provider.h"
#include "presentation/screens/auth/configurar_pin_screen.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/vinculaciones/vinculaciones_sheet.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/catalogo/catalogo_lista_screen.h"
#include "presentation/screens/catalogo/informe_stock_dialog.h"
#include "presentation/screens/vinculaciones/vincular_pc_sheet.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"

namespace {

AuthGuard* guardOf(CobaluMerkandoApp& root) {
    // The guard sits two levels below the root: gate, then onboarding guard, then sign-in guard.
    // qobject_cast gives null for a null or different widget, so the result is null for as long as
    // any level is not yet in place. Callers poll until it is not.
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

TEST(ShellLive, StartUpShowsSignInThenTheGuardFollowsTheIdentity) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    // The root is built from the application's container and preferences, so it is declared after
    // the application and destroyed before it.
    CobaluMerkandoApp root(app.container(), app.prefs());
    // The update check ran against the back end (no release): the program is not blocked.
    auto& updater = app.container().get<AutoUpdaterProvider>();
    ASSERT_TRUE(ui_test::waitForState(updater, [](const AutoUpdaterState& s) { return s.status == UpdaterStatus::upToDate; }));
    // The guard is not there as soon as the root is constructed, so the pointer is fetched once
    // this wait has seen it.
    ASSERT_TRUE(waitUntil([&] { return guardOf(root) != nullptr; }));
    AuthGuard* guard = guardOf(root);
    EXPECT_EQ(guard->decision().screen, GuardScreen::loginPhone);
    ui_test::screenshot(&root, {390, 844}, QStringLiteral("signin_390"));
    ui_test::screenshot(&root, {1280, 800}, QStringLiteral("signin_1280"));
    app.signIn(ui_test::kDemoCajero);
    // Any screen other than the sign-in one is accepted, and the rule number below then says why
    // the guard left it.
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen != GuardScreen::loginPhone; }));
    EXPECT_EQ(guard->decision().rule, 2);  // waits for the profile
    app.signOut();
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::loginPhone; }));
}

TEST(ShellLive, SignedInCashierReachesThePinEntry) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    ASSERT_TRUE(waitUntil([&] { return guardOf(root) != nullptr; }));
    AuthGuard* guard = guardOf(root);
    app.signIn(ui_test::kDemoCajero);
    // The profile loads, the acting-employee holder finds none saved, and the PIN is asked.
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::pinLogin; }, std::chrono::seconds(15)));
    // The decision and the widget that shows it are read separately, so the screen itself is
    // awaited before it is cast and used.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; }));
    ui_test::screenshot(&root, {390, 844}, QStringLiteral("pin_entry_390"));
    ui_test::screenshot(&root, {1280, 800}, QStringLiteral("pin_entry_1280"));
    // The cashier's PIN: the acting employee is set and the guard shows the home screen.
    auto* pin = qobject_cast<PinLoginScreen*>(guard->screen());
    // No confirm call follows the six presses. Reaching the home screen therefore depends on the
    // sixth digit completing the PIN by itself.
    for (int digit : {3, 3, 3, 3, 3, 3}) pin->onNumberPressed(digit);
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::home; }, std::chrono::seconds(15)));
    ui_test::screenshot(&root, {390, 844}, QStringLiteral("home_cashier_390"));
    ui_test::screenshot(&root, {1280, 800}, QStringLiteral("home_cashier_1280"));
    app.signOut();
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::loginPhone; }));
}

// Signs the administrator in and enters the PIN: the demo business's home.
bool adminAtHome(ui_test::LiveApp& app, CobaluMerkandoApp& root) {
    // The helper returns a bool because the ASSERT macros can be used only in functions returning
    // void. Callers wrap it in ASSERT_TRUE, so a sign-in that stalls at any stage ends their case.
    if (!waitUntil([&] { return guardOf(root) != nullptr; })) return false;
    AuthGuard* guard = guardOf(root);
    app.signIn(ui_test::kDemoAdmin);
    // Waiting for the PIN widget covers both the profile load and the guard's decision. The longer
    // limit leaves room for the round trips to the back end.
    if (!waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; }, std::chrono::seconds(15)))
        return false;
    auto* pin = qobject_cast<PinLoginScreen*>(guard->screen());
    for (int digit : {2, 2, 2, 2, 2, 2}) pin->onNumberPressed(digit);
    return waitUntil([&] { return guard->decision().screen == GuardScreen::home; }, std::chrono::seconds(15));
}

TEST(ShellLive, DrawerLinksEntryOpensTheHubAndItsTerminalCard) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    ASSERT_TRUE(adminAtHome(app, root));
    // The drawer over the shell's own sources (the administrator's entries).
    CobaluDrawer drawer(root.sources(), &root);
    ASSERT_TRUE(drawer.entryKeys().contains(QStringLiteral("vinculaciones")));
    Navigator* nav = Navigator::navigatorKey();
    // The depth is taken before the entry is used so that the later comparison can show that no
    // page was pushed, just a sheet.
    const int depth = nav->depth();
    await(drawer.handleNav(QStringLiteral("vinculaciones")));
    // A sheet over the current page, not a page (and not the placeholder).
    ASSERT_TRUE(waitUntil([&] { return !nav->openSheets().isEmpty(); }));
    auto* hub = qobject_cast<VinculacionesSheet*>(nav->openSheets().first());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(nav->depth(), depth);
    ui_test::screenshot(&root, {390, 844}, QStringLiteral("vinculaciones_drawer_390"));
    // The terminal card closes the hub and opens the terminal sheet.
    QPushButton* terminal = nullptr;
    // The card's caption is in a label inside the button and not in the button's own text, so the
    // search goes through each button's child labels.
    for (auto* b : hub->findChildren<QPushButton*>())
        for (auto* l : b->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Vincular Terminal PC (Windows)")) terminal = b;
    ASSERT_NE(terminal, nullptr);
    terminal->click();
    ASSERT_TRUE(waitUntil([&] {
        // Exactly one open sheet of the terminal type means two things at once: the hub has closed
        // and its successor is showing. Polling covers the moment in between, when there may be
        // none or both.
        const auto open = nav->openSheets();
        return open.size() == 1 && qobject_cast<VincularPcSheet*>(open.first()) != nullptr;
    }));
    ui_test::screenshot(&root, {390, 844}, QStringLiteral("vinculaciones_terminal_390"));
    // The sheet is closed and seen to be gone before signing out, so the shared navigator is left
    // without open sheets.
    nav->openSheets().first()->done(0);
    ASSERT_TRUE(waitUntil([&] { return nav->openSheets().isEmpty(); }));
    app.signOut();
}

// The restock report opened from the catalogue page carries the business's name:
// the business record's, else the active branch's in the profile.
TEST(ShellLive, RestockReportFromTheCatalogueNamesTheBusiness) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    ASSERT_TRUE(adminAtHome(app, root));
    // The business holder loads the active business's record by itself.
    auto& negocio = app.container().get<NegocioProvider>();
    ASSERT_TRUE(waitUntil([&] { return negocio.negocio().has_value(); }));
    CobaluDrawer drawer(root.sources(), &root);
    await(drawer.handleNav(QStringLiteral("catalog")));
    Navigator* nav = Navigator::navigatorKey();
    // The catalogue page is expected on top as soon as the awaited navigation returns, so there is
    // no polling here.
    auto* lista = qobject_cast<CatalogoListaScreen*>(nav->top());
    ASSERT_NE(lista, nullptr);
    // The dialog is looked for among all widgets of the application. The visibility test matters
    // because a closed dialog may still exist for a while. The cast on the last return gives both
    // returns the same type, which the deduced return type requires.
    auto informeAbierto = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<InformeStockDialog*>(w); d && d->isVisible()) return d;
        return static_cast<InformeStockDialog*>(nullptr);
    };
    // The page's signal is emitted directly, so what is checked is the connection that opens the
    // report, not the button leading to it.
    emit lista->abrirInformeStock();
    ASSERT_TRUE(waitUntil([&] { return informeAbierto() != nullptr; }));
    EXPECT_EQ(informeAbierto()->nombreNegocio(), QStringLiteral("Taquería Demo"));
    // The first report must be gone before the second one is requested, or the next wait would be
    // satisfied by the old dialog.
    informeAbierto()->reject();
    ASSERT_TRUE(waitUntil([&] { return informeAbierto() == nullptr; }));
    // Without the business record the profile's branch gives the name.
    negocio.clear();
    emit lista->abrirInformeStock();
    ASSERT_TRUE(waitUntil([&] { return informeAbierto() != nullptr; }));
    EXPECT_EQ(informeAbierto()->nombreNegocio(), QStringLiteral("Taquería Demo"));
    informeAbierto()->reject();
    // The catalogue page is popped to undo the push made through the drawer before the session
    // ends.
    nav->pop();
    app.signOut();
}

// The employees, activity-log and printer holders follow the active business by themselves.
TEST(ShellLive, EmployeesActivityLogAndPrintersFollowTheActiveBusiness) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    ASSERT_TRUE(adminAtHome(app, root));
    auto& empleados = app.container().get<EmpleadosProvider>();
    auto& registro = app.container().get<RegistroActividadProvider>();
    ASSERT_TRUE(waitUntil([&] { return empleados.state().status == EmpleadosStatus::loaded; }));
    EXPECT_EQ(empleados.state().idNegocio, std::optional<QString>(ui_test::kDemoNegocio));
    const QList<Empleado> lista = empleados.empleados();
    // The id shows which business the list belongs to, and a known employee shows that its content
    // was really loaded.
    EXPECT_TRUE(std::any_of(lista.begin(), lista.end(), [](const Empleado& e) { return e.nombre == QStringLiteral("Ana"); }));
    // Any status other than the initial one is enough: the point is that the log started by
    // itself, not how its load ended.
    ASSERT_TRUE(waitUntil([&] { return registro.status() != RegistroActividadStatus::initial; }));
    // The printer registry binds the same business and listens to its shared printers.
    auto& printers = app.container().get<PrintersProvider>();
    // Both conditions are read in the same poll, because the business id on its own would not show
    // that the subscription to shared printers is active.
    EXPECT_TRUE(waitUntil([&] {
        return printers.state().idNegocio == std::optional<QString>(ui_test::kDemoNegocio) && printers.state().suscrito;
    }));
    app.signOut();
}

TEST(ShellLive, ABranchSwitchRebindsEveryBusinessHolderAndSignOutClearsThem) {
    // An administrator of "Centro" who also owns the branch "Norte".
    auto& be = testing_support::BackendFixture::instance();
    const QString centro = testing_support::BackendFixture::newUuid();
    const QString norte = testing_support::BackendFixture::newUuid();
    // A new suffix for each run keeps the inserted user apart from rows left by earlier runs.
    const QString admin = QStringLiteral("admin-sucursales-") + testing_support::BackendFixture::newUuid().left(8);
    // Both branches receive the same owner through $3. The profile and employee rows below mention
    // "Centro" alone, so that is the starting branch and ownership is the user's link to "Norte".
    be.exec(QStringLiteral("insert into negocios (id, nombre, id_profile) values ($1::uuid, 'Centro', $3), ($2::uuid, 'Norte', $3)"),
            {centro, norte, admin});
    be.exec(QStringLiteral("insert into profiles (id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"),
            {admin, centro});
    be.exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol) values ($1, $2::uuid, 'admin')"), {admin, centro});

    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    app.signIn(admin);
    AppContainer& c = app.container();
    auto& profile = c.get<ProfileProvider>();
    // The starting branch must be active before the switch, otherwise the later move to "Norte"
    // could not be told from a first load.
    ASSERT_TRUE(waitUntil([&] { return profile.idNegocioActivo() == std::optional<QString>(centro); },
                          std::chrono::seconds(15)));
    using Id = std::optional<QString>;
    struct Holder {
        const char* name;
        // Each call asks the container again and reads the current binding. An empty optional
        // means that the holder is not tied to any business.
        std::function<Id()> bound;
        bool clearedOnSignOut;  // the catalogue, the feature switches and the staff list stay until another business loads
    };
    const QList<Holder> holders{
        {"NegocioProvider", [&] { const auto n = c.get<NegocioProvider>().negocio(); return n ? Id(n->id) : Id(); }, true},
        {"HorariosProvider", [&] { return c.get<HorariosProvider>().idNegocio(); }, true},
        {"MarketingProvider", [&] { return c.get<MarketingProvider>().idNegocio(); }, true},
        {"CatalogoProvider", [&] { return c.get<CatalogoProvider>().state().idNegocio; }, false},
        {"ModificadoresProvider", [&] { return c.get<ModificadoresProvider>().state().idNegocio; }, true},
        {"ModulosProvider", [&] { return c.get<ModulosProvider>().idNegocio(); }, false},
        {"PreciosProgramadosProvider", [&] { return c.get<PreciosProgramadosProvider>().state().idNegocio; }, true},
        {"RegistroActividadProvider", [&] { return c.get<RegistroActividadProvider>().state().idNegocio; }, true},
        {"EmpleadosProvider", [&] { return c.get<EmpleadosProvider>().state().idNegocio; }, false},
        {"PrintersProvider", [&] { return c.get<PrintersProvider>().state().idNegocio; }, true},
        {"CortesCajaProvider", [&] { return c.get<CortesCajaProvider>().idNegocio(); }, true},
        {"ErpMermasProvider", [&] { const QString& n = c.get<ErpMermasProvider>().idNegocio(); return n.isEmpty() ? Id() : Id(n); }, true},
        {"ErpRecordatoriosProvider", [&] {
             const QString& n = c.get<ErpRecordatoriosProvider>().idNegocio();
             return n.isEmpty() ? Id() : Id(n);
         }, true},
        {"ErpConfiguracionProvider", [&] {
             const auto& cfg = c.get<ErpConfiguracionProvider>().configuracion();
             return cfg ? Id(cfg->idNegocio) : Id();
         }, true},
    };
    // True once all holders report the given business and the modifier groups have finished
    // loading. The status is checked as well because an id by itself does not say that the data
    // has arrived.
    const auto todosEn = [&](const QString& id) {
        for (const Holder& h : holders)
            if (h.bound() != Id(id)) return false;
        return c.get<ModificadoresProvider>().state().status == ModificadoresStatus::loaded;
    };
    // Lists each holder with its current id, or "-" when unbound, as in "NegocioProvider=abc
    // HorariosProvider=- ". After a timed-out wait this names the holder that lagged behind.
    const auto report = [&] {
        std::string out;
        for (const Holder& h : holders) out += std::string(h.name) + "=" + h.bound().value_or(QStringLiteral("-")).toStdString() + " ";
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return todosEn(centro); }, std::chrono::seconds(15))) << report();

    // The switch goes through the profile alone. No other holder is told about it here, so each
    // rebinding has to come from the container's own rules.
    await(profile.cambiarSucursalActiva(norte));
    EXPECT_TRUE(waitUntil([&] { return todosEn(norte); }, std::chrono::seconds(15))) << report();
    EXPECT_EQ(c.get<NegocioProvider>().negocio()->nombre, QStringLiteral("Norte"));

    app.signOut();
    // The profile is awaited first because its disappearance is what the other holders react to.
    // Their clearing can take longer and gets its own wait.
    ASSERT_TRUE(waitUntil([&] { return !profile.profile(); }));
    EXPECT_TRUE(waitUntil([&] {
        // Holders marked false are skipped, since they keep their last business by design of this
        // check. The catalogue is compared with "Norte" further down for the same reason.
        for (const Holder& h : holders)
            if (h.clearedOnSignOut && h.bound()) return false;
        return true;
    })) << report();
    EXPECT_FALSE(c.get<ActiveEmpleadoProvider>().empleadoActivo().has_value());
    // The modifier groups go with the session; the catalogue stays until another business loads.
    EXPECT_TRUE(waitUntil([&] { return c.get<ModificadoresProvider>().state().status == ModificadoresStatus::initial; }));
    EXPECT_TRUE(c.get<ModificadoresProvider>().state().grupos.isEmpty());
    EXPECT_EQ(c.get<CatalogoProvider>().state().idNegocio, std::optional<QString>(norte));
    // Loads started by the switch may still be in flight; their tasks resume into
    // use cases the container owns, so they end before the container goes.
    testing_support::pump(std::chrono::milliseconds(2000));
}

}  // namespace

// The business chosen on this device in an earlier run is the one the printers, the
// employees and the finance data start for while no profile has loaded yet.
TEST(ShellLive, TheBusinessChosenEarlierStartsPrintersEmployeesAndFinanceBeforeAProfile) {
    // There is no root window in this case, so whatever starts the holders has to come from the
    // container and not from a screen.
    ui_test::LiveApp app;
    app.bridge().setNegocioSeleccionado(ui_test::kDemoNegocio);
    AppContainer& c = app.container();
    // Without this check a profile already present could be the reason for the bindings, and the
    // case would prove nothing about the saved choice.
    ASSERT_FALSE(c.get<ProfileProvider>().profile());
    const auto& empleados = c.get<EmpleadosProvider>();
    const auto& erp = c.get<ErpProvider>();
    const auto& printers = c.get<PrintersProvider>();
    EXPECT_TRUE(waitUntil([&] {
        return empleados.state().idNegocio == std::optional<QString>(ui_test::kDemoNegocio) &&
               erp.idNegocio() == ui_test::kDemoNegocio &&
               printers.state().idNegocio == std::optional<QString>(ui_test::kDemoNegocio);
    }, std::chrono::seconds(10)));
    // Checked again after the wait, because a profile arriving meanwhile could also have caused
    // the bindings.
    EXPECT_FALSE(c.get<ProfileProvider>().profile());
    // The choice is reset so that the demo business does not stay selected after the case.
    app.bridge().setNegocioSeleccionado(std::nullopt);
}

TEST(ShellLive, AFleetManagersOrdersStartInFleetModeAtSignIn) {
    auto& be = testing_support::BackendFixture::instance();
    const QString gestor = QStringLiteral("gestor-flotilla-") + testing_support::BackendFixture::newUuid().left(8);
    const QString flotilla = testing_support::BackendFixture::newUuid();
    // The profile has no business. The fleet inserted next names this user as its administrator,
    // and that is the link from which the orders holder must find its fleet.
    be.exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Gestor', 'fleet_manager')"), {gestor});
    be.exec(QStringLiteral("insert into flotillas (id, nombre, id_administrador) values ($1::uuid, 'Flota Sur', $2)"),
            {flotilla, gestor});
    ui_test::LiveApp app;
    app.signIn(gestor);
    AppContainer& c = app.container();
    // Nobody opened the orders screen: the rule started the holder on the fleet.
    EXPECT_TRUE(waitUntil([&] {
        // The mode flag and the fleet id are both required, so a holder that enters fleet mode
        // without knowing its fleet does not pass.
        const PedidosState& s = c.get<PedidosProvider>().state();
        return s.esFlotilla && s.idFlotilla == std::optional<QString>(flotilla);
    }, std::chrono::seconds(15)));
    app.signOut();
}

TEST(ShellLive, AProfileReloadThatEndsNotFoundStopsOrdersDashboardReservationsAndTables) {
    auto& be = testing_support::BackendFixture::instance();
    const QString negocio = testing_support::BackendFixture::newUuid();
    const QString admin = QStringLiteral("admin-recarga-") + testing_support::BackendFixture::newUuid().left(8);
    be.exec(QStringLiteral("insert into negocios (id, nombre, id_profile) values ($1::uuid, 'Recarga', $2)"), {negocio, admin});
    be.exec(QStringLiteral("insert into profiles (id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"),
            {admin, negocio});
    ui_test::LiveApp app;
    app.signIn(admin);
    AppContainer& c = app.container();
    using Id = std::optional<QString>;
    // Collects the business id of the four holders in a fixed order, so one comparison covers them
    // all. QList<Id>(4, Id(negocio)) is that id repeated four times, and QList<Id>(4, Id()) is
    // four empty ones.
    const auto vivos = [&] {
        return QList<Id>{c.get<PedidosProvider>().state().idNegocio, c.get<DashboardProvider>().state().idNegocio,
                         c.get<ReservacionesProvider>().state().idNegocio, c.get<MesasProvider>().state().idNegocio};
    };
    ASSERT_TRUE(waitUntil([&] { return vivos() == QList<Id>(4, Id(negocio)); }, std::chrono::seconds(15)));
    // The business record has to be loaded before the profile goes, because the last check is that
    // it survives. Without this wait it could be absent for another reason.
    ASSERT_TRUE(waitUntil([&] { return c.get<NegocioProvider>().negocio().has_value(); }, std::chrono::seconds(15)));
    // The profile disappears from the back end; the next load finds none.
    be.exec(QStringLiteral("update profiles set id = 'borrado-' || id where id = $1"), {admin});
    auto& profile = c.get<ProfileProvider>();
    // The reload is requested explicitly, since changing the row in the back end is not relied on
    // to notify the application. Awaiting it lets the status be read directly on the next line.
    await(profile.loadProfile(admin, true));
    ASSERT_EQ(profile.status(), ProfileStatus::notFound);
    // The status is already final here, but the four holders react to it in their own time, so
    // their release is polled for.
    EXPECT_TRUE(waitUntil([&] { return vivos() == QList<Id>(4, Id()); }, std::chrono::seconds(10)));
    // Holders that clear only when the profile is gone keep their contents.
    EXPECT_TRUE(c.get<NegocioProvider>().negocio().has_value());
    app.signOut();
}
