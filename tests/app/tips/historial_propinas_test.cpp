// The tip history over the real cash holder, signed in against the local back
// end: its states, rows, the sheet and dialog forms by width, and the drawer
// card that opens it.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QUuid>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/cart/modal_historial_propinas.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Takes the numbers as local time in 2026 and writes them as UTC text ending in Z, so a row stored
// with it reads back at the same clock time in any zone. On a machine at UTC-6, (3, 5, 14, 7)
// becomes 2026-03-05T20:07:00Z and still shows as 02:07 PM.
QString utc(int mes, int dia, int hora, int minuto) {
    return QDateTime(QDate(2026, mes, dia), QTime(hora, minuto), Qt::LocalTime).toUTC().toString(Qt::ISODate);
}

// Signed-in cashier, a window with the navigator, and an employee of its own
// whose tip rows the test writes.
class Historial : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        auto& perfil = app.container().get<ProfileProvider>();
        app.signIn(ui_test::negocioDelProceso().cajero);
        // Signing in only starts the profile load, and the tests need it finished. A failed
        // assertion here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        ShellRoutes::setContainer(&app.container());
        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        view = new NavigatorView(window.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        // A plain first page, so that popToFirst in TearDown has something to return to.
        auto* page = new QLabel(u"Punto de venta"_s);
        page->setProperty("page", true);
        page->setAlignment(Qt::AlignCenter);
        Navigator::navigatorKey()->replaceAll(page);
        window->resize(390, 844);
        window->show();
        // A new id for each test keeps rows of other tests and earlier runs out of the history,
        // and lets TearDown delete exactly what this test wrote.
        empleado = u"propinas-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    }
    // The order matters: open routes are popped and their events run while the window still lives,
    // and the navigator lets go of the view before window.reset() destroys it. Sign-out comes
    // last.
    void TearDown() override {
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        Navigator::navigatorKey()->attach(nullptr);
        ShellRoutes::setContainer(nullptr);
        auto& be = BackendFixture::instance();
        // The business is shared by the tests of the process, so the employee id must be part of
        // both deletes.
        be.exec(u"delete from ventas where id_negocio = $1::uuid and id_usuario = $2"_s, {ui_test::negocioDelProceso().id, empleado});
        be.exec(u"delete from movimientos_caja where id_negocio = $1::uuid and id_usuario = $2"_s,
                {ui_test::negocioDelProceso().id, empleado});
        window.reset();
        app.signOut();
    }

    // Writes a paid sale whose total is the tip plus 100, so a tip of 35 gives a total of 135.
    // `cuando` must carry its zone, as the text from utc() does.
    void propina(double monto, const QString& cuando, const QString& metodo) {
        BackendFixture::instance().exec(
            u"insert into ventas(id_venta, id_negocio, id_usuario, total, propina, metodo_pago, estado_venta, creado_en) "
            "values (gen_random_uuid(), $1::uuid, $2, $3::numeric + 100, $3::numeric, $4, 'Pagada', $5::timestamptz)"_s,
            {ui_test::negocioDelProceso().id, empleado, monto, metodo, cuando});
    }
    // Writes a cash payout of tips. What makes it one is the pair tipo 'salida' and subtipo_salida
    // 'propina'; the history shows it with a plus sign.
    void entrega(double monto, const QString& cuando, const QString& concepto) {
        BackendFixture::instance().exec(
            u"insert into movimientos_caja(id_negocio, id_usuario, monto, tipo, concepto, metodo_pago, subtipo_salida, "
            "creado_en) values ($1::uuid, $2, $3::numeric, 'salida', $4, 'efectivo', 'propina', $5::timestamptz)"_s,
            {ui_test::negocioDelProceso().id, empleado, monto, concepto, cuando});
    }

    // Opens the history at `ancho`; the panel once it shows.
    ModalHistorialPropinas* abrir(int ancho, const QString& nombre, double saldo) {
        // The width has to be in place before opening, because it decides between sheet and
        // dialog.
        window->resize(ancho, 844);
        QCoreApplication::processEvents();
        // The flag outlives the test body: a sheet left open ends in TearDown.
        fin = std::make_shared<bool>(false);
        // The lambda captures nothing on purpose: it dies when abrir returns, while the coroutine
        // is still suspended. Parameters are copied into the coroutine's own frame, and the shared
        // flag stays valid even after `fin` is replaced by a later opening.
        auto tarea = [](QWidget* host, QString negocio, QString usuario, QString n, double s,
                        std::shared_ptr<bool> f) -> QCoro::Task<> {
            co_await ShellRoutes::mostrarHistorialPropinas(host, std::move(negocio), std::move(usuario), std::move(n), s);
            *f = true;
        };
        // Not awaited: it runs up to its first suspension and goes on as the event loop turns,
        // setting the flag once the history closes.
        tarea(window.get(), ui_test::negocioDelProceso().id, empleado, nombre, saldo, fin);

        ModalHistorialPropinas* panel = nullptr;
        // The result of the wait is not checked here; on a timeout the panel stays null, so
        // callers must assert it before use.
        waitUntil([&] {
            for (auto* p : qApp->findChildren<ModalHistorialPropinas*>())
                if (p->isVisible()) panel = p;
            // Windows are not children of the application object, so each one is searched: the
            // sheet lies inside the test window, while the dialog is a window of its own.
            for (QWidget* w : QApplication::topLevelWidgets())
                for (auto* p : w->findChildren<ModalHistorialPropinas*>())
                    if (p->isVisible()) panel = p;
            return panel != nullptr;
        });
        return panel;
    }

    // False as well before the first opening, when there is no flag yet.
    bool cerrado() const { return fin && *fin; }

    ui_test::LiveApp app;
    std::shared_ptr<bool> fin;  // the last history opened has closed
    std::unique_ptr<QWidget> window;
    // Owned by `window` through the Qt parent, so it must not be used after window.reset().
    NavigatorView* view = nullptr;
    QString empleado;
};

