// Figures of payables and payroll:
//   bench_erp_payables [nominas=5000] [proveedores=300] [movimientos=20000] [rondas=20]
// 1. getNominas of that many payrolls through the gateway; the painted history's first
//    paint and one scroll frame (offscreen).
// 2. The supplier directory's work per keystroke (filter over the suppliers) and the
//    per-supplier totals over the ledger's movements.
// 3. fn_erp_liquidar_pago_habitual and fn_erp_liquidar_nomina on a business holding that
//    many ledger movements (p95 over the rounds).

#include "backend_fixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/datasources/nominas_remote_data_source.h"
#include "data/repositories/nominas_repository_impl.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/screens/erp/personal/nominas_historial_view.h"
#include "presentation/screens/erp/proveedores/erp_proveedores_screen.h"
#include "bench/bench_cifras.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

using bench::Cifras;
using bench::cifras;
using bench::esperar;

void imprimir(const char* que, const Cifras& c, int n) {
    std::printf("%s: mediana %.2f ms, p95 %.2f ms, peor %.2f ms (%d mediciones)\n", que, c.mediana, c.p95, c.peor, n);
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

// The payroll history and both settlements run against seeded rows through the gateway. The
// supplier part between them needs no back end: it builds its own lists in memory and calls static
// functions of the screen. Setup order matters, since movements look up suppliers already inserted
// and payrolls name the employee and the group. Exit codes 1 and 2 mark a failed check in the
// supplier part and leave before the settlements and the cleanup.
int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so this has to come first.
    // It replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nNominas = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int nProveedores = argc > 2 ? std::atoi(argv[2]) : 300;
    const int nMovimientos = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int rondas = argc > 4 ? std::atoi(argv[4]) : 20;
    auto& be = BackendFixture::instance();
    const QString uid = u"bench-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    // Derived from the owner's id, so it is just as unique to the run. Every seeded and settled
    // payroll belongs to this one employee.
    const QString ana = uid + u"-ana"_s;
    const QString negocio = BackendFixture::newUuid();
    const QString grupo = BackendFixture::newUuid();
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio bench', $2)"_s, {negocio, uid});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid), "
            "($3, 'Ana Torres', 'mesero', $2::uuid)"_s, {uid, negocio, ana});
    // The employee row uses the same id as Ana's profile, which ties the two together.
    be.exec(u"insert into public.empleados_negocio(id, id_negocio, nombre_pos, rol) values ($1, $2::uuid, 'Ana', 'mesero')"_s,
            {ana, negocio});
    // The balance far exceeds what the rounds spend: 20 rounds of 1200 + 3000 come to 84,000.
    be.exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, 'Restaurante', 1e9)"_s,
            {grupo, negocio});
    // Phone numbers are padded to a fixed length: supplier 7 gets 5500000007.
    be.exec(u"insert into proveedores (id_negocio, nombre, telefono, rfc) select $1::uuid, 'Proveedor ' || g, "
            "'55' || lpad(g::text, 8, '0'), 'RFC' || g from generate_series(1, $2::int) g"_s, {negocio, nProveedores});
    // Suppliers are assigned in turn by g modulo their number, so 20000 movements over 300
    // suppliers give each 66 or 67. Amounts run from 10 to 99, and dates go back one minute per
    // movement, about 14 days for the default.
    be.exec(u"insert into erp_transacciones (id_negocio, id_grupo, tipo, monto, fecha, descripcion, tipo_asignacion, id_proveedor) "
            "select $1::uuid, $2::uuid, 'gasto', 10 + g % 90, localtimestamp - make_interval(mins => g), 'Compra ' || g, "
            "'especifico', (select id_proveedor from proveedores p where p.id_negocio = $1::uuid order by p.nombre "
            "offset (g % $4::int) limit 1) from generate_series(1, $3::int) g"_s,
            {negocio, grupo, nMovimientos, nProveedores});
    // All payrolls cover the same 15 days and differ in their payment time, one hour apart; 5000
    // of them reach back about 208 days.
    be.exec(u"insert into erp_nominas (id_negocio, id_empleado, id_grupo, fecha_inicio, fecha_fin, fecha_pago, sueldo_base, "
            "total_percepciones, sueldo_neto, metodo_pago) select $1::uuid, $2, $3::uuid, current_date - 15, current_date, "
            "now() - make_interval(hours => g), 3000, 3000, 3000, 'efectivo' from generate_series(1, $4::int) g"_s,
            {negocio, ana, grupo, nNominas});
    // Statistics are refreshed after the bulk inserts, so that the timed queries are planned for
    // the real sizes.
    for (const char* t : {"erp_transacciones", "erp_nominas", "proveedores"}) be.exec(u"analyze "_s + QString::fromLatin1(t));

    const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
    // Each call returns the same minted token, which keeps token refreshes out of the timings.
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClient online(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(), tokens);
    NominasRemoteDataSource remoto(online);
    NominasRepositoryImpl repo(remoto);
    NominasProvider nominas(repo, online);

    std::vector<double> cargas;
    // Each round loads the whole history again, so five are enough however many rounds are asked
    // for.
    for (int i = 0; i < std::min(rondas, 5); ++i) {
        QElapsedTimer t;
        t.start();
        esperar(nominas.cargarNominas(negocio));
        cargas.push_back(ms(t));
    }
    std::printf("historial: %lld nóminas\n", static_cast<long long>(nominas.nominas().size()));
    imprimir("  getNominas + salarios", cifras(cargas), int(cargas.size()));

    // Created only after the history is loaded, so the first paint already has rows to draw.
    NominasHistorialView vista(nominas);
    vista.resize(390, 844);
    QElapsedTimer primera;
    primera.start();
    vista.show();
    (void)vista.grab();
    // With a single reading, the median, p95 and worst value are all that same number.
    imprimir("  primera pintura del historial", cifras({ms(primera)}), 1);
    std::vector<double> cuadros;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer t;
        t.start();
        // Sixty steps of 120 move the bar by up to 7200. The bar clamps at its maximum, so with a
        // short history the last frames repaint the same end position.
        vista.verticalScrollBar()->setValue(vista.verticalScrollBar()->value() + 120);
        (void)vista.grab();  // forces the paint of the rows now shown
        cuadros.push_back(ms(t));
    }
    imprimir("  cuadro de desplazamiento", cifras(cuadros), int(cuadros.size()));

    // The suppliers and the ledger as the directory holds them.
    QList<Proveedor> proveedores;
    // These copies follow the seeded names and phones but use plain numbers as ids, which the
    // movements below refer to.
    for (int i = 1; i <= nProveedores; ++i) {
        Proveedor p;
        p.idProveedor = QString::number(i);
        p.nombre = u"Proveedor %1"_s.arg(i);
        p.telefono = u"55%1"_s.arg(i, 8, 10, QChar(u'0'));
        p.rfc = u"RFC%1"_s.arg(i);
        proveedores << p;
    }
    QList<ErpTransaccion> movimientos;
    for (int i = 0; i < nMovimientos; ++i) {
        ErpTransaccion m;
        // Suppliers are taken in turn from 1 upwards. There must be at least one supplier, because
        // of the modulo, and at least as many movements as suppliers, or some get none and the
        // check on the totals ends the run.
        m.idProveedor = QString::number(1 + i % nProveedores);
        m.monto = 10 + i % 90;
        movimientos << m;
    }
    std::vector<double> totales, teclas;
    for (int i = 0; i < rondas; ++i) {
        QElapsedTimer t;
        t.start();
        const auto h = ErpProveedoresScreen::totalesPorProveedor(movimientos);
        totales.push_back(ms(t));
        // Every supplier has movements, so the result must hold exactly one entry for each; any
        // other size means the totals are wrong. The check comes after the sample is taken and
        // costs it nothing.
        if (h.size() != nProveedores) return 1;
        QString texto;
        // The text grows by one character per step, from "p" to the full twelve, so each round
        // adds twelve samples and the default 20 rounds give 240.
        for (const QChar c : u"proveedor 12"_s) {
            texto += c;
            QElapsedTimer k;
            k.start();
            int visibles = 0;
            // Each supplier is filtered as a list of its own, and a result that is not empty
            // counts as one visible row. The figure therefore includes building one small list per
            // supplier and keystroke.
            for (const Proveedor& p : proveedores) visibles += !ErpProveedoresScreen::filtrar({p}, texto).isEmpty();
            teclas.push_back(ms(k));
            // Using the count keeps the loop from being optimized away, and more matches than
            // suppliers would be impossible.
            if (visibles > nProveedores) return 2;
        }
    }
    imprimir("totales por proveedor (una vez por cambio del libro)", cifras(totales), rondas);
    imprimir("filtro del directorio por tecla", cifras(teclas), int(teclas.size()));

    // Both settlements on that ledger, through the gateway.
    auto rpc = [&](const QString& funcion, const QJsonObject& args) {
        QElapsedTimer t;
        t.start();
        esperar([](backendkit::BackendClient& c, QString f, QJsonObject a) -> QCoro::Task<> {
            co_await c.rpc(f, a);
        }(online, funcion, args));
        return ms(t);
    };
    std::vector<double> pagos, liquidaciones;
    const QString plantilla = BackendFixture::newUuid();
    // One weekly payment due today is settled again and again, instead of seeding one per round.
    be.exec(u"insert into erp_pagos_habituales (id_pago_habitual, id_negocio, nombre, monto_estimado, frecuencia, dia_pago, "
            "proxima_fecha, id_grupo) values ($3::uuid, $1::uuid, 'Renta', 1200, 'semanal', 1, current_date, $2::uuid)"_s,
            {negocio, grupo, plantilla});
    for (int i = 0; i < rondas; ++i) {
        // The due date is read again before each settlement, outside the timing, so the call
        // carries the row's current date even if the previous round moved it.
        const QString fecha = be.queryOne(u"select proxima_fecha::text as f from erp_pagos_habituales where id_pago_habitual = $1::uuid"_s,
                                          {plantilla}).value("f").toString();
        // A new operation id per round makes each settlement an operation of its own, not a repeat
        // of the last.
        pagos.push_back(rpc(u"fn_erp_liquidar_pago_habitual"_s,
                            {{u"p_id_pago_habitual"_s, plantilla}, {u"p_proxima_fecha"_s, fecha}, {u"p_monto"_s, 1200},
                             {u"p_id_grupo"_s, grupo}, {u"p_id_operacion"_s, BackendFixture::newUuid()}}));
        // The amounts agree with each other: base 3000 plus no extras gives 3000 earned, and with
        // no deductions 3000 net. Period and employee stay the same in all rounds; only the
        // operation id differs.
        const QJsonObject fila{{u"id_empleado"_s, ana}, {u"id_grupo"_s, grupo}, {u"fecha_inicio"_s, u"2028-03-01"_s},
                               {u"fecha_fin"_s, u"2028-03-15"_s}, {u"sueldo_base"_s, 3000}, {u"propinas"_s, 0},
                               {u"percepciones_extra"_s, 0}, {u"total_percepciones"_s, 3000}, {u"deducciones_extra"_s, 0},
                               {u"total_deducciones"_s, 0}, {u"sueldo_neto"_s, 3000}};
        liquidaciones.push_back(rpc(u"fn_erp_liquidar_nomina"_s,
                                    {{u"p_id_negocio"_s, negocio}, {u"p_nomina"_s, fila}, {u"p_descuento_prestamo"_s, 0},
                                     {u"p_id_operacion"_s, BackendFixture::newUuid()}}));
    }
    imprimir("fn_erp_liquidar_pago_habitual", cifras(pagos), rondas);
    imprimir("fn_erp_liquidar_nomina", cifras(liquidaciones), rondas);

    // Tables that refer to others come first: payrolls, recurring payments and movements go before
    // the suppliers and groups they name. Table names cannot be bound, so they are put into the
    // text, while the business id stays a parameter.
    for (const QString& tabla : {u"operaciones"_s, u"erp_nominas"_s, u"erp_pagos_habituales"_s, u"erp_transacciones"_s,
                                 u"erp_categorias"_s, u"proveedores"_s, u"grupos_negocio"_s, u"empleados_negocio"_s})
        be.exec(u"delete from public.%1 where id_negocio = $1::uuid"_s.arg(tabla), {negocio});
    // Both profiles let go of the business before it is deleted, and are removed last.
    be.exec(u"update public.profiles set id_negocio = null where id in ($1, $2)"_s, {uid, ana});
    be.exec(u"delete from public.negocios where id = $1::uuid"_s, {negocio});
    be.exec(u"delete from public.profiles where id in ($1, $2)"_s, {uid, ana});
    return 0;
}
