// The settings hub over the real holders and the local back end: its entries
// open their screens, the take-away fee reaches device and business, and a
// refused business write is said in red.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/storage/device_preferences.h"
#include "data/repositories/negocio_repository_impl.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/impresoras/impresoras_screen.h"
#include "presentation/screens/settings/ajustes_screen.h"
#include "presentation/screens/settings/configurar_transferencia_screen.h"
#include "presentation/screens/settings/modulos_config_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Each test gets a business of its own in the local back end, with an owner profile and a minted
// token. SetUp stacks client, repository and provider on it, then shows the hub inside a navigator
// in a bare window. Tests find widgets by object name and compare three places that can differ
// after a save: the business row, the device's settings holder and the hub's labels.
class Ajustes : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        be = &BackendFixture::instance();
        // The back end fixture is one shared instance, so fresh ids keep this test's rows apart
        // from those of other tests.
        negocio = BackendFixture::newUuid();
        uid = u"dueno-"_s + BackendFixture::newUuid();
        // Business and profile point at each other. The business goes in first without an owner,
        // the profile then names the business, and the update below closes the circle. Active
        // transfers are what make the hub read "Activa".
        be->exec(u"insert into public.negocios(id, nombre, transferencia_activa, transferencia_banco, "
                 "transferencia_cuenta_clabe, transferencia_beneficiario) "
                 "values ($1::uuid, 'Tacos Rafa', true, 'Nu', '1234567890', 'Rafa')"_s, {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Rafa', 'admin', $2::uuid)"_s,
                 {uid, negocio});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        const QString token = be->mintToken(uid, u"authenticated"_s, negocio);
        prefs = std::make_unique<DevicePreferences>(dirs.path() + u"/prefs.ini"_s);
        // The token is captured by value because the local variable ends with SetUp, while the
        // client goes on asking for it during the test.
        client = std::make_unique<backendkit::BackendClient>(
            QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); });
        repo = std::make_unique<NegocioRepositoryImpl>(*client, *prefs);
        provider = std::make_unique<NegocioProvider>(*repo);
        settings = std::make_unique<SettingsProvider>(*prefs);
        // The load is awaited before the hub is built, so its first texts can come from the stored
        // row. If the load fails, the ASSERT ends SetUp and the test body is skipped, but TearDown
        // still runs; that is why TearDown does not touch the hub.
        await(provider->cargarNegocio(negocio));
        ASSERT_TRUE(provider->negocio());

        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(window.get());
        col->addWidget(view);
        // The navigator key is shared by the whole process, so it is pointed at this test's view
        // before the hub is placed on it.
        Navigator::navigatorKey()->attach(view);
        FloatingMessages::setHost(window.get());
        ShellRoutes::setContainer(&app.container());
        // The hub of this business; the routes it opens come from the shell's table.
        hub = new AjustesScreen({*provider, *settings, app.container().get<ProfileProvider>(), nullptr, client.get(),
                                 [this](const QString& ruta) -> QWidget* {
                                     // The transfer screen is built here on the test's own
                                     // provider, the one holding the seeded business. Other routes
                                     // go to the shell's table, which works with the container
                                     // handed over above.
                                     if (ruta == u"ConfigurarTransferenciaScreen"_s)
                                         return new ConfigurarTransferenciaScreen(*provider, std::nullopt);
                                     return ShellRoutes::create(ruta);
                                 }});
        Navigator::navigatorKey()->replaceAll(hub);
        window->resize(390, 844);
        window->show();
    }
    // Runs before the members are destroyed, so the shared container and message host pointers are
    // cleared while their targets still exist.
    void TearDown() override {
        ShellRoutes::setContainer(nullptr);
        FloatingMessages::setHost(nullptr);
    }

    // Reads the stored fee straight from the database, past the provider and the client. A null
    // column would also read as 0.
    double tarifaFila() const {
        return be->queryOne(u"select tarifa_envio_llevar from negocios where id = $1::uuid"_s, {negocio})
            .value("tarifa_envio_llevar"_L1).toDouble();
    }
    // ASSERT cannot be used in a function that returns a value, so a missing label is recorded as
    // a failure and read as an empty text.
    QString texto(const QString& nombre) const {
        auto* l = hub->findChild<QLabel*>(nombre);
        EXPECT_TRUE(l) << nombre.toStdString();
        return l ? l->text() : QString();
    }
    // A missing button ends this helper but not the calling test. Processing events after the
    // click lets queued work, such as a screen change, run before the caller looks at the result.
    void tocar(const QString& nombre) {
        auto* b = hub->findChild<QPushButton*>(nombre);
        ASSERT_TRUE(b) << nombre.toStdString();
        b->click();
        QCoreApplication::processEvents();
    }
    // Opens the fee dialog, types `monto` and saves it; done once the hub is answered.
    void guardarTarifa(const QString& monto, const QString& esperado) {
        tocar(u"tarifaLlevar_abrir"_s);
        // The dialog is awaited rather than expected right after the click, since it may open on a
        // later turn of the event loop.
        ASSERT_TRUE(waitUntil([&] { return hub->dialogoTarifa() != nullptr; }));
        auto* campo = hub->dialogoTarifa()->findChild<QLineEdit*>(u"montoEnvio"_s);
        // Selecting the content makes the typed amount replace a fee already in the field;
        // otherwise typing after a 25 would extend it.
        campo->selectAll();
        QTest::keyClicks(campo, monto);
        hub->dialogoTarifa()->findChild<QPushButton*>(u"guardarTarifa"_s)->click();
        // Saving is asynchronous and its message is the signal that it ended. The wait compares
        // the last text alone, so two saves in a row in one test need different expected messages.
        ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == esperado; }, std::chrono::seconds(10)))
            << FloatingMessages::lastText().toStdString();
    }

    // No sign-in happens through this app: requests carry the minted token, and the Google test
    // relies on there being no user.
    ui_test::LiveApp app{{.withIdentityPlatform = false}};
    BackendFixture* be = nullptr;
    testing_support::TempAppDirs dirs;
    QString negocio, uid;
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<backendkit::BackendClient> client;
    std::unique_ptr<NegocioRepositoryImpl> repo;
    std::unique_ptr<NegocioProvider> provider;
    std::unique_ptr<SettingsProvider> settings;
    // Members are destroyed in reverse order, so the window goes before the provider, repository,
    // client and preferences declared above it. Keep it below them, since its screens hold
    // references to the holders.
    std::unique_ptr<QWidget> window;
    AjustesScreen* hub = nullptr;
};

