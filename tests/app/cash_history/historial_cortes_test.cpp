// The session history: quick filters at half past midnight in a pinned time
// zone, paging and overlapping loads against the local back end, and the screen
// driven offscreen with the real program core (administrator and cashier,
// pull-to-refresh).

#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "cash_world.h"
#include "core/di/app_container.h"
#include "core/utils/clock.h"
#include "data/services/stock_report_pdf_service.h"
#include "domain/usecases/abrir_caja_use_case.h"
#include "domain/usecases/cerrar_caja_use_case.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/caja/dialogo_detalle_corte.h"
#include "presentation/screens/caja/historial_cortes_screen.h"
#include "presentation/screens/caja/informe_corte_caja_dialog.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pull_to_refresh.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using Filtro = HistorialCortesScreen::Filtro;

// The value carries Qt::LocalTime rather than a fixed offset, so the instant it stands for depends
// on the process time zone. Tests that care about midnight create their ScopedTimeZone before the
// first call.
QDateTime local(int y, int m, int d, int h, int min, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

// A session opened at a given local time, closed with totals.
QString corteEn(const QString& negocio, const QString& usuario, const QDateTime& apertura, double fondo = 500,
                double efectivo = 0, double tarjeta = 0) {
    // The id is made here rather than by the database, so the caller can name the session later
    // without reading it back.
    const QString id = BackendFixture::newUuid();
    // The opening goes out as UTC text, so the cast to timestamptz does not depend on the time
    // zone of the database connection: 00:10 in Mexico City is sent as 06:10Z. The close is
    // derived from the same parameter, eight hours later, and the transfer total is fixed at 0.
    BackendFixture::instance().exec(
        u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado, fecha_apertura, fecha_cierre, "
        "total_efectivo, total_tarjeta, total_transferencia) values ($1::uuid, $2::uuid, $3, $4::numeric, 'cerrada', "
        "$5::timestamptz, $5::timestamptz + interval '8 hours', $6::numeric, $7::numeric, 0)"_s,
        {id, negocio, usuario, fondo, apertura.toUTC().toString(Qt::ISODateWithMs), efectivo, tarjeta});
    return id;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as which
// sessions came back.
QStringList ids(const QList<CorteCaja>& cortes) {
    QStringList out;
    for (const CorteCaja& c : cortes) out << c.idCorte;
    return out;
}

TEST(HistorialFiltros, QuickFiltersAtHalfPastMidnight) {
    // Must come before the first local() call, because the table below and the ranges under test
    // have to be read in the same zone.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    const QDateTime ahora = local(2026, 3, 10, 0, 30);
    // Both ends are inclusive to the second. The seven days count today, so from 10 March the
    // range starts six days back, on 4 March at 00:00.
    const struct {
        int filtro;
        QDateTime desde, hasta;
    } casos[] = {
        {Filtro::hoy, local(2026, 3, 10, 0, 0), local(2026, 3, 10, 23, 59, 59)},
        {Filtro::ayer, local(2026, 3, 9, 0, 0), local(2026, 3, 9, 23, 59, 59)},
        {Filtro::ultimos7, local(2026, 3, 4, 0, 0), local(2026, 3, 10, 23, 59, 59)},
    };
    for (const auto& c : casos) {
        const auto r = HistorialCortesScreen::rangoFiltroRapido(c.filtro, ahora);
        // Stops the test here when a bound is missing, since the next lines dereference both
        // optionals.
        ASSERT_TRUE(r.desde && r.hasta) << c.filtro;
        EXPECT_EQ(*r.desde, c.desde) << c.filtro;
        EXPECT_EQ(*r.hasta, c.hasta) << c.filtro;
    }
    // Sent to the back end as UTC: midnight in Mexico City is 06:00Z.
    EXPECT_EQ(HistorialCortesScreen::rangoFiltroRapido(Filtro::hoy, ahora).desde->toUTC(),
              QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC));
    // With no quick filter neither bound is set, which the loads below pass on as no date limit at
    // all.
    const auto todos = HistorialCortesScreen::rangoFiltroRapido(Filtro::todos, ahora);
    EXPECT_FALSE(todos.desde || todos.hasta);
}

class HistorialDatos : public ::testing::Test {
protected:
    // Declared first because the use cases and the provider below are initialised from its
    // repository and preferences. Members are built in this order and destroyed in reverse, so the
    // world outlives what was built on it.
    CashWorld w;
    AbrirCajaUseCase abrir{*w.repo};
    CerrarCajaUseCase cerrar{*w.repo};
    CortesCajaProvider cortes{abrir, cerrar, *w.repo, *w.prefs};

    // Follows the path of the screen without its widgets: turn the quick filter into a range, load
    // with it, return the list the provider ends up with. An empty cajero means sessions of every
    // user.
    QList<CorteCaja> cargar(int filtro, const QDateTime& ahora, std::optional<QString> cajero = std::nullopt) {
        const auto r = HistorialCortesScreen::rangoFiltroRapido(filtro, ahora);
        // The upper bound goes before the lower one. Both have the same type, so swapping them
        // would still compile and ask for an inverted range.
        await(cortes.cargarHistorial(w.negocio, r.hasta, r.desde, cajero));
        return cortes.state().historial;
    }
};

TEST_F(HistorialDatos, FiltersCoverWholeLocalDaysOnTheBackEnd) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    const QDateTime ahora = local(2026, 3, 10, 0, 30);
    // The openings sit on the edges of the ranges: 23:59:30 falls in the last minute of yesterday,
    // 00:00:00 is its first instant, 4 March 00:05 is just inside the seven days and 3 March 23:59
    // is one minute outside them. One session belongs to w.uid so that the cashier filter has
    // something to pick out.
    const QString hoy1 = corteEn(w.negocio, w.cajero, local(2026, 3, 10, 0, 10));
    const QString ayerTarde = corteEn(w.negocio, w.cajero, local(2026, 3, 9, 23, 59, 30));
    const QString ayerTemprano = corteEn(w.negocio, w.uid, local(2026, 3, 9, 0, 0, 0));
    const QString hace6 = corteEn(w.negocio, w.cajero, local(2026, 3, 4, 0, 5));
    const QString hace7 = corteEn(w.negocio, w.cajero, local(2026, 3, 3, 23, 59));

    EXPECT_EQ(ids(cargar(Filtro::hoy, ahora)), (QStringList{hoy1}));
    EXPECT_EQ(ids(cargar(Filtro::ayer, ahora)), (QStringList{ayerTarde, ayerTemprano}));
    // Four of the five sessions, newest opening first: hace7 misses the lower bound of 4 March
    // 00:00 by a minute.
    EXPECT_EQ(ids(cargar(Filtro::ultimos7, ahora)), (QStringList{hoy1, ayerTarde, ayerTemprano, hace6}));
    EXPECT_EQ(ids(cargar(Filtro::todos, ahora)), (QStringList{hoy1, ayerTarde, ayerTemprano, hace6, hace7}));
    // One cashier only.
    EXPECT_EQ(ids(cargar(Filtro::ayer, ahora, w.uid)), (QStringList{ayerTemprano}));
}

