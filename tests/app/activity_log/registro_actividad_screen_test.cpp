// The activity log screen of the demo owner: search, chips, the banner's two forms,
// the detail dialog and the day picker's bounds.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/screens/actividad/actividad_detalle_dialog.h"
#include "presentation/screens/actividad/actividad_filtro_chips.h"
#include "presentation/screens/actividad/actividad_item_card.h"
#include "presentation/screens/actividad/actividad_resumen_banner.h"
#include "presentation/screens/actividad/registro_actividad_screen.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/screens/shell/shell_routes.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Searches the whole widget tree under the screen and keeps the cards not hidden within it, so a
// card that is still in the tree but hidden is not counted. Visibility is judged relative to the
// screen, so the answer does not depend on the window being shown.
QList<ActividadItemCard*> tarjetas(QWidget* screen) {
    QList<ActividadItemCard*> out;
    for (ActividadItemCard* c : screen->findChildren<ActividadItemCard*>())
        if (c->isVisibleTo(screen)) out << c;
    return out;
}

// Goes from the database to the screen: it inserts three rows, signs in, opens the screen through
// its route and then works it as a user would. The steps build on each other, since the search
// word typed early on stays in force for the chips, the detail and the day filter.
TEST(RegistroActividadScreen, LaDuenaBuscaFiltraYVeElDetalle) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // Entries of this run, found by a word of their own; their folio is one no demo sale reaches,
    // so they join no real order's log.
    const QString marca = u"prueba"_s + BackendFixture::newUuid().left(6);
    auto& be = BackendFixture::instance();
    // Three rows chosen so that each total has one source: 120 of approved cash out, 80 of
    // cancellation and a rejected 500. Every description ends in the search word, which is how the
    // screen finds them among the demo data.
    be.exec(u"insert into registro_actividad (id_negocio, tipo_evento, titulo, descripcion, monto, folio, nombre_solicitante, "
            "rol_solicitante, nombre_admin_autorizador, metodo_autorizacion, estado, detalles_json) values "
            "($1::uuid, 'salida_caja', 'Salida de efectivo', 'Gas ' || $2, 120, null, 'Ana', 'cajero', 'Marco', 'pin', "
            "'aprobado', '{}'), "
            "($1::uuid, 'cancelacion_parcial', 'Modificación Pedido #90041', 'Eliminados: Taco ' || $2, 80, '90041', 'Ana', null, "
            "null, 'cajero_directo', 'aprobado', '{\"items_eliminados\": [\"Taco x2\", \"Agua\"]}'), "
            "($1::uuid, 'salida_caja', 'Salida rechazada', 'Propina ' || $2, 500, null, 'Luis', 'mesero', null, 'remoto', "
            "'rechazado', '{}')"_s,
            {ui_test::kDemoNegocio, marca});

    ui_test::LiveApp app;
    auto& perfil = app.container().get<ProfileProvider>();
    auto& registro = app.container().get<RegistroActividadProvider>();
    app.signIn(ui_test::kDemoDuena);
    // The profile has to be loaded before the screen is created, so the screen starts with a
    // signed-in owner.
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));

    // Declared after the app, so the window and its child widgets are destroyed before the
    // container that holds their providers.
    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    // The shared navigator needs a view attached before replaceAll can show the screen in it.
    Navigator::navigatorKey()->attach(view);
    ShellRoutes::setContainer(&app.container());
    auto* screen = qobject_cast<RegistroActividadScreen*>(ShellRoutes::create(u"RegistroActividadScreen"_s));
    ASSERT_NE(screen, nullptr);
    Navigator::navigatorKey()->replaceAll(screen);
    ventana.resize(390, 844);
    ventana.show();
    ASSERT_TRUE(waitUntil([&] { return registro.status() == RegistroActividadStatus::loaded; }, std::chrono::seconds(20)));

    ui_test::typeText(screen->campoBusqueda(), marca);
    // On a timeout the message gives the entries loaded, those left by the filter and the cards
    // shown, which tells at which stage the rows were lost.
    ASSERT_TRUE(waitUntil([&] { return tarjetas(screen).size() == 3; }))
        << registro.registros().size() << " " << registro.registrosFiltrados().size() << " " << tarjetas(screen).size();
    // Narrow banner: four cards with the count; the rejected 500 is listed, not summed.
    EXPECT_EQ(screen->banner()->textos(),
              (QStringList{u"Salidas Efectivo"_s, u"$120.00"_s, u"Cancelaciones"_s, u"$80.00"_s, u"Reembolsos"_s, u"$0.00"_s,
                           u"Movimientos"_s, u"3 regs"_s}));
    ui_test::screenshot(&ventana, {390, 844}, u"registro_actividad_390"_s);

    // Search and chip apply together: of the three rows with the search word, only the
    // cancellation remains.
    ui_test::click(screen->chips()->chip(u"cancelaciones"_s));
    ASSERT_TRUE(waitUntil([&] { return tarjetas(screen).size() == 1; }));
    EXPECT_EQ(registro.state().filtroTipo, u"cancelaciones"_s);

    // The detail: no authoriser recorded, the method's label, the requester without role, the removed products.
    ui_test::click(ui_test::find<QPushButton>(tarjetas(screen).first(), u"verDetalles"_s));
    ActividadDetalleDialog* d = nullptr;
    // The condition also assigns d, so the pointer is set once the wait succeeds and the checks
    // below can use it.
    ASSERT_TRUE(waitUntil([&] { return (d = ui_test::visibleTopLevel<ActividadDetalleDialog>()) != nullptr; }));
    EXPECT_TRUE(ui_test::showsText(d, u"No registrado / Sistema"_s));
    EXPECT_TRUE(ui_test::showsText(d, u"No especificado"_s));
    // The row was inserted with a null rol_solicitante, so the role in brackets cannot come from
    // that column.
    EXPECT_TRUE(ui_test::showsText(d, u"Ana (Cajero)"_s));
    EXPECT_TRUE(ui_test::showsText(d, u"#90041"_s));
    EXPECT_TRUE(ui_test::showsText(d, u"Productos Cancelados / Eliminados:"_s));
    EXPECT_TRUE(ui_test::showsText(d, u"Taco x2"_s));
    // One mark per entry of items_eliminados, not per unit: "Taco x2" and "Agua" make two.
    EXPECT_EQ(d->findChildren<QWidget*>(u"marcaEliminado"_s).size(), 2);
    ui_test::screenshotWithDialogs(screen, {d}, u"registro_actividad_detalle_390"_s);
    ASSERT_TRUE(ui_test::clickButton(d, u"Cerrar"_s));
    ASSERT_TRUE(waitUntil([&] { return ui_test::visibleTopLevel<ActividadDetalleDialog>() == nullptr; }));

    // Wide: three cards, no count.
    ui_test::click(screen->chips()->chip(u"todos"_s));
    ventana.resize(1280, 800);
    // Each card gives a label and a value, so three cards make six texts where the narrow banner's
    // four made eight. The size changes only once the resize has switched the layout.
    ASSERT_TRUE(waitUntil([&] { return screen->banner()->textos().size() == 6; }));
    EXPECT_EQ(screen->banner()->textos().first(), u"Salidas Caja"_s);
    ui_test::screenshot(&ventana, {1280, 800}, u"registro_actividad_1280"_s);

    // The day filter shows its day and the clear button; the picker offers 2025 to tomorrow.
    registro.setFechaFiltro(QDate::currentDate().addDays(-1));
    // Nothing is waited for between the setter and these checks, so the screen has to follow the
    // provider within the same call.
    EXPECT_TRUE(screen->botonLimpiarFecha()->isVisibleTo(screen));
    EXPECT_TRUE(screen->botonFecha()->toolTip().startsWith(u"Filtrado: "_s));
    // The search word still applies, so only this run's rows could match, and they must not count
    // as yesterday's.
    EXPECT_TRUE(tarjetas(screen).isEmpty());
    ui_test::click(screen->botonLimpiarFecha());
    EXPECT_FALSE(registro.state().fechaFiltro.has_value());
    ui_test::click(screen->botonFecha());
    QCalendarWidget* calendario = nullptr;
    // The pointer is reset on every poll, so a dialog without a calendar in it does not end the
    // wait.
    ASSERT_TRUE(waitUntil([&] {
        QDialog* s = ui_test::visibleTopLevel<QDialog>();
        calendario = s ? s->findChild<QCalendarWidget*>() : nullptr;
        return calendario != nullptr;
    }));
    EXPECT_EQ(calendario->minimumDate(), QDate(2025, 1, 1));
    EXPECT_EQ(calendario->maximumDate(), QDate::currentDate().addDays(1));
    Navigator::navigatorKey()->popToFirst();
    registro.setSearchQuery({});
}

