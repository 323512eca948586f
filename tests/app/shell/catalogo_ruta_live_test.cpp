// The catalogue list opened through the shell's route, with the real container
// and back end: the business's feature switches, the day's figures and the
// routes its header buttons open.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <tuple>

#include "backend_fixture.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/barcode_scanner_screen.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/catalogo/catalogo_lista_screen.h"
#include "presentation/screens/catalogo/producto_form_screen.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/screens/shell/proximamente_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "test_support.h"
#include "ui_test_support.h"

using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Written in UTC with its Z, so the cast to timestamptz gives the same instant whatever time zone
// the database session uses: 09:00 at UTC-6 goes out as 15:00Z.
QString iso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

// The route the navigator shows on top: an open sheet or a built screen by class,
// a placeholder by its route.
QString rutaArriba() {
    // Sheets are looked at first because an open one lies over the top page. Every placeholder has
    // the same class, so its route tells which one it is. With no sheet and no page the result is
    // empty.
    Navigator* nav = Navigator::navigatorKey();
    if (!nav->openSheets().isEmpty()) return QString::fromLatin1(nav->openSheets().last()->metaObject()->className());
    QWidget* top = nav->top();
    if (!top) return {};
    if (auto* p = qobject_cast<ProximamenteScreen*>(top)) return p->route();
    return QString::fromLatin1(top->metaObject()->className());
}

// Goes down from the app through its gate and the onboarding guard to the sign-in guard. It gives
// null while any of these is not built yet or is of another class, so a test can call it
// repeatedly until the tree is there.
AuthGuard* guardDeCatalogo(CobaluMerkandoApp& root) {
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

// A business of its own with barcode reading on and modifiers off, owned by a
// new administrator using it: {business, owner}.
std::pair<QString, QString> negocioPropio(const QString& nombre, const QString& prefijoDuena) {
    auto& be = BackendFixture::instance();
    const QString negocio = BackendFixture::newUuid();
    // Part of a fresh uuid in the id keeps the owners of different tests and runs apart.
    const QString duena = prefijoDuena + BackendFixture::newUuid().left(8);
    // The profile goes in without a business, the business then names it as owner, and the last
    // update links the profile back, so neither row refers to one that is not there yet.
    be.exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Dueña', 'admin')"), {duena});
    // control_inventario is left out of the switches on purpose or not, but the product form test
    // depends on its being absent.
    be.exec(QStringLiteral("insert into negocios (id, nombre, id_profile, onboarding_completado, configuracion_modulos) "
                           "values ($1::uuid, $3, $2, true, '{\"codigo_barras\": true, \"modificadores\": false}')"),
            {negocio, duena, nombre});
    be.exec(QStringLiteral("update profiles set id_negocio = $2::uuid where id = $1"), {duena, negocio});
    return {negocio, duena};
}

}  // namespace

