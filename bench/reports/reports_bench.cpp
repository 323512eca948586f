// Figures of the owner's reports:
//   bench_reports [ventas_por_dia=200] [rondas=9]
// A year of generated sales (three lines each, 10 % weighed, 5 % cancelled, 400
// products) in a business of its own, removed at the end. Through the gateway
// with the owner's token: the product-sales report of a day, a month and a
// year; the chart of every range; the metrics load. Then a month's PDF and a
// 168-point drag frame of the chart. Median and p95 of the rounds, in ms, with
// the machine's load average before and after them.

#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QEventLoop>
#include <QtCore/QUuid>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "data/services/reporte_pdf_service.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/widgets/reportes/grafica_ganancias_interactiva.h"
#include "bench/bench_cifras.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

using bench::esperar;

using bench::Cifras;
using bench::medir;

// The load average (1, 5 and 15 minutes), printed beside the figures.
QByteArray cargaMaquina() {
    // Keeps the first three space-separated fields: "0.50 0.40 0.30 1/200 1234" gives "0.50 0.40
    // 0.30". A file that cannot be opened, or one with fewer fields, gives "desconocida", so the
    // bench goes on without the figure.
    QFile f(u"/proc/loadavg"_s);
    if (!f.open(QIODevice::ReadOnly)) return "desconocida";
    const QList<QByteArray> partes = f.readAll().split(' ');
    return partes.size() >= 3 ? partes[0] + ' ' + partes[1] + ' ' + partes[2] : QByteArray("desconocida");
}

