// Device linking from the owner's side against the local back end: the dialog
// creates and authorises a session, a second program instance reads its text on
// "Iniciar sesión con QR" and signs in as the owner, the dialog never holds the
// sign-in token; expiry, a new code, closing and a refusal each end the session.
#include <gtest/gtest.h>

#include <list>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/identity/cloud_functions.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/realtime_database.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/auth/vinculacion_terminal_provider.h"
#include "presentation/screens/auth/inicio_sesion_qr_pane.h"
#include "presentation/screens/auth/login_phone_screen.h"
#include "presentation/screens/empleados/qr_vinculacion_dialog.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/qr_code_view.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

constexpr int kSinTicks = 3600 * 1000;  // the test runs the countdown itself

QString estadoSesion(const QString& codigo) {
    return BackendFixture::instance()
        .queryOne(u"select estado from identity.sesiones_qr where codigo = $1 order by id desc limit 1"_s, {codigo})
        .value(u"estado"_s)
        .toString();
}

// Signs in and lets the profile load end (the app may be torn down right after).
void entrar(ui_test::LiveApp& app, const QString& uid) {
    auto& perfil = app.container().get<ProfileProvider>();
    app.signIn(uid);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded || perfil.status() == ProfileStatus::error; },
                          20s));
}

void iniciar() {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
}

TEST(QrVinculacionDialog, UnSegundoEquipoEntraComoLaDuenaSinQueElDialogoVeaElToken) {
    iniciar();
    ui_test::LiveApp duena;
    entrar(duena, ui_test::kDemoDuena);
    RealtimeDatabase db(&duena.messenger());
    CloudFunctions functions(&duena.messenger());

    QWidget fondo;
    fondo.resize(390, 844);
    FloatingMessages::setHost(&fondo);
    fondo.show();
    QrVinculacionDialog dialogo({.db = &db, .functions = &functions, .tickMs = kSinTicks});
    dialogo.show();
    dialogo.generar();
    ASSERT_TRUE(waitUntil([&] { return !dialogo.generando(); }, 20s));
    ASSERT_TRUE(dialogo.error().isEmpty()) << dialogo.error().toStdString();
    const QString codigo = dialogo.codigo();
    ASSERT_EQ(codigo.size(), 6);
    EXPECT_GE(codigo.toInt(), 100000);
    EXPECT_TRUE(dialogo.textoQr().startsWith(u"cobalu-qr:"_s + codigo + u":"_s));
    EXPECT_EQ(dialogo.qr()->text(), dialogo.textoQr());
    EXPECT_TRUE(ui_test::showsText(&dialogo, codigo.left(3) + u" "_s + codigo.mid(3)));
    EXPECT_TRUE(ui_test::showsText(&dialogo, u"Expira en: 05:00"_s));
    ASSERT_TRUE(waitUntil([&] { return dialogo.estado() == u"autorizada"_s; }, 10s)) << dialogo.estado().toStdString();
    EXPECT_EQ(estadoSesion(codigo), u"autorizada"_s);
    // Over a phone window the dialog keeps within it, as the navigator places it.
    const int ancho = dialogo.width();
    dialogo.resize(std::min(ancho, 390 - 24), dialogo.height());
    ui_test::screenshotWithDialogs(&fondo, {&dialogo}, u"qr_vinculacion_390"_s);
    dialogo.resize(ancho, dialogo.height());
    fondo.resize(1280, 800);
    testing_support::pump(50ms);
    ui_test::screenshotWithDialogs(&fondo, {&dialogo}, u"qr_vinculacion_1280"_s);

    // The second program instance: nobody signed in; it reads the text on "Iniciar sesión con QR".
    ui_test::LiveApp equipo;
    ASSERT_FALSE(equipo.auth()->currentUser());
    RealtimeDatabase dbEquipo(&equipo.messenger());
    VinculacionTerminalProvider vinculacion(equipo.auth(), &dbEquipo);
    bool entro = false;
    QObject::connect(&vinculacion, &VinculacionTerminalProvider::vinculado, [&] { entro = true; });
    LoginPhoneScreen login(vinculacion, equipo.auth(), QString());
    login.resize(390, 844);
    login.show();
    ui_test::click(login.botonIniciarConQr());
    QLineEdit* campo = login.panelQr()->campoTexto();
    ASSERT_TRUE(campo->isVisible());
    ui_test::screenshot(&login, {390, 844}, u"login_iniciar_con_qr_390"_s);
    ui_test::typeText(campo, u"otra cosa"_s);
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(login.panelQr()->estado(), u"El código leído no es un código de vinculación."_s);
    ui_test::typeText(campo, dialogo.textoQr());
    QTest::keyClick(campo, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return entro; }, 20s));
    ASSERT_TRUE(equipo.auth()->currentUser());
    EXPECT_EQ(equipo.auth()->currentUser()->uid, ui_test::kDemoDuena);

    // The dialog saw the session delivered and ended, never its token.
    ASSERT_TRUE(waitUntil([&] { return dialogo.vinculado(); }, 10s));
    EXPECT_FALSE(dialogo.vioToken());
    EXPECT_TRUE(ui_test::showsText(&dialogo, u"¡Vinculado!"_s));
    EXPECT_FALSE(dialogo.botonCerrar()->isVisible());
    ui_test::screenshotWithDialogs(&fondo, {&dialogo}, u"qr_vinculacion_vinculado_1280"_s);
    ASSERT_TRUE(waitUntil([&] { return !dialogo.isVisible(); }, 5s));
    EXPECT_EQ(FloatingMessages::lastText(), u"¡Dispositivo vinculado con éxito!"_s);
    EXPECT_EQ(estadoSesion(codigo), u"consumida"_s);
}