// Follows the order of the object tree, so index 0 is the top row only as long as the panel
// creates its rows from top to bottom. With no matching label the list is empty and a comparison
// fails instead of crashing.
QStringList textos(QWidget* panel, const QString& nombre) {
    QStringList out;
    for (auto* l : panel->findChildren<QLabel*>(nombre)) out << l->text();
    return out;
}

// The page with the dialog drawn over it on a dimmed background.
void capturaConDialogo(QWidget* pantalla, QDialog* dialogo, const QString& nombre) {
    testing_support::pump(std::chrono::milliseconds(200));
    ui_test::screenshotWithDialogs(pantalla, {dialogo}, nombre);
}

// The fields go month first while the expected text goes day first: {3, 5, 14, 7} is 5 March,
// "05/03 02:07 PM".
struct CasoFecha {
    int mes, dia, hora, minuto;
    const char* esperado;
};

TEST(HistorialPropinasFecha, DayMonthAndTwelveHourTimeWithoutYear) {
    // The hours around the turns of a twelve-hour clock are the delicate ones: 0:15 must give
    // 12:15 AM, 12:30 stays 12:30 PM, and 13:00 becomes 01:00 PM.
    const CasoFecha casos[] = {
        {3, 5, 14, 7, "05/03 02:07 PM"}, {11, 9, 0, 15, "09/11 12:15 AM"}, {1, 1, 12, 30, "01/01 12:30 PM"},
        {12, 31, 0, 0, "31/12 12:00 AM"}, {7, 4, 11, 59, "04/07 11:59 AM"}, {7, 4, 13, 0, "04/07 01:00 PM"},
        {7, 4, 23, 5, "04/07 11:05 PM"},
    };
    for (const CasoFecha& c : casos)
        EXPECT_EQ(ModalHistorialPropinas::formatFecha(QDateTime(QDate(2026, c.mes, c.dia), QTime(c.hora, c.minuto))),
                  QString::fromUtf8(c.esperado))
            << c.esperado;
}

