// The settings hub's account cards with the identity platform of the local back
// end: Google linked through the stand-in's page (played by a test browser), a
// phone linked with the SMS code the back end logged, each written to the profile.

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/identity/identity_auth.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "identity_standin_helpers.h"
#include "identitykit/google_sign_in.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/auth/phone_link_dialog.h"
#include "presentation/screens/settings/ajustes_screen.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Each test gets its own business and owner under new random ids, so rows left by other tests on
// the shared back end do not mix with its own. SetUp works in a fixed order: the rows first, then
// the sign-in that reads them, then the window with the hub, and last the browser that the Google
// button will use.
class AjustesCuenta : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        uid = u"cuenta-"_s + BackendFixture::newUuid();
        // The business and its owner name each other. The business therefore goes in without an
        // owner, the profile then points to it, and the update below closes the loop.
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Cafe Cuenta')"_s, {negocio});
        // The account's own e-mail, which the sign-in takes from the profile, is not the Google one.
        correoPrincipal = u"elena."_s + BackendFixture::newUuid() + u"@cafe-cuenta.test"_s;
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio, email) "
                 "values ($1, 'Elena', 'admin', $2::uuid, $3)"_s,
                 {uid, negocio, correoPrincipal});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        app.signIn(uid);
        auto& c = app.container();
        ASSERT_TRUE(waitUntil([&] { return c.get<ProfileProvider>().profile().has_value(); }, 15s));
        // The hub draws itself again when the business arrives: wait for it, so the
        // pictures are of the settled page.
        ASSERT_TRUE(waitUntil([&] { return c.get<NegocioProvider>().negocio().has_value(); }, 15s));
        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(window.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        FloatingMessages::setHost(window.get());
        // The last argument gives nullptr for every name, so this fixture supplies no screen
        // behind the hub's other entries.
        hub = new AjustesScreen({c.get<NegocioProvider>(), c.get<SettingsProvider>(), c.get<ProfileProvider>(), app.auth(),
                                 app.client(), [](const QString&) -> QWidget* { return nullptr; }});
        Navigator::navigatorKey()->replaceAll(hub);
        window->resize(390, 844);
        window->show();
        // The browser is set on the class and not on an object, so it outlasts this test unless
        // TearDown clears it.
        identitykit::GoogleSignIn::setBrowser(navegador.abridor());
    }
    // The browser and the message host point into this fixture, so both are cleared first. The
    // window goes while the holders that its hub was given are still alive, and only then does the
    // session end.
    void TearDown() override {
        identitykit::GoogleSignIn::setBrowser({});
        FloatingMessages::setHost(nullptr);
        window.reset();
        app.signOut();
    }
    // A missing label gives an empty text, so the comparison in the test fails with a readable
    // mismatch instead of a crash.
    QString texto(const QString& nombre) const {
        auto* l = hub->findChild<QLabel*>(nombre);
        return l ? l->text() : QString();
    }
    void fotos(const QString& nombre) {
        ui_test::screenshot(window.get(), {390, 844}, nombre + u"_390"_s);
        ui_test::screenshot(window.get(), {1280, 800}, nombre + u"_1280"_s);
        window->resize(390, 844);
    }

    // Declared first and so destroyed last: the window and the hub use holders and a client that
    // belong to it.
    ui_test::LiveApp app;
    BackendFixture* be = nullptr;
    QString negocio, uid, correoPrincipal;
    testing_support::NavegadorGoogle navegador;
    std::unique_ptr<QWidget> window;
    AjustesScreen* hub = nullptr;
};

