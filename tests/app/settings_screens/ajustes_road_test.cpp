// The settings road of one owner's own business, on the real screens and holders
// over the local back end, Mexico City clock: transfer data, the take-away fee,
// two holders switching modules, the printers entry, a Friday shift read by the
// drawer and the cart's picker, the consumer catalogue, the profile and its logo,
// the platform balance and its receipt, and a cashier whose writes are refused.

#include "backend_fixture.h"
#include "settings_screens_support.h"
#include "test_support.h"
#include "ui_test_support.h"

#include <QtCore/QJsonDocument>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/di/app_container.h"
#include "core/services/r2_storage_service.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "data/repositories/modulos_repository_impl.h"
#include "data/repositories/negocio_repository_impl.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/negocio/visibilidad_b2c_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/cart/agendar_picker.h"
#include "presentation/screens/impresoras/impresoras_screen.h"
#include "presentation/screens/negocio/deuda_cobalu_screen.h"
#include "presentation/screens/negocio/horarios_screen.h"
#include "presentation/screens/negocio/modal_subir_comprobante.h"
#include "presentation/screens/negocio/perfil_negocio_screen.h"
#include "presentation/screens/negocio/visibilidad_b2c_screen.h"
#include "presentation/screens/settings/ajustes_screen.h"
#include "presentation/screens/settings/configurar_transferencia_screen.h"
#include "presentation/screens/settings/modulos_config_screen.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;
using namespace settings_test;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// The limit for steps that need an answer from the back end. Waits without it use the default
// limit of waitUntil.
constexpr auto kEspera = std::chrono::seconds(10);

// Looks up a child by type and name. A missing one is recorded with its name and comes back as
// null. It uses EXPECT because the ASSERT macros of GoogleTest only work in functions that return
// void.
template <typename W>
W* hijo(QWidget* w, const QString& nombre) {
    W* h = w->findChild<W*>(nombre);
    EXPECT_TRUE(h) << nombre.toStdString();
    return h;
}

// The text of the shown label or button of that name (a rebuilt drawer keeps its old rows until deleted).
QString texto(QWidget* root, const QString& nombre) {
    // Visibility is asked relative to root, so the text can be read even while root itself is
    // hidden, for example a page covered by another. Labels are tried before buttons, and an empty
    // text means that neither is shown.
    for (auto* l : root->findChildren<QLabel*>(nombre))
        if (l->isVisibleTo(root)) return l->text();
    for (auto* b : root->findChildren<QPushButton*>(nombre))
        if (b->isVisibleTo(root)) return b->text();
    return {};
}

// A message must be on screen as well as have the right start, because lastText() by itself could
// still be the text of an earlier step. The match is on the beginning only, so callers can leave
// out a variable ending.
bool muestra(const QString& t) {
    return waitUntil([&] { return !FloatingMessages::visible().isEmpty() && FloatingMessages::lastText().startsWith(t); },
                     kEspera);
}