TEST_F(HistorialDatos, PagesOfTwentyAndTheLatestLoadWins) {
    const QDateTime base = QDateTime::currentDateTime().addDays(-30);
    QStringList creados;
    // Openings are ten minutes apart and each newer one is put in front, so creados is already in
    // the expected newest-first order. With 25 sessions the first page is full at 20 and the
    // second brings the remaining 5.
    for (int i = 0; i < 25; ++i) creados.prepend(corteEn(w.negocio, w.cajero, base.addSecs(i * 600)));
    await(cortes.cargarHistorial(w.negocio));
    ASSERT_EQ(cortes.state().historial.size(), 20);
    EXPECT_TRUE(cortes.state().hayMasHistorial);
    await(cortes.cargarMasHistorial(w.negocio));
    EXPECT_EQ(ids(cortes.state().historial), creados);  // newest opening first, no repeats
    EXPECT_FALSE(cortes.state().hayMasHistorial);
    // Counts the change signals during one more request for a page. Zero means the provider did
    // not even publish a loading state. The connection is cut before the lambda returns because
    // the slot writes to its local counter.
    const int cambios = [&] {
        int n = 0;
        auto c = QObject::connect(&cortes, &CortesCajaProvider::changed, [&n] { ++n; });
        await(cortes.cargarMasHistorial(w.negocio));  // the last page came short: nothing to ask
        QObject::disconnect(c);
        return n;
    }();
    EXPECT_EQ(cambios, 0);

    // Two filters started one after the other: the list ends with the second one's sessions.
    const QString otro = corteEn(w.negocio, w.uid, base.addDays(-2));
    // Both loads are started before either is awaited, so they overlap. The second is awaited
    // first and the first afterwards, so the check runs once both have finished and would catch an
    // overtaken answer replacing the newer list. The tasks can only be moved, hence std::move.
    auto primero = cortes.cargarHistorial(w.negocio, std::nullopt, std::nullopt, w.cajero);
    auto segundo = cortes.cargarHistorial(w.negocio, std::nullopt, std::nullopt, w.uid);
    await(std::move(segundo));
    await(std::move(primero));
    EXPECT_EQ(ids(cortes.state().historial), (QStringList{otro}));
    // The loading flag has to be down once both loads are over, also for the one that was
    // overtaken.
    EXPECT_FALSE(cortes.state().cargandoHistorial);
}

