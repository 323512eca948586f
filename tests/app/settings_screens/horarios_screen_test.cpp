// The opening-hours page over the signed-in owner's holders and the local back
// end, Mexico City clock: a Friday shift drives the open flag to the second, a
// closing before its opening is refused, one end of a shift is edited, closed
// periods are added and removed, and a blocked business's save is said in red.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "settings_screens_support.h"

#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/caja/dialogo_rango_fechas_cortes.h"
#include "presentation/screens/negocio/horarios_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/dialogo_hora_12h.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using settings_test::abierto;
using settings_test::responderHora;

// A floating message with this text is on screen (call FloatingMessages::hideAll() before the action).
bool muestraHorarios(const QString& t) {
    // Both conditions are polled together, so a matching last text counts only while a message is
    // actually visible. Returns false once the default wait runs out.
    return waitUntil([&] { return !FloatingMessages::visible().isEmpty() && FloatingMessages::lastText() == t; });
}

// Looks the name up through the whole subtree, buttons before labels. A missing widget gives an
// empty string, so a comparison with a non-empty expected text fails instead of dereferencing
// null.
QString textoHorarios(QWidget* root, const QString& nombre) {
    if (auto* b = root->findChild<QPushButton*>(nombre)) return b->text();
    if (auto* l = root->findChild<QLabel*>(nombre)) return l->text();
    return {};
}

// Each test runs with its own business and owner under fresh uuids, so rows left by another test
// in the shared back end do not enter its queries. The tests act through the widgets and check
// both the provider and the stored rows.
class HorariosPantalla : public ::testing::Test {
protected:
    // The order matters: rows first, then sign-in, then the loaded state, and only then the
    // screen. A failed ASSERT here makes gtest skip the test body but still run TearDown.
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        uid = u"duena-horarios-"_s + BackendFixture::newUuid();
        // Business and profile point at each other, so the business goes in without an owner and
        // receives id_profile once the profile row exists.
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Estética Marisol')"_s, {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Marisol', 'admin', $2::uuid)"_s,
                 {uid, negocio});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        app = std::make_unique<ui_test::LiveApp>();
        horarios = &app->container().get<HorariosProvider>();
        auto& perfil = app->container().get<ProfileProvider>();
        auto& negocioProvider = app->container().get<NegocioProvider>();
        auto& modulos = app->container().get<ModulosProvider>();
        app->signIn(uid);
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        // Comparing the business id as well as the loading state keeps an idle provider that has
        // not yet picked up this owner's business from passing as ready.
        ASSERT_TRUE(waitUntil([&] {
            return horarios->idNegocio() == negocio && !horarios->isLoading() && negocioProvider.negocio() &&
                   modulos.idNegocio() == negocio && modulos.status() == ModulosStatus::loaded;
        }, std::chrono::seconds(10)));

        ventana = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(ventana.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(ventana.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        FloatingMessages::setHost(ventana.get());
        // The route factory is given the container before create() is called, since the screen is
        // built over this app's providers.
        ShellRoutes::setContainer(&app->container());
        // The cast yields null if the route produces another type, which the next assertion stops
        // before the pointer is used.
        screen = qobject_cast<HorariosScreen*>(ShellRoutes::create(u"HorariosScreen"_s));
        ASSERT_NE(screen, nullptr);
        Navigator::navigatorKey()->replaceAll(screen);
        ventana->resize(390, 844);
        ventana->show();
    }
    // The message host, route container and navigator view are reached through statics that
    // outlive the test, so they are cleared before the window they refer to goes. The window is
    // destroyed here, while the app and its providers are still alive. This also works after a
    // SetUp that stopped early, as resetting an empty pointer does nothing.
    void TearDown() override {
        FloatingMessages::setHost(nullptr);
        ShellRoutes::setContainer(nullptr);
        Navigator::navigatorKey()->attach(nullptr);
        ventana.reset();
    }

    // Reads the table rather than the provider, so it shows what was really saved. Each row is an
    // {opening, closing} pair in 24-hour text, such as {"09:00:00", "18:00:00"}, sorted by
    // opening; a day without shifts gives an empty list. Day 5 is Friday.
    QList<QStringList> filasDelDia(int dia) {
        QList<QStringList> out;
        for (const QJsonValue& v : be->query(u"select hora_apertura::text as a, hora_cierre::text as c from horarios "
                                                "where id_negocio = $1::uuid and dia_semana = $2 order by hora_apertura"_s,
                                                {negocio, dia}))
            out << QStringList{v[u"a"_s].toString(), v[u"c"_s].toString()};
        return out;
    }
    // The replaced clock stays in force until the function returns, covering both the
    // recalculation and the reading of its result. Without awaiting verificarAbierto() the flag
    // could still belong to the previous moment.
    bool abiertoA(const QDateTime& momento) {
        ScopedClock reloj(momento);
        await(horarios->verificarAbierto());
        return horarios->estaAbierto();
    }

    // Declared first so that it is set before SetUp runs and undone after the other members are
    // gone. The QDateTime values built from a plain date and time in the tests are local times and
    // depend on it.
    testing_support::ScopedTimeZone zona{"America/Mexico_City"};
    BackendFixture* be = nullptr;
    QString negocio, uid;
    std::unique_ptr<ui_test::LiveApp> app;
    HorariosProvider* horarios = nullptr;
    std::unique_ptr<QWidget> ventana;
    // A plain pointer to the screen placed in the navigator; the fixture never deletes it.
    HorariosScreen* screen = nullptr;
};