// Runs the whole app and lays the list over the signed-in user's screen. The sales are seeded
// before the sign-in, with quantities chosen so that counting a wrong one would change the best
// seller or the number of appointments.
TEST(CatalogoRutaLive, FollowsTheSwitchesShowsTheDaysFiguresAndOpensItsRoutes) {
    // A business of its own: barcode reading on, modifiers off; two physical
    // products and a service; the day's sales and appointments.
    auto& be = BackendFixture::instance();
    const auto [negocio, duena] = negocioPropio(QStringLiteral("Cifras"), QStringLiteral("duena-catalogo-"));
    // Adds a product at a price of 10 and returns its id, which the sale lines need.
    const auto producto = [&](const QString& nombre, const QString& tipo) {
        const QString id = BackendFixture::newUuid();
        be.exec(QStringLiteral("insert into productos (id, id_negocio, nombre, precio_base, tipo_producto) "
                               "values ($1::uuid, $2::uuid, $3, 10, $4)"),
                {id, negocio, nombre, tipo});
        return id;
    };
    const QString taco = producto(QStringLiteral("Taco"), QStringLiteral("fisico"));
    const QString agua = producto(QStringLiteral("Agua"), QStringLiteral("fisico"));
    const QString corte = producto(QStringLiteral("Corte"), QStringLiteral("servicio"));
    // Inside the sales history's window of today, and of the day before.
    const QDate hoy = QDate::currentDate();
    // Counted from the start of the day's window and not from the clock, so the sales fall within
    // today at whatever hour the test runs: a window opening at 00:00 gives 01:00.
    const QDateTime ahora = VentasRemoteDataSource::ventanaDia(hoy).first.addSecs(3600);
    const QDateTime ayer = ahora.addDays(-1);
    // Writes a sale and then its lines, which refer to it by id. lineas pairs a product with a
    // quantity. Without the last two arguments it is a local sale with no appointment time.
    const auto venta = [&](const QDateTime& creada, const QString& estado, QList<QPair<QString, int>> lineas,
                           const QString& tipo = QStringLiteral("local"), const QVariant& agendada = QVariant()) {
        const QString id = BackendFixture::newUuid();
        be.exec(QStringLiteral("insert into ventas (id_venta, id_negocio, estado_venta, tipo_entrega, creado_en, agendado_para) "
                               "values ($1::uuid, $2::uuid, $3, $4, $5::timestamptz, $6::timestamptz)"),
                {id, negocio, estado, tipo, iso(creada), agendada});
        for (const auto& [idProducto, n] : lineas)
            be.exec(QStringLiteral("insert into detalles_venta (id_venta, id_producto, cantidad) values ($1::uuid, $2::uuid, $3)"),
                    {id, idProducto, n});
    };
    venta(ahora, QStringLiteral("Pagada"), {{taco, 3}, {agua, 1}});
    // Unpaid but made today, so it counts: Taco reaches 3 + 2 = 5.
    venta(ahora, QStringLiteral("pendiente_pago"), {{taco, 2}});
    // Were cancelled sales counted, Agua would have 1 + 9 = 10 and pass Taco's 5.
    venta(ahora, QStringLiteral("cancelada"), {{agua, 9}});
    // Unpaid since yesterday: carried into today's history, not a sale of today.
    venta(ayer, QStringLiteral("pendiente_pago"), {{agua, 20}});
    // Booked yesterday for today, and one for another day.
    venta(ayer, QStringLiteral("pendiente_pago"), {{corte, 1}}, QStringLiteral("agendar"),
          iso(QDateTime(hoy, QTime(23, 30))));
    // The other day stays within the current month: on the 15th it is the 14th, but on the 1st
    // yesterday would fall in the month before, so tomorrow is used. Matching appointments by
    // month alone would therefore find two.
    venta(ayer, QStringLiteral("pendiente_pago"), {{corte, 1}}, QStringLiteral("agendar"),
          iso(QDateTime(hoy.day() == 1 ? hoy.addDays(1) : hoy.addDays(-1), QTime(9, 0))));

    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    // The guards are built in steps after show(), so the innermost one is waited for before the
    // sign-in.
    ASSERT_TRUE(waitUntil([&] { return guardDeCatalogo(root) != nullptr; }));
    AuthGuard* guard = guardDeCatalogo(root);
    app.signIn(duena);
    auto& profile = app.container().get<ProfileProvider>();
    auto& catalogo = app.container().get<CatalogoProvider>();
    auto& modulos = app.container().get<ModulosProvider>();
    ASSERT_TRUE(waitUntil(
        [&] {
            // Profile, catalogue and modules load separately, and each has to name this business;
            // a loaded status alone could belong to another one.
            return profile.idNegocioActivo() == std::optional<QString>(negocio) &&
                   catalogo.state().idNegocio == std::optional<QString>(negocio) && catalogo.productos().size() == 3 &&
                   modulos.status() == ModulosStatus::loaded && modulos.idNegocio() == std::optional<QString>(negocio);
        },
        std::chrono::seconds(15)));
    // The guard has settled on the signed-in user's screen before a page goes over it.
    ASSERT_TRUE(waitUntil([&] {
        const GuardScreen s = guard->decision().screen;
        return s != GuardScreen::loginPhone && s != GuardScreen::loading;
    }));
    testing_support::pump(std::chrono::milliseconds(300));

    Navigator* nav = Navigator::navigatorKey();
    ASSERT_NE(nav, nullptr);
    // A QPointer, so that the checks below notice if the page is destroyed while the event loop
    // runs.
    QPointer<CatalogoListaScreen> lista =
        qobject_cast<CatalogoListaScreen*>(ShellRoutes::create(QStringLiteral("CatalogoListaScreen")));
    ASSERT_NE(lista, nullptr);
    nav->push(lista);
    auto* top = lista->findChild<QLabel*>(QStringLiteral("cifraTopHoy"));
    auto* citas = lista->findChild<QLabel*>(QStringLiteral("cifraCitasHoy"));
    // Taco: 3 + 2 today; the cancelled and yesterday's sales do not count.
    EXPECT_TRUE(waitUntil([&] { return top->text() == QStringLiteral("5"); })) << top->text().toStdString();
    // The booking for 23:30 today counts although its sale was made yesterday, and the one for
    // another day does not: appointments go by agendado_para and not by creado_en.
    EXPECT_EQ(citas->text(), QStringLiteral("1"));
    ASSERT_TRUE(lista);

    auto* tabs = lista->findChild<QTabBar*>(QStringLiteral("tabs"));
    EXPECT_FALSE(tabs->isTabVisible(3)) << "no modifiers tab with the module off";
    // Shown because the business was made with codigo_barras on.
    auto* escanear = lista->findChild<QToolButton*>(QStringLiteral("buscarCodigo"));
    ASSERT_TRUE(escanear->isVisibleTo(lista));
    ui_test::screenshot(lista, {390, 844}, QStringLiteral("catalogo_ruta_cifras_390x844"));

    // This desktop has no camera scanner: the button says so and the list stays.
    QTest::mouseClick(escanear, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == BarcodeScannerScreen::kMensajeEscritorio; }))
        << FloatingMessages::lastText().toStdString();
    // The message replaces the scanner page: nothing was pushed over the list.
    EXPECT_EQ(nav->top(), lista.data());
    FloatingMessages::hideAll();
    QTest::mouseClick(lista->findChild<QToolButton*>(QStringLiteral("asistenteStock")), Qt::LeftButton);
    // The name matches whether the route gives the built screen, by its class, or a placeholder,
    // by its route.
    ASSERT_TRUE(waitUntil([&] { return rutaArriba() == QStringLiteral("AIChatStockScreen"); })) << rutaArriba().toStdString();
    nav->pop();
    // Waits until the assistant is off, so that the next pop takes the list and leaves the app's
    // own screen before the sign-out.
    ASSERT_TRUE(waitUntil([&] { return nav->top() == lista; }));
    nav->pop();
    app.signOut();
}