// Screen ------------------------------------------------------------------------

// Closed sessions of the business on a day long past, removed afterwards.
struct CortesPasados {
    // Each id added here is deleted by the destructor, so sessions must be created through add()
    // to be cleaned up.
    QStringList ids;
    // The opening fund is fixed at 500, the figure the expected cash in the detail test starts
    // from.
    QString add(const QString& usuario, const QDateTime& apertura, double efectivo, double tarjeta) {
        ids << corteEn(cash_cut::negocio().id, usuario, apertura, 500, efectivo, tarjeta);
        return ids.last();
    }
    // Business and user are copied from the session row, so a movement cannot disagree with its
    // session. The session must exist already: with an unknown id the select gives no row and
    // nothing is inserted. The movement is dated two hours after the opening.
    void movimiento(const QString& corte, const QString& tipo, double monto, const QString& metodo, const QString& concepto) {
        BackendFixture::instance().exec(
            u"insert into movimientos_caja(id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago, creado_en) "
            "select $1::uuid, id_negocio, id_usuario, $2::numeric, $3, $4, $5, fecha_apertura + interval '2 hours' "
            "from cortes_caja where id_corte = $1::uuid"_s,
            {corte, monto, tipo, concepto, metodo});
    }
    // Runs also when a failed ASSERT leaves the test early. Movements are deleted before the
    // session they refer to. The tests declare this object before the program, so the rows go
    // after the program has been destroyed.
    ~CortesPasados() {
        for (const QString& id : ids) {
            BackendFixture::instance().exec(u"delete from movimientos_caja where id_corte = $1::uuid"_s, {id});
            BackendFixture::instance().exec(u"delete from cortes_caja where id_corte = $1::uuid"_s, {id});
        }
    }
};

// Reads the list as the user sees it: each card is a button named corte_ plus the session id, and
// mid(6) cuts that prefix off. Hidden buttons are skipped. The order is that of the child widgets,
// which the tests compare with the order of the sessions.
QStringList tarjetas(QWidget* pantalla) {
    QStringList out;
    for (QPushButton* b : pantalla->findChildren<QPushButton*>())
        if (b->objectName().startsWith(u"corte_"_s) && b->isVisible()) out << b->objectName().mid(6);
    return out;
}

// Opens the screen through its route, as the program does. The cast gives null when another kind
// of screen is on top, so callers assert the result before using it.
HistorialCortesScreen* abrirHistorial() {
    Navigator* nav = Navigator::navigatorKey();
    nav->push(ShellRoutes::create(u"HistorialCortesScreen"_s));
    return qobject_cast<HistorialCortesScreen*>(nav->top());
}

// The fixed clock lasts only until this function returns, so the range has to be worked out during
// the click itself. The load that follows may finish under the real clock.
void pulsarChip(HistorialCortesScreen* pantalla, int filtro, const QDateTime& ahora) {
    ScopedClock reloj(ahora);
    pantalla->findChild<QPushButton*>(u"chipFiltro"_s + QString::number(filtro))->click();
}