TEST(QrVinculacionDialog, CaducaGeneraOtroCodigoYTerminaLaSesionAlCerrar) {
    iniciar();
    ui_test::LiveApp duena;
    entrar(duena, ui_test::kDemoDuena);
    RealtimeDatabase db(&duena.messenger());
    CloudFunctions functions(&duena.messenger());
    auto dialogo = std::make_unique<QrVinculacionDialog>(
        QrVinculacionDialog::Fuentes{.db = &db, .functions = &functions, .tickMs = kSinTicks});
    dialogo->show();
    dialogo->generar();
    ASSERT_TRUE(waitUntil([&] { return !dialogo->generando(); }, 20s));
    ASSERT_TRUE(dialogo->error().isEmpty()) << dialogo->error().toStdString();
    const QString primero = dialogo->codigo();

    for (int i = 0; i < QrVinculacionDialog::kSegundos; ++i) dialogo->tick();
    EXPECT_TRUE(ui_test::showsText(dialogo.get(), u"Expira en: 00:00"_s));
    EXPECT_TRUE(dialogo->error().isEmpty());
    dialogo->tick();
    EXPECT_EQ(dialogo->error(), u"El código QR ha expirado. Por favor genera uno nuevo."_s);
    EXPECT_TRUE(dialogo->botonNuevo()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return estadoSesion(primero) == u"consumida"_s; }, 10s)) << estadoSesion(primero).toStdString();

    // A new code counts from 05:00 again; closing ends its session too.
    ui_test::click(dialogo->botonNuevo());
    ASSERT_TRUE(waitUntil([&] { return !dialogo->generando(); }, 20s));
    ASSERT_TRUE(dialogo->error().isEmpty()) << dialogo->error().toStdString();
    const QString segundo = dialogo->codigo();
    EXPECT_EQ(dialogo->restantes(), QrVinculacionDialog::kSegundos);
    EXPECT_TRUE(ui_test::showsText(dialogo.get(), u"Expira en: 05:00"_s));
    ASSERT_TRUE(waitUntil([&] { return estadoSesion(segundo) == u"autorizada"_s; }, 10s));
    ui_test::click(dialogo->botonCerrar());
    ASSERT_TRUE(waitUntil([&] { return estadoSesion(segundo) == u"consumida"_s; }, 10s)) << estadoSesion(segundo).toStdString();
    EXPECT_EQ(QrVinculacionDialog::formatTime(61), u"01:01"_s);
}