// The steps build on one another: the 09:00 to 18:00 shift added first is the one later checked
// against the clock, edited, kept through a refused removal and finally removed.
TEST_F(HorariosPantalla, UnTurnoDelViernesAbreHastaElSegundoDeSuCierreYUnCierreAntesSeRechaza) {
    // The page starts on day 1, Monday, which is closed because the new business has no shifts.
    EXPECT_EQ(screen->diaSeleccionado(), 1);
    EXPECT_NE(screen->findChild<QWidget*>(u"diaCerrado"_s), nullptr);
    EXPECT_TRUE(screen->findChild<QWidget*>(u"agenda"_s)->isVisibleTo(screen));
    ui_test::screenshot(ventana.get(), {390, 844}, u"horarios_390"_s);

    QTest::mouseClick(screen->findChild<QPushButton*>(u"dia_5"_s), Qt::LeftButton);
    EXPECT_EQ(textoHorarios(screen, u"tituloDia"_s), u"Configuración para el día Viernes"_s);
    QTest::mouseClick(screen->findChild<QPushButton*>(u"agregarTurno"_s), Qt::LeftButton);
    // Adding a shift asks for two times in a row, the opening first and the closing second, so the
    // answers must keep this order.
    responderHora(QTime(9, 0));
    responderHora(QTime(18, 0));
    // The row can be in the table before the provider has finished its own work, so both are
    // awaited before the screen is examined.
    ASSERT_TRUE(waitUntil([&] { return !filasDelDia(5).isEmpty() && !horarios->isLoading(); }, std::chrono::seconds(10)));
    EXPECT_EQ(filasDelDia(5), (QList<QStringList>{{u"09:00:00"_s, u"18:00:00"_s}}));
    // The shift's widgets appear only after the save, and they are looked up by name at each use
    // instead of being kept in a pointer.
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QPushButton*>(u"turno_0_de"_s) != nullptr; }));
    EXPECT_EQ(textoHorarios(screen, u"turno_0_de"_s), u"De\n09:00 a. m."_s);
    EXPECT_EQ(textoHorarios(screen, u"turno_0_hasta"_s), u"Hasta\n06:00 p. m."_s);
    ui_test::screenshot(ventana.get(), {390, 844}, u"horarios_viernes_390"_s);
    ui_test::screenshot(ventana.get(), {1280, 800}, u"horarios_viernes_1280"_s);
    // Returns to phone width after the wide capture, for the clicks that follow.
    ventana->resize(390, 844);

    // Friday 2026-12-18, Mexico City.
    const QDate viernes(2026, 12, 18);
    // Both ends of 09:00 to 18:00 are probed by the second: 08:59:59 is closed, 18:00:00 still
    // counts as open, and 18:00:01 is closed.
    EXPECT_FALSE(abiertoA(QDateTime(viernes, QTime(8, 59, 59))));
    EXPECT_TRUE(abiertoA(QDateTime(viernes, QTime(17, 59, 59))));
    EXPECT_TRUE(abiertoA(QDateTime(viernes, QTime(18, 0, 0))));
    EXPECT_FALSE(abiertoA(QDateTime(viernes, QTime(18, 0, 1))));
    EXPECT_FALSE(abiertoA(QDateTime(viernes.addDays(3), QTime(12, 0))));  // Monday has no shift

    // A shift past midnight and one that closes as it opens are refused.
    for (const auto& [apertura, cierre] : {std::pair{QTime(20, 0), QTime(2, 0)}, std::pair{QTime(9, 0), QTime(9, 0)}}) {
        // Both rounds expect the same text, so without this the message from the first would
        // satisfy the check of the second.
        FloatingMessages::hideAll();
        QTest::mouseClick(screen->findChild<QPushButton*>(u"agregarTurno"_s), Qt::LeftButton);
        responderHora(apertura);
        responderHora(cierre);
        EXPECT_TRUE(muestraHorarios(u"La hora de cierre debe ser posterior a la de apertura."_s));
    }
    // Neither refused pair was stored; only the original shift remains.
    EXPECT_EQ(filasDelDia(5).size(), 1);

    // Closing moved before the opening: refused; opening moved to 17:59: only that end changes.
    FloatingMessages::hideAll();
    QTest::mouseClick(screen->findChild<QPushButton*>(u"turno_0_hasta"_s), Qt::LeftButton);
    // Editing one end asks for a single time. 08:30 is compared with the stored opening of 09:00
    // and is therefore refused.
    responderHora(QTime(8, 30));
    EXPECT_TRUE(muestraHorarios(u"La hora de cierre debe ser posterior a la de apertura."_s));
    QTest::mouseClick(screen->findChild<QPushButton*>(u"turno_0_de"_s), Qt::LeftButton);
    // 17:59 is one minute before the 18:00 closing, so the shift is still valid. The closing
    // staying at 18:00 also confirms that the refused 08:30 was not kept.
    responderHora(QTime(17, 59));
    // value() returns an empty list or string when out of range, so polling is harmless if the day
    // has no rows at that moment.
    ASSERT_TRUE(waitUntil([&] { return filasDelDia(5).value(0).value(0) == u"17:59:00"_s; }, std::chrono::seconds(10)));
    EXPECT_EQ(filasDelDia(5), (QList<QStringList>{{u"17:59:00"_s, u"18:00:00"_s}}));

    // A blocked business refuses the day: the red text, the day as it was.
    be->exec(u"update negocios set bloqueado = true where id = $1::uuid"_s, {negocio});
    // The row may change before the provider has finished the previous edit, so the removal waits
    // until it is idle.
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QPushButton*>(u"turno_0_eliminar"_s) != nullptr && !horarios->isLoading(); }));
    QTest::mouseClick(screen->findChild<QPushButton*>(u"turno_0_eliminar"_s), Qt::LeftButton);
    // Only the prefix is compared, because the rest of the message carries the detail of the
    // error.
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Error al eliminar turno: "_s); },
                          std::chrono::seconds(10)));
    EXPECT_EQ(filasDelDia(5).size(), 1);
    ui_test::screenshot(ventana.get(), {390, 844}, u"horarios_rechazo_390"_s);
    // Lifts the block so that the same removal can now go through.
    be->exec(u"update negocios set bloqueado = false where id = $1::uuid"_s, {negocio});

    // Removing the only shift closes the day.
    ASSERT_TRUE(waitUntil([&] { return !horarios->isLoading() && screen->findChild<QPushButton*>(u"turno_0_eliminar"_s); }));
    QTest::mouseClick(screen->findChild<QPushButton*>(u"turno_0_eliminar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return filasDelDia(5).isEmpty() && !horarios->isLoading(); }, std::chrono::seconds(10)));
    // The table empties first and the page follows, so the closed-day widget gets its own wait.
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QWidget*>(u"diaCerrado"_s) != nullptr; }));
}

