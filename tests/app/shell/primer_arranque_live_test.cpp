// A newcomer's first start on one machine: the introduction, the sign-in screen's
// link code authorised with scripts/vincular.sh, the cashier's PIN and the point
// of sale. Also what the script answers for codes and users it cannot take.

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "identitykit/identity_settings.h"
#include "cobalu_paths.h"
#include "core/config/env_config.h"
#include "core/platform/identity/identity_auth.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/onboarding/onboarding_screen.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/shell/auth_guard.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

struct Salida {
    int codigo = -1;
    QString texto;  // stdout and stderr
};

// Runs scripts/vincular.sh against this checkout's back end, serving events meanwhile.
Salida vincular(const QStringList& args) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"COBALU_BUILD_DIR"_s, QStringLiteral(COBALU_BUILD_DIR));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(COBALU_SOURCE_DIR "/scripts/vincular.sh"), args);
    if (!p.waitForStarted(5000)) return {};
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60s);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Failed attempts count against the authorising user; the tests start from none.
void olvidarIntentos(const QString& uid) {
    BackendFixture::instance().exec(u"delete from identity.intentos_qr where uid = $1"_s, {uid});
}

AuthGuard* guardDeArranque(CobaluMerkandoApp& root) {
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

TEST(PrimerArranque, DeLaIntroduccionAlPuntoDeVentaConElScriptDeVinculacion) {
    olvidarIntentos(ui_test::kDemoDuena);
    // A register another demo road left open would skip the opening step: the
    // road starts with none (the demo roads run one at a time).
    BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                                    "where id_negocio = $1::uuid and id_usuario = 'demo-cajero' and estado = 'abierta'"_s,
                                    {ui_test::kDemoNegocio});
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app({.showOnboarding = true});
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();

    // The introduction, page by page, to "Comenzar".
    OnboardingScreen* intro = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (intro = root.findChild<OnboardingScreen*>()) && intro->isVisible(); }, 15s));
    for (const QString boton : {u"Siguiente"_s, u"Siguiente"_s, u"Comenzar"_s}) {
        auto* next = intro->findChild<QPushButton*>(u"onboardingNext"_s);
        ASSERT_TRUE(next->text().startsWith(boton)) << next->text().toStdString();
        next->click();
        testing_support::pump(20ms);
    }

    // The sign-in screen shows the link code the script is given.
    ASSERT_TRUE(waitUntil([&] { return guardDeArranque(root) != nullptr; }));
    AuthGuard* guard = guardDeArranque(root);
    EXPECT_EQ(guard->decision().screen, GuardScreen::loginPhone);
    QLabel* codigo = nullptr;
    static const QRegularExpression seisDigitos(u"^[1-9]\\d{2} \\d{3}$"_s);
    ASSERT_TRUE(waitUntil([&] {
        codigo = root.findChild<QLabel*>(u"codigoVinculacion"_s);
        return codigo && codigo->isVisible() && seisDigitos.match(codigo->text()).hasMatch();
    }, 15s));
    ui_test::screenshot(&root, {390, 844}, u"primer_arranque_codigo_390"_s);
    const Salida s = vincular({codigo->text()});
    ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(u"Terminal autorizada"_s)) << s.texto.toStdString();

    // The terminal signs in as the owner; the cashier's PIN opens the point of sale.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; }, 20s));
    ASSERT_TRUE(app.auth()->currentUser());
    EXPECT_EQ(app.auth()->currentUser()->uid, ui_test::kDemoDuena);
    auto* pin = qobject_cast<PinLoginScreen*>(guard->screen());
    for (int digit : {3, 3, 3, 3, 3, 3}) pin->onNumberPressed(digit);
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::home; }, 15s));
    // "Abrir caja y empezar" (or the register another run left open), then the point of sale.
    QAbstractButton* entrar = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (const QString nombre : {u"abrirCaja"_s, u"Ingresar al POS con esta caja"_s})
            if (QAbstractButton* b = nombre.startsWith(u"abrir"_s) ? root.findChild<QPushButton*>(nombre) : ui_test::findButton(&root, nombre);
                b && b->isVisible() && b->isEnabled())
                entrar = b;
        return entrar != nullptr;
    }, 15s)) << ui_test::visibleTexts(&root).join(u" | "_s).toStdString();
    ui_test::screenshot(&root, {390, 844}, u"primer_arranque_caja_390"_s);
    const bool abrio = entrar->objectName() == u"abrirCaja"_s;
    entrar->click();
    PosPhonePage* pos = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (pos = root.findChild<PosPhonePage*>()) && pos->isVisible(); }, 15s));
    ui_test::screenshot(&root, {390, 844}, u"primer_arranque_pos_390"_s);
    app.signOut();
    if (abrio)
        BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                                        "where id_negocio = $1::uuid and id_usuario = 'demo-cajero' and estado = 'abierta'"_s,
                                        {ui_test::kDemoNegocio});
}

