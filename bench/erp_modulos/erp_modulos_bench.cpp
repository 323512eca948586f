// Figures of the console's waste and reminders:
//   bench_erp_modulos [mermas=5000] [recordatorios=2000] [registros=50]
// 1. ErpMermasProvider: per keystroke of a search, the filtered list, both totals and
//    the main reason over that many loaded records.
// 2. ErpRecordatoriosProvider: one drawing of the reminders screen (group handed over,
//    the filtered view, the five counters and the pending total) over that many.
// 3. registrar_merma_transaccional through the repository, stock taken (round trip).

#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/datasources/erp_mermas_remote_data_source.h"
#include "data/datasources/erp_recordatorios_remote_data_source.h"
#include "data/repositories/erp_mermas_repository_impl.h"
#include "data/repositories/erp_recordatorios_repository_impl.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "bench/bench_cifras.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

using bench::Cifras;
using bench::cifras;
using bench::esperar;

void imprimir(const char* que, const Cifras& c, int n) {
    std::printf("%s: mediana %.3f ms, p95 %.3f ms, peor %.3f ms (%d mediciones)\n", que, c.mediana, c.p95, c.peor, n);
}

// Nanoseconds are turned into a double before the division, so fractions survive: 1,500,000 ns
// gives 1.5 ms.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