TEST(HistorialPantalla, AdministratorFiltersOpensTheDetailReprintsAndSavesTheReport) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    CortesPasados datos;
    // The three openings share one UTC date: 23:50 on the 14th is 05:50Z on the 15th and 00:05 is
    // 06:05Z. Only a filter that cuts days in local time puts the last one under yesterday.
    const QString deAna = datos.add(cash_cut::negocio().cajero, local(2025, 1, 15, 0, 5), 1234.5, 300);
    const QString deMarco = datos.add(cash_cut::negocio().admin, local(2025, 1, 15, 0, 20), 80, 0);
    const QString ayer = datos.add(cash_cut::negocio().cajero, local(2025, 1, 14, 23, 50), 10, 0);
    // One movement for each case of the cash rule: a cash exit that counts, a card exit that does
    // not, and a cash entry that adds.
    datos.movimiento(deAna, u"salida"_s, 50, u"efectivo"_s, u"[Autorizado por Marco a las 03:07 PM] Gasto General"_s);
    datos.movimiento(deAna, u"salida"_s, 40, u"tarjeta"_s, u"Pago de servicio"_s);
    datos.movimiento(deAna, u"entrada"_s, 100, u"efectivo"_s, u"Cambio"_s);

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    HistorialCortesScreen* pantalla = abrirHistorial();
    ASSERT_NE(pantalla, nullptr);
    const QDateTime ahora = local(2025, 1, 15, 0, 30);

    pulsarChip(pantalla, Filtro::hoy, ahora);
    ASSERT_TRUE(waitUntil([&] { return tarjetas(pantalla).size() == 2; })) << tarjetas(pantalla).join(u',').toStdString();
    EXPECT_EQ(tarjetas(pantalla), (QStringList{deMarco, deAna}));
    pulsarChip(pantalla, Filtro::ayer, ahora);
    ASSERT_TRUE(waitUntil([&] { return tarjetas(pantalla) == QStringList{ayer}; }));

    // The cashier filter narrows the same day to Ana's sessions.
    pulsarChip(pantalla, Filtro::hoy, ahora);
    ASSERT_TRUE(waitUntil([&] { return tarjetas(pantalla).size() == 2; }));
    auto* combo = pantalla->findChild<QComboBox*>(u"filtroCajero"_s);
    ASSERT_NE(combo, nullptr);
    // Index 0 is the entry for all cashiers and -1 means not found, so a result above 0 proves the
    // cashier herself has been listed.
    ASSERT_TRUE(waitUntil([&] { return combo->isVisible() && combo->findData(cash_cut::negocio().cajero) > 0; }));
    EXPECT_EQ(combo->itemText(0), u"Todos los cajeros"_s);
    pantalla->setCajero(cash_cut::negocio().cajero);
    ASSERT_TRUE(waitUntil([&] { return tarjetas(pantalla) == QStringList{deAna}; }));
    // Cash 1,234.50 plus card 300.00. The opening fund of 500 is not part of the sales.
    EXPECT_TRUE(ui_test::showsText(pantalla, u"$1,534.50"_s));  // total sales stored on the row
    for (QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        ui_test::screenshot(p.root.get(), size, u"historial_cortes_"_s + QString::number(size.width()));
        // The picker's drop-down is the theme's muted arrow, no dark frame beside the rounded field.
        const QImage picker = combo->grab().toImage();
        // Counts dark pixels in the rightmost 32 columns, where the arrow is drawn. Lightness runs
        // from 0 to 255, and a single pixel under 90 fails the check.
        int oscuros = 0;
        for (int x = picker.width() - 32; x < picker.width(); ++x)
            for (int y = 0; y < picker.height(); ++y)
                if (picker.pixelColor(x, y).lightness() < 90) ++oscuros;
        EXPECT_EQ(oscuros, 0) << size.width();
    }

    // Detail: expected cash = 500 + the stored cash sales' share of the rule.
    std::optional<CorteCajaTicketInput> ticket;
    // Stands in for the printer and keeps the ticket input, so the amounts sent to print can be
    // compared with those on screen. The co_return makes it a coroutine that finishes at once.
    pantalla->setImprimirDetalle([&ticket](CorteCajaTicketInput in) -> QCoro::Task<> {
        ticket = in;
        co_return;
    });
    pantalla->findChild<QPushButton*>(u"corte_"_s + deAna)->click();
    auto* detalle = cash_cut::dialogo<DialogoDetalleCorte>();
    ASSERT_NE(detalle, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !detalle->cargando(); }));
    // The end of loading alone does not prove success; this makes sure there is a detail to show.
    ASSERT_TRUE(detalle->detalle());
    // The loaded body shows on the next turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return cash_cut::visibleText(detalle).contains(u"DETALLE DE MOVIMIENTOS (3)"_s); }));
    const QString textos = cash_cut::visibleText(detalle);
    EXPECT_TRUE(textos.contains(u"Abrió: Ana"_s)) << textos.toStdString();
    // 500 + 0 cash sales + 100 in − 50 out; the card exit lowers nothing.
    EXPECT_EQ(detalle->findChild<QLabel*>(u"esperadoDetalle"_s)->text(), u"$550.00"_s);
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        cash_cut::capturaConDialogo(p.root.get(), detalle, size, u"historial_detalle_"_s + QString::number(size.width()));

    ui_test::clickButton(detalle, u"Reimprimir Ticket"_s);
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Ticket de corte enviado a imprimir."_s; }));
    ASSERT_TRUE(ticket);
    // The ticket must agree with the label above: 550 expected, and cash exits of 50 rather than
    // 90 because the card exit of 40 is left out.
    EXPECT_DOUBLE_EQ(ticket->efectivoEsperado, 550);
    EXPECT_DOUBLE_EQ(ticket->salidasEfectivo, 50);

    // The report from the detail, saved to Downloads.
    StockReportPdfService::setFontsDir(QStringLiteral(COBALU_FONTS_DIR));
    ui_test::clickButton(detalle, u"Informe PDF"_s);
    auto* informe = cash_cut::dialogo<InformeCorteCajaDialog>();
    ASSERT_NE(informe, nullptr);
    EXPECT_TRUE(ui_test::showsText(informe, u"Exacto ($0.00)"_s));
    cash_cut::capturaConDialogo(p.root.get(), informe, QSize(390, 844), u"historial_informe_390"_s);
    informe->findChild<QPushButton*>(u"guardarPdf"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return !informe->ultimoGuardado().isEmpty(); }, std::chrono::seconds(15)));
    QProcess texto;
    texto.start(u"pdftotext"_s, {informe->ultimoGuardado(), u"-"_s});
    texto.waitForFinished(20000);
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(u"BALANCE FINANCIERO Y AUDITORÍA DE CAJA"_s));
    // The report was opened from the detail, so it is closed first.
    informe->reject();
    detalle->reject();
}

