// The consumer-catalogue page over the app's holder and the local back end:
// hiding a category keeps its products, publishing it again shows them all,
// days keep the order chosen, the bulk buttons and the master switch reach the
// rows, 749/750 pick the form, and a refused change comes back with its message.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "settings_screens_support.h"

#include <QtTest/QTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/visibilidad_b2c_provider.h"
#include "presentation/screens/negocio/fila_visibilidad_delegate.h"
#include "presentation/screens/negocio/filas_visibilidad_model.h"
#include "presentation/screens/negocio/modal_horario_disponibilidad.h"
#include "presentation/screens/negocio/visibilidad_b2c_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using namespace settings_test;

// The stages share one business and each starts from the rows the one before left. Taps go in
// through the lists, and results are read from three places: the row models for what the page
// shows, the holder for its state, and the database for what was really saved.
TEST(VisibilidadB2cPantalla, CategoriasProductosHorariosYElInterruptorMaestroLleganAlNegocio) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    BackendFixture& be = BackendFixture::instance();
    const QString negocio = BackendFixture::newUuid();
    const QString uid = u"duena-b2c-"_s + BackendFixture::newUuid();
    const QString bebidas = BackendFixture::newUuid(), postres = BackendFixture::newUuid();
    const QString agua = BackendFixture::newUuid();
    // The business goes in without an owner, because the profile that will own it has to name the
    // business first; the update below sets id_profile.
    be.exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Cafetería Lucía')"_s, {negocio});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lucía', 'admin', $2::uuid)"_s,
            {uid, negocio});
    be.exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
    be.exec(u"insert into categorias (id_categoria, id_negocio, nombre) values ($1::uuid, $3::uuid, 'Bebidas'), "
            "($2::uuid, $3::uuid, 'Postres')"_s,
            {bebidas, postres, negocio});
    // The flags are mixed on purpose: Agua de jamaica is the only product hidden alone, which
    // shows whether a change to the category touches its products. Bolsa ecológica has no category
    // and feeds the "Sin categoría" group. Only agua has a known id, since its schedule is read
    // back by id later.
    be.exec(u"insert into productos (id, id_negocio, id_categoria, nombre, publicado_b2c) values "
            "($1::uuid, $2::uuid, $3::uuid, 'Agua de jamaica', false), (gen_random_uuid(), $2::uuid, $3::uuid, 'Café de olla', true), "
            "(gen_random_uuid(), $2::uuid, $4::uuid, 'Flan napolitano', true), "
            "(gen_random_uuid(), $2::uuid, null, 'Bolsa ecológica', true)"_s,
            {agua, negocio, bebidas, postres});
    // Puts the flags of all the products into one string in name order, as in "Agua de
    // jamaica=false,Bolsa ecológica=true", so a single comparison also catches a change to a
    // product that should have been left alone.
    const auto publicados = [&] {
        return be.queryOne(u"select string_agg(nombre || '=' || publicado_b2c::text, ',' order by nombre) as v "
                           "from productos where id_negocio = $1::uuid"_s, {negocio}).value("v"_L1).toString();
    };

    // Fetched before the sign-in, so both holders exist when the session starts.
    auto& perfil = app.container().get<ProfileProvider>();
    auto& visibilidad = app.container().get<VisibilidadB2cProvider>();
    app.signIn(uid);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));

    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    FloatingMessages::setHost(&ventana);
    ShellRoutes::setContainer(&app.container());
    // create gets only the route's name, so the container is handed over before it.
    auto* screen = qobject_cast<VisibilidadB2cScreen*>(ShellRoutes::create(u"VisibilidadB2cScreen"_s));
    ASSERT_NE(screen, nullptr);
    Navigator::navigatorKey()->replaceAll(screen);
    ventana.resize(390, 844);
    ventana.show();
    ASSERT_TRUE(waitUntil([&] { return visibilidad.state().status == VisibilidadB2cStatus::loaded; },
                          std::chrono::seconds(10)));
    QListView* telefono = screen->listaTelefono();
    // The holder being loaded and the list having its rows are two things, so the rows get a wait
    // of their own.
    ASSERT_TRUE(waitUntil([&] { return filaDe(telefono, u"Sin categoría"_s) >= 0; }));
    EXPECT_FALSE(screen->esAncho());
    // The row without b2c_habilitado set reads on; groups in name order, the one without category last.
    EXPECT_TRUE(screen->findChild<ToggleSwitch*>(u"interruptorMaestro"_s)->isOn());
    // Three rows for four products: the cards start closed, and a product has no row until its
    // card is opened.
    EXPECT_EQ(modeloDe(telefono)->filas().size(), 3);
    // Counts Agua de jamaica and Café de olla, so a hidden product is counted too.
    EXPECT_EQ(fila(telefono, u"Bebidas"_s)->conteo, 2);
    EXPECT_EQ(modeloDe(telefono)->filas().last().nombre, u"Sin categoría"_s);
    ui_test::screenshot(&ventana, {390, 844}, u"visibilidad_390"_s);

    // A tap on a card opens it; hiding the category dims its rows and keeps their flags.
    tocar(telefono, u"Bebidas"_s, Zona::tarjeta, false);
    // The products of an open card are rows of the same list, so they are found by name like the
    // cards.
    ASSERT_TRUE(fila(telefono, u"Café de olla"_s).has_value());
    tocar(telefono, u"Bebidas"_s, Zona::interruptor, false);
    EXPECT_TRUE(fila(telefono, u"Café de olla"_s)->atenuada);  // shown before the answer
    // Compared with QJsonValue(false) and not through toBool, which would read a missing value as
    // false and let the check pass.
    ASSERT_TRUE(waitUntil([&] {
        return be.queryOne(u"select publicado_b2c from categorias where id_categoria = $1::uuid"_s, {bebidas})
                   .value("publicado_b2c"_L1) == QJsonValue(false);
    }, std::chrono::seconds(10)));
    // The same flags as seeded: the category has a flag of its own, and hiding it writes nothing
    // to the products.
    EXPECT_EQ(publicados(), u"Agua de jamaica=false,Bolsa ecológica=true,Café de olla=true,Flan napolitano=true"_s);
    // Dimmed and published are separate: the row is dimmed for its category's sake while its own
    // flag stays on.
    EXPECT_TRUE(fila(telefono, u"Café de olla"_s)->publicado);
    ui_test::screenshot(&ventana, {390, 844}, u"visibilidad_categoria_oculta_390"_s);

    // Publishing it again publishes every product, the one hidden alone too.
    tocar(telefono, u"Bebidas"_s, Zona::interruptor, false);
    // Agua de jamaica sorts first, so its flag opens the string. It was the only product still
    // hidden, so once it reads true the whole category is published.
    ASSERT_TRUE(waitUntil([&] { return publicados().startsWith(u"Agua de jamaica=true"_s); }, std::chrono::seconds(10)));
    EXPECT_FALSE(fila(telefono, u"Café de olla"_s)->atenuada);

    // Days keep the order picked: Friday, then Monday.
    tocar(telefono, u"Agua de jamaica"_s, Zona::horas, false);
    ModalHorarioDisponibilidad* modal = nullptr;
    // The condition keeps the dialog it finds, so modal is set when the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (modal = ui_test::visibleTopLevel<ModalHorarioDisponibilidad>()) != nullptr; }));
    // alternarDia flips a day, so this leaves all seven off only because a product without a
    // schedule starts with all of them on.
    for (int d = 1; d <= 7; ++d) modal->alternarDia(d);  // all off
    modal->findChild<QPushButton*>(u"diaChip_5"_s)->click();
    modal->findChild<QPushButton*>(u"diaChip_1"_s)->click();
    // The list is in the order of the clicks and not sorted: Friday is 5 and Monday is 1, so {5,
    // 1} and not {1, 5}.
    EXPECT_EQ(modal->dias(), (QList<int>{5, 1}));
    ui_test::screenshotWithDialogs(&ventana, {modal}, u"visibilidad_horario_dialogo"_s);
    modal->findChild<QPushButton*>(u"guardarHorario"_s)->click();
    // An array cast to text keeps its order, so "{5,1}" checks the sequence that was saved as well
    // as the days.
    ASSERT_TRUE(waitUntil([&] {
        return be.queryOne(u"select dias_disponible::text as v from productos where id = $1::uuid"_s, {agua})
                   .value("v"_L1).toString() == u"{5,1}"_s;
    }, std::chrono::seconds(10)));

    screen->findChild<QPushButton*>(u"ocultarTodos"_s)->click();
    // Takes in the product without a category too, as no flag in the string may still be true.
    ASSERT_TRUE(waitUntil([&] { return !publicados().contains(u"=true"_s); }, std::chrono::seconds(10)));

    // Master off: the bulk buttons do nothing, the rows still save.
    emit screen->findChild<ToggleSwitch*>(u"interruptorMaestro"_s)->toggleRequested(false);
    // The switch's signal is emitted in place of a click. The database is waited on so that the
    // master is surely off before the bulk button is tried.
    ASSERT_TRUE(waitUntil([&] {
        return be.queryOne(u"select b2c_habilitado from negocios where id = $1::uuid"_s, {negocio})
                   .value("b2c_habilitado"_L1) == QJsonValue(false);
    }, std::chrono::seconds(10)));
    screen->findChild<QPushButton*>(u"mostrarTodos"_s)->click();
    tocar(telefono, u"Café de olla"_s, Zona::interruptor, false);
    ASSERT_TRUE(waitUntil([&] { return publicados().contains(u"Café de olla=true"_s); }, std::chrono::seconds(10)));
    // Everything was hidden before. Had mostrarTodos gone through, the other three would read true
    // as well; only the row tapped alone has changed.
    EXPECT_EQ(publicados(), u"Agua de jamaica=false,Bolsa ecológica=false,Café de olla=true,Flan napolitano=false"_s);
    testing_support::pump(std::chrono::milliseconds(250));  // the fade
    ui_test::screenshot(&ventana, {390, 844}, u"visibilidad_maestro_apagado_390"_s);
    emit screen->findChild<ToggleSwitch*>(u"interruptorMaestro"_s)->toggleRequested(true);
    ASSERT_TRUE(waitUntil([&] { return visibilidad.state().b2cHabilitado; }));

    // 749 is the phone, 750 the wide body with the first held category selected.
    ventana.resize(749, 800);
    // Lets the pending resize and layout events reach the page before its form is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->esAncho());
    ventana.resize(750, 800);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->esAncho());
    // The first category in the holder's own order, read from its state and not assumed to be
    // Bebidas.
    EXPECT_EQ(screen->categoriaSeleccionada(), visibilidad.state().categorias.first().idCategoria);
    // In the wide body a tap on a card selects the category and fills the product list beside it,
    // where on the phone it opened the card in place.
    tocar(screen->listaCategorias(), u"Bebidas"_s, Zona::tarjeta, true);
    EXPECT_EQ(screen->categoriaSeleccionada(), bebidas);
    EXPECT_EQ(modeloDe(screen->listaProductos())->filas().size(), 2);
    ui_test::screenshot(&ventana, {1280, 800}, u"visibilidad_1280"_s);
    tocar(screen->listaCategorias(), u"Postres"_s, Zona::tarjeta, true);
    EXPECT_EQ(screen->categoriaSeleccionada(), postres);
    // Stops here on an empty list, since first() below needs at least one row.
    ASSERT_EQ(modeloDe(screen->listaProductos())->filas().size(), 1);
    EXPECT_EQ(modeloDe(screen->listaProductos())->filas().first().nombre, u"Flan napolitano"_s);

    // A blocked business refuses: the switch comes back with the red message.
    be.exec(u"update negocios set bloqueado = true where id = $1::uuid"_s, {negocio});
    // Takes away earlier messages, so that the visible one waited for below belongs to this
    // refusal.
    FloatingMessages::hideAll();
    tocar(screen->listaProductos(), u"Flan napolitano"_s, Zona::interruptor, true);
    ASSERT_TRUE(waitUntil([&] {
        return !FloatingMessages::visible().isEmpty() &&
               FloatingMessages::lastText() == u"No se pudo guardar el cambio. Intenta de nuevo."_s;
    }, std::chrono::seconds(10)));
    // ocultarTodos had hidden the flan, so the tap asked for true; false here means that the
    // switch went back to the value the database still holds.
    EXPECT_FALSE(fila(screen->listaProductos(), u"Flan napolitano"_s)->publicado);
    ui_test::screenshot(&ventana, {1280, 800}, u"visibilidad_rechazo_1280"_s);

    // The host and the container belong to this test, so the shared settings let go of them before
    // it ends.
    FloatingMessages::setHost(nullptr);
    ShellRoutes::setContainer(nullptr);
}

}  // namespace