// SetUp seeds one business with its owner, category and products, signs the owner in and waits for
// the holders before it opens a window. The screens are then built through ShellRoutes or by hand
// over the same container, so a change made on one page can be seen on another. The small readers
// below go straight to the tables, which lets the test compare what a screen says with what was
// stored.
class AjustesRoad : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        uid = u"lucia-road-"_s + BackendFixture::newUuid();
        bebidas = BackendFixture::newUuid();
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Estética Lucía')"_s, {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lucía', 'admin', $2::uuid)"_s,
                 {uid, negocio});
        // The owner can only be set now: the profile needed the business to exist first, and the
        // business names the profile.
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        be->exec(u"insert into categorias (id_categoria, id_negocio, nombre) values ($1::uuid, $2::uuid, 'Bebidas')"_s,
                 {bebidas, negocio});
        // Two products share "Bebidas" with opposite flags and a third has no category. This lets
        // the catalogue steps tell a change to the category from a change to its products, and
        // shows whether products outside it are touched.
        be->exec(u"insert into productos (id, id_negocio, id_categoria, nombre, publicado_b2c) values "
                 "(gen_random_uuid(), $1::uuid, $2::uuid, 'Agua de jamaica', false), "
                 "(gen_random_uuid(), $1::uuid, $2::uuid, 'Café de olla', true), "
                 "(gen_random_uuid(), $1::uuid, null, 'Bolsa ecológica', true)"_s,
                 {negocio, bebidas});

        app = std::make_unique<ui_test::LiveApp>();
        // The profile holder is fetched before the sign-in, so it already exists when the session
        // changes.
        auto& perfil = app->container().get<ProfileProvider>();
        app->signIn(uid);
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        // Each holder must be on this business and also have finished loading; the id alone could
        // be there while a load is still running. The screens opened later then start from settled
        // data.
        ASSERT_TRUE(waitUntil([&] {
            auto& n = app->container().get<NegocioProvider>();
            auto& m = app->container().get<ModulosProvider>();
            auto& h = app->container().get<HorariosProvider>();
            return n.negocio() && n.negocio()->id == negocio && n.status() == NegocioStatus::loaded &&
                   m.idNegocio() == negocio && m.status() == ModulosStatus::loaded && h.idNegocio() == negocio &&
                   !h.isLoading();
        }, kEspera));

        ventana = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(ventana.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(ventana.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        FloatingMessages::setHost(ventana.get());
        // The routes build their screens from this container, so it must be set before the first
        // call to abrir().
        ShellRoutes::setContainer(&app->container());
        ventana->resize(390, 844);
        ventana->show();
    }
    // The screens go first, replaced by an empty widget while the holders they use are alive. Then
    // the shared pointers to the window and the container are cleared, and the view is detached
    // before the window that owns it is destroyed. The app itself goes later, with the fixture's
    // members.
    void TearDown() override {
        Navigator::navigatorKey()->replaceAll(new QWidget);
        FloatingMessages::setHost(nullptr);
        ShellRoutes::setContainer(nullptr);
        Navigator::navigatorKey()->attach(nullptr);
        ventana.reset();
    }

    // Builds the screen for a route and pushes it on the navigator. If the route gives another
    // type, or nothing, the failure is recorded, nothing is pushed and null comes back, which
    // callers check with ASSERT. Pending events are handled before returning, so work queued by
    // the push is done when the test looks for children.
    template <class S>
    S* abrir(const QString& ruta) {
        auto* s = qobject_cast<S*>(ShellRoutes::create(ruta));
        EXPECT_NE(s, nullptr) << ruta.toStdString();
        if (s) Navigator::navigatorKey()->push(s);
        QCoreApplication::processEvents();
        return s;
    }
    // Both sizes of the window as it is now, back at the phone size after.
    void fotos(const QString& nombre) {
        ui_test::screenshot(ventana.get(), {390, 844}, u"road_ajustes_"_s + nombre + u"_390"_s);
        ui_test::screenshot(ventana.get(), {1280, 800}, u"road_ajustes_"_s + nombre + u"_1280"_s);
        ventana->resize(390, 844);
        QCoreApplication::processEvents();
    }
    // Column lists, casts and aliases cannot be bound as parameters, so they are joined into the
    // statement; the callers pass fixed texts. Only the id is bound.
    QJsonObject filaNegocio(const QString& columnas) const {
        return be->queryOne(u"select "_s + columnas + u" from negocios where id = $1::uuid"_s, {negocio});
    }
    // The column is fetched as text and parsed here, so that single module keys can be compared.
    QJsonObject modulosFila() const {
        return QJsonDocument::fromJson(filaNegocio(u"configuracion_modulos::text as m"_s).value("m"_L1).toString().toUtf8())
            .object();
    }
    // Puts the flags of all the business's products into one text, ordered by name so that it can
    // be compared whole. With the seeded rows it reads "Agua de jamaica=false,Bolsa
    // ecológica=true,Café de olla=true".
    QString publicados() const {
        return be->queryOne(u"select string_agg(nombre || '=' || publicado_b2c::text, ',' order by nombre) as v "
                            "from productos where id_negocio = $1::uuid"_s, {negocio}).value("v"_L1).toString();
    }
    // A client of its own for another user, apart from the app's session, so the owner and a
    // cashier can act in the same test. The token is minted once, and the lambda keeps a copy
    // because it is called after this function has returned.
    std::unique_ptr<backendkit::BackendClient> clienteDe(const QString& id) const {
        const QString t = be->mintToken(id, u"authenticated"_s, negocio);
        return std::make_unique<backendkit::BackendClient>(
            QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); });
    }

    // Declared first, so the zone is set before the app and its holders are built, and stays until
    // they are gone.
    testing_support::ScopedTimeZone zona{"America/Mexico_City"};
    BackendFixture* be = nullptr;
    testing_support::TempAppDirs dirs;
    QString negocio, uid, bebidas;
    std::unique_ptr<ui_test::LiveApp> app;
    std::unique_ptr<QWidget> ventana;
};