// Flushes after each line, so that figures already measured show up at once even when the output
// goes to a pipe or a later step fails.
void imprimir(const char* que, const Cifras& c, const QString& extra = {}) {
    std::printf("%-34s mediana %8.1f ms   p95 %8.1f ms   %s\n", que, c.mediana, c.p95, extra.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int porDia = argc > 1 ? std::atoi(argv[1]) : 200;
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 9;
    auto& be = BackendFixture::instance();
    // A new id for each run. The generated rows hang from it, and the cleanup at the end finds
    // them by it, so other businesses in the same database are left alone.
    const QString negocio = BackendFixture::newUuid();
    const QString uid = u"bench-rep-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    // Exit code. A failure while loading or measuring sets it to 1, but the function returns only
    // after the cleanup has been tried.
    int codigo = 0;
    try {
        // These two rows are written while the row triggers still fire, unlike the bulk data
        // below.
        be.exec(u"insert into negocios(id, nombre, id_profile) values ($1::uuid, 'Bench reportes', $2)"_s, {negocio, uid});
        be.exec(u"insert into profiles(id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"_s,
                {uid, negocio});
        std::printf("carga de la máquina al empezar: %s\n", cargaMaquina().constData());
        QElapsedTimer carga;
        carga.start();
        // The year is written without the row triggers (the bench's own superuser session):
        // through them every row would become a realtime change, and the gateway would still
        // be reading hundreds of thousands of them while the reports are timed.
        be.exec(u"set session_replication_role = replica"_s);
        be.exec(u"insert into categorias(id_categoria, id_negocio, nombre) "
                "select gen_random_uuid(), $1::uuid, 'Categoría ' || g from generate_series(1, 8) g"_s,
                {negocio});
        // g chooses everything: g = 10 takes the category at offset 2 in name order, is sold by
        // "kg" and costs 20. One product in ten is weighed, 40 of the 400, and prices lie between
        // 10 and 99.
        be.exec(u"insert into productos(id, id_negocio, id_categoria, nombre, unidad_medida, precio_base) "
                "select gen_random_uuid(), $1::uuid, (select id_categoria from categorias where id_negocio = $1::uuid "
                "order by nombre offset (g % 8) limit 1), 'Producto ' || g, case when g % 10 = 0 then 'kg' else 'pza' end, "
                "10 + g % 90 from generate_series(1, 400) g"_s,
                {negocio});
        // Numbers the products from 1 to 400 so that a sale line can pick one by arithmetic. A
        // temporary table is seen only by the session that made it, so these statements have to
        // share one connection, as the replication role set above also requires.
        be.exec(u"create temporary table bench_productos as select row_number() over (order by id) as n, id, unidad_medida "
                "from productos where id_negocio = $1::uuid"_s,
                {negocio});
        // Sales are spread at random over the last 365 days. Their totals start at 0 because the
        // lines they are added up from do not exist yet.
        be.exec(u"insert into ventas(id_venta, id_negocio, id_usuario, estado_venta, total, subtotal, creado_en) "
                "select gen_random_uuid(), $1::uuid, $2, case when random() < 0.05 then 'cancelada' else 'Pagada' end, "
                "0, 0, now() - (random() * interval '365 days') from generate_series(1, $3::int) g"_s,
                {negocio, uid, porDia * 365});
        // The cross join gives each sale three lines. For k = 1, 2, 3 the quantities are 2, 3, 1
        // and the subtotals 50, 75, 25. Hashing the sale id with k picks a product number from 1
        // to 400. Only products sold by "kg" get a weight, 287, 324 or 361 grams by k; for the
        // others the column stays null.
        be.exec(u"insert into detalles_venta(id_venta, id_producto, cantidad, precio_unitario, subtotal, peso_gramos) "
                "select v.id_venta, p.id, 1 + (k % 3), 25, 25 * (1 + (k % 3)), "
                "case when p.unidad_medida = 'kg' then 250 + (k * 37) % 1500 end "
                "from ventas v cross join generate_series(1, 3) k "
                "join bench_productos p on p.n = 1 + (abs(hashtext(v.id_venta::text || k)) % 400) "
                "where v.id_negocio = $1::uuid"_s,
                {negocio});
        // Fills in the totals left at 0, from the lines: 50 + 75 + 25 = 150 for each sale.
        be.exec(u"update ventas v set total = s.t, subtotal = s.t from (select id_venta, sum(subtotal) t from detalles_venta "
                "group by id_venta) s where v.id_venta = s.id_venta and v.id_negocio = $1::uuid"_s,
                {negocio});
        // Triggers fire again from here on, so whatever the session writes next behaves as usual.
        be.exec(u"set session_replication_role = origin"_s);
        // Refreshes the planner's statistics after the bulk load; without it the reports could be
        // timed on plans chosen for nearly empty tables.
        be.exec(u"analyze ventas"_s);
        be.exec(u"analyze detalles_venta"_s);
        std::printf("datos: %d ventas, %d líneas, generados en %.1f s\n", porDia * 365, porDia * 365 * 3,
                    double(carga.elapsed()) / 1000.0);

        const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
        // The client asks for its token through a coroutine. This one captures the token by value
        // and gives the same one at every request.
        auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
        backendkit::BackendClientOptions opciones;
        // Leaves room for the longest reports: a request may take up to 60 seconds before it
        // counts as failed.
        opciones.requestTimeout = std::chrono::milliseconds(60000);
        backendkit::BackendClient cliente(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                          tokens, opciones);
        DashboardRepositoryImpl repo(cliente);
        // Read once, so that all the rounds and ranges end at the same moment and ask for the same
        // data.
        const QDateTime ahora = QDateTime::currentDateTime();

        // Filled by the 30-day report below and used again as the input of the PDF, so the loop
        // has to run before it.
        QList<ReporteProductoItem> filasMes;
        for (const auto& [nombre, dias] : QList<std::pair<const char*, int>>{{"reporte de un día", 1},
                                                                             {"reporte de un mes", 30},
                                                                             {"reporte de un año", 365}}) {
            int filas = 0;
            const Cifras c = medir(rondas, [&] {
                const QList<ReporteProductoItem> r =
                    esperar(repo.getReporteProductosVendidos(ahora.addDays(-dias), ahora, negocio));
                // Overwritten in every round; the count printed is that of the last one.
                filas = int(r.size());
                if (dias == 30) filasMes = r;
            });
            imprimir(nombre, c, QString::number(filas) + u" filas"_s);
        }
        for (const char* rango : {"1d", "1w", "1m", "1y", "all"}) {
            int puntos = 0;
            const QString r = QString::fromLatin1(rango);
            const Cifras c = medir(rondas, [&] {
                // The provider turns the range name into its starting moment, and the name itself
                // also goes to the repository.
                puntos = int(esperar(repo.getDatosGrafica(DashboardProvider::inicioRango(r, ahora), ahora, negocio, r)).size());
            });
            imprimir((u"gráfica "_s + r).toUtf8().constData(), c, QString::number(puntos) + u" puntos"_s);
        }
        const Cifras vista = medir(rondas, [&] {
            // Queried with the client directly, without the repository, so this is the cost of
            // reading the view alone.
            esperar(cliente.from(u"estadisticas_historicas_mensuales"_s).select(u"*"_s).eq(u"id_negocio"_s, negocio).execute());
        });
        imprimir("vista de meses cerrados", vista);
        int meses = 0;
        const Cifras metricas = medir(rondas, [&] { meses = int(esperar(repo.getMetricasAnuales(negocio)).size()); });
        imprimir("carga de métricas", metricas, QString::number(meses) + u" meses"_s);

        Negocio n;
        n.nombre = u"Bench reportes"_s;
        // The rows were fetched earlier, so no report request falls inside the timed part.
        const Cifras pdf = medir(rondas, [&] {
            ReportePdfService::generarPdf(ahora, ahora.addDays(-30), filasMes, n, std::nullopt, 40, QImage(), ahora);
        });
        imprimir("PDF de un mes", pdf, QString::number(filasMes.size()) + u" filas"_s);

        GraficaGananciasInteractiva g;
        g.resize(700, 200);
        QList<PuntoGrafica> puntos;
        // One point per hour, from 168 hours ago to one hour ago. The values jump about between
        // 100 and 499: 100 for i = 0, 137 for i = 1 and 107 for i = 11, so the line is not flat.
        for (int i = 0; i < 168; ++i) puntos.append(PuntoGrafica{ahora.addSecs(-3600 * (168 - i)), 100.0 + (i * 37) % 400});
        g.setDatos(puntos, u"1w"_s);
        g.show();
        // Lets the events caused by showing the widget run now, before the timing starts.
        QCoreApplication::processEvents();
        int x = 12;
        QImage lienzo(g.size(), QImage::Format_ARGB32_Premultiplied);
        // A frame is short next to a report, so at least 60 are measured even when fewer rounds
        // were asked for.
        const Cifras arrastre = medir(std::max(rondas, 60), [&] {
            // Moves the touch 23 pixels each round, 12, 35, 58 and so on, and wraps around. x
            // stays between 12 and 687, inside the 700-pixel width.
            x = 12 + (x + 11) % 676;
            g.tocar(x);
            // Paints into the image within the call, so the drawing is part of the measured time
            // instead of waiting for a later paint event.
            g.QWidget::render(&lienzo);
        });
        imprimir("cuadro de arrastre (168 puntos)", arrastre);

        std::printf("carga de la máquina al terminar: %s\n", cargaMaquina().constData());

        // EXPLAIN cannot be used as the source of a select, so a function in the session's
        // temporary schema runs it and returns its text as rows. %L inserts the business id as a
        // quoted literal, and the doubled quotes become single ones inside format. With analyze
        // the query is really executed, so the plan shows real row counts and times.
        be.exec(u"create or replace function pg_temp.plan(p uuid) returns setof text language plpgsql as $$ begin "
                "return query execute format('explain (analyze, costs off) select d.id_producto, sum(d.subtotal) from ventas v join detalles_venta d "
            "on d.id_venta = v.id_venta where v.id_negocio = %L and v.estado_venta = ''Pagada'' and "
            "v.creado_en between now() - interval ''30 days'' and now() group by 1', p) ; end $$"_s);
        // Each row is one line of the plan, under the key "linea".
        const QJsonArray planMes = be.query(u"select pg_temp.plan($1::uuid) as linea"_s, {negocio});
        std::printf("\nEXPLAIN del mes (cuerpo del reporte):\n");
        for (const QJsonValue& l : planMes) std::printf("  %s\n", l.toObject().value(u"linea"_s).toString().toUtf8().constData());
    } catch (const std::exception& e) {
        // Reports the error and falls through to the cleanup, since the rows may already have been
        // written.
        std::fprintf(stderr, "bench_reports: %s\n", e.what());
        codigo = 1;
    }
    // Runs after success and after failure alike. It has its own try, so an error here is printed
    // but does not change the exit code.
    try {
        // The year goes as it came, without the row triggers (and so without their
        // cascades: lines first); the business and what its triggers made, with them.
        be.exec(u"set session_replication_role = replica"_s);
        // The lines are found through their sales, so they have to go first: once the sales were
        // deleted, nothing here would tie the lines to this business.
        be.exec(u"delete from detalles_venta d using ventas v where d.id_venta = v.id_venta and v.id_negocio = $1::uuid"_s,
                {negocio});
        // The table name is put into the text because a bound parameter can only stand for a
        // value; the names come from this fixed list.
        for (const QString& tabla : {u"ventas"_s, u"productos"_s, u"categorias"_s})
            be.exec(u"delete from %1 where id_negocio = $1::uuid"_s.arg(tabla), {negocio});
        be.exec(u"set session_replication_role = origin"_s);
        be.exec(u"delete from negocios where id = $1::uuid"_s, {negocio});
        be.exec(u"delete from profiles where id = $1"_s, {uid});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_reports: limpieza: %s\n", e.what());
    }
    return codigo;
}
