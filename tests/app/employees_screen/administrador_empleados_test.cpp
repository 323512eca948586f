// The fleet manager's face of the employees screen against the local back end:
// the couriers' cash, search and chips, a courier's hand-over booked once per
// operation id, a new operator the fleet PIN check accepts, an operator switched
// off; the side drawer opened from the face; and two devices of the manager
// settling the same courier at once.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/empleados/administrador_empleados_page.h"
#include "presentation/screens/empleados/fila_chips.h"
#include "presentation/screens/empleados/modal_corte_repartidor.h"
#include "presentation/screens/empleados/nuevo_operador_sheet.h"
#include "presentation/screens/empleados/operador_flotilla_card.h"
#include "presentation/screens/empleados/repartidor_flotilla_card.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "presentation/widgets/drawer/cobalu_drawer_overlay.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/toggle_switch.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// A fleet of its own: a manager, a courier owing 150, one owing nothing and an operator.
struct Flota {
    // The ids are made afresh for each Flota, so fixtures never share rows. The gestor, ruben and
    // sofia ids are a prefix plus the first 8 characters of a UUID, while id and operador are
    // whole UUIDs. All five exist before the constructor body runs and binds them into its
    // inserts.
    QString gestor = u"gestor-"_s + BackendFixture::newUuid().left(8);
    QString id = BackendFixture::newUuid();
    QString ruben = u"rep-"_s + BackendFixture::newUuid().left(8);
    QString sofia = u"rep-"_s + BackendFixture::newUuid().left(8);
    QString operador = BackendFixture::newUuid();

    // The inserts follow the references between the rows: profiles first, then the fleet that
    // names gestor, then the couriers and the operator that name the fleet. Changing the order
    // would write rows pointing at ids not yet stored.
    Flota() {
        auto& be = BackendFixture::instance();
        be.exec(u"insert into profiles (id, display_name, rol, telefono) values ($1, 'Gestor', 'fleet_manager', null), "
                "($2, 'Rubén Ruiz', 'repartidor', '5511112222'), ($3, 'Sofía Díaz', 'repartidor', '5533334444')"_s,
                {gestor, ruben, sofia});
        be.exec(u"insert into flotillas (id, nombre, id_administrador, pin_acceso) values ($1, 'Flota', $2, '777777')"_s,
                {id, gestor});
        // The day between the two created_at values fixes the card order the first test relies on:
        // Sofía, created now, comes before Rubén. Her 'pendiente' state is what that test sees
        // shown as "Suspendido".
        be.exec(u"insert into repartidores (id, id_flotilla, estado_aprobacion, deuda_plataforma, created_at) values "
                "($1, $3::uuid, 'aprobado', 150, now() - interval '1 day'), ($2, $3::uuid, 'pendiente', 0, now())"_s,
                {ruben, sofia, id});
        be.exec(u"insert into operadores_flotilla (id, id_flotilla, nombre, pin_acceso, activo) "
                "values ($1, $2, 'Mostrador Uno', '888888', true)"_s, {operador, id});
    }
    // The fleet goes before the profiles because its id_administrador names one of them.
    ~Flota() {
        auto& be = BackendFixture::instance();
        be.exec(u"delete from flotillas where id = $1"_s, {id});
        be.exec(u"delete from profiles where id in ($1, $2, $3)"_s, {gestor, ruben, sofia});
    }
    // Reads the debt straight from the database, past whatever the page holds. The value may be
    // negative: the two-device test ends at -10.
    double deuda(const QString& rep) const {
        return BackendFixture::instance()
            .queryOne(u"select deuda_plataforma::float8 as d from repartidores where id = $1"_s, {rep})
            .value(u"d"_s)
            .toDouble();
    }
    // Counts the booked hand-overs, which tells one booking from two without relying on the debt.
    int cortes(const QString& rep) const {
        return BackendFixture::instance()
            .queryOne(u"select count(*)::int as n from cortes_repartidor where id_repartidor = $1"_s, {rep})
            .value(u"n"_s)
            .toInt();
    }
};

// Signs in and waits up to 20 s for the profile, since the role in it decides which face
// ShellRoutes builds. The provider is fetched first so the wait polls that same instance. A failed
// ASSERT leaves just this helper; the calling test goes on.
void entrar(ui_test::LiveApp& app, const QString& uid) {
    auto& perfil = app.container().get<ProfileProvider>();
    app.signIn(uid);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, 20s));
}