// Who may authorise: a cashier no; a fleet manager with a fleet yes, without one no.
// A refused session ends at once.
TEST(QrVinculacionDialog, QuienPuedeAutorizarYNadaQuedaAutorizadoTrasUnRechazo) {
    iniciar();
    auto& be = BackendFixture::instance();
    const QString conFlota = u"gestor-"_s + BackendFixture::newUuid().left(8);
    const QString sinFlota = u"gestor-"_s + BackendFixture::newUuid().left(8);
    be.exec(u"insert into profiles (id, display_name, rol) values ($1, 'Gestor', 'fleet_manager'), "
            "($2, 'Gestor sin flota', 'fleet_manager')"_s, {conFlota, sinFlota});
    be.exec(u"insert into flotillas (id, nombre, id_administrador, pin_acceso) values ($1, 'Flota', $2, '777777')"_s,
            {BackendFixture::newUuid(), conFlota});
    // A cashier of the demo business of its own (the attempt limit counts per identity).
    const QString cajero = u"cajero-"_s + BackendFixture::newUuid().left(8);
    be.exec(u"insert into profiles (id, display_name, rol, id_negocio) values ($1, 'Caja QR', 'cajero', $2::uuid)"_s,
            {cajero, ui_test::kDemoNegocio});
    be.exec(u"insert into empleados_negocio (id, id_negocio, rol, nombre_pos, estado_acceso) "
            "values ($1, $2::uuid, 'cajero', 'Caja QR', true)"_s, {cajero, ui_test::kDemoNegocio});
    const QString kRechazo = u"Solo el dueño o un administrador del negocio puede autorizar terminales."_s;
    struct Caso {
        QString uid;
        QString error;
    };
    const QList<Caso> casos{{cajero, kRechazo}, {conFlota, {}}, {sinFlota, kRechazo}};
    // Every app lives to the end of the test: start-up's own loads finish meanwhile.
    std::list<ui_test::LiveApp> apps;
    for (const Caso& c : casos) {
        ui_test::LiveApp& app = apps.emplace_back();
        entrar(app, c.uid);
        RealtimeDatabase db(&app.messenger());
        CloudFunctions functions(&app.messenger());
        QrVinculacionDialog dialogo({.db = &db, .functions = &functions, .tickMs = kSinTicks});
        dialogo.show();
        dialogo.generar();
        ASSERT_TRUE(waitUntil([&] { return !dialogo.generando(); }, 20s)) << c.uid.toStdString();
        EXPECT_EQ(dialogo.error(), c.error) << c.uid.toStdString() << " " << dialogo.error().toStdString();
        EXPECT_EQ(dialogo.botonNuevo()->isVisible(), !c.error.isEmpty()) << c.uid.toStdString();
        EXPECT_EQ(dialogo.textoQr().isEmpty(), !c.error.isEmpty()) << c.uid.toStdString();
        const QString esperado = c.error.isEmpty() ? u"autorizada"_s : u"consumida"_s;
        EXPECT_TRUE(waitUntil([&] { return estadoSesion(dialogo.codigo()) == esperado; }, 10s)) << c.uid.toStdString();
        if (c.uid == cajero) {
            QWidget fondo;
            fondo.resize(390, 844);
            fondo.show();
            // Over a phone window the dialog keeps within it, as the navigator places it.
            dialogo.resize(std::min(dialogo.width(), 390 - 24), dialogo.height());
            ui_test::screenshotWithDialogs(&fondo, {&dialogo}, u"qr_vinculacion_error_390"_s);
        }
    }
    testing_support::pump(500ms);
    apps.clear();
    be.exec(u"delete from flotillas where id_administrador = $1"_s, {conFlota});
    be.exec(u"delete from empleados_negocio where id = $1"_s, {cajero});
    be.exec(u"delete from profiles where id in ($1, $2, $3)"_s, {conFlota, sinFlota, cajero});
}

}  // namespace