// A drag down from the top of the list reloads the log; the indicator lets go at once.
TEST(RegistroActividadScreen, JalarLaListaHaciaAbajoLaRecarga) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    auto& perfil = app.container().get<ProfileProvider>();
    auto& registro = app.container().get<RegistroActividadProvider>();
    app.signIn(ui_test::kDemoDuena);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
    ShellRoutes::setContainer(&app.container());
    // No navigator view takes the page here, so this pointer owns it and screen is just a typed
    // view of it. Being declared after the app, it is destroyed first.
    std::unique_ptr<QWidget> pagina(ShellRoutes::create(u"RegistroActividadScreen"_s));
    auto* screen = qobject_cast<RegistroActividadScreen*>(pagina.get());
    ASSERT_NE(screen, nullptr);
    screen->resize(390, 844);
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return registro.status() == RegistroActividadStatus::loaded; }, std::chrono::seconds(20)));
    ASSERT_NE(screen->pullToRefresh(), nullptr);

    QList<RegistroActividadStatus> estados;
    // Connected after the first load has finished, so a loading state in the list comes from the
    // drag. Recording every change also catches a loading state that is over before the next poll.
    QObject::connect(&registro, &RegistroActividadProvider::changed, screen, [&] { estados.append(registro.status()); });
    QWidget* viewport = screen->lista()->viewport();
    const QPoint inicio(viewport->width() / 2, 20);
    // QTest sends events straight to the widget it is given, so the press must go to whatever lies
    // under the point. childAt gives null over bare viewport, and then the viewport itself is
    // used.
    QWidget* bajo = viewport->childAt(inicio);
    QWidget* destino = bajo ? bajo : viewport;
    // Turns a viewport position into the target's own coordinates on each call, so the pointer's
    // path stays right even if the target moves during the drag.
    const auto en = [&](int dy) { return destino->mapFrom(viewport, inicio + QPoint(0, dy)); };
    QTest::mousePress(destino, Qt::LeftButton, {}, en(0));
    // Ten moves of 20 pixels imitate a continuous drag instead of one jump.
    for (int dy = 20; dy <= 200; dy += 20) QTest::mouseMove(destino, en(dy));
    // Read before the release, while the pull is still held; after 200 pixels it has to stand
    // exactly at kUmbral.
    EXPECT_EQ(screen->pullToRefresh()->arrastre(), PullToRefresh::kUmbral);
    QTest::mouseRelease(destino, Qt::LeftButton, {}, en(200));
    ASSERT_TRUE(waitUntil([&] { return estados.contains(RegistroActividadStatus::loading); }));
    EXPECT_TRUE(waitUntil([&] { return !screen->pullToRefresh()->refrescando(); }));
    EXPECT_TRUE(waitUntil([&] { return registro.status() == RegistroActividadStatus::loaded; }, std::chrono::seconds(20)));
}

}  // namespace