TEST_F(Historial, ListsTipsAndPayoutsNewestFirstAsASheetBelow600AndADialogFrom600) {
    // The older row goes in first, so a list in insertion order would fail the newest-first checks
    // below.
    propina(35, utc(3, 5, 14, 7), u"tarjeta"_s);
    entrega(20, utc(11, 9, 0, 15), u"Entrega de propinas a Luis"_s);
    struct Forma {
        int ancho;
        bool dialogo;
        const char* captura;
    };
    // 599 and 600 are the two sides of the limit. A null capture name skips the screenshot.
    for (const Forma f : {Forma{390, false, "historial_propinas_390"}, Forma{599, false, nullptr},
                          Forma{600, true, nullptr}, Forma{1280, true, "historial_propinas_1280"}}) {
        ModalHistorialPropinas* panel = abrir(f.ancho, u"Luis Pérez"_s, 15);
        ASSERT_NE(panel, nullptr) << f.ancho;
        EXPECT_EQ(panel->presentedAsDialog(), f.dialogo) << f.ancho;
        // Holds only until the reply is processed, so nothing that runs the event loop may come
        // between abrir and this check.
        EXPECT_EQ(panel->estado(), ModalHistorialPropinas::Estado::cargando) << f.ancho;
        EXPECT_NE(panel->findChild<QProgressBar*>(u"historialCargando"_s), nullptr);
        ASSERT_TRUE(waitUntil([&] { return panel->estado() == ModalHistorialPropinas::Estado::lista; })) << f.ancho;
        EXPECT_EQ(textos(panel, u"historialNombre"_s), QStringList{u"Luis Pérez"_s});
        // The balance is the one handed to abrir, here matching the rows: 35 in tips less 20 paid
        // out.
        EXPECT_EQ(textos(panel, u"historialSaldo"_s), QStringList{u"$15.00"_s});
        EXPECT_EQ(textos(panel, u"historialConcepto"_s).size(), 2);
        EXPECT_EQ(textos(panel, u"historialConcepto"_s).value(0), u"Entrega de propinas a Luis"_s);
        EXPECT_TRUE(textos(panel, u"historialConcepto"_s).value(1).startsWith(u"Propina ticket #"_s));
        EXPECT_EQ(textos(panel, u"historialDetalle"_s),
                  (QStringList{u"09/11 12:15 AM · EFECTIVO"_s, u"05/03 02:07 PM · TARJETA"_s}));
        EXPECT_EQ(textos(panel, u"historialMonto"_s), (QStringList{u"+$20.00"_s, u"-$35.00"_s}));
        QStringList tonos;
        // The tone is compared as text with the alpha first, #ffrrggbb; the payout comes before
        // the tip, as in the rows.
        for (auto* l : panel->findChildren<QLabel*>(u"historialIcono"_s)) tonos << l->property("tono").toString();
        EXPECT_EQ(tonos, (QStringList{u"#ff10b981"_s, u"#ff1e40af"_s}));
        if (f.dialogo) {
            auto* d = qobject_cast<AdaptiveDialog*>(panel->window());
            ASSERT_NE(d, nullptr);
            EXPECT_LE(d->width(), 480);
            EXPECT_LE(d->height(), 600);
            if (f.captura) capturaConDialogo(window.get(), d, QString::fromUtf8(f.captura));
        } else {
            auto* hoja = qobject_cast<DraggableSheet*>(panel->parentWidget());
            ASSERT_NE(hoja, nullptr);
            // 80% of 844 is 675.2, hence the tolerance for whole pixels.
            EXPECT_NEAR(hoja->height(), 844 * 0.8, 2);
            if (f.captura) ui_test::screenshot(window.get(), {f.ancho, 844}, QString::fromUtf8(f.captura));
        }
        // Shows that the closing seen below comes from the button and not from something earlier.
        EXPECT_FALSE(cerrado());
        ui_test::click(panel->cerrar());
        ASSERT_TRUE(waitUntil([&] { return cerrado(); })) << f.ancho;
        // Carries out pending deleteLater calls now, so the next round does not start with widgets
        // of this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Historial, EmptyHistoryWithZeroBalanceAndAtMostFiftyRows) {
    ModalHistorialPropinas* panel = abrir(390, u"Luis Pérez"_s, 0);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->estado() == ModalHistorialPropinas::Estado::vacio; }));
    EXPECT_EQ(textos(panel, u"historialSaldo"_s), QStringList{u"$0.00"_s});
    EXPECT_EQ(textos(panel, u"historialVacio"_s),
              QStringList{u"Aún no hay registros de propinas ni liquidaciones para este empleado."_s});
    ui_test::screenshot(window.get(), {390, 844}, u"historial_propinas_vacio_390"_s);
    ui_test::click(panel->cerrar());
    ASSERT_TRUE(waitUntil([&] { return cerrado(); }));

    // Row g is g hours old, so "Entrega 1" is the newest and "Entrega 55" the oldest of 55, five
    // more than the list may show.
    BackendFixture::instance().exec(
        u"insert into movimientos_caja(id_negocio, id_usuario, monto, tipo, concepto, metodo_pago, subtipo_salida, "
        "creado_en) select $1::uuid, $2, g, 'salida', 'Entrega ' || g, 'efectivo', 'propina', now() - g * interval '1 hour' "
        "from generate_series(1, 55) g"_s,
        {ui_test::negocioDelProceso().id, empleado});
    // The balance is zero again, yet the state must be `lista`: rows decide it, not the amount.
    panel = abrir(390, u"Luis Pérez"_s, 0);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->estado() == ModalHistorialPropinas::Estado::lista; }));
    EXPECT_EQ(panel->findChildren<QWidget*>(u"historialFila"_s).size(), 50);
    EXPECT_EQ(textos(panel, u"historialConcepto"_s).value(0), u"Entrega 1"_s);
    ui_test::click(panel->cerrar());
    EXPECT_TRUE(waitUntil([&] { return cerrado(); }));
}

