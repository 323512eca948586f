// Figures of the ledger:
//   bench_erp [ventas=2000] [lineas=5] [rondas=20]
// 1. fn_erp_procesar_corte_caja through the gateway for a closed session of that many
//    paid sales of that many lines each, routed over 6 groups (5 by category, 1 taking
//    the whole catalogue); a fresh session each round.
// 2. fn_erp_registrar_transaccion of an expense split over the 6 groups.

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
#include <optional>
#include <vector>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/datasources/erp_remote_data_source.h"
#include "domain/entities/grupo_negocio.h"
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

}  // namespace

// Rows are seeded by direct SQL through the fixture, while the timed calls go through
// ErpRemoteDataSource and the gateway. One business, owner and token serve both measurements; the
// groups made here drive the routing in the first and are read back to build the split in the
// second. The cleanup at the end removes rows by the same business id.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int ventas = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int lineas = argc > 2 ? std::atoi(argv[2]) : 5;
    const int rondas = argc > 3 ? std::atoi(argv[3]) : 20;
    auto& be = BackendFixture::instance();
    // Each run gets its own owner id, so its rows cannot collide with those of an earlier run. The
    // UUID text keeps its hyphens, so the twelve characters taken are eight hex digits, a hyphen
    // and three more digits.
    const QString uid = u"bench-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    const QString negocio = BackendFixture::newUuid();
    // The business goes in before the profile because the profile row names it by id. The two rows
    // then point at each other, which the cleanup has to undo in steps.
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio bench', $2)"_s, {negocio, uid});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
            {uid, negocio});
    // Six catalogue categories of five products each; five groups claim one category each,
    // the sixth takes the rest of the catalogue.
    be.exec(u"insert into categorias (id_categoria, id_negocio, nombre) select gen_random_uuid(), $1::uuid, 'Cat ' || g "
            "from generate_series(1, 6) g"_s,
            {negocio});
    // The cross join yields 6 x 5 = 30 products, priced 11 to 15 within each category. The line
    // generator further down takes its offsets modulo 30 and relies on this count.
    be.exec(u"insert into productos (id, id_negocio, id_categoria, nombre, precio_base) select gen_random_uuid(), $1::uuid, "
            "c.id_categoria, c.nombre || ' prod ' || g, 10 + g from categorias c, generate_series(1, 5) g "
            "where c.id_negocio = $1::uuid"_s,
            {negocio});
    be.exec(u"insert into grupos_negocio (id_negocio, nombre, orden, filtro_catalogo) "
            "select $1::uuid, 'Grupo ' || row_number() over (order by nombre), row_number() over (order by nombre), "
            "jsonb_build_object('todo_el_catalogo', false, 'categorias', jsonb_build_array(id_categoria::text), 'productos', '[]'::jsonb) "
            "from categorias where id_negocio = $1::uuid and nombre <> 'Cat 6'"_s,
            {negocio});
    be.exec(u"insert into grupos_negocio (id_negocio, nombre, orden, filtro_catalogo) values ($1::uuid, 'Todo', 6, "
            "'{\"todo_el_catalogo\": true, \"categorias\": [], \"productos\": []}')"_s,
            {negocio});

    const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
    // The provider hands out the same minted token on each call, so no token refresh enters the
    // timings.
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClient online(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                     tokens);
    ErpRemoteDataSource remoto(online);

    std::vector<double> contabilizar;
    int creadas = 0;
    for (int i = 0; i < rondas; ++i) {
        const QString corte = BackendFixture::newUuid();
        be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) values ($1::uuid, "
                "$2::uuid, $3, 0, 'cerrada')"_s,
                {corte, negocio, uid});
        // Sales lie one second apart going back from now. The fixed total of 100 equals the
        // default five lines at 20 each.
        be.exec(u"insert into ventas (id_venta, id_negocio, id_usuario, id_corte, total, metodo_pago, estado_venta, creado_en) "
                "select gen_random_uuid(), $1::uuid, $3, $2::uuid, 100, 'efectivo', 'Pagada', now() - make_interval(secs => g) "
                "from generate_series(1, $4::int) g"_s,
                {negocio, corte, uid, ventas});
        be.exec(u"insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal, orden) "
                "select v.id_venta, p.id, 1, 20, 20, l from ventas v, generate_series(1, $3::int) l, "
                "lateral (select id from productos where id_negocio = $1::uuid order by nombre offset ((l * 7 + "
                "abs(hashtext(v.id_venta::text))) % 30) limit 1) p where v.id_corte = $2::uuid"_s,
                {negocio, corte, lineas});
        // Started after the inserts, so that seeding the session stays out of the figure.
        QElapsedTimer r;
        r.start();
        const QList<ErpTransaccion> hechas = esperar(remoto.procesarCorteCajaAvanzado(corte, negocio, uid));
        contabilizar.push_back(double(r.nsecsElapsed()) / 1e6);
        // Overwritten in each round; the printed count is that of the last session.
        creadas = int(hechas.size());
    }
    std::printf("fn_erp_procesar_corte_caja: %d ventas x %d lineas, 6 grupos -> %d movimientos\n", ventas, lineas, creadas);
    imprimir("  contabilizar el corte", cifras(contabilizar), rondas);

    // The seeding inserts gave no id_grupo, so the ids needed for the split are read back from the
    // back end.
    const QList<GrupoNegocio> grupos = esperar(remoto.getGrupos(negocio));
    std::vector<double> repartos;
    for (int i = 0; i < rondas; ++i) {
        ErpTransaccion t;
        t.idNegocio = negocio;
        t.idUsuario = uid;
        t.tipo = u"gasto"_s;
        t.monto = 600;
        t.fecha = QDateTime::currentDateTime();
        t.tipoAsignacion = u"prorrateo"_s;
        // The share is fixed for six groups: 100 / 6 is about 16.67 percent, and 600 / 6 gives the
        // amount of 100. Changing the number of groups or the expense means changing both
        // literals, or the parts no longer add up to the whole.
        for (const GrupoNegocio& g : grupos) t.distribucionProrrateo.append({g.idGrupo, g.nombre, 100.0 / 6.0, 100});
        QElapsedTimer r;
        r.start();
        esperar(remoto.registrarTransaccion(t, QUuid::createUuid().toString(QUuid::WithoutBraces)));
        repartos.push_back(double(r.nsecsElapsed()) / 1e6);
    }
    imprimir("gasto repartido en 6 grupos", cifras(repartos), rondas);

    // A DO block takes no bound parameters, so the generated business id is put into the text. The
    // replica role keeps ordinary triggers and foreign key checks from firing during these
    // deletes, and SET LOCAL confines it to the current transaction.
    be.exec(u"do $$ begin set local session_replication_role = replica; "
            "delete from erp_transacciones where id_negocio = '%1'; delete from erp_categorias where id_negocio = '%1'; "
            "delete from grupos_negocio where id_negocio = '%1'; delete from operaciones where id_negocio = '%1'; end $$"_s.arg(negocio));
    // A table name cannot be a bound parameter, hence the substitution; the id is still bound.
    // Sales go before their sessions and products before their categories, so that referring rows
    // leave first.
    for (const QString& tabla : {u"ventas"_s, u"cortes_caja"_s, u"productos"_s, u"categorias"_s})
        be.exec(u"delete from public.%1 where id_negocio = $1::uuid"_s.arg(tabla), {negocio});
    // Clearing the profile's link first lets the business be deleted without a profile still
    // naming it.
    be.exec(u"update public.profiles set id_negocio = null where id = $1"_s, {uid});
    be.exec(u"delete from public.negocios where id = $1::uuid"_s, {negocio});
    be.exec(u"delete from public.profiles where id = $1"_s, {uid});
    return 0;
}