TEST(HistorialPantalla, ACashierSeesOnlyHerOwnSessionsAndNoCashierFilter) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().cajero);
    CortesPasados datos;
    const QString deAna = datos.add(cash_cut::negocio().cajero, local(2025, 2, 3, 9, 0), 100, 0);
    // Same day, other user: the row that must stay out of her list. Its id is not needed here, but
    // datos still deletes it.
    datos.add(cash_cut::negocio().admin, local(2025, 2, 3, 10, 0), 200, 0);

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().cajero, u"333333"_s));
    HistorialCortesScreen* pantalla = abrirHistorial();
    ASSERT_NE(pantalla, nullptr);
    EXPECT_FALSE(pantalla->esAdministrador());
    pulsarChip(pantalla, Filtro::hoy, local(2025, 2, 3, 12, 0));
    ASSERT_TRUE(waitUntil([&] { return tarjetas(pantalla) == QStringList{deAna}; })) << tarjetas(pantalla).join(u',').toStdString();
    auto* combo = pantalla->findChild<QComboBox*>(u"filtroCajero"_s);
    // Both ways of withholding the filter are accepted: no combo at all, or one that is not shown.
    EXPECT_TRUE(!combo || !combo->isVisible());

    // An empty day shows the empty state; "Ver todos los cortes" clears the dates.
    pulsarChip(pantalla, Filtro::ayer, local(2025, 2, 3, 12, 0));
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"No se encontraron cortes de caja"_s); }));
    ui_test::clickButton(pantalla, u"Ver todos los cortes"_s);
    auto& cortes = p.container().get<CortesCajaProvider>();
    // Clearing the dates starts a new load, so the checks wait until it has ended and cards are on
    // screen again.
    ASSERT_TRUE(waitUntil([&] { return !cortes.state().cargandoHistorial && !tarjetas(pantalla).isEmpty(); }));
    EXPECT_EQ(pantalla->filtro(), Filtro::todos);
    EXPECT_FALSE(pantalla->rangoActual().desde || pantalla->rangoActual().hasta);
    // With the date limits gone, the list is compared with the sessions of all other users stored
    // for the business, not just the one added above.
    const QJsonArray ajenos = BackendFixture::instance().query(
        u"select id_corte::text as id from cortes_caja where id_negocio = $1::uuid and id_usuario <> $2"_s,
        {cash_cut::negocio().id, cash_cut::negocio().cajero});
    for (const QJsonValue& v : ajenos) EXPECT_FALSE(tarjetas(pantalla).contains(v.toObject().value(u"id"_s).toString()));
}