// The product form follows the business's switches while it is open: modifiers
// on with barcodes and stock off show the tabs and hide both sections, and back.
TEST(CatalogoRutaLive, ProductFormFollowsTheSwitchesWhileOpen) {
    // Uses a bare window with a navigator in place of the whole app. The form is opened once and
    // kept open while the switches change in the database, so a form that read them only when
    // built would fail here.
    auto& be = BackendFixture::instance();
    const auto [negocio, duena] = negocioPropio(QStringLiteral("Interruptores"), QStringLiteral("duena-form-"));
    const QString taco = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into productos (id, id_negocio, nombre, precio_base, tipo_producto) "
                           "values ($1::uuid, $2::uuid, 'Taco', 10, 'fisico')"),
            {taco, negocio});

    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    // Made before the sign-in, so they hear of it.
    auto& profile = app.container().get<ProfileProvider>();
    auto& catalogo = app.container().get<CatalogoProvider>();
    auto& modulos = app.container().get<ModulosProvider>();
    app.signIn(duena);
    // No shell here: the route's holders are loaded by hand.
    ASSERT_TRUE(waitUntil([&] { return profile.status() == ProfileStatus::loaded; }, std::chrono::seconds(15)));
    // This call is not awaited, unlike the modules' one below, so its result is covered by the
    // wait that follows, which wants the one seeded product.
    catalogo.cargarCatalogo(negocio);
    testing_support::await(modulos.cargar(negocio));
    ASSERT_TRUE(waitUntil(
        [&] {
            return catalogo.state().idNegocio == std::optional<QString>(negocio) && catalogo.productos().size() == 1 &&
                   modulos.status() == ModulosStatus::loaded && modulos.idNegocio() == std::optional<QString>(negocio);
        },
        std::chrono::seconds(15)));
    // Set before the first create, which gets only a route name.
    ShellRoutes::setContainer(&app.container());
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&window);
    col->addWidget(view);
    Navigator* nav = Navigator::navigatorKey();
    nav->attach(view);
    // A bottom page for the stack, to which popToFirst goes back at the end.
    nav->replaceAll(new QLabel(QStringLiteral("Punto de venta")));
    window.resize(390, 844);
    window.show();
    QPointer<CatalogoListaScreen> lista =
        qobject_cast<CatalogoListaScreen*>(ShellRoutes::create(QStringLiteral("CatalogoListaScreen")));
    ASSERT_NE(lista, nullptr);
    nav->push(lista);
    // Emitted in place of a tap on the product. The test connects nothing to the signal, so the
    // form opens only if the route did so when it made the list.
    emit lista->abrirProducto(catalogo.productos().first(), QStringLiteral("fisico"));
    QPointer<ProductoFormScreen> formulario;
    // The cast gives null as long as the list is still on top, so the wait ends when the form has
    // taken its place.
    ASSERT_TRUE(waitUntil([&] { return (formulario = qobject_cast<ProductoFormScreen*>(nav->top())) != nullptr; }));
    // Reads, in this order, whether the modifier tabs, the barcode box and the stock box are shown
    // in the form. It looks them up afresh at each call and needs the form to be alive.
    const auto secciones = [&] {
        return std::tuple{formulario->findChild<QTabBar*>(QStringLiteral("tabs"))->isVisibleTo(formulario),
                          formulario->findChild<QCheckBox*>(QStringLiteral("codigoBarras"))->isVisibleTo(formulario),
                          formulario->findChild<QCheckBox*>(QStringLiteral("controlInventario"))->isVisibleTo(formulario)};
    };
    // Modifiers are off and barcodes on. control_inventario is not among the business's switches,
    // and the stock box is expected all the same, so a missing switch counts as on for it.
    EXPECT_EQ(secciones(), std::tuple(false, true, true));
    // Replaces the whole set of switches, so a key left out of json is gone and not kept from
    // before. The reload is awaited because a write to the database alone does not tell the
    // holder, and the events are then run so that the form can follow.
    const auto cambiarModulos = [&](const QString& json) {
        be.exec(QStringLiteral("update negocios set configuracion_modulos = $2::jsonb where id = $1::uuid"), {negocio, json});
        testing_support::await(modulos.cargar(negocio));
        QCoreApplication::processEvents();
    };
    cambiarModulos(QStringLiteral("{\"codigo_barras\": false, \"modificadores\": true, \"control_inventario\": false}"));
    // Still the same form: the pointer would be null had the change closed or rebuilt it, and
    // secciones dereferences it.
    ASSERT_TRUE(formulario);
    EXPECT_EQ(secciones(), std::tuple(true, false, false));
    ui_test::screenshot(&window, {390, 844}, QStringLiteral("producto_form_modulos_cambiados_390"));
    // Without control_inventario again, so the stock box comes back through the missing key and
    // not through a true value.
    cambiarModulos(QStringLiteral("{\"codigo_barras\": true, \"modificadores\": false}"));
    ASSERT_TRUE(formulario);
    EXPECT_EQ(secciones(), std::tuple(false, true, true));

    // The form and the list are closed while the view and the container still exist. The view is
    // then detached, because the navigator is shared and would outlast this local window.
    nav->popToFirst();
    QCoreApplication::processEvents();
    nav->attach(nullptr);
    ShellRoutes::setContainer(nullptr);
    app.signOut();
}