TEST_F(Ajustes, AbreSusPantallasYGuardaLaTarifa) {
    EXPECT_EQ(texto(u"transferencia_estado"_s), u"Activa"_s);
    EXPECT_EQ(texto(u"tarifaLlevar_titulo"_s), u"Tarifa Envío \"Para Llevar\""_s);
    EXPECT_EQ(texto(u"tarifaLlevar_monto"_s), u"$0.00"_s);
    ui_test::screenshot(window.get(), {390, 844}, u"hub_ajustes_390"_s);
    ui_test::screenshot(window.get(), {1280, 800}, u"hub_ajustes_1280"_s);

    // A tap anywhere on the card opens it.
    QTest::mouseClick(hub->findChild<QFrame*>(u"impresoras"_s), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(qobject_cast<ImpresorasScreen*>(Navigator::navigatorKey()->top()));
    Navigator::navigatorKey()->pop();
    tocar(u"transferencia_abrir"_s);
    EXPECT_TRUE(qobject_cast<ConfigurarTransferenciaScreen*>(Navigator::navigatorKey()->top()));
    Navigator::navigatorKey()->pop();
    tocar(u"modulos_abrir"_s);
    EXPECT_TRUE(qobject_cast<ModulosConfigScreen*>(Navigator::navigatorKey()->top()));
    Navigator::navigatorKey()->pop();
    // The three pops must leave the hub on top again, because the steps below act on it.
    ASSERT_EQ(Navigator::navigatorKey()->top(), hub);

    // The dialog starts empty at 0; 25 reaches device and row.
    tocar(u"tarifaLlevar_abrir"_s);
    ASSERT_TRUE(waitUntil([&] { return hub->dialogoTarifa() != nullptr; }));
    EXPECT_EQ(hub->dialogoTarifa()->findChild<QLineEdit*>(u"montoEnvio"_s)->text(), QString());
    ui_test::screenshot(hub->dialogoTarifa(), {360, 180}, u"hub_ajustes_tarifa_dialogo"_s);
    hub->dialogoTarifa()->findChild<QPushButton*>(u"cancelarTarifa"_s)->click();
    // The next opening waits for a dialog that is not null, so the cancelled one has to be gone
    // first or it would be taken for the new one.
    ASSERT_TRUE(waitUntil([&] { return hub->dialogoTarifa() == nullptr; }));

    guardarTarifa(u"25"_s, u"Tarifa para llevar actualizada: $25.00"_s);
    EXPECT_DOUBLE_EQ(tarifaFila(), 25);
    EXPECT_DOUBLE_EQ(settings->tarifaEnvioLlevar(), 25);
    EXPECT_EQ(texto(u"tarifaLlevar_monto"_s), u"$25.00"_s);

    // Text that is no number stores 0 on both.
    guardarTarifa(u"abc"_s, u"Tarifa para llevar actualizada: $0.00"_s);
    // The row held 25 from the previous save, so reading 0 here shows that a write took place.
    EXPECT_DOUBLE_EQ(tarifaFila(), 0);
    EXPECT_DOUBLE_EQ(settings->tarifaEnvioLlevar(), 0);
}

TEST_F(Ajustes, UnaTarifaRechazadaPorElNegocioSeDiceEnRojo) {
    // The block is set directly in the row after the provider loaded the business, so the copy in
    // memory was read while the business was still open.
    be->exec(u"update negocios set bloqueado = true where id = $1::uuid"_s, {negocio});
    guardarTarifa(u"40"_s,
                  u"No se pudo guardar la tarifa en el negocio: "
                  "El negocio está en revisión por la plataforma: todavía no acepta cambios."_s);
    EXPECT_DOUBLE_EQ(tarifaFila(), 0);
    EXPECT_DOUBLE_EQ(settings->tarifaEnvioLlevar(), 40);  // the device keeps it
    EXPECT_DOUBLE_EQ(provider->negocio()->tarifaEnvioLlevar, 0);
    // The label follows the device's fee: it shows 40 while the row and the provider's copy stay
    // at 0.
    EXPECT_EQ(texto(u"tarifaLlevar_monto"_s), u"$40.00"_s);
    ui_test::screenshot(window.get(), {390, 844}, u"hub_ajustes_tarifa_rechazada_390"_s);
}

TEST_F(Ajustes, GoogleSinUsuarioFallaEnRojo) {
    tocar(u"vincularGoogle"_s);
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"No se pudo vincular Google."_s; }));
    // The button is still there under the same name after the failure, so linking can be tried
    // again.
    EXPECT_TRUE(hub->findChild<QPushButton*>(u"vincularGoogle"_s));
}

}  // namespace