// One long road in which later steps rely on earlier ones. The account saved on the transfer page
// is compared again at the end, the Friday shift drives both the drawer and the cart's picker, and
// the drawer built for the hours is used again for the new name. Steps cannot be moved or removed
// without checking what follows them.
TEST_F(AjustesRoad, LaDuenaConfiguraSuNegocioYUnaCajeraNoPuedeCambiarlo) {
    auto& c = app->container();
    auto& negocioProvider = c.get<NegocioProvider>();
    auto& modulos = c.get<ModulosProvider>();
    auto& horarios = c.get<HorariosProvider>();

    // ---- The hub: transfer data.
    auto* hub = abrir<AjustesScreen>(u"AjustesScreen"_s);
    ASSERT_TRUE(hub);
    EXPECT_NE(texto(hub, u"transferencia_estado"_s), u"Activa"_s);
    fotos(u"hub"_s);
    hijo<QPushButton>(hub, u"transferencia_abrir"_s)->click();
    auto* transferencia = qobject_cast<ConfigurarTransferenciaScreen*>(Navigator::navigatorKey()->top());
    ASSERT_TRUE(transferencia);
    hijo<ToggleSwitch>(transferencia, u"transferenciaActiva"_s)->click();
    hijo<QPushButton>(transferencia, u"banco_BBVA"_s)->click();
    auto* cuenta = hijo<QLineEdit>(transferencia, u"cuenta"_s);
    // Nine digits, one fewer than the smallest accepted length, so the save must stop with the
    // error text.
    QTest::keyClicks(cuenta, u"123456789"_s);
    await(transferencia->guardar());
    EXPECT_EQ(texto(transferencia, u"errorCuenta"_s), u"Debe tener al menos 10 dígitos (o 18 para CLABE)"_s);
    // The switch on the page was already clicked, so a false in the row shows that the refused
    // save wrote nothing.
    EXPECT_FALSE(filaNegocio(u"transferencia_activa as a"_s).value("a"_L1).toBool());
    fotos(u"transferencia_rechazo"_s);
    cuenta->clear();
    // Eighteen digits, the CLABE length named in the error text. This same number is expected to
    // survive the cashier's attempt at the end.
    QTest::keyClicks(cuenta, u"012180001234567891"_s);
    hijo<QPushButton>(transferencia, u"porcentaje_30"_s)->click();
    hijo<ToggleSwitch>(transferencia, u"anticipoObligatorio"_s)->click();
    await(transferencia->guardar());
    EXPECT_EQ(FloatingMessages::lastText(), u"Datos de transferencia actualizados con éxito."_s);
    const QJsonObject t = filaNegocio(u"transferencia_activa as a, transferencia_banco as b, transferencia_cuenta_clabe as c, "
                                      "porcentaje_anticipo_reserva::int as p, anticipo_reserva_obligatorio as o"_s);
    EXPECT_TRUE(t.value("a"_L1).toBool());
    EXPECT_EQ(t.value("b"_L1).toString(), u"BBVA"_s);
    EXPECT_EQ(t.value("c"_L1).toString(), u"012180001234567891"_s);
    EXPECT_EQ(t.value("p"_L1).toInt(), 30);
    EXPECT_TRUE(t.value("o"_L1).toBool());
    // The save may already have closed the page. A pop without this check could then take away the
    // hub, which the next steps still use.
    if (Navigator::navigatorKey()->top() == transferencia) Navigator::navigatorKey()->pop();
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->top() == hub; }));
    // The hub was not reopened: its card has to follow the saved data by itself.
    ASSERT_TRUE(waitUntil([&] { return texto(hub, u"transferencia_estado"_s) == u"Activa"_s; }));

    // ---- The take-away fee reaches row and device.
    hijo<QPushButton>(hub, u"tarifaLlevar_abrir"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return hub->dialogoTarifa() != nullptr; }));
    // The typed 25 is checked in four places: the message, the row, the settings holder and the
    // hub's card, where it appears as $25.00.
    QTest::keyClicks(hijo<QLineEdit>(hub->dialogoTarifa(), u"montoEnvio"_s), u"25"_s);
    ui_test::screenshotWithDialogs(ventana.get(), {hub->dialogoTarifa()}, u"road_ajustes_tarifa_dialogo"_s);
    hijo<QPushButton>(hub->dialogoTarifa(), u"guardarTarifa"_s)->click();
    ASSERT_TRUE(muestra(u"Tarifa para llevar actualizada: $25.00"_s)) << FloatingMessages::lastText().toStdString();
    EXPECT_DOUBLE_EQ(filaNegocio(u"tarifa_envio_llevar::float8 as tarifa"_s).value("tarifa"_L1).toDouble(), 25);
    EXPECT_DOUBLE_EQ(c.get<SettingsProvider>().tarifaEnvioLlevar(), 25);
    EXPECT_TRUE(waitUntil([&] { return texto(hub, u"tarifaLlevar_monto"_s) == u"$25.00"_s; }))
        << texto(hub, u"tarifaLlevar_monto"_s).toStdString();
    fotos(u"hub_configurado"_s);

    // ---- "Mesas" off on the screen while a second holder turns the barcode off: both kept.
    hijo<QPushButton>(hub, u"modulos_abrir"_s)->click();
    auto* pantallaModulos = qobject_cast<ModulosConfigScreen*>(Navigator::navigatorKey()->top());
    ASSERT_TRUE(pantallaModulos);
    // A second holder with its own repository and preferences file plays another device on the
    // same business. It loads the modules before either side writes, so both start from the same
    // state. If a save sent the whole configuration and not just its own change, it would switch
    // the other's module back on.
    DevicePreferences otrasPrefs(dirs.path() + u"/otro.ini"_s);
    ModulosRepositoryImpl otroRepo(*app->client(), otrasPrefs);
    ModulosProvider otro(otroRepo);
    await(otro.cargar(negocio));
    // The request is emitted directly and not awaited, so the page's save can still be running
    // when the other holder starts its own below.
    emit hijo<ToggleSwitch>(pantallaModulos, u"modulo_mesas_switch"_s)->toggleRequested(false);
    await(otro.toggleCodigoBarras(negocio));
    // Both keys must be present and false. A missing key gives an undefined value, which is not
    // equal to false, so it does not end the wait.
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject m = modulosFila();
        return m.value("mesas"_L1) == QJsonValue(false) && m.value("codigo_barras"_L1) == QJsonValue(false);
    }, kEspera)) << QJsonDocument(modulosFila()).toJson().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !modulos.config().mesas && modulos.status() == ModulosStatus::loaded; }));
    // The barcode change was written by the other holder. Loading again makes sure that the app's
    // holder has it before the switches are checked.
    await(modulos.cargar(negocio));
    EXPECT_FALSE(modulos.config().mesas);
    EXPECT_FALSE(modulos.config().codigoBarras);
    EXPECT_FALSE(hijo<ToggleSwitch>(pantallaModulos, u"modulo_mesas_switch"_s)->isOn());
    EXPECT_FALSE(hijo<ToggleSwitch>(pantallaModulos, u"modulo_codigo_barras_switch"_s)->isOn());
    fotos(u"modulos"_s);
    Navigator::navigatorKey()->pop();

    // ---- "Impresoras" opens the printers.
    QTest::mouseClick(hijo<QFrame>(hub, u"impresoras"_s), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(qobject_cast<ImpresorasScreen*>(Navigator::navigatorKey()->top()));
    Navigator::navigatorKey()->pop();

    // ---- Friday 09:00–18:00 on the hours page; the drawer follows the clock.
    auto* pantallaHorarios = abrir<HorariosScreen>(u"HorariosScreen"_s);
    ASSERT_TRUE(pantallaHorarios);
    QTest::mouseClick(hijo<QPushButton>(pantallaHorarios, u"dia_5"_s), Qt::LeftButton);
    QTest::mouseClick(hijo<QPushButton>(pantallaHorarios, u"agregarTurno"_s), Qt::LeftButton);
    // The two answers come in the order of the questions: opening time, then closing time.
    responderHora(QTime(9, 0));
    responderHora(QTime(18, 0));
    // Waiting for the end of the load as well as for the single shift keeps the next steps from
    // running in the middle of a refresh.
    ASSERT_TRUE(waitUntil([&] { return horarios.horarios().size() == 1 && !horarios.isLoading(); }, kEspera));
    ASSERT_TRUE(waitUntil([&] { return pantallaHorarios->findChild<QPushButton*>(u"turno_0_de"_s) != nullptr; }));
    fotos(u"horarios_viernes"_s);

    // The sources sit between the app's holders and the drawer: the binder is given both sides,
    // and the drawer only the sources. They are declared first because the other two refer to
    // them, and so they are destroyed last. All three live until the end of the test, which reads
    // the drawer again after the name changes.
    ShellSources fuentes;
    ShellBinder binder(c, fuentes);
    CobaluDrawer cajon(fuentes);
    cajon.resize(CobaluDrawer::kWidth, 844);
    cajon.show();
    // 18 December 2026 is a Friday, the day that has the shift.
    const QDate viernes(2026, 12, 18);
    // The drawer's status line at that second of the Friday (its rows are shown a turn after a rebuild).
    const auto estadoA = [&](QTime hora, const QString& esperado) {
        // The clock is replaced only for the length of this call. The open state is then worked
        // out again at that time, since a changed clock by itself tells the holder nothing.
        ScopedClock reloj(QDateTime(viernes, hora));
        await(horarios.verificarAbierto());
        // The result of the wait is left unused on purpose: if the text never arrives, the line
        // below returns what is really shown, and the caller's comparison prints it.
        waitUntil([&] { return texto(&cajon, u"drawerBusinessStatus"_s) == esperado; });
        return texto(&cajon, u"drawerBusinessStatus"_s);
    };
    // One second before the 18:00 closing, the last second checked as open. The other side is
    // checked at 18:00:01, so the test does not fix what happens at exactly 18:00:00.
    EXPECT_EQ(estadoA(QTime(17, 59, 59), u"Abierto en app"_s), u"Abierto en app"_s);
    ui_test::screenshot(&cajon, {CobaluDrawer::kWidth, 844}, u"road_ajustes_cajon_abierto"_s);
    // The owner's entries overflow the drawer's height, never its width.
    auto* entradas = cajon.findChild<QScrollArea*>(u"drawerEntries"_s);
    ASSERT_TRUE(entradas);
    EXPECT_GT(entradas->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(entradas->horizontalScrollBar()->isVisible());
    EXPECT_EQ(estadoA(QTime(18, 0, 1), u"Cerrado en app"_s), u"Cerrado en app"_s);

    // A shift past midnight is refused with its text.
    FloatingMessages::hideAll();
    // From 20:00 to 02:00 the closing hour is the smaller one, so the shift is refused and the
    // list keeps its single entry.
    QTest::mouseClick(hijo<QPushButton>(pantallaHorarios, u"agregarTurno"_s), Qt::LeftButton);
    responderHora(QTime(20, 0));
    responderHora(QTime(2, 0));
    EXPECT_TRUE(muestra(u"La hora de cierre debe ser posterior a la de apertura."_s));
    EXPECT_EQ(horarios.horarios().size(), 1);
    fotos(u"horarios_rechazo"_s);
    Navigator::navigatorKey()->pop();

    FloatingMessages::hideAll();
    // The cart's picker, on that Friday: today open, Monday (three days on) closed.
    {
        // At 10:00 the Friday shift of 09:00 to 18:00 is running, so today counts as open. The
        // block keeps this clock in place while the picker is built and used.
        ScopedClock reloj(QDateTime(viernes, QTime(10, 0)));
        auto* pagina = new QWidget;
        pagina->setProperty("page", true);
        pagina->setAttribute(Qt::WA_StyledBackground);
        auto* col = new QVBoxLayout(pagina);
        auto* picker = AgendarPicker::paraCarrito(c.get<CartProvider>(), false, {&horarios, &modulos}, pagina);
        col->addWidget(picker);
        col->addStretch(1);
        Navigator::navigatorKey()->push(pagina);
        QCoreApplication::processEvents();
        // Seven chips counted from today: index 0 is Friday the 18th, and index 3 is Monday the
        // 21st, which has no shift.
        ASSERT_EQ(picker->dayChips().size(), 7);
        EXPECT_FALSE(picker->dayChips().at(0)->property("cerrado").toBool());
        EXPECT_TRUE(picker->dayChips().at(3)->property("cerrado").toBool());
        EXPECT_TRUE(picker->dayChips().at(3)->text().startsWith(u"LUN"_s)) << picker->dayChips().at(3)->text().toStdString();
        // The closed day can still be clicked; the picker answers with its message.
        picker->dayChips().at(3)->click();
        ASSERT_TRUE(waitUntil([&] { return picker->mensaje() == u"Cerrado / No laborable este día"_s; }))
            << picker->mensaje().toStdString();
        fotos(u"carrito_lunes_cerrado"_s);
        // The cart holder is shared by the whole app, so a time chosen here must not remain for
        // the later steps.
        c.get<CartProvider>().setScheduled(std::nullopt);
        Navigator::navigatorKey()->pop();
    }

    FloatingMessages::hideAll();
    // ---- "Bebidas" hidden keeps its products; republished shows them all; then "Ocultar todos".
    auto* visibilidad = abrir<VisibilidadB2cScreen>(u"VisibilidadB2cScreen"_s);
    ASSERT_TRUE(visibilidad);
    auto& holderVisibilidad = c.get<VisibilidadB2cProvider>();
    ASSERT_TRUE(waitUntil([&] { return holderVisibilidad.state().status == VisibilidadB2cStatus::loaded; }, kEspera));
    QListView* lista = visibilidad->listaTelefono();
    // The list may fill some time after the holder has loaded, so the row is waited for before it
    // is tapped.
    ASSERT_TRUE(waitUntil([&] { return filaDe(lista, u"Bebidas"_s) >= 0; }));
    tocar(lista, u"Bebidas"_s, Zona::tarjeta, false);
    tocar(lista, u"Bebidas"_s, Zona::interruptor, false);
    ASSERT_TRUE(waitUntil([&] {
        return be->queryOne(u"select publicado_b2c from categorias where id_categoria = $1::uuid"_s, {bebidas})
                   .value("publicado_b2c"_L1) == QJsonValue(false);
    }, kEspera));
    // Hiding the category changes its own flag only: "Café de olla" is in it and still reads true.
    EXPECT_EQ(publicados(), u"Agua de jamaica=false,Bolsa ecológica=true,Café de olla=true"_s);
    fotos(u"visibilidad_oculta"_s);
    tocar(lista, u"Bebidas"_s, Zona::interruptor, false);
    // Publishing it again does reach the products. "Agua de jamaica", false since the start,
    // becomes true together with the rest of its category.
    ASSERT_TRUE(waitUntil([&] { return publicados() == u"Agua de jamaica=true,Bolsa ecológica=true,Café de olla=true"_s; },
                          kEspera)) << publicados().toStdString();
    hijo<QPushButton>(visibilidad, u"ocultarTodos"_s)->click();
    // No product may read true any more, and that includes "Bolsa ecológica", which has no
    // category.
    ASSERT_TRUE(waitUntil([&] { return !publicados().contains(u"=true"_s); }, kEspera)) << publicados().toStdString();
    fotos(u"visibilidad_ocultos"_s);
    Navigator::navigatorKey()->pop();

    FloatingMessages::hideAll();
    // ---- A logo file and a new name: the object under the business, the name in the drawer.
    const QString archivo = imagenDePrueba(app->folder());
    // The page can be deleted once its save closes it. QPointer then turns null, so the wait below
    // can ask about it without touching a deleted object. The function passed in replaces the file
    // chooser: it ignores its argument and returns the prepared image.
    QPointer<PerfilNegocioScreen> perfilNegocio = new PerfilNegocioScreen(
        negocioProvider, [&](bool) -> QCoro::Task<std::optional<QString>> { co_return archivo; });
    Navigator::navigatorKey()->push(perfilNegocio);
    auto* nombre = hijo<QLineEdit>(perfilNegocio, u"nombreNegocio"_s);
    nombre->clear();
    // Typed in small letters and expected in the row as "Spa Lucia", so the name gets its capitals
    // somewhere between the field and the table.
    QTest::keyClicks(nombre, u"spa lucia"_s);
    ui_test::click(perfilNegocio->findChild<QWidget*>(u"logo"_s));
    elegirEnHoja(u"galeria"_s);
    // The picture arrives asynchronously. Saving before it is there would store the name without
    // the logo.
    ASSERT_TRUE(waitUntil([&] { return perfilNegocio->logoElegido().has_value(); }));
    fotos(u"perfil"_s);
    hijo<QPushButton>(perfilNegocio, u"guardarPerfil"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return !perfilNegocio || Navigator::navigatorKey()->top() != perfilNegocio.data(); },
                          std::chrono::seconds(15)));
    const QJsonObject perfilFila = filaNegocio(u"nombre, url_logo"_s);
    EXPECT_EQ(perfilFila.value("nombre"_L1).toString(), u"Spa Lucia"_s);
    // The address must contain the id of this business, so the file is stored under its own
    // folder.
    EXPECT_TRUE(perfilFila.value("url_logo"_L1).toString().contains(u"/negocios/"_s + negocio + u'/'))
        << perfilFila.value("url_logo"_L1).toString().toStdString();
    // The open drawer must take the new name through the binder; the test neither rebuilds nor
    // reloads it.
    ASSERT_TRUE(waitUntil([&] { return texto(&cajon, u"drawerBusinessTitle"_s) == u"Spa Lucia"_s; }))
        << texto(&cajon, u"drawerBusinessTitle"_s).toStdString();
    ui_test::screenshot(&cajon, {CobaluDrawer::kWidth, 844}, u"road_ajustes_cajon_nombre"_s);

    FloatingMessages::hideAll();
    // ---- The balance set to 750 arrives without a reload; a 750.00 receipt is pending.
    const QString recibo = app->folder() + u"/recibo.jpg"_s;
    QImage(200, 300, QImage::Format_RGB32).save(recibo, "JPG");
    // The last argument replaces the file chooser with the prepared receipt. It holds the path by
    // value, so it does not depend on this scope when the page calls it later.
    auto* deuda = new DeudaCobaluScreen(*app->client(), c.get<ProfileProvider>(), c.get<R2StorageService>(),
                                        [recibo]() -> QCoro::Task<std::optional<QString>> { co_return recibo; });
    Navigator::navigatorKey()->push(deuda);
    // The channel must be joined before the row is changed. An update made earlier might not be
    // delivered, and the wait for 750 would run out.
    ASSERT_TRUE(waitUntil([&] { return !deuda->cargando() && deuda->canal() && deuda->canal()->isJoined(); }, kEspera));
    bool recargo = false;  // the page never shows its loading state again
    be->exec(u"update negocios set deuda_plataforma = 750, limite_deuda = 1000 where id = $1::uuid"_s, {negocio});
    ASSERT_TRUE(waitUntil([&] {
        // The flag stays true once a loading state has been seen at any check, so a short reload
        // is not forgotten when the new balance arrives.
        recargo = recargo || deuda->cargando();
        return deuda->deuda() == 750;
    }, kEspera));
    EXPECT_TRUE(texto(deuda, u"estadoDeuda"_s).endsWith(u"Próximo al límite"_s));
    // 750 of a limit of 1000 is 75%.
    EXPECT_EQ(texto(deuda, u"porcentajeDeuda"_s), u"75% utilizado"_s);
    EXPECT_FALSE(recargo);
    fotos(u"deuda"_s);
    hijo<QPushButton>(deuda, u"registrarPago"_s)->click();
    ModalSubirComprobante* modal = nullptr;
    // The dialog is looked for among the visible top-level widgets, since it is a window of its
    // own.
    ASSERT_TRUE(waitUntil([&] { return (modal = ui_test::visibleTopLevel<ModalSubirComprobante>()) != nullptr; }));
    // The amount comes filled in with the current balance, written with two decimals.
    EXPECT_EQ(hijo<QLineEdit>(modal, u"montoComprobante"_s)->text(), u"750.00"_s);
    hijo<QPushButton>(modal, u"adjuntarComprobante"_s)->click();
    // The attachment arrives asynchronously and must be there before the receipt is sent.
    ASSERT_TRUE(waitUntil([&] { return modal->archivo().has_value(); }));
    ui_test::screenshotWithDialogs(ventana.get(), {modal}, u"road_ajustes_comprobante_dialogo"_s);
    FloatingMessages::hideAll();
    hijo<QPushButton>(modal, u"enviarComprobante"_s)->click();
    ASSERT_TRUE(muestra(u"Comprobante enviado por $750.00 MXN. Pendiente de aprobación."_s));
    ASSERT_TRUE(waitUntil([&] { return texto(deuda, u"estadoLiquidacion"_s) == u"Pendiente de aprobación"_s; }, kEspera));
    EXPECT_EQ(texto(deuda, u"montoLiquidacion"_s), u"$750.00 MXN"_s);
    fotos(u"deuda_comprobante"_s);

    // ---- Ana, a cashier of the business: every settings write is refused, nothing changes.
    const QString ana = u"ana-road-"_s + BackendFixture::newUuid();
    be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Ana', 'cajero', $2::uuid)"_s,
             {ana, negocio});
    be->exec(u"insert into public.empleados_negocio(id, id_negocio, rol, nombre_pos) values ($1, $2::uuid, 'cajero', 'Ana')"_s,
             {ana, negocio});
    // Her repositories use a client with her own token and are called without any screen, so the
    // refusals below do not come from a hidden or disabled control.
    const auto clienteAna = clienteDe(ana);
    DevicePreferences prefsAna(dirs.path() + u"/ana.ini"_s);
    NegocioRepositoryImpl negocioAna(*clienteAna, prefsAna);
    ModulosRepositoryImpl modulosAna(*clienteAna, prefsAna);
    // The state before her attempts. The query after them has to select the same columns under the
    // same aliases, because the two objects are compared whole.
    const QJsonObject antes = filaNegocio(u"nombre, tarifa_envio_llevar::float8 as tarifa, b2c_habilitado, "
                                          "transferencia_cuenta_clabe as c, configuracion_modulos::text as m"_s);
    // Each entry holds a function and not a running task, so the write only starts inside the try
    // block below. Stored values would visibly change if a write got through: the fee from 25 to
    // 0, or "mesas" from false to true.
    const struct {
        const char* nombre;
        std::function<QCoro::Task<>()> escribir;
    } escrituras[] = {
        {"tarifa", [&] { return negocioAna.updateTarifaEnvioLlevar(negocio, 0); }},
        {"perfil", [&] { return negocioAna.updatePerfilNegocio(negocio, u"Otro"_s, std::nullopt, std::nullopt); }},
        {"catalogo", [&] { return negocioAna.setB2cHabilitado(negocio, false); }},
        {"anticipo", [&] { return negocioAna.updatePorcentajeAnticipoReserva(negocio, 50); }},
        {"transferencia", [&] { return negocioAna.updateDatosTransferencia(negocio, {.banco = u"Nu"_s}); }},
        {"modulos", [&]() -> QCoro::Task<> {
             ConfiguracionModulos::Patch p;
             p.mesas = true;
             co_await modulosAna.guardarCambios(negocio, p);
         }},
    };
    for (const auto& e : escrituras) {
        try {
            await(e.escribir());
            // Reached only when the write did not throw. The failure is recorded with the entry's
            // name and the loop goes on to the next one.
            ADD_FAILURE() << e.nombre << ": se guardó";
        } catch (const std::exception& ex) {
            EXPECT_TRUE(QString::fromUtf8(ex.what()).contains(u"Solo un administrador del negocio puede cambiar sus ajustes."_s))
                << e.nombre << ": " << ex.what();
        }
    }
    EXPECT_EQ(filaNegocio(u"nombre, tarifa_envio_llevar::float8 as tarifa, b2c_habilitado, "
                          "transferencia_cuenta_clabe as c, configuracion_modulos::text as m"_s),
              antes);

    // Her transfer screen says the refusal in red and keeps the stored account.
    NegocioProvider holderAna(negocioAna);
    // Reading the business still works for her: only the writes are refused, so her screen can be
    // filled with the stored data.
    await(holderAna.cargarNegocio(negocio));
    ASSERT_TRUE(holderAna.negocio());
    auto* transferenciaAna = new ConfigurarTransferenciaScreen(holderAna, std::nullopt);
    Navigator::navigatorKey()->push(transferenciaAna);
    auto* cuentaAna = hijo<QLineEdit>(transferenciaAna, u"cuenta"_s);
    cuentaAna->clear();
    // Another number of eighteen digits, so the length check passes and the save goes on to the
    // refusal for her role.
    QTest::keyClicks(cuentaAna, u"646180000000000001"_s);
    FloatingMessages::hideAll();
    await(transferenciaAna->guardar());
    EXPECT_TRUE(muestra(u"Error al guardar: "_s)) << FloatingMessages::lastText().toStdString();
    EXPECT_TRUE(FloatingMessages::lastText().contains(u"Solo un administrador del negocio puede cambiar sus ajustes."_s))
        << FloatingMessages::lastText().toStdString();
    // Still the account that the owner saved in the first step.
    EXPECT_EQ(filaNegocio(u"transferencia_cuenta_clabe as c"_s).value("c"_L1).toString(), u"012180001234567891"_s);
    fotos(u"cajera_rechazo"_s);
    Navigator::navigatorKey()->replaceAll(new QWidget);  // her screen goes before her holder
}

}  // namespace
