// Figures of the finance console on the device:
//   QT_QPA_PLATFORM=offscreen bench_erp_console [movimientos=20000] [rondas=15]
// A year of movements (6 groups, 40 categories, a third split over two groups) in
// the device's ledger store; the back end out of reach, so reads answer from the
// store. Measured: the cached cargarDatos, a period step and a granularity change
// until the dashboard tab is repainted, a group switch, the charts of "Año" and
// "Mes" (rebuild and paint), and the CSV of the whole history. Median and p95, ms.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backendkit/backend_client.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/datasources/erp_remote_data_source.h"
#include "data/datasources/local/erp_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/repositories/erp_repository_impl.h"
#include "data/services/erp_reporte_service.h"
#include "presentation/providers/erp/erp_graficos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_dashboard_tab.h"
#include "presentation/screens/erp/widgets/grafica_tendencia_flujo.h"

#include "bench/bench_cifras.h"

using namespace Qt::StringLiterals;

namespace {

using bench::esperar;

using bench::Cifras;
using bench::medir;

// Flushing after each line keeps the figures already printed even if a later step ends the process
// with abort, which need not write out buffered output.
void imprimir(const char* que, const Cifras& c) {
    std::printf("%-40s mediana %8.1f ms   p95 %8.1f ms\n", que, c.mediana, c.p95);
    std::fflush(stdout);
}

}  // namespace

