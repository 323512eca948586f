// The feature switches screen over the signed-in owner's holders and the local
// back end: a switch and the kitchen mode reach the business row, and a save the
// back end refuses puts the switch back with the red banner.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/settings/modulos_config_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Reads the saved settings straight from the business row, as text parsed into an object. A null
// or unreadable value gives an empty object, whose keys read as undefined, and undefined is not
// equal to false.
QJsonObject modulosFila(BackendFixture& be, const QString& negocio) {
    const QVariant v = be.queryOne(u"select configuracion_modulos::text as m from negocios where id = $1::uuid"_s,
                                   {negocio})
                           .value("m"_L1);
    return QJsonDocument::fromJson(v.toString().toUtf8()).object();
}

// One sequence over a single business: initial state, layout at two widths, two accepted saves and
// one refused. The refused save is checked against the state left by the accepted ones.
TEST(ModulosConfig, LosCambiosLleganAlNegocioYUnRechazoRegresaElInterruptor) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    BackendFixture& be = BackendFixture::instance();
    const QString negocio = BackendFixture::newUuid();
    const QString uid = u"duena-modulos-"_s + BackendFixture::newUuid();
    // The two rows refer to each other, so the owner is written into the business only after the
    // profile exists.
    be.exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Café Lupita')"_s, {negocio});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lupita', 'admin', $2::uuid)"_s,
            {uid, negocio});
    be.exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});

    auto& perfil = app.container().get<ProfileProvider>();
    auto& modulos = app.container().get<ModulosProvider>();
    app.signIn(uid);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
    // The id is checked along with the status, so that a loaded state belonging to another
    // business is not accepted.
    ASSERT_TRUE(waitUntil([&] { return modulos.idNegocio() == negocio && modulos.status() == ModulosStatus::loaded; },
                          std::chrono::seconds(10)));

    // Declared after the app, so it is destroyed before it and the widgets never outlive the
    // providers they use.
    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    // Must come before create(), which builds the screen over this app's container.
    ShellRoutes::setContainer(&app.container());
    auto* screen = qobject_cast<ModulosConfigScreen*>(ShellRoutes::create(u"ModulosConfigScreen"_s));
    ASSERT_NE(screen, nullptr);
    Navigator::navigatorKey()->replaceAll(screen);
    ventana.resize(390, 844);
    ventana.show();

    // These lookups run at every call, so each check sees the widget present at that moment. The
    // banner is found once and kept.
    auto interruptor = [&](const QString& clave) { return screen->findChild<ToggleSwitch*>(u"modulo_"_s + clave + u"_switch"_s); };
    auto opcion = [&](const QString& valor) { return screen->findChild<QPushButton*>(u"modoKds_"_s + valor); };
    auto* banner = screen->findChild<QLabel*>(u"errorModulos"_s);
    // Stops here if a widget is missing, before the pointers below are dereferenced.
    ASSERT_TRUE(interruptor(u"mesas"_s) && interruptor(u"codigo_barras"_s) && opcion(u"mixto"_s) && banner);
    // The business was inserted with only an id and a name, so these are the defaults: tables on
    // and the digital kitchen mode.
    EXPECT_TRUE(interruptor(u"mesas"_s)->isOn());
    EXPECT_TRUE(opcion(u"digital"_s)->property("seleccionado").toBool());
    EXPECT_FALSE(banner->isVisibleTo(screen));

    // The phone stacks the kitchen options; the wide form sets them side by side.
    ui_test::screenshot(&ventana, {390, 844}, u"modulos_390"_s);
    EXPECT_GT(opcion(u"impresora"_s)->y(), opcion(u"digital"_s)->y());
    ui_test::screenshot(&ventana, {1280, 800}, u"modulos_1280"_s);
    // Lets pending layout events run after the resize, so the positions read next belong to the
    // wide form.
    QCoreApplication::processEvents();
    EXPECT_EQ(opcion(u"impresora"_s)->y(), opcion(u"digital"_s)->y());
    EXPECT_GT(opcion(u"impresora"_s)->x(), opcion(u"digital"_s)->x());
    ventana.resize(390, 844);

    emit interruptor(u"mesas"_s)->toggleRequested(false);
    EXPECT_FALSE(interruptor(u"mesas"_s)->isOn());  // shown before the answer
    // A missing key does not satisfy this comparison; the row must hold an explicit false.
    ASSERT_TRUE(waitUntil([&] { return modulosFila(be, negocio).value("mesas"_L1) == QJsonValue(false); },
                          std::chrono::seconds(10)));
    opcion(u"mixto"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return modulosFila(be, negocio).value("modo_kds"_L1) == u"mixto"_s; },
                          std::chrono::seconds(10)));
    // The mark on the button is awaited separately from the row, as the two need not change at the
    // same moment. Choosing one mode must also clear the other.
    ASSERT_TRUE(waitUntil([&] { return opcion(u"mixto"_s)->property("seleccionado").toBool(); }));
    EXPECT_FALSE(opcion(u"digital"_s)->property("seleccionado").toBool());
    ui_test::screenshot(&ventana, {390, 844}, u"modulos_mesas_apagadas_390"_s);

    // A blocked business refuses the save: the switch returns and the banner says so.
    be.exec(u"update negocios set bloqueado = true where id = $1::uuid"_s, {negocio});
    // Uses a switch not touched so far, so its return to on can be told apart from the tables
    // switch, which was saved as off.
    emit interruptor(u"codigo_barras"_s)->toggleRequested(false);
    // The refusal arrives later than the request, so the switch is examined only once the provider
    // reports an error.
    ASSERT_TRUE(waitUntil([&] { return modulos.error().has_value(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(interruptor(u"codigo_barras"_s)->isOn());
    // Only the refused change is undone; the earlier accepted one stays.
    EXPECT_FALSE(interruptor(u"mesas"_s)->isOn());
    EXPECT_TRUE(banner->isVisibleTo(screen));
    // isVisibleTo() does not consider scrolling, so the banner is brought into the viewport for
    // the captures.
    screen->findChild<QScrollArea*>()->ensureWidgetVisible(banner);
    EXPECT_TRUE(banner->text().contains(u"Error al guardar. Revisa tu conexión e intenta de nuevo."_s));
    // Passes whether the key is true or absent, since either way the refused false was not stored.
    EXPECT_NE(modulosFila(be, negocio).value("codigo_barras"_L1), QJsonValue(false));
    ui_test::screenshot(&ventana, {390, 844}, u"modulos_rechazo_390"_s);
    ui_test::screenshot(&ventana, {1280, 800}, u"modulos_rechazo_1280"_s);

    // The container pointer is static while the app is local to this test, so it is cleared before
    // the app is destroyed.
    ShellRoutes::setContainer(nullptr);
}

}  // namespace