// The window shows the navigator's pages, as the program's root does.
void conNavegador(QWidget& ventana) {
    // Zero margins let the page fill the window, so the sizes the tests set are those the page
    // gets. The navigator key is shared by the tests, so each one attaches its own view here
    // before calling replaceAll.
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
}

// isVisibleTo asks whether a widget would show if root were shown, so cards hidden by a filter
// drop out whatever the state of root. The list keeps the order of the object tree, and the tests
// index into it.
template <class W>
QList<W*> visibles(QWidget* root) {
    QList<W*> out;
    for (W* w : root->findChildren<W*>())
        if (w->isVisibleTo(root)) out << w;
    return out;
}

// One long session whose steps build on each other: the cut brings the fleet's cash from 150 to 0,
// and the new operator makes the list two long. Moving a step means reworking the figures expected
// after it.
TEST(AdministradorEmpleadosPage, ElGestorVeSuEfectivoHaceUnCorteYCreaUnOperador) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // Declared before the app and the window, so it is destroyed after them and its rows outlive
    // the widgets that show them.
    Flota flota;
    ui_test::LiveApp app;
    entrar(app, flota.gestor);

    QWidget ventana;
    conNavegador(ventana);
    ShellRoutes::setContainer(&app.container());
    // The employees screen shows a fleet manager this face.
    auto* page = qobject_cast<AdministradorEmpleadosPage*>(ShellRoutes::create(u"EmpleadosScreen"_s));
    ASSERT_NE(page, nullptr);
    Navigator::navigatorKey()->replaceAll(page);
    FloatingMessages::setHost(&ventana);
    ventana.resize(390, 844);
    ventana.show();
    // An idle page could also be one that has not begun loading, so the wait asks for both
    // couriers as well. The cards get their own wait because they are widgets built from that
    // data.
    ASSERT_TRUE(waitUntil([&] { return !page->cargando() && page->repartidores().size() == 2; }, 20s));
    ASSERT_TRUE(waitUntil([&] { return visibles<RepartidorFlotillaCard>(page).size() == 2; }));
    EXPECT_EQ(page->idFlotilla(), flota.id);
    // Rubén's 150 plus Sofía's 0.
    EXPECT_EQ(page->textoEfectivo(), u"$150.00 MXN"_s);
    EXPECT_EQ(page->chips()->chip(u"repartidor"_s)->text(), u"Repartidores (2)"_s);
    EXPECT_EQ(page->chips()->chip(u"operador"_s)->text(), u"Operadores (1)"_s);
    EXPECT_TRUE(page->botonCerrarSesion()->isVisible());  // the fleet's home
    QList<RepartidorFlotillaCard*> reps = visibles<RepartidorFlotillaCard>(page);
    ASSERT_EQ(reps.size(), 2);
    // Newest first: Sofía (suspended, nothing to hand over), then Rubén.
    EXPECT_TRUE(ui_test::showsText(reps[0], u"Suspendido"_s));
    EXPECT_FALSE(reps[0]->botonCorte()->isEnabled());
    EXPECT_TRUE(ui_test::showsText(reps[1], u"Aprobado"_s));
    EXPECT_TRUE(ui_test::showsText(reps[1], u"Tel: 5511112222"_s));
    EXPECT_TRUE(reps[1]->botonCorte()->isEnabled());

    // The search narrows the cards, not the chips or the sum.
    ui_test::typeText(page->campoBusqueda(), u"3333"_s);
    testing_support::pump(20ms);
    ASSERT_EQ(visibles<RepartidorFlotillaCard>(page).size(), 1);
    EXPECT_TRUE(ui_test::showsText(page, u"No hay operadores de mostrador registrados."_s));
    EXPECT_EQ(page->chips()->chip(u"repartidor"_s)->text(), u"Repartidores (2)"_s);
    EXPECT_EQ(page->textoEfectivo(), u"$150.00 MXN"_s);
    // Emptying the field first means the chip checks that follow test the chip alone.
    page->campoBusqueda()->clear();
    ui_test::click(page->chips()->chip(u"repartidor"_s));
    testing_support::pump(20ms);
    EXPECT_FALSE(page->botonNuevoOperador()->isVisible());
    EXPECT_TRUE(visibles<OperadorFlotillaCard>(page).isEmpty());
    ui_test::click(page->chips()->chip(u"todos"_s));
    testing_support::pump(20ms);
    EXPECT_TRUE(page->botonNuevoOperador()->isVisible());
    testing_support::pump(50ms);
    ui_test::screenshot(&ventana, {390, 844}, u"flotilla_empleados_390"_s);

    // "Hacer Corte" on Rubén: 0 does nothing; 150 is booked once, even sent again.
    ui_test::click(visibles<RepartidorFlotillaCard>(page)[1]->botonCorte());
    ModalCorteRepartidor* corte = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QDialog* d : Navigator::navigatorKey()->openDialogs())
            if ((corte = qobject_cast<ModalCorteRepartidor*>(d))) return true;
        return false;
    }));
    // The field opens with the whole debt, written without decimals.
    EXPECT_EQ(corte->campoMonto()->text(), u"150"_s);
    corte->campoMonto()->setText(u"0"_s);
    // confirmar() is awaited to its false result before the count is read, so a late booking could
    // not slip past the check. The dialog stays open for the next amount.
    EXPECT_FALSE(await(corte->confirmar()));
    corte->campoMonto()->setText(u"abc"_s);
    EXPECT_FALSE(await(corte->confirmar()));
    EXPECT_EQ(flota.cortes(flota.ruben), 0);
    // Each amount typed is its own hand-over; the same amount again repeats its id.
    corte->campoMonto()->setText(u"100"_s);
    const QString deCien = corte->idOperacion();
    corte->campoMonto()->setText(u"150"_s);
    // Kept because the same id is sent again by hand once the dialog has closed.
    const QString idOperacion = corte->idOperacion();
    EXPECT_NE(idOperacion, deCien);
    EXPECT_EQ(corte->idOperacion(), idOperacion);
    ui_test::screenshotWithDialogs(&ventana, {corte}, u"flotilla_corte_390"_s);
    ui_test::click(corte->botonConfirmar());
    // The dialog closing marks the end of the booking, so the database is read after this wait and
    // not right after the click.
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }, 20s));
    EXPECT_EQ(FloatingMessages::lastText(), u"Corte registrado por $150.0 MXN."_s);
    EXPECT_DOUBLE_EQ(flota.deuda(flota.ruben), 0);
    // Repeats the call with the same courier, amount and id. Booked a second time, it would leave
    // two rows and a debt of 0 - 150 = -150; the checks below want one row and 0.
    const QJsonObject otraVez{{u"p_id_repartidor"_s, flota.ruben}, {u"p_monto"_s, 150}, {u"p_id_operacion"_s, idOperacion}};
    await(app.client()->rpc(u"fn_liquidar_deuda_repartidor_flotilla"_s, otraVez).execute());
    EXPECT_EQ(flota.cortes(flota.ruben), 1);
    EXPECT_DOUBLE_EQ(flota.deuda(flota.ruben), 0);
    ASSERT_TRUE(waitUntil([&] { return !page->cargando() && page->textoEfectivo() == u"$0.00 MXN"_s; }, 20s));

    // A new operator: incomplete input is refused; the PIN check then accepts it.
    ui_test::click(page->botonNuevoOperador());
    NuevoOperadorSheet* hoja = nullptr;
    // The sheet is looked for among the window's children, not among the navigator's open dialogs
    // as the cut was.
    ASSERT_TRUE(waitUntil([&] { return (hoja = ventana.findChild<NuevoOperadorSheet*>()) != nullptr; }));
    ui_test::typeText(hoja->campoNombre(), u"ana lopez"_s);
    // The field capitalises the words as they are typed.
    EXPECT_EQ(hoja->campoNombre()->text(), u"Ana Lopez"_s);
    ui_test::typeText(hoja->campoPin(), u"12345"_s);
    ui_test::click(hoja->botonCrear());
    EXPECT_EQ(FloatingMessages::lastText(), u"Ingresa el nombre del operador y un PIN de 6 dígitos."_s);
    // Typing adds to what the field holds: "12345" was one digit short and becomes "123456", the
    // PIN checked further down. It differs from the fixture's 777777 and 888888, so the check can
    // only be answered by the new operator.
    ui_test::typeText(hoja->campoPin(), u"6"_s);
    ui_test::click(hoja->botonCrear());
    // The sheet leaving the window's tree is the sign of success. If it stays, the last message is
    // printed with the failure.
    ASSERT_TRUE(waitUntil([&] { return ventana.findChild<NuevoOperadorSheet*>() == nullptr; }, 20s))
        << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Operador \"Ana Lopez\" creado."_s);
    ASSERT_TRUE(waitUntil([&] { return !page->cargando() && page->operadores().size() == 2; }, 20s));
    const QJsonObject pin{{u"p_id_flotilla"_s, flota.id}, {u"p_pin"_s, u"123456"_s}};
    const QJsonObject quien = await(app.client()->rpc(u"fn_verificar_pin_flotilla"_s, pin).execute()).toObject();
    EXPECT_EQ(quien.value(u"tipo"_s).toString(), u"operador"_s) << QJsonDocument(quien).toJson().toStdString();
    EXPECT_EQ(quien.value(u"nombre"_s).toString(), u"Ana Lopez"_s);

    // Switching "Mostrador Uno" off is written, and the card follows the reload.
    OperadorFlotillaCard* uno = nullptr;
    // Found by its text, as there are two operator cards now and their order is not assumed. The
    // search comes after the wait for the reload, so the pointer belongs to the current list.
    for (OperadorFlotillaCard* c : visibles<OperadorFlotillaCard>(page))
        if (ui_test::showsText(c, u"Mostrador Uno"_s)) uno = c;
    ASSERT_NE(uno, nullptr);
    ui_test::click(uno->interruptor());
    // Queries the row on each call, so the wait below ends when the change is stored and not when
    // the switch has moved.
    auto activo = [&] {
        return BackendFixture::instance()
            .queryOne(u"select activo from operadores_flotilla where id = $1"_s, {flota.operador})
            .value(u"activo"_s)
            .toBool();
    };
    ASSERT_TRUE(waitUntil([&] { return !activo(); }, 20s));
    ventana.resize(1280, 800);
    ASSERT_TRUE(waitUntil([&] { return !page->cargando(); }, 20s));
    testing_support::pump(80ms);
    ui_test::screenshot(&ventana, {1280, 800}, u"flotilla_empleados_1280"_s);
}