// All three measurements use one seeded business and one authenticated client. The first two load
// their records once and then time only the providers' work on the loaded lists; the third goes to
// the back end in each round. The waste repository built for the first part is used again for the
// third.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int nMermas = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int nRecordatorios = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int nRegistros = argc > 3 ? std::atoi(argv[3]) : 50;
    auto& be = BackendFixture::instance();
    // A new owner id for each run keeps its rows apart from earlier ones. The twelve characters
    // include the UUID's first hyphen.
    const QString uid = u"bench-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    const QString negocio = BackendFixture::newUuid();
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio bench', $2)"_s, {negocio, uid});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
            {uid, negocio});
    // Every third product is sold in kg, the others by piece; the last measurement needs one in
    // kg. Stock of 100000 outlasts the default 50 registrations, which take 50 x 0.75 = 37.5
    // units.
    be.exec(u"insert into productos (id_negocio, nombre, unidad_medida, en_stock, controlar_stock) "
            "select $1::uuid, 'Producto ' || g, case when g % 3 = 0 then 'kg' else 'pza' end, 100000, true "
            "from generate_series(1, 200) g"_s,
            {negocio});
    be.exec(u"insert into grupos_negocio (id_negocio, nombre, orden) select $1::uuid, 'Grupo ' || g, g "
            "from generate_series(1, 3) g"_s,
            {negocio});
    // Each column derives from g, so the mix repeats in each run. For g = 10: quantity 1 + 3 = 4,
    // cost 20, loss 80, reason number 5 (consumo_interno), a note, stock deducted, dated ten days
    // ago. The loss repeats both expressions because a select list cannot use its own aliases, and
    // 1 + g % 6 is needed because these arrays start at 1.
    be.exec(u"insert into erp_mermas (id_negocio, id_producto, nombre_producto, cantidad, costo_unitario, total_perdida, motivo, "
            "notas, desconto_stock, fecha, creado_en) "
            "select $1::uuid, p.id, p.nombre, 1 + g % 7, 10 + g % 50, (1 + g % 7) * (10 + g % 50), "
            "(array['caducidad','rotura','derrame','descomposicion','consumo_interno','otro'])[1 + g % 6], "
            "case when g % 5 = 0 then 'Se cayó la charola ' || g end, g % 2 = 0, current_date - (g % 90), "
            "now() - make_interval(mins => g) "
            "from generate_series(1, $2::int) g join lateral (select id, nombre from productos where id_negocio = $1::uuid "
            "order by nombre offset (g % 200) limit 1) p on true"_s,
            {negocio, nMermas});
    // Priority and state both follow g % 3, so they are tied together: alta with pendiente, media
    // with pospuesto, baja with completado. Changing one formula alone changes what the counters
    // below find. For g = 12 the row has no group, is a servicio of alta priority, was due 12 - 20
    // = 8 days ago, and suggests 112.
    be.exec(u"insert into erp_recordatorios (id_negocio, id_grupo, titulo, descripcion, tipo, prioridad, fecha_limite, estado, "
            "monto_sugerido) "
            "select $1::uuid, case when g % 4 = 0 then null else (select id_grupo from grupos_negocio where id_negocio = $1::uuid "
            "order by orden offset (g % 3) limit 1) end, 'Recordatorio ' || g, case when g % 3 = 0 then 'Referencia ' || g end, "
            "(array['servicio','impuesto','credito','tramite','mantenimiento','general'])[1 + g % 6], "
            "(array['alta','media','baja'])[1 + g % 3], current_date + (g % 60) - 20, "
            "(array['pendiente','pospuesto','completado'])[1 + g % 3], case when g % 2 = 0 then 100 + g end "
            "from generate_series(1, $2::int) g"_s,
            {negocio, nRecordatorios});
    // Fresh statistics after the bulk inserts let the planner choose by the real table sizes
    // instead of waiting for an automatic analyze.
    be.exec(u"analyze erp_mermas"_s);
    be.exec(u"analyze erp_recordatorios"_s);

    const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
    // The same token is returned on each call, so refreshing never disturbs a timing.
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClient online(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                     tokens);

    // 1. Waste: a search typed key by key.
    ErpMermasRemoteDataSource mermasRemoto(online);
    ErpMermasRepositoryImpl mermasRepo(mermasRemoto);
    ErpMermasProvider mermas(mermasRepo);
    // Times the initial load, and is restarted later for the reminders.
    QElapsedTimer carga;
    carga.start();
    esperar(mermas.cargarMermas(negocio));
    std::printf("cargarMermas: %lld registros en %.1f ms\n", static_cast<long long>(mermas.mermas().size()), ms(carga));
    std::vector<double> teclas;
    const QString busqueda = u"charola descomposición"_s;
    for (int ronda = 0; ronda < 5; ++ronda) {
        // The bound is inclusive: the first sample is the empty search and the last the full text.
        // With 22 characters that makes 23 samples a round, 115 in all.
        for (int i = 0; i <= busqueda.size(); ++i) {
            QElapsedTimer t;
            t.start();
            // The query is set inside the timed stretch, so any work the provider does on a change
            // counts along with the reads that follow.
            mermas.setSearchQuery(busqueda.left(i));
            const qsizetype n = mermas.mermasFiltradas().size();
            // A volatile write has to be carried out, so the compiler cannot drop the calculations
            // whose results are otherwise unused.
            volatile double total = mermas.totalPerdidaMermas() + mermas.totalUnidadesMermadas();
            volatile bool motivo = mermas.motivoPrevalente().has_value();
            (void)n, (void)total, (void)motivo;
            teclas.push_back(ms(t));
        }
    }
    imprimir("  mermas por tecla (lista filtrada, totales, causa principal)", cifras(teclas), int(teclas.size()));

    // 2. Reminders: one drawing.
    ErpRecordatoriosRemoteDataSource recRemoto(online);
    ErpRecordatoriosRepositoryImpl recRepo(recRemoto);
    ErpRecordatoriosProvider recordatorios(recRepo);
    carga.restart();
    esperar(recordatorios.cargarRecordatorios(negocio));
    std::printf("cargarRecordatorios: %lld recordatorios en %.1f ms\n",
                static_cast<long long>(recordatorios.recordatorios().size()), ms(carga));
    const QStringList estados{u"pendientes"_s, u"urgentes"_s, u"hoy"_s, u"todos"_s, u"completados"_s};
    std::vector<double> dibujos;
    for (int ronda = 0; ronda < 40; ++ronda) {
        // The state filter changes before the clock starts, so only the drawing's own reads are
        // timed. Forty rounds over five states give each state eight samples.
        recordatorios.setFiltroEstado(estados[ronda % estados.size()]);
        QElapsedTimer t;
        t.start();
        // The group is handed over in each drawing even though it does not change, so a provider
        // that recalculates on this call shows that cost here.
        recordatorios.setFiltroGrupo(std::nullopt);
        const qsizetype n = recordatorios.recordatoriosFiltrados().size();
        // Adding the five counters into one volatile value makes each of them necessary for the
        // result.
        volatile int cuentas = recordatorios.countPendientes() + recordatorios.countAltaPrioridad() +
                               recordatorios.countVenceHoy() + recordatorios.countVencidos() +
                               recordatorios.countCompletados();
        volatile double total = recordatorios.totalMontoPendiente();
        (void)n, (void)cuentas, (void)total;
        dibujos.push_back(ms(t));
    }
    imprimir("  recordatorios por dibujo (vista, cinco contadores, total)", cifras(dibujos), int(dibujos.size()));

    // 3. Registration round trip.
    const QString producto = be.queryOne(u"select id::text as id from productos where id_negocio = $1::uuid and "
                                         "unidad_medida = 'kg' limit 1"_s,
                                         {negocio}).value("id").toString();
    std::vector<double> registros;
    for (int i = 0; i < nRegistros; ++i) {
        ErpMerma m;
        // Each record gets its own id, so no round sends a repeat of the previous record.
        m.idMerma = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m.idNegocio = negocio;
        m.idProducto = producto;
        // At a unit cost of 180 the loss is 0.75 x 180 = 135; the total is not filled in here.
        m.cantidad = 0.75;
        m.costoUnitario = 180;
        m.motivo = ErpMotivoMerma::descomposicion;
        m.idUsuario = uid;
        m.fecha = QDateTime::currentDateTime();
        QElapsedTimer t;
        t.start();
        // The repository reference and a copy of the record are passed as parameters, which live
        // in the coroutine's own frame across the wait; captures would belong to the temporary
        // lambda instead. The wrapper also reduces the call to a task without a result. Building
        // the record stays outside the timing.
        esperar([](ErpMermasRepositoryImpl& r, ErpMerma m) -> QCoro::Task<> { co_await r.registrarMerma(m, true); }(mermasRepo, m));
        registros.push_back(ms(t));
    }
    imprimir("registrar_merma_transaccional (ida y vuelta)", cifras(registros), nRegistros);
    return 0;
}