TEST_F(AjustesCuenta, GoogleLinkedThroughTheBrowserIsShownAndWrittenToTheProfile) {
    fotos(u"ajustes_cuenta_sin_vincular"_s);
    // The address must be in place before the click, because the click starts the flow that uses
    // it.
    navegador.correo = testing_support::nuevoCorreoGoogle("ajustes");
    hub->findChild<QPushButton*>(u"vincularGoogle"_s)->click();
    // The wait accepts any address after the prefix. A wrong one then fails at once in the exact
    // comparison below, not as a timeout of 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Cuenta de Google vinculada: "_s); }, 30s))
        << FloatingMessages::lastText().toStdString() << navegador.error.toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Cuenta de Google vinculada: "_s + navegador.correo);
    EXPECT_EQ(texto(u"google_titulo"_s), u"Google vinculado"_s);
    // The card names the Google entry's e-mail, not the account's own.
    ASSERT_EQ(app.auth()->currentUser()->email, correoPrincipal);
    EXPECT_EQ(texto(u"google_subtitulo"_s), navegador.correo);
    EXPECT_EQ(be->queryOne(u"select email from profiles where id = $1"_s, {uid}).value("email"_L1).toString(), navegador.correo);
    // A later sign-in reads the entry back from the identity platform.
    const IdentityUser otraVez = app.signIn(uid);
    // The profile's email column now holds the Google address, so this also shows that linking
    // left the account's own e-mail in the identity platform as it was.
    EXPECT_EQ(otraVez.email, correoPrincipal);
    EXPECT_EQ(otraVez.providerEmails.value(u"google.com"_s), navegador.correo);
}

TEST_F(AjustesCuenta, CancelledGoogleLinkSaysNothing) {
    navegador.respuesta = testing_support::NavegadorGoogle::Respuesta::cancelar;
    FloatingMessages::hideAll();
    // The last text is taken as a baseline, not assumed to be empty, since hiding the messages
    // need not forget it.
    const QString antes = FloatingMessages::lastText();
    hub->findChild<QPushButton*>(u"vincularGoogle"_s)->click();
    // The button is looked up again on each try, because the hub may have redrawn its cards since
    // the click.
    ASSERT_TRUE(waitUntil([&] { return navegador.terminado && hub->findChild<QPushButton*>(u"vincularGoogle"_s); }, 30s));
    // The absence of a message cannot be waited for, so a late one gets this short time to show
    // itself.
    testing_support::pump(100ms);
    EXPECT_EQ(FloatingMessages::lastText(), antes);
    EXPECT_EQ(texto(u"google_titulo"_s), u"Vincular cuenta de Google"_s);
}

TEST_F(AjustesCuenta, PhoneLinkedWithTheLoggedCodeAfterAWrongOne) {
    hub->findChild<QPushButton*>(u"vincularTelefono"_s)->click();
    PhoneLinkDialog* dialogo = nullptr;
    // The search covers both the window and the hub, so it does not depend on which of them is the
    // dialog's parent. The assignment inside the condition keeps the pointer for the steps below.
    ASSERT_TRUE(waitUntil([&] { return (dialogo = window->findChild<PhoneLinkDialog*>()) != nullptr ||
                                       (dialogo = hub->findChild<PhoneLinkDialog*>()) != nullptr; }));
    const QString telefono = testing_support::nuevoTelefono();
    // The field takes the number without its first three characters, while the message, the card
    // and the profile are later compared with the whole number.
    dialogo->campoTelefono()->setText(telefono.mid(3));
    testing_support::await(dialogo->sendCode(), 15s);
    // Without this step no code was sent, and there would be nothing to read from the log.
    ASSERT_EQ(dialogo->paso(), u"code"_s) << dialogo->error()->text().toStdString();
    const QString codigo = testing_support::ultimoCodigoSms(telefono);
    // The wrong code must differ from the real one: it is 000000, unless the back end happened to
    // issue that, in which case 111111 is used.
    dialogo->campoCodigo()->setText(codigo == u"000000"_s ? u"111111"_s : u"000000"_s);
    testing_support::await(dialogo->verify(), 15s);
    EXPECT_EQ(dialogo->error()->text(), u"Código incorrecto."_s);
    // The dialog stays on the code step after the refusal, so the right code can be entered
    // without asking for another SMS.
    EXPECT_EQ(dialogo->paso(), u"code"_s);
    ui_test::screenshotWithDialogs(window.get(), {dialogo}, u"ajustes_telefono_codigo"_s);
    dialogo->campoCodigo()->setText(codigo);
    testing_support::await(dialogo->verify(), 15s);
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Teléfono vinculado: "_s + telefono; }, 15s))
        << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(texto(u"telefono_titulo"_s), u"Teléfono vinculado"_s);
    EXPECT_EQ(texto(u"telefono_subtitulo"_s), telefono);
    EXPECT_EQ(be->queryOne(u"select telefono from profiles where id = $1"_s, {uid}).value("telefono"_L1).toString(), telefono);
    fotos(u"ajustes_cuenta_telefono"_s);
}

}  // namespace