// The fleet's home has the side drawer: the menu button opens it over the page,
// a tap beside it closes it, and an entry opens its screen over the face, which
// is there again on the way back.
TEST(AdministradorEmpleadosPage, ElGestorAbreElMenuLateralYNavegaDesdeEl) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    Flota flota;
    ui_test::LiveApp app;
    ShellSources fuentes;
    // The binder fills fuentes from the container. It is in place before the sign-in, and the wait
    // below holds until the fleet's name has arrived, since the drawer is to show it.
    ShellBinder binder(app.container(), fuentes);
    entrar(app, flota.gestor);
    ASSERT_TRUE(waitUntil([&] { return fuentes.snapshot().nombreFlotilla == std::optional<QString>(u"Flota"_s); }, 20s));

    QWidget ventana;
    conNavegador(ventana);
    Navigator* nav = Navigator::navigatorKey();
    ShellRoutes::setContainer(&app.container());
    ShellRoutes::setSources(&fuentes);
    auto* page = qobject_cast<AdministradorEmpleadosPage*>(ShellRoutes::create(u"EmpleadosScreen"_s));
    // The sources are a local of this test, so the shared pointer is cleared once the page is
    // built and cannot outlive them.
    ShellRoutes::setSources(nullptr);
    ASSERT_NE(page, nullptr);
    nav->replaceAll(page);
    FloatingMessages::setHost(&ventana);
    ventana.resize(390, 844);
    ventana.show();
    ASSERT_TRUE(waitUntil([&] { return !page->cargando() && page->repartidores().size() == 2; }, 20s));
    ASSERT_NE(page->botonMenu(), nullptr);
    ASSERT_TRUE(page->botonMenu()->isVisible());
    CobaluDrawer* drawer = page->drawer()->drawer();
    EXPECT_FALSE(drawer->isVisible());
    testing_support::pump(50ms);
    ui_test::screenshot(&ventana, {390, 844}, u"flotilla_boton_menu_390"_s);

    ui_test::click(page->botonMenu());
    ASSERT_TRUE(page->drawer()->isOpen());
    EXPECT_EQ(drawer->geometry(), QRect(0, 0, CobaluDrawer::kWidth, page->height()));
    EXPECT_TRUE(ui_test::showsText(drawer, u"Flota"_s));
    EXPECT_TRUE(ui_test::showsText(drawer, u"Flotilla Activa"_s));
    // A fleet manager is no business administrator: the point of sale's entries only.
    EXPECT_EQ(drawer->entryKeys().mid(0, 3), (QStringList{u"pos"_s, u"orders"_s, u"kds"_s}));
    EXPECT_FALSE(drawer->entryKeys().contains(u"staff"_s));
    // It covers the floating button too.
    QWidget* scrim = page->findChild<QWidget*>(u"drawerScrim"_s);
    ASSERT_NE(scrim, nullptr);
    QPushButton* nuevo = page->botonNuevoOperador();
    // childAt returns the topmost child at the button's centre. With the drawer open that must be
    // neither the button nor a widget inside it, which proves that the overlay lies above.
    QWidget* arriba = page->childAt(nuevo->geometry().center());
    EXPECT_TRUE(arriba && arriba != nuevo && !nuevo->isAncestorOf(arriba));
    testing_support::pump(50ms);
    ui_test::screenshot(&ventana, {390, 844}, u"flotilla_menu_lateral_390"_s);
    // Resized while open, to see the drawer follow the page's new height.
    ventana.resize(1280, 800);
    testing_support::pump(80ms);
    EXPECT_EQ(drawer->height(), page->height());
    ui_test::screenshot(&ventana, {1280, 800}, u"flotilla_menu_lateral_1280"_s);

    // A tap beside the drawer closes it.
    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(scrim->width() - 40, scrim->height() / 2));
    EXPECT_FALSE(page->drawer()->isOpen());
    EXPECT_FALSE(scrim->isVisible());

    // "Pedidos" opens its screen over the face; back, the face again.
    ui_test::click(page->botonMenu());
    auto* pedidos = drawer->findChild<QPushButton*>(u"drawerTile_orders"_s);
    ASSERT_NE(pedidos, nullptr);
    ui_test::click(pedidos);
    ASSERT_TRUE(waitUntil([&] { return nav->top() && nav->top()->objectName() == u"PedidosScreen"_s; }));
    // The fleet's home plus the orders screen.
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_FALSE(page->drawer()->isOpen());
    nav->pop();
    // Compares pointers: the face underneath was kept, not built again.
    EXPECT_EQ(nav->top(), page);
    // "Punto de Venta" on the fleet's home only closes the drawer.
    ui_test::click(page->botonMenu());
    ui_test::click(drawer->findChild<QPushButton*>(u"drawerTile_pos"_s));
    testing_support::pump(20ms);
    EXPECT_EQ(nav->top(), page);
    EXPECT_FALSE(page->drawer()->isOpen());
    // Takes the page off the navigator while the app and the sources still exist; page must not be
    // used from here on. The message host is cleared as well, because ventana is about to be
    // destroyed.
    nav->replaceAll(new QWidget);
    testing_support::pump(20ms);
    FloatingMessages::setHost(nullptr);
}

