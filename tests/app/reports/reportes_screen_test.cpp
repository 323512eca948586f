// The reports page and its profit chart, driven offscreen over the real
// dashboard holder and the local back end; the chart's geometry rules.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/screens/reportes/reportes_screen.h"
#include "presentation/widgets/reportes/grafica_ganancias_interactiva.h"
#include "reports_world.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using reports_test::Linea;
using reports_test::ReportsWorld;
using reports_test::Venta;
using testing_support::waitUntil;
using G = GraficaGananciasInteractiva;

namespace {

// The clock moves forward before it is stored, so the first point falls at 9:00, not at 8:00, and
// the others follow an hour apart. The times are local, and they rise in the order the amounts are
// given.
QList<PuntoGrafica> puntos(std::initializer_list<double> montos) {
    QList<PuntoGrafica> out;
    QDateTime t(QDate(2025, 6, 10), QTime(8, 0));
    for (double m : montos) out.append(PuntoGrafica{t = t.addSecs(3600), m});
    return out;
}

// A missing label reads as an empty string, so a comparison with real text fails as a normal
// expectation instead of crashing on a null pointer.
QString textoDe(QWidget* raiz, const QString& nombre) {
    auto* l = raiz->findChild<QLabel*>(nombre);
    return l ? l->text() : QString();
}

// Pins the vertical scale. A series of zeros gets a top of 100, which keeps the top usable as a
// divisor; otherwise the top is the highest amount plus 15 %, so 2000 gives 2300.
TEST(GraficaReglas, EscalaColorYPosiciones) {
    EXPECT_DOUBLE_EQ(G::topeEscala(puntos({0, 0, 0})), 100);
    EXPECT_DOUBLE_EQ(G::topeEscala(puntos({100, 2000})), 2300);
    // The expected labels fit quarters of the second argument, in thousands: 1 of 100 is 25, or
    // 0.025k, printed as $0.0k; 2 is 50, rounded up to $0.1k; 3 of 2000 is 1500, printed as $1.5k.
    EXPECT_EQ(G::etiquetaEscala(1, 100), u"$0.0k"_s);
    EXPECT_EQ(G::etiquetaEscala(2, 100), u"$0.1k"_s);
    EXPECT_EQ(G::etiquetaEscala(3, 100), u"$0.1k"_s);
    EXPECT_EQ(G::etiquetaEscala(1, 2000), u"$0.5k"_s);
    EXPECT_EQ(G::etiquetaEscala(3, 2000), u"$1.5k"_s);
    // The colour compares the ends of the series: a last amount equal to or above the first gives
    // blue, a lower one red. The equal pair fixes the boundary.
    EXPECT_EQ(G::colorLinea(puntos({1, 5})), QColor(AppTheme::kBrightBlue));
    EXPECT_EQ(G::colorLinea(puntos({5, 5})), QColor(AppTheme::kBrightBlue));
    EXPECT_EQ(G::colorLinea(puntos({5, 1})), QColor(AppPalette::kRed500));

    const QList<QPointF> uno = G::posiciones(puntos({50}), 400, 200);
    EXPECT_EQ(uno, (QList<QPointF>{QPointF(200, 200 - 16 - 50 / 57.5 * 160)}));
    const QList<QPointF> ceros = G::posiciones(puntos({0, 0, 0}), 400, 200);
    // Zero amounts rest on the base line, 200 - 16 = 184, while the first and last x keep 12
    // pixels from the sides: 12 and 400 - 12 = 388.
    for (const QPointF& p : ceros) EXPECT_DOUBLE_EQ(p.y(), 184);
    EXPECT_DOUBLE_EQ(ceros.first().x(), 12);
    EXPECT_DOUBLE_EQ(ceros.last().x(), 388);
    // The highest amount stays below the top of the scale: 100 of 115 climbs about 139 of the 160
    // pixels, which puts y near 44.9.
    const QList<QPointF> dos = G::posiciones(puntos({0, 100}), 400, 200);
    EXPECT_DOUBLE_EQ(dos.last().y(), 184 - 100 / 115.0 * 160);
}

TEST(GraficaReglas, ElMasCercanoGanaYElEmpateVaALaIzquierda) {
    const QList<QPointF> pos{{12, 0}, {112, 0}, {212, 0}};
    // 62 is 50 away from both 12 and 112, so the left point wins; one pixel further the right one
    // does. Beyond the last point the last index holds, and an empty list gives no index.
    EXPECT_EQ(G::indiceMasCercano(pos, 62), 0);
    EXPECT_EQ(G::indiceMasCercano(pos, 63), 1);
    EXPECT_EQ(G::indiceMasCercano(pos, 500), 2);
    EXPECT_FALSE(G::indiceMasCercano({}, 10));
}

TEST(GraficaReglas, ElTooltipSeQuedaDentro) {
    // The corners fit a box centred on the point, 70 to its left and 70 above, held 4 pixels
    // inside. 20 - 70 is pulled up to 4, 390 - 70 = 320 is cut to 256, and 200 - 70 = 130 needs no
    // change.
    EXPECT_EQ(G::esquinaTooltip(QPointF(20, 120), 400), QPointF(4, 50));
    EXPECT_EQ(G::esquinaTooltip(QPointF(390, 30), 400), QPointF(256, 4));
    EXPECT_EQ(G::esquinaTooltip(QPointF(200, 150), 400), QPointF(130, 80));
}

TEST(GraficaReglas, LaCurvaNoSeSaleEntrePuntos) {
    // Two segments of 8 samples plus the starting point make 17 positions, so index 8 is exactly
    // the middle point and belongs to both ranges checked below.
    const QList<QPointF> curva = G::curvaMuestreada({{0, 10}, {10, 50}, {20, 30}}, 8);
    ASSERT_EQ(curva.size(), 17);
    EXPECT_EQ(curva.at(8), QPointF(10, 50));
    // Between two points the curve must stay within their heights, or it would draw profits that
    // no point has. The 1e-9 absorbs floating-point rounding.
    for (qsizetype i = 0; i <= 8; ++i) EXPECT_TRUE(curva.at(i).y() >= 10 - 1e-9 && curva.at(i).y() <= 50 + 1e-9);
    for (qsizetype i = 8; i < curva.size(); ++i) EXPECT_TRUE(curva.at(i).y() >= 30 - 1e-9 && curva.at(i).y() <= 50 + 1e-9);
}

TEST(GraficaReglas, FechasPorRango) {
    // The zone has to be in force before the date is built, because a QDateTime without an
    // explicit zone is read as local time.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    const QDateTime t(QDate(2025, 6, 10), QTime(15, 5));
    EXPECT_TRUE(G::fechaPunto(t, u"1d"_s).startsWith(u"10 jun"_s)) << G::fechaPunto(t, u"1d"_s).toStdString();
    EXPECT_TRUE(G::fechaPunto(t, u"1d"_s).contains(u"03:05"_s));
    // The week range drops the minutes, turning 15:05 into 03:00, where the day range keeps 03:05.
    // The month range shows no hour, and the full history no day.
    EXPECT_TRUE(G::fechaPunto(t, u"1w"_s).contains(u"03:00"_s));
    EXPECT_EQ(G::fechaPunto(t, u"1m"_s), u"10 jun, 2025"_s);
    EXPECT_EQ(G::fechaPunto(t, u"all"_s), u"junio 2025"_s);
}

// Compares what the live widget reports with the static formulas, so drawing and geometry can't
// drift apart. The size given to posiciones must equal the widget's own, 400 by 200.
TEST(GraficaWidget, DibujaDondeDicenLasFormulasYLosPuntosNuevosBorranLaMarca) {
    G g;
    g.resize(400, 200);
    g.show();
    g.setDatos(puntos({100, 400, 250, 0}), u"1d"_s);
    QCoreApplication::processEvents();
    const QList<QPointF> esperadas = G::posiciones(g.puntos(), 400, 200);
    for (int i = 0; i < esperadas.size(); ++i) {
        // Touching one pixel beside the point shows that the marker snaps to the point instead of
        // following the finger.
        g.tocar(esperadas.at(i).x() + 1);
        ASSERT_EQ(g.seleccionado(), i);
        const std::optional<QPointF> marca = g.posicionMarcador();
        ASSERT_TRUE(marca);
        EXPECT_NEAR(marca->x(), esperadas.at(i).x(), 0.5) << i;
        EXPECT_NEAR(marca->y(), esperadas.at(i).y(), 0.5) << i;
    }
    // The loop leaves the last point selected, whose amount is 0, hence the $0.00 at the end of
    // the tooltip.
    EXPECT_EQ(g.posicionTooltip(), G::esquinaTooltip(esperadas.last(), 400));
    EXPECT_TRUE(g.textoTooltip().endsWith(u"$0.00"_s));
    // The mouse events go to the viewport, the child that receives them in a scroll area. The
    // selection lasts as long as the button is held, and the release clears it.
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, QPoint(int(esperadas.at(1).x()), 100));
    EXPECT_EQ(g.seleccionado(), 1);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(int(esperadas.at(1).x()), 100));
    EXPECT_FALSE(g.seleccionado());
    g.tocar(200);
    // New data must drop the selection, since an old index could point past the end: the touch was
    // made on four points and two remain.
    g.setDatos(puntos({1, 2}), u"1d"_s);
    EXPECT_FALSE(g.seleccionado());
    EXPECT_FALSE(g.posicionMarcador());
    g.setDatos(puntos({70}), u"1m"_s);
    // With a single point, a touch far to the left still selects it, and the marker stands at half
    // the width.
    g.tocar(5);
    EXPECT_EQ(g.seleccionado(), 0);
    EXPECT_NEAR(g.posicionMarcador()->x(), 200, 0.5);
}

