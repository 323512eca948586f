// Figures of the cash-register sessions:
//   bench_cash [ventas=2000] [movimientos=300] [rondas=20]
// 1. fn_totales_corte of a session with that many paid sales and movements,
//    through the gateway (median and worst of the rounds).
// 2. fn_cerrar_corte_caja of such a session (one close per round, fresh session each):
//    with every local order still to be marked delivered by the close, and with
//    the orders already delivered (the sums and the row lock alone).
// 3. The session report PDF of that many movements (median of the rounds).
// 4. What the activity entry costs the function that writes it: a cash-out, a close
//    and an order edit, each without and with p_auditoria (its entry).

#include "cobalu_paths.h"
#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QGuiApplication>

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
#include "core/storage/device_preferences.h"
#include "data/repositories/cortes_caja_repository_impl.h"
#include "data/services/corte_caja_pdf_service.h"
#include "data/services/stock_report_pdf_service.h"
#include "bench/bench_cifras.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

using bench::Cifras;
using bench::cifras;
using bench::esperar;

// Runs the event loop until the task ends; rethrows its failure.
// A session with `ventas` paid sales (cash, card, transfer in turn) and `movs` movements.
QString sesion(const QString& negocio, const QString& uid, int ventas, int movs, bool entregados = false) {
    // Everything here is written as SQL through the fixture, not through the repository, so
    // building a session costs the server nothing that the measured calls later do. The session
    // row goes in first because the sales and movements carry its id.
    auto& be = BackendFixture::instance();
    const QString corte = BackendFixture::newUuid();
    be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, $3, 500, 'abierta')"_s,
            {corte, negocio, uid});
    // One insert builds all the sales from generate_series. SQL arrays start at 1, hence the 1 + g
    // % 3: g = 1 gives 'tarjeta', g = 2 'transferencia' and g = 3 'efectivo'. Totals run from 100
    // to 149 and repeat every 50 sales, so 2000 sales add up to 249000. The last bound value
    // decides whether the orders start as 'entregado' or 'recibido', which is the work a close
    // finds left to do.
    be.exec(u"insert into ventas(id_venta, id_negocio, id_usuario, id_corte, total, costo_envio, monto_billetera, "
            "metodo_pago, es_cuenta_dividida, estado_venta, estado_pedido) "
            "select gen_random_uuid(), $1::uuid, $2, $3::uuid, 100 + g % 50, 0, 0, "
            "(array['efectivo','tarjeta','transferencia'])[1 + g % 3], false, 'Pagada', "
            "case when $5::bool then 'entregado' else 'recibido' end from generate_series(1, $4::int) g"_s,
            {negocio, uid, corte, ventas, entregados});
    // 'efectivo' appears twice in the method array, so half of the movements are in cash. Movement
    // 1 is a 'salida' of 11 in cash. Every seventh concept gets a suffix, as in 'Movimiento 7 #7',
    // so the texts are not all of one shape.
    be.exec(u"insert into movimientos_caja(id_corte, id_negocio, id_usuario, monto, tipo, concepto, metodo_pago) "
            "select $3::uuid, $1::uuid, $2, 10 + g % 20, (array['entrada','salida','reembolso'])[1 + g % 3], "
            "'Movimiento ' || g || case when g % 7 = 0 then ' #' || g else '' end, "
            "(array['efectivo','efectivo','tarjeta','transferencia'])[1 + g % 4] from generate_series(1, $4::int) g"_s,
            {negocio, uid, corte, movs});
    // The session is handed back still 'abierta'; closing it is up to the caller.
    return corte;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QGuiApplication is being constructed, so this has to be
    // set before that line. It lets the bench run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi turns text that is not a number into 0. With 0 sales or movements generate_series(1, 0)
    // yields no rows, and the session is simply empty.
    const int ventas = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int movs = argc > 2 ? std::atoi(argv[2]) : 300;
    const int rondas = argc > 3 ? std::atoi(argv[3]) : 20;

    auto& be = BackendFixture::instance();
    // The first 12 characters of a UUID are 8 hex digits, a hyphen and 3 more digits, enough to
    // keep this run's user apart from those of other runs in the same database.
    const QString uid = u"bench-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    const QString negocio = BackendFixture::newUuid();
    // The business is inserted naming an owner profile that the next statement creates, and that
    // profile points back to the business. The cleanup at the end has to undo this circle in
    // steps.
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio bench', $2)"_s,
            {negocio, uid});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
            {uid, negocio});
    const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
    // The provider answers each request with the same token and never renews it, so the token must
    // stay valid for the whole run.
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClient online(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                     tokens);
    // The preferences live in a temporary directory that Qt deletes at the end, so the run leaves
    // the real device preferences alone. It is declared before prefs and is therefore destroyed
    // after it.
    QTemporaryDir dirs;
    DevicePreferences prefs(dirs.path() + u"/prefs.json"_s);
    CortesCajaRepositoryImpl repo(online, prefs);

    // This session is never closed: the totals, the cash-outs and the report all use it, while
    // each measured close gets a session of its own.
    const QString corte = sesion(negocio, uid, ventas, movs);
    std::vector<double> totales;
    // Keeps the answer of the last round, which supplies the printed count and later the totals of
    // the report.
    TotalesVentasCorte t;
    for (int i = 0; i < rondas; ++i) {
        QElapsedTimer r;
        r.start();
        // The clock covers the whole wait in the event loop, so the figure is the round trip as
        // the application sees it, not the time of the SQL function alone.
        t = esperar(repo.getTotalesVentasCorte(corte));
        totales.push_back(double(r.nsecsElapsed()) / 1e6);
    }
    const Cifras ct = cifras(totales);
    std::printf("fn_totales_corte: %d ventas, %d movimientos: mediana %.1f ms, peor %.1f ms (%d rondas; count %d)\n",
                ventas, movs, ct.mediana, ct.peor, rondas, t.count);

    // Each close consumes a session that must be built in full beforehand, so only half of the
    // rounds are run, and at least one: 20 gives 10, and 1 gives 1 instead of 0.
    const int rondasCierre = std::max(1, rondas / 2);
    const QJsonObject auditoria{{u"metodo_autorizacion"_s, u"admin_directo"_s}, {u"titulo"_s, u"Bench"_s}};
    // Runs the same operation for all the rounds without the activity entry and then again with
    // it. The clock covers everything una does, including rows it inserts as preparation. That
    // part is the same in both passes, so the figure to read is the difference between the two
    // printed lines.
    auto medir = [&](const char* que, const std::function<void(bool)>& una) {
        for (const bool conEntrada : {false, true}) {
            std::vector<double> ms;
            for (int i = 0; i < rondas; ++i) {
                QElapsedTimer r;
                r.start();
                una(conEntrada);
                ms.push_back(double(r.nsecsElapsed()) / 1e6);
            }
            const Cifras c = cifras(ms);
            std::printf("%s %s entrada de actividad: mediana %.1f ms, p95 %.1f ms (%d rondas)\n", que,
                        conEntrada ? "con" : "sin", c.mediana, c.p95, rondas);
        }
    };
    // Each call adds a cash-out of 10 to the shared session, so it gains two movements per round
    // over both passes.
    medir("salida de caja", [&](bool conEntrada) {
        CortesCajaRepository::NuevoMovimiento m;
        m.idCorte = corte;
        m.idNegocio = negocio;
        m.idUsuario = uid;
        m.monto = 10;
        m.tipo = TipoMovimientoCaja::salida;
        m.concepto = u"Bench"_s;
        m.metodoPago = u"efectivo"_s;
        if (conEntrada) m.auditoria = auditoria;
        esperar(repo.registrarMovimiento(m));
    });
    // A session is closed once, so each call builds a new one. Its size is fixed at 200 sales
    // whatever the arguments say, and its orders are already delivered, which keeps the cost of
    // marking them from hiding that of the entry.
    medir("cierre de caja (200 ventas)", [&](bool conEntrada) {
        const QString c = sesion(negocio, uid, 200, 30, true);
        esperar(repo.cerrarCaja(c, 0, 0, 0, conEntrada ? std::optional<QJsonObject>(auditoria) : std::nullopt));
    });
    medir("edición de pedido (10 líneas, 2 quitadas)", [&](bool conEntrada) {
        const QString venta = BackendFixture::newUuid();
        be.exec(u"insert into ventas(id_venta, id_negocio, id_usuario, total, subtotal, estado_venta) "
                "values ($1::uuid, $2::uuid, $3, 100, 100, 'pendiente_pago')"_s, {venta, negocio, uid});
        be.exec(u"insert into detalles_venta(id_venta, cantidad, precio_unitario, subtotal) "
                "select $1::uuid, 1, 10, 10 from generate_series(1, 10)"_s, {venta});
        // Only the first 8 of the 10 lines are read back, with their own ids, and sent as the new
        // content of the order. The function therefore sees two lines missing, and the new total
        // is 8 * 10 = 80.
        const QJsonArray filas = be.query(u"select id_detalle, cantidad, precio_unitario, subtotal from detalles_venta "
                                          "where id_venta = $1::uuid order by orden limit 8"_s, {venta});
        QJsonObject args{{u"p_id_venta"_s, venta}, {u"p_subtotal"_s, 80}, {u"p_total"_s, 80}, {u"p_detalles"_s, filas}};
        if (conEntrada) args.insert(u"p_auditoria"_s, auditoria);
        esperar(online.rpc(u"fn_editar_pedido"_s, args).execute());
    });

    // The first pass leaves the orders to be marked by the close, the second finds them delivered;
    // the gap between the two medians is the price of the marking.
    for (const bool entregados : {false, true}) {
        std::vector<double> cierres;
        for (int i = 0; i < rondasCierre; ++i) {
            // The session is built before the timer starts, so its inserts are not part of these
            // figures.
            const QString c = sesion(negocio, uid, ventas, movs, entregados);
            QElapsedTimer r;
            r.start();
            esperar(repo.cerrarCaja(c, 0, 0, 0));
            cierres.push_back(double(r.nsecsElapsed()) / 1e6);
        }
        const Cifras cc = cifras(cierres);
        std::printf("fn_cerrar_corte_caja: %d ventas (%s), %d movimientos: mediana %.1f ms, p95 %.1f ms, peor %.1f ms "
                    "(%d cierres)\n",
                    ventas, entregados ? "pedidos ya entregados" : "pedidos por marcar entregados", movs, cc.mediana,
                    cc.p95, cc.peor, rondasCierre);
    }

    // The font folder is set through the stock report service and has to be in place before the
    // first PDF is generated. Its path is fixed at compile time.
    StockReportPdfService::setFontsDir(QStringLiteral(COBALU_SOURCE_DIR "/assets/fonts"));
    ReporteCorteCaja reporte;
    reporte.estacion = u"Caja Principal"_s;
    reporte.nombreCajero = u"Ana"_s;
    reporte.corte.idCorte = corte;
    reporte.corte.fechaApertura = QDateTime::currentDateTime();
    // The list is read after the cash-outs measured above, which went to this same session: with
    // the defaults, 300 + 2 * 20 = 340 movements. That is why the line printed below uses the size
    // of the list and not the argument.
    reporte.movimientos = esperar(repo.getMovimientos(corte));
    reporte.totales = t;
    std::vector<double> pdfs;
    qsizetype tamano = 0;
    for (int i = 0; i < rondas; ++i) {
        QElapsedTimer r;
        r.start();
        // The PDF comes back as bytes in memory, so no disk write is timed.
        const QByteArray pdf = CorteCajaPdfService::generarPdf(reporte, std::nullopt, QImage(), QDateTime::currentDateTime());
        pdfs.push_back(double(r.nsecsElapsed()) / 1e6);
        tamano = pdf.size();
    }
    const Cifras cp = cifras(pdfs);
    std::printf("informe PDF: %lld movimientos: mediana %.1f ms, peor %.1f ms, %lld KB\n",
                static_cast<long long>(reporte.movimientos.size()), cp.mediana, cp.peor,
                static_cast<long long>(tamano / 1024));

    // The bench's business leaves nothing behind in the database.
    for (const QString& tabla : {u"registro_actividad"_s, u"movimientos_caja"_s, u"ventas"_s, u"cortes_caja"_s})
        be.exec(u"delete from public.%1 where id_negocio = $1::uuid"_s.arg(tabla), {negocio});
    // Rows that carry the session's id were deleted before the sessions. Now the profile lets go
    // of the business, so that the business can be deleted, and the profile goes last.
    be.exec(u"update public.profiles set id_negocio = null where id = $1"_s, {uid});
    be.exec(u"delete from public.negocios where id = $1::uuid"_s, {negocio});
    be.exec(u"delete from public.profiles where id = $1"_s, {uid});
    return 0;
}