TEST_F(HorariosPantalla, LaAgendaGuardaSusAjustesYLosCierresSeAgreganYQuitan) {
    auto& modulos = app->container().get<ModulosProvider>();
    QTest::mouseClick(screen->findChild<QPushButton*>(u"intervalo_45"_s), Qt::LeftButton);
    // The value is read from the business row, which proves the choice was saved and not merely
    // marked on the button.
    ASSERT_TRUE(waitUntil([&] {
        return be->queryOne(u"select intervalo_reserva_minutos::int as m from negocios where id = $1::uuid"_s, {negocio})
                   .value("m"_L1).toInt() == 45;
    }, std::chrono::seconds(10)));
    // The button is searched for again on each poll and checked for null, so the wait does not
    // depend on one widget surviving a redraw.
    ASSERT_TRUE(waitUntil([&] {
        auto* b = screen->findChild<QPushButton*>(u"intervalo_45"_s);
        return b && b->property("elegido").toBool();
    }));
    EXPECT_EQ(modulos.config().intervaloReservaMinutos, 45);

    // Without transfer data the deposit cannot be made required.
    FloatingMessages::hideAll();
    // The signal is emitted directly, which tests the screen's answer to the request without
    // depending on where the switch accepts clicks. The switch must stay off when the request is
    // refused.
    emit screen->findChild<ToggleSwitch*>(u"anticipoObligatorio"_s)->toggleRequested(true);
    EXPECT_TRUE(muestraHorarios(u"Configura y activa primero los datos de transferencia en Ajustes."_s));
    EXPECT_FALSE(screen->findChild<ToggleSwitch*>(u"anticipoObligatorio"_s)->isOn());
    // The percentage can be saved even though the deposit is not required.
    QTest::mouseClick(screen->findChild<QPushButton*>(u"anticipo_30"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return be->queryOne(u"select porcentaje_anticipo_reserva::int as p from negocios where id = $1::uuid"_s, {negocio})
                   .value("p"_L1).toInt() == 30;
    }, std::chrono::seconds(10)));
    ui_test::screenshot(ventana.get(), {1280, 800}, u"horarios_agenda_1280"_s);

    QTest::mouseClick(screen->findChild<QPushButton*>(u"tabExcepciones"_s), Qt::LeftButton);
    EXPECT_TRUE(screen->findChild<QWidget*>(u"sinExcepciones"_s)->isVisibleTo(screen));
    ui_test::screenshot(ventana.get(), {390, 844}, u"horarios_excepciones_vacio_390"_s);

    // Every date below is counted from today, so the test does not expire.
    const QDate hoy = Clock::now().date();
    // The click returns with the dialog still open, so it is awaited, filled in and accepted from
    // here. An ASSERT inside the lambda leaves only the lambda, not the test. The earliest
    // selectable day is yesterday.
    auto agregar = [&](QDate desde, QDate hasta, bool foto) {
        QTest::mouseClick(screen->findChild<QPushButton*>(u"agregarExcepcion"_s), Qt::LeftButton);
        DialogoRangoFechasCortes* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = abierto<DialogoRangoFechasCortes>()) != nullptr; }));
        EXPECT_EQ(textoHorarios(d, u"encabezadoRango"_s), u"SELECCIONA FECHA O PERIODO DE CIERRE"_s);
        EXPECT_EQ(d->findChild<QCalendarWidget*>(u"calendarioDesde"_s)->minimumDate(), hoy.addDays(-1));
        d->setRango(desde, hasta);
        if (foto) ui_test::screenshotWithDialogs(ventana.get(), {d}, u"horarios_rango_dialogo"_s);
        d->accept();
    };
    // First a single day, with both ends equal, then a period of three days, from day 15 to day
    // 17.
    agregar(hoy.addDays(8), hoy.addDays(8), true);
    agregar(hoy.addDays(15), hoy.addDays(17), false);
    ASSERT_TRUE(waitUntil([&] { return horarios->excepciones().size() == 2 && !horarios->isLoading(); },
                          std::chrono::seconds(10)));
    // Copied by value so that the ids remain usable after the provider's list changes. The nearer
    // closing comes first.
    const ExcepcionHorario uno = horarios->excepciones().at(0), periodo = horarios->excepciones().at(1);
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QLabel*>(u"fechas_"_s + periodo.idExcepcion) != nullptr; }));
    // Equal ends show one date, while a period joins two. If today were 01/03/2026, the period
    // would read "16/03/2026 al 18/03/2026".
    EXPECT_EQ(textoHorarios(screen, u"fechas_"_s + uno.idExcepcion), hoy.addDays(8).toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(textoHorarios(screen, u"fechas_"_s + periodo.idExcepcion),
              hoy.addDays(15).toString(u"dd/MM/yyyy"_s) + u" al "_s + hoy.addDays(17).toString(u"dd/MM/yyyy"_s));
    // The stored end is the last closed day itself, not the day after it.
    EXPECT_EQ(be->queryOne(u"select fecha_fin::text as f from excepciones_horario where id_excepcion = $1::uuid"_s,
                           {periodo.idExcepcion}).value("f"_L1).toString(),
              hoy.addDays(17).toString(Qt::ISODate));
    ui_test::screenshot(ventana.get(), {390, 844}, u"horarios_excepciones_390"_s);
    ui_test::screenshot(ventana.get(), {1280, 800}, u"horarios_excepciones_1280"_s);

    // The button's name carries the closing's id, so the check below can tell that this one went
    // and the period stayed.
    QTest::mouseClick(screen->findChild<QPushButton*>(u"excepcion_"_s + uno.idExcepcion + u"_eliminar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return horarios->excepciones().size() == 1 && !horarios->isLoading(); },
                          std::chrono::seconds(10)));
    EXPECT_EQ(horarios->excepciones().first().idExcepcion, periodo.idExcepcion);
}

}  // namespace