TEST(ReportesReglas, MesesTicketYSubtitulos) {
    EXPECT_EQ(ReportesScreen::nombreMes(9), u"Septiembre"_s);
    // A month outside the calendar gives an empty name, and an average over zero sales gives 0
    // instead of dividing by zero.
    EXPECT_EQ(ReportesScreen::nombreMes(13), QString());
    EXPECT_DOUBLE_EQ(ReportesScreen::ticketPromedio(500, 0), 0);
    EXPECT_DOUBLE_EQ(ReportesScreen::ticketPromedio(500, 4), 125);
    EXPECT_EQ(ReportesScreen::subtituloRango(u"1y"_s), u"Último año"_s);
    EXPECT_EQ(ReportesScreen::subtituloRango(u"all"_s), u"Historial completo"_s);
    EXPECT_EQ(ReportesScreen::pesosEnteros(12345.6), u"$12,346"_s);
}

// The page over the local back end --------------------------------------------

class ReportesPantalla : public ::testing::Test {
protected:
    // Seeds two paid sales inside the last 24 hours, 146 and 130, a cancelled one of 900 that must
    // not count, and four paid ones of 72 in the previous month.
    void SetUp() override {
        auto& be = testing_support::BackendFixture::instance();
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        w.venta(Venta{ahora.addSecs(-3 * 3600), u"Pagada"_s, {Linea{w.tacos, 3, 96}, Linea{w.refresco, 2, 50}}});
        w.venta(Venta{ahora.addSecs(-20 * 3600), u"Pagada"_s, {Linea{w.queso, 1, 130, 650}}});
        w.venta(Venta{ahora.addSecs(-2 * 3600), u"cancelada"_s, {Linea{w.tacos, 9, 900}}});
        const QDate primero(ahora.date().year(), ahora.date().month(), 1);
        // Going back from the first of the month and then adding nine days lands on the tenth of
        // the previous month, whatever its length. The four sales follow a minute apart.
        const QDateTime cerrado(primero.addMonths(-1).addDays(9), QTime(18, 0), Qt::UTC);
        for (int i = 0; i < 4; ++i)
            w.venta(Venta{cerrado.addSecs(i * 60), u"Pagada"_s, {Linea{w.agua, 2, 40}, Linea{w.tacos, 1, 32}}});
        // The expected day total is asked of the database with its own clock, leaving out delivery
        // costs and sales that are not paid.
        sumaDia = be.queryOne(u"select coalesce(sum(total - costo_envio), 0)::float8 as s from ventas where id_negocio = $1::uuid "
                              "and estado_venta = 'Pagada' and creado_en >= now() - interval '24 hours'"_s,
                              {w.negocio})
                      .value(u"s"_s)
                      .toDouble();
    }
    // Test fixtures are created anew for each test, so this member brings a fresh business before
    // SetUp runs and one test's sales stay out of another's sums.
    ReportsWorld w;
    double sumaDia = 0;
};