// Two devices of the manager settle one courier at the same moment: both
// hand-overs are booked under the row lock, and one operation id sent by both
// devices is booked once.
TEST(AdministradorEmpleadosPage, DosEquiposLiquidanAlMismoRepartidor) {
    Flota flota;
    // Sofía starts at 0; 100 is what the first two hand-overs, 40 and 60, add up to.
    BackendFixture::instance().exec(u"update repartidores set deuda_plataforma = 100 where id = $1"_s, {flota.sofia});
    ui_test::LiveApp a;
    ui_test::LiveApp b;
    entrar(a, flota.gestor);
    entrar(b, flota.gestor);
    // Returns the pending call without awaiting it, so both devices' calls can be made before
    // either answer is waited for.
    auto corte = [&](ui_test::LiveApp& app, double monto, const QString& idOperacion) {
        const QJsonObject args{{u"p_id_repartidor"_s, flota.sofia}, {u"p_monto"_s, monto}, {u"p_id_operacion"_s, idOperacion}};
        return app.client()->rpc(u"fn_liquidar_deuda_repartidor_flotilla"_s, args).execute();
    };
    {
        auto t1 = corte(a, 40, BackendFixture::newUuid());
        auto t2 = corte(b, 60, BackendFixture::newUuid());
        await(std::move(t1));
        await(std::move(t2));
    }
    // 100 - 40 - 60 = 0. Had one update overwritten the other, 60 or 40 would be left.
    EXPECT_DOUBLE_EQ(flota.deuda(flota.sofia), 0);
    EXPECT_EQ(flota.cortes(flota.sofia), 2);
    {
        const QString misma = BackendFixture::newUuid();
        auto t1 = corte(a, 10, misma);
        auto t2 = corte(b, 10, misma);
        const QJsonObject r1 = await(std::move(t1)).toObject();
        const QJsonObject r2 = await(std::move(t2)).toObject();
        // Both devices get the same id back, so the second call is answered with the hand-over
        // already booked and not with an error.
        EXPECT_EQ(r1.value(u"id"_s), r2.value(u"id"_s));
    }
    // 0 - 10 = -10, where booking both would give -20. The debt may pass below zero, so this
    // amount is accepted though nothing was owed.
    EXPECT_DOUBLE_EQ(flota.deuda(flota.sofia), -10);
    // The two earlier hand-overs plus one for the shared id.
    EXPECT_EQ(flota.cortes(flota.sofia), 3);
}

}  // namespace