// A pending session under a fresh code, as a terminal's sign-in screen makes it.
QString sesionPendiente(const QString& codigo, const QString& caducidad = u"5 minutes"_s) {
    auto& be = BackendFixture::instance();
    be.exec(u"delete from identity.sesiones_qr where codigo = $1"_s, {codigo});
    be.exec(u"insert into identity.sesiones_qr (codigo, secreto_hash, expira_en) "
            "values ($1, md5(random()::text), now() + $2::interval)"_s, {codigo, caducidad});
    return codigo;
}

TEST(VincularScript, CodigosYUsuariosQueNoPuedeTomar) {
    olvidarIntentos(ui_test::kDemoAdmin);
    auto& be = BackendFixture::instance();
    const QString usado = sesionPendiente(u"987001"_s);
    const Salida primera = vincular({u"987"_s, u"001"_s, ui_test::kDemoAdmin});  // "987 001" unquoted
    ASSERT_EQ(primera.codigo, 0) << primera.texto.toStdString();
    const QString vencido = sesionPendiente(u"987002"_s, u"-1 second"_s);
    const QString pendiente = sesionPendiente(u"987003"_s);
    be.exec(u"delete from identity.sesiones_qr where codigo = '987004'"_s);
    struct Caso {
        const char* nombre;
        QStringList args;
        const char* dice;
    };
    const std::vector<Caso> casos{
        {"sin sesión", {u"987004"_s, ui_test::kDemoAdmin}, "no corresponde a ninguna terminal"},
        {"ya usado", {usado, ui_test::kDemoAdmin}, "ya se usó"},
        {"vencido", {vencido, ui_test::kDemoAdmin}, "expiró"},
        {"cinco dígitos", {u"12345"_s}, "debe tener 6 dígitos"},
        {"usuario desconocido", {pendiente, u"demo-nadie"_s}, "demo-cajero"},
        {"sin derecho", {pendiente, ui_test::kDemoCajero}, "Solo el dueño o un administrador"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Salida s = vincular(c.args);
        EXPECT_NE(s.codigo, 0);
        EXPECT_TRUE(s.texto.contains(QString::fromUtf8(c.dice))) << s.texto.toStdString();
    }
    // None of them authorised the pending session.
    EXPECT_EQ(be.queryOne(u"select estado from identity.sesiones_qr where codigo = $1"_s, {pendiente})
                  .value(u"estado"_s)
                  .toString(),
              u"pendiente"_s);
    be.exec(u"delete from identity.sesiones_qr where codigo like '98700_'"_s);
    olvidarIntentos(ui_test::kDemoAdmin);
    olvidarIntentos(ui_test::kDemoCajero);
}

// The settings scripts/write_app_env.sh writes for the program: every address of
// the back end, its storage and the identity platform on the gateway's port, the
// one COBALU_GATEWAY_PORT moves (as for backend_start.sh) or else the settings file's.
TEST(AppSettingsFiles, EveryAddressReachesTheGatewaysPort) {
    struct Caso {
        const char* nombre;
        const char* puertoEntorno;  // COBALU_GATEWAY_PORT, or none
        int esperado;
        const char* claveMapas;  // COBALU_MAPS_KEY of the settings, or none
    };
    for (const Caso& c : {Caso{"puerto del entorno", "57321", 57321, "clave-mapas"},
                          Caso{"puerto del archivo", nullptr, 54999, nullptr}}) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        QFile settings(dir.filePath(u"backend.env"_s));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("COBALU_GATEWAY_PORT=54999\nCOBALU_ANON_KEY=anon\nCOBALU_S3_BUCKET=cobalu\n"
                       "COBALU_S3_ACCESS_KEY_ID=id\nCOBALU_S3_SECRET_ACCESS_KEY=secreto\n"
                       "COBALU_AI_PORT=55998\nCOBALU_AI_KEY=clave-ia\n");
        if (c.claveMapas) settings.write(QByteArray("COBALU_MAPS_KEY=") + c.claveMapas + '\n');
        settings.close();
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"COBALU_ENV_FILE"_s, settings.fileName());
        env.remove(u"COBALU_GATEWAY_PORT"_s);
        env.remove(u"COBALU_AI_PORT"_s);
        if (c.puertoEntorno) env.insert(u"COBALU_GATEWAY_PORT"_s, QString::fromLatin1(c.puertoEntorno));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(COBALU_SOURCE_DIR "/scripts/write_app_env.sh"), {dir.path()});
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

        // Read back by the program's own loaders.
        const EnvConfig app = EnvConfig::loadFile(dir.filePath(u".env"_s));
        QFile identityFile(dir.filePath(QString::fromLatin1(identitykit::IdentitySettings::kFileName)));
        ASSERT_TRUE(identityFile.open(QIODevice::ReadOnly));
        const auto identity = identitykit::IdentitySettings::fromEnvText(QString::fromUtf8(identityFile.readAll()));
        const QStringList direcciones{app.value(u"SUPABASE_URL"_s).value_or(QString()),
                                      app.value(u"R2_ENDPOINT"_s).value_or(QString()),
                                      app.value(u"R2_PUBLIC_URL"_s).value_or(QString()),
                                      app.value(u"MAPS_API_BASE"_s).value_or(QString()),
                                      app.value(u"NOMINATIM_BASE"_s).value_or(QString()),
                                      identity.identityToolkitBase,
                                      identity.secureTokenBase,
                                      identity.databaseURL,
                                      identity.functionsBase};
        for (const QString& d : direcciones) {
            const QUrl url(d);
            EXPECT_EQ(url.host(), u"127.0.0.1"_s) << d.toStdString();
            EXPECT_EQ(url.port(), c.esperado) << d.toStdString();
        }
        // Each identity address is the gateway's own route, not the built-in default.
        EXPECT_TRUE(identity.functionsBase.endsWith(u"/callable"_s));
        EXPECT_TRUE(identity.databaseURL.endsWith(u"/rtdb"_s));
        EXPECT_EQ(app.value(u"SUPABASE_ANON_KEY"_s), u"anon"_s);
        // The generative-AI stand-in: its own port and key.
        EXPECT_EQ(app.value(u"GEMINI_API_URL"_s), u"http://127.0.0.1:55998"_s);
        EXPECT_EQ(app.value(u"GEMINI_API_KEY"_s), u"clave-ia"_s);
        // The maps stand-in: the gateway's street-map route and the settings' key, none without one.
        EXPECT_TRUE(app.value(u"NOMINATIM_BASE"_s).value_or(QString()).endsWith(u"/nominatim"_s));
        EXPECT_EQ(app.value(u"MAPS_API_KEY"_s).value_or(QString()), QString::fromLatin1(c.claveMapas));
    }
}

}  // namespace
