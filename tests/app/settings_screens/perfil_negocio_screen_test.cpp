// The business profile page over the signed-in owner's holder, the object
// storage and the local back end: a blank name is refused, a refused save keeps
// the page and the picked logo, and a saved logo lands under the business.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "settings_screens_support.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/negocio/perfil_negocio_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using settings_test::elegirEnHoja;
using settings_test::imagenDePrueba;

// One page instance goes through a refused name, a failed save and a good save in turn, so the
// stages depend on each other: the name typed and the logo picked before the failure are the ones
// the last save has to write.
TEST(PerfilNegocio, UnNombreEnBlancoSeRechazaUnFalloDejaLaPaginaYUnLogoLlegaAlNegocio) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    BackendFixture& be = BackendFixture::instance();
    const QString negocio = BackendFixture::newUuid();
    const QString uid = u"duena-perfil-"_s + BackendFixture::newUuid();
    // A cover address nobody answers: the placeholder shows.
    be.exec(u"insert into public.negocios(id, nombre, url_portada) values ($1::uuid, 'Café Lupita', "
            "'http://127.0.0.1:9/portada.jpg')"_s,
            {negocio});
    // The business and the profile point at each other, so the business goes in first without an
    // owner, the profile then names it, and the update below closes the circle.
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lupita', 'admin', $2::uuid)"_s,
            {uid, negocio});
    be.exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});

    // Both holders are fetched before the sign-in, so they exist when the session starts.
    auto& perfil = app.container().get<ProfileProvider>();
    auto& negocioProvider = app.container().get<NegocioProvider>();
    app.signIn(uid);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
    // negocio() is tested before it is dereferenced, and the id is compared as well as the status,
    // so a loaded state for another business does not end the wait.
    ASSERT_TRUE(waitUntil([&] {
        return negocioProvider.negocio() && negocioProvider.negocio()->id == negocio &&
               negocioProvider.status() == NegocioStatus::loaded;
    }, std::chrono::seconds(10)));

    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    FloatingMessages::setHost(&ventana);
    ShellRoutes::setContainer(&app.container());
    // The drawer's route opens this page.
    std::unique_ptr<QWidget> deRuta(ShellRoutes::create(u"PerfilNegocioScreen"_s));
    // Only the class behind the route name is checked on this copy. The page tested below is built
    // by hand, because it needs a picker that returns a known file.
    EXPECT_NE(qobject_cast<PerfilNegocioScreen*>(deRuta.get()), nullptr);
    deRuta.reset();

    const QString archivo = imagenDePrueba(app.folder());
    int selecciones = 0;
    // A plain page underneath, so that closing the profile page shows as a change of top().
    auto* base = new QWidget;
    Navigator::navigatorKey()->replaceAll(base);
    // A QPointer, because the page may be destroyed when it closes and the last wait has to notice
    // that. The second argument answers the image choice: it gets the camera flag, counts the call
    // and gives back the path of the test logo.
    QPointer<PerfilNegocioScreen> screen = new PerfilNegocioScreen(
        negocioProvider, [&](bool camara) -> QCoro::Task<std::optional<QString>> {
            ++selecciones;
            EXPECT_FALSE(camara);
            co_return archivo;
        });
    Navigator::navigatorKey()->push(screen);
    ventana.resize(390, 844);
    ventana.show();

    auto* nombre = screen->findChild<QLineEdit*>(u"nombreNegocio"_s);
    auto* guardar = screen->findChild<QPushButton*>(u"guardarPerfil"_s);
    auto* error = screen->findChild<QLabel*>(u"errorNombre"_s);
    ASSERT_TRUE(nombre && guardar && error);
    EXPECT_EQ(nombre->text(), u"Café Lupita"_s);
    ui_test::screenshot(&ventana, {390, 844}, u"perfil_390"_s);
    ui_test::screenshot(&ventana, {1280, 800}, u"perfil_1280"_s);
    // Back to the phone size for the taps that follow the wide picture.
    ventana.resize(390, 844);

    // A blank name: refused on the page, nothing written.
    nombre->setText(u"   "_s);
    guardar->click();
    // isVisibleTo asks whether the label is shown within the page, whatever the state of the
    // window around it.
    EXPECT_TRUE(error->isVisibleTo(screen));
    EXPECT_EQ(error->text(), u"El nombre del negocio es requerido"_s);
    // Read straight after the click: a name refused on the page must not move the holder off
    // loaded.
    EXPECT_EQ(negocioProvider.status(), NegocioStatus::loaded);

    // Words get their capitals as typed.
    nombre->clear();
    // Sent as key presses, the way a user's typing arrives; setText would not emit textEdited.
    QTest::keyClicks(nombre, u"lupita centro"_s);
    EXPECT_EQ(nombre->text(), u"Lupita Centro"_s);
    // Typing a name also takes away the error the blank one raised.
    EXPECT_FALSE(error->isVisibleTo(screen));

    ui_test::click(screen->findChild<QWidget*>(u"logo"_s));
    elegirEnHoja(u"galeria"_s);
    // The picker is a coroutine and the sheet closes in its own time, so the logo is waited for
    // and not read at once.
    ASSERT_TRUE(waitUntil([&] { return screen->logoElegido().has_value(); }));
    EXPECT_EQ(selecciones, 1);
    ui_test::screenshot(&ventana, {390, 844}, u"perfil_logo_elegido_390"_s);

    // A blocked business refuses: the page stays with its picked logo.
    be.exec(u"update negocios set bloqueado = true where id = $1::uuid"_s, {negocio});
    // bloqueado was set straight in the database, behind the page's back, so the refusal has to
    // come from the back end and not from a check on the form.
    guardar->click();
    ASSERT_TRUE(waitUntil([&] { return negocioProvider.status() == NegocioStatus::error; }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Error al guardar: "_s); }));
    // Longer than the prefix alone: some reason has to follow it.
    EXPECT_GT(FloatingMessages::lastText().size(), QString(u"Error al guardar: "_s).size());
    // Checked before the page is used again, since the pointer is null if the failed save closed
    // it.
    ASSERT_TRUE(screen);
    EXPECT_EQ(Navigator::navigatorKey()->top(), screen.data());
    EXPECT_TRUE(screen->logoElegido().has_value());
    EXPECT_TRUE(guardar->isEnabled());
    ui_test::screenshot(&ventana, {390, 844}, u"perfil_error_390"_s);
    // The page holds "Lupita Centro" by now, but the row must still have the name it was seeded
    // with.
    EXPECT_EQ(be.queryOne(u"select nombre from negocios where id = $1::uuid"_s, {negocio}).value("nombre"_L1).toString(),
              u"Café Lupita"_s);

    // Unblocked: the logo lands under the business, the name is saved, the page closes.
    be.exec(u"update negocios set bloqueado = false where id = $1::uuid"_s, {negocio});
    guardar->click();
    // Read before the event loop runs again, so the save started by the click cannot have finished
    // and the button is seen in its saving state.
    EXPECT_FALSE(guardar->isEnabled());  // off while saving
    // A destroyed page and one that is merely no longer on top both count as closed; the null test
    // comes first because the page may be gone.
    ASSERT_TRUE(waitUntil([&] { return !screen || Navigator::navigatorKey()->top() != screen.data(); },
                          std::chrono::seconds(15)));
    EXPECT_EQ(FloatingMessages::lastText(), u"Perfil de negocio guardado correctamente."_s);
    EXPECT_EQ(negocioProvider.status(), NegocioStatus::loaded);
    const QJsonObject fila = be.queryOne(u"select nombre, url_logo, url_portada from negocios where id = $1::uuid"_s, {negocio});
    EXPECT_EQ(fila.value("nombre"_L1).toString(), u"Lupita Centro"_s);
    // Only the folder part of the address is fixed, /negocios/ followed by the business id; the
    // host and the file name are left open.
    EXPECT_TRUE(fila.value("url_logo"_L1).toString().contains(u"/negocios/"_s + negocio + u'/'))
        << fila.value("url_logo"_L1).toString().toStdString();
    // Saving a name and a logo must leave the cover address as it was seeded.
    EXPECT_EQ(fila.value("url_portada"_L1).toString(), u"http://127.0.0.1:9/portada.jpg"_s);
    EXPECT_EQ(negocioProvider.negocio()->nombre, u"Lupita Centro"_s);

    // Both settings outlive the test, while the window and the container do not, so they are
    // cleared before the locals go.
    FloatingMessages::setHost(nullptr);
    ShellRoutes::setContainer(nullptr);
}

}  // namespace