// Pulling the list down reloads it with the filters on screen: a session opened
// since then shows up, the quick filter stays.
TEST(HistorialPantalla, PullingTheListDownReloadsItWithTheSameFilters) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    CortesPasados datos;
    const QString primero = datos.add(cash_cut::negocio().admin, local(2025, 3, 10, 8, 0), 40, 0);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    HistorialCortesScreen* pantalla = abrirHistorial();
    ASSERT_NE(pantalla, nullptr);
    pulsarChip(pantalla, Filtro::hoy, local(2025, 3, 10, 18, 0));
    ASSERT_TRUE(waitUntil([&] { return tarjetas(pantalla) == QStringList{primero}; }))
        << tarjetas(pantalla).join(u',').toStdString();
    // Written straight to the database, so the open screen learns of it only by loading again.
    const QString segundo = datos.add(cash_cut::negocio().admin, local(2025, 3, 10, 14, 0), 25, 0);
    datos.add(cash_cut::negocio().admin, local(2025, 3, 9, 14, 0), 25, 0);  // the day before: stays out

    auto* scroll = pantalla->findChild<QScrollArea*>(u"listaHistorial"_s);
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(0);
    QWidget* viewport = scroll->viewport();
    const QPoint inicio(viewport->width() / 2, 2);
    // Mouse events are sent to the widget under the starting point, as with a real press, so the
    // pull has to work when it begins on a card. When nothing lies there, childAt gives null and
    // the viewport itself is used.
    QWidget* bajo = viewport->childAt(inicio);
    QWidget* destino = bajo ? bajo : viewport;
    // Points are thought of in viewport coordinates and converted on each call, so they stay right
    // if the content moves while it is being pulled.
    const auto en = [&](int dy) { return destino->mapFrom(viewport, inicio + QPoint(0, dy)); };
    QTest::mousePress(destino, Qt::LeftButton, {}, en(0));
    for (int dy = 20; dy <= 200; dy += 20) QTest::mouseMove(destino, en(dy));
    // After 200 pixels of finger travel the pull distance is exactly the threshold, not more.
    EXPECT_EQ(pantalla->pull()->arrastre(), PullToRefresh::kUmbral);
    QTest::mouseRelease(destino, Qt::LeftButton, {}, en(200));
    // The new 14:00 session comes ahead of the 08:00 one. The fixed clock of pulsarChip is gone by
    // now, so the reload has to reuse the range already chosen; working out today again would give
    // the real date and an empty list.
    ASSERT_TRUE(waitUntil([&] { return tarjetas(pantalla) == (QStringList{segundo, primero}); }))
        << tarjetas(pantalla).join(u',').toStdString();
    EXPECT_TRUE(waitUntil([&] { return !pantalla->pull()->refrescando(); }));
    EXPECT_EQ(pantalla->filtro(), Filtro::hoy);
    EXPECT_EQ(cash_cut::dialogosVisibles<DialogoDetalleCorte>(), 0);  // the card under the finger stays closed
}

}  // namespace