TEST_F(ReportesPantalla, MuestraGraficaMesYTopEnAmbosAnchos) {
    DashboardProvider tablero(*w.repo);
    tablero.start(w.negocio);
    int aperturas = 0;
    ReportesScreen pantalla(tablero, [&](QWidget*) { ++aperturas; });
    pantalla.resize(1280, 800);
    pantalla.show();
    // The months and the chart load separately, so both must have arrived before the labels are
    // read; the processEvents that follows lets the page lay them out.
    ASSERT_TRUE(waitUntil([&] {
        return !tablero.state().metricas.isEmpty() && !tablero.state().isLoadingGrafica &&
               !tablero.state().puntosGrafica.isEmpty();
    }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pantalla.dosColumnas());
    EXPECT_EQ(textoDe(&pantalla, u"totalGrafica"_s), u"Total: "_s + ReportesScreen::pesosEnteros(sumaDia));
    EXPECT_EQ(textoDe(&pantalla, u"subtituloGrafica"_s), u"Últimas 24 horas"_s);
    const EstadisticaMensual& ultimo = tablero.state().metricas.last();
    // The page opens on the newest month, the last one in the list.
    EXPECT_EQ(pantalla.indiceMes(), int(tablero.state().metricas.size()) - 1);
    EXPECT_EQ(textoDe(&pantalla, u"tituloMetricas"_s),
              u"Métricas de "_s + ReportesScreen::nombreMes(ultimo.mes) + u' ' + QString::number(ultimo.anio));
    EXPECT_EQ(textoDe(&pantalla, u"tileIngreso_valor"_s), ReportesScreen::pesosEnteros(sumaDia));
    EXPECT_EQ(textoDe(&pantalla, u"tileVentas_valor"_s), u"2 pedidos"_s);
    ASSERT_EQ(tablero.state().metricas.size(), 2);
    // The months run from oldest to newest, so the first is the closed one: four sales of 40 + 32
    // = 72 make 288.
    EXPECT_DOUBLE_EQ(tablero.state().metricas.first().ingresoBruto, 4 * 72);

    // "1m" reloads; the selected "1d" loads again too.
    auto* mes = pantalla.findChild<QPushButton*>(u"rango_1m"_s);
    ASSERT_TRUE(mes);
    mes->click();
    // Read before the event loop turns again, this proves that the click itself raises the loading
    // flag, which the next wait relies on.
    EXPECT_TRUE(tablero.state().isLoadingGrafica);
    ASSERT_TRUE(waitUntil([&] { return !tablero.state().isLoadingGrafica; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(tablero.state().rangoGrafica, u"1m"_s);
    EXPECT_EQ(textoDe(&pantalla, u"subtituloGrafica"_s), u"Últimos 30 días"_s);
    EXPECT_EQ(tablero.state().puntosGrafica.size(), 31);

    G* g = pantalla.grafica();
    ASSERT_TRUE(g && g->isVisible());
    g->tocar(g->width() - 20);
    EXPECT_FALSE(g->textoTooltip().isEmpty());
    ui_test::screenshot(&pantalla, QSize(1280, 800), u"reportes_1280x800_tooltip"_s);

    // 750 is the narrowest width with two columns and 749 the widest with one. Changing layout
    // must not lose the chosen month.
    pantalla.resize(750, 800);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pantalla.dosColumnas());
    pantalla.resize(749, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pantalla.dosColumnas());
    EXPECT_EQ(pantalla.indiceMes(), 1);
    pantalla.resize(390, 844);
    QCoreApplication::processEvents();
    // The chart is asked for again rather than taken from g, so the touch doesn't depend on the
    // earlier widget outliving the layout change.
    pantalla.grafica()->tocar(60);
    ui_test::screenshot(&pantalla, QSize(390, 844), u"reportes_390x844_tooltip"_s);

    auto* tarjetaReporte = pantalla.findChild<QPushButton*>(u"tarjetaReporteProductos"_s);
    ASSERT_TRUE(tarjetaReporte);
    tarjetaReporte->click();
    EXPECT_EQ(aperturas, 1);
}

TEST_F(ReportesPantalla, UnaGraficaNegadaNoOcultaLasMetricasYUnaRecargaCortaAjustaElMes) {
    // The cashier reads the months (the view follows the sales' rules) but not the chart.
    DashboardProvider tablero(*w.repoCajero);
    tablero.start(w.negocio);
    ReportesScreen pantalla(tablero, {});
    pantalla.resize(1280, 800);
    pantalla.show();
    // Both results are awaited together: the refused chart and the months that loaded in spite of
    // it.
    ASSERT_TRUE(waitUntil([&] { return tablero.state().errorGrafica && !tablero.state().metricas.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(textoDe(&pantalla, u"errorGrafica"_s),
              u"Error: Solo un administrador del negocio puede ver los reportes."_s);
    EXPECT_FALSE(textoDe(&pantalla, u"tituloMetricas"_s).isEmpty());
    ASSERT_EQ(pantalla.indiceMes(), 1);

    // The open month's sales are gone: a forced reload brings one month.
    testing_support::BackendFixture::instance().exec(
        u"delete from ventas where id_negocio = $1::uuid and creado_en >= date_trunc('month', now())"_s, {w.negocio});
    // The click has to raise isLoadingMetricas before it returns; otherwise the wait below would
    // end on the old list.
    pantalla.findChild<QAbstractButton*>(u"botonActualizarMetricas"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return !tablero.state().isLoadingMetricas; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(tablero.state().metricas.size(), 1);
    // The page stood on index 1 of two months. With one left the index must drop to 0, and the
    // tile then shows the closed month's four sales.
    EXPECT_EQ(pantalla.indiceMes(), 0);
    EXPECT_EQ(textoDe(&pantalla, u"tileVentas_valor"_s), u"4 pedidos"_s);
}

TEST_F(ReportesPantalla, SinMesesYConErrorMuestranSusVistas) {
    // A second world with no sales, since the fixture's own business already has some.
    ReportsWorld vacio;
    DashboardProvider tablero(*vacio.repo);
    tablero.start(vacio.negocio);
    ReportesScreen pantalla(tablero, {});
    pantalla.resize(390, 844);
    pantalla.show();
    QCoreApplication::processEvents();  // the loads start after the first frame
    ASSERT_TRUE(tablero.state().isLoadingMetricas);
    ASSERT_TRUE(waitUntil([&] { return !tablero.state().isLoadingMetricas && !tablero.state().isLoadingGrafica; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui_test::showsText(&pantalla, u"Sin historial de ventas"_s));
    // A business the token does not act on: the months fail.
    DashboardProvider ajeno(*vacio.repo);
    // The months fail for this id, so the page must offer the error view with its retry button,
    // unlike the empty history above, which is a valid answer.
    ajeno.start(u"not-a-uuid"_s);
    ReportesScreen otra(ajeno, {});
    otra.resize(390, 844);
    otra.show();
    ASSERT_TRUE(waitUntil([&] { return ajeno.state().errorMetricas.has_value(); }));
    // The error view is laid out after the state changes: wait for it to show.
    EXPECT_TRUE(waitUntil([&] { return ui_test::showsText(&otra, u"Error al cargar reportes"_s); }))
        << ui_test::visibleTexts(&otra).join(u" | "_s).toStdString();
    EXPECT_TRUE(otra.findChild<QPushButton*>(u"botonReintentarReportes"_s));
}

}  // namespace