// Generated records are saved into a temporary store, and ErpRepositoryImpl serves them to one
// ErpProvider that the later measurements share. Its filters therefore carry over from one
// measurement to the next: the group and the period have to be put back before the charts, and the
// period filter is lifted before the CSV.
int main(int argc, char** argv) {
    // Called before the application object exists and before the first date is taken, so each date
    // below is built after it.
    bench::zonaComoElPrograma();
    QApplication app(argc, argv);
    // Theme and locale are in place before the first widget is created, so widgets start out with
    // them.
    AppTheme::install(app, AppTheme::dark());
    AppLocale::install(app);
    const int cuantos = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 15;
    const QString negocio = u"b0000000-0000-4000-8000-00000000e001"_s;

    // Declared before the store so that it is destroyed after it: the store closes first, and then
    // the directory is removed with its files.
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store = LocalStore::open(dir.path());
    ErpLocalDataSource local(*store);
    // Port 9 on the loopback address normally has no listener, and a refused local connection
    // fails quickly instead of waiting for a network timeout.
    backendkit::BackendClient cliente(QUrl(u"http://127.0.0.1:9"_s), u"clave"_s);
    ErpRemoteDataSource remoto(cliente);
    ErpRepositoryImpl repo(local, remoto);

    QList<GrupoNegocio> grupos;
    for (int g = 0; g < 6; ++g) {
        GrupoNegocio x;
        x.idGrupo = u"g%1"_s.arg(g);
        x.idNegocio = negocio;
        x.nombre = u"Grupo %1"_s.arg(g);
        x.orden = g;
        grupos << x;
    }
    QList<ErpCategoria> categorias;
    for (int c = 0; c < 40; ++c) {
        ErpCategoria x;
        x.idCategoriaErp = u"c%1"_s.arg(c);
        x.idNegocio = negocio;
        x.nombre = u"Categoría %1"_s.arg(c);
        // Categories c0 to c29 are expenses and c30 to c39 income; the movement generator below
        // draws its category numbers from these same ranges.
        x.tipo = c < 30 ? u"gasto"_s : u"ingreso"_s;
        // The last ten expense categories become children of the first ten, for example c23 under
        // c3, so the data holds a two-level tree.
        if (c >= 20 && c < 30) x.idCategoriaPadre = u"c%1"_s.arg(c - 20);
        x.orden = c;
        categorias << x;
    }
    QList<ErpTransaccion> movimientos;
    // The fixed seed repeats the same amounts, groups and categories in each run. The dates still
    // shift, because they are counted back from the current time.
    QRandomGenerator azar(7);
    const QDateTime ahora = QDateTime::currentDateTime();
    for (int i = 0; i < cuantos; ++i) {
        ErpTransaccion t;
        t.idTransaccion = u"t%1"_s.arg(i);
        t.idNegocio = negocio;
        // One movement in four is income, and its category is drawn from c30 to c39, so that type
        // and category agree.
        const bool ingreso = i % 4 == 0;
        t.tipo = ingreso ? u"ingreso"_s : u"gasto"_s;
        t.idCategoriaErp = u"c%1"_s.arg(ingreso ? 30 + int(azar.bounded(10)) : int(azar.bounded(30)));
        t.idGrupo = u"g%1"_s.arg(int(azar.bounded(6)));
        // Amounts run from 10 to 509.90 in steps of 0.10; a draw of 1234 gives 10 + 123.4 = 133.4.
        t.monto = 10 + azar.bounded(5000) / 100.0 * 10;
        // Dates reach back from now to just under 365 days, and none lies in the future.
        t.fecha = ahora.addSecs(-qint64(azar.bounded(365 * 24 * 3600)));
        t.metodoPago = i % 3 == 0 ? u"tarjeta"_s : u"efectivo"_s;
        if (i % 3 == 1) {
            // The second group is the next one, wrapping from 5 to 0, so the two halves never fall
            // on the same group.
            const int a = int(azar.bounded(6)), b = (a + 1) % 6;
            t.tipoAsignacion = u"prorrateo"_s;
            // Half the amount is rounded to cents: 133.4 x 50 = 6670, divided by 100 gives 66.70.
            // The other part is the remainder, not a second rounding, so both add up to the
            // movement.
            const double mitad = std::round(t.monto * 50) / 100;
            t.distribucionProrrateo = {{u"g%1"_s.arg(a), u"Grupo"_s, 50, mitad}, {u"g%1"_s.arg(b), u"Grupo"_s, 50, t.monto - mitad}};
        }
        movimientos << t;
    }
    // Random dates leave the list unordered; it is saved newest first.
    std::sort(movimientos.begin(), movimientos.end(), [](const auto& a, const auto& b) { return a.fecha > b.fecha; });
    esperar(local.saveGrupos(negocio, grupos));
    esperar(local.saveCategorias(negocio, categorias));
    esperar(local.saveTransacciones(movimientos));
    std::printf("%d movimientos, 6 grupos, 40 categorías, un tercio prorrateado\n", cuantos);

    ErpProvider erp(repo);
    // Emptying the provider before each load keeps a round from starting with the previous round's
    // data. Loading is slow, so a third of the rounds is used, but at least three: 15 gives 5, and
    // 6 still gives 3.
    imprimir("cargarDatos desde el dispositivo", medir(std::max(3, rondas / 3), [&] {
                 erp.limpiar();
                 esperar(erp.cargarDatos(negocio));
             }));
    // A short load would make the later figures measure less work than announced, so the run stops
    // here with exit code 1. Ids t0 onwards are unique, so the counts must match exactly.
    if (erp.transacciones().size() != cuantos) {
        std::printf("la carga dio %lld movimientos\n", qlonglong(erp.transacciones().size()));
        return 1;
    }

    ErpDashboardTab tab(erp, u"gasto"_s, {});
    QObject::connect(&erp, &ErpProvider::changed, &tab, &ErpDashboardTab::refrescar);  // as the dashboard does
    // The tab is shown and its pending events are handled before timing, which keeps the initial
    // layout out of the first sample.
    tab.resize(720, 1200);
    tab.show();
    QCoreApplication::processEvents();
    // Handling events first lets posted layout and update requests run; grab then renders the
    // widget synchronously, so the painting falls inside the timed call even with no visible
    // screen.
    auto repintar = [&](QWidget& w) {
        QCoreApplication::processEvents();
        (void)w.grab();
    };
    // Going back and forward in turn keeps the period on the starting one or the one before it,
    // instead of drifting away from the data.
    bool atras = true;
    imprimir("paso de la barra + tablero repintado", medir(rondas, [&] {
                 if (atras) erp.retrocederPeriodo();
                 else erp.avanzarPeriodo();
                 atras = !atras;
                 repintar(tab);
             }));
    int chip = 0;
    const ErpPeriodoFiltro chips[] = {ErpPeriodoFiltro::semana, ErpPeriodoFiltro::mes, ErpPeriodoFiltro::anio};
    imprimir("chip de granularidad + tablero repintado", medir(rondas, [&] {
                 erp.setFiltroPeriodo(chips[chip++ % 3]);
                 repintar(tab);
             }));
    int g = 0;
    imprimir("cambio de grupo + tablero repintado", medir(rondas, [&] {
                 // A cycle of seven: g0 to g5, then no group at all. Step 6 clears the selection
                 // and step 7 starts again at g0.
                 erp.seleccionarGrupo(g % 7 == 6 ? std::nullopt : std::optional<QString>(u"g%1"_s.arg(g % 7)));
                 ++g;
                 repintar(tab);
             }));
    // The last round may have left a group selected; clearing it lets the charts and the CSV cover
    // all groups.
    erp.seleccionarGrupo(std::nullopt);

    ErpGraficosProvider graficos;
    GraficaTendenciaFlujo tendencia;
    tendencia.resize(720, 260);
    tendencia.show();
    for (const auto& [nombre, f] : {std::pair{"gráficos Año (rehacer y pintar)", ErpPeriodoFiltro::anio},
                                    std::pair{"gráficos Mes (rehacer y pintar)", ErpPeriodoFiltro::mes}}) {
        // The period steps may have moved the reference date, so it is set back to the date the
        // data was generated from.
        erp.setFiltroPeriodo(f);
        erp.setFechaReferencia(ahora);
        imprimir(nombre, medir(rondas, [&] {
                     // The provider takes its data from the ledger provider first, and the chart
                     // then gets the new points. The totals and breakdowns are read only so that
                     // their cost counts in the sample.
                     graficos.actualizarDesdeErp(erp);
                     (void)graficos.totalIngresos();
                     (void)graficos.totalGastos();
                     (void)graficos.gastosPorMetodo();
                     (void)graficos.rendimientoPorGrupo();
                     tendencia.setPuntos(graficos.puntosFlujo());
                     repintar(tendencia);
                 }));
    }

    erp.setFiltroTodos();
    imprimir("CSV de todo el histórico", medir(std::max(3, rondas / 3), [&] {
                 const QString csv = ErpReporteService::instance().generarCsvString(
                     erp.categorias(), erp.grupos(), u"Total"_s, erp.etiquetaRangoActivo(), erp.transaccionesFiltradas(), ahora);
                 // Each movement should contribute at least one character, so a shorter text means
                 // the export lost data and its timing would mean nothing.
                 if (csv.size() < cuantos) std::abort();
             }));
    return 0;
}