TEST_F(Historial, RaisedRequestShowsTheRedError) {
    // The co_return is never reached, but it makes the lambda a coroutine, so the exception
    // travels in the task and is raised when the panel awaits it, not at the call.
    auto falla = [](QString, QString) -> QCoro::Task<QList<MovimientoPropinaHistorial>> {
        throw std::runtime_error("sin conexión");
        co_return QList<MovimientoPropinaHistorial>();
    };
    auto* panel = new ModalHistorialPropinas(falla, ui_test::negocioDelProceso().id, empleado, u"Luis"_s, 12.5);
    // The panel has no parent and is never shown, so this pointer frees it, also when an assertion
    // leaves the test early.
    std::unique_ptr<ModalHistorialPropinas> dueño(panel);
    ASSERT_TRUE(waitUntil([&] { return panel->estado() == ModalHistorialPropinas::Estado::error; }));
    auto* error = panel->findChild<QLabel*>(u"historialError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), u"Error al cargar historial: sin conexión"_s);
    EXPECT_EQ(error->palette().color(QPalette::WindowText).name(), u"#ef4444"_s);
    // The balance comes from the constructor, so it stays visible although the load failed.
    EXPECT_EQ(textos(panel, u"historialSaldo"_s), QStringList{u"$12.50"_s});
}

TEST_F(Historial, DrawerTipsCardOpensTheHistoryOfTheActingEmployee) {
    propina(18, utc(6, 1, 9, 30), u"efectivo"_s);
    ShellSources sources;
    ShellSnapshot s;
    s.actingRole = UserRole::cajero;
    s.profileRole = UserRole::cajero;
    s.actingName = u"Luis Pérez"_s;
    // The acting employee differs from the signed-in cashier, so the tip row is found only if the
    // card passes on this id.
    s.actingId = empleado;
    s.idNegocioActivo = ui_test::negocioDelProceso().id;
    s.idNegocioPerfil = ui_test::negocioDelProceso().id;
    // Feeds the balance shown in the history; the row itself is read from the back end.
    s.deudaPropina = 18;
    sources.set(s);
    auto* drawer = new CobaluDrawer(sources, view);
    drawer->resize(CobaluDrawer::kWidth, 844);
    drawer->show();
    auto* card = drawer->findChild<QPushButton*>(u"drawerPropinasCard"_s);
    ASSERT_NE(card, nullptr);
    ui_test::click(card);
    ModalHistorialPropinas* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The window keeps its 390 width from SetUp, so the history opens as a sheet inside the
        // view and is searched for there.
        const auto todos = view->findChildren<ModalHistorialPropinas*>();
        panel = todos.isEmpty() ? nullptr : todos.first();
        return panel && panel->estado() == ModalHistorialPropinas::Estado::lista;
    }));
    EXPECT_EQ(textos(panel, u"historialNombre"_s), QStringList{u"Luis Pérez"_s});
    EXPECT_EQ(textos(panel, u"historialSaldo"_s), QStringList{u"$18.00"_s});
    EXPECT_EQ(textos(panel, u"historialMonto"_s), QStringList{u"-$18.00"_s});
    // Deleted by hand because it uses `sources`, a local that ends with this body, while its
    // parent view lives until TearDown.
    delete drawer;
}

}  // namespace
