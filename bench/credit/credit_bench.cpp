// Figures of the customer credit:
//   bench_credit [ventas=2000] [abiertas=500] [vales=300] [rondas=20]
// 1. getCarteraClientes of a business with that many credit sales (that many still
//    open, one line each) and pending vouchers, through the gateway.
// 2. CreditosProvider::clientesFiltrados for each key typed in the debtors' search.
// 3. fn_registrar_abono_general_cliente settling an account of 50 open debts (a fresh
//    account each round).

#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QRandomGenerator>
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
#include "data/datasources/creditos_remote_data_source.h"
#include "data/repositories/creditos_repository_impl.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "bench/bench_cifras.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

using bench::Cifras;
using bench::cifras;
using bench::esperar;

// n is only printed, so the caller has to pass the number of measurements behind c.
void imprimir(const char* que, const Cifras& c, int n) {
    std::printf("%s: mediana %.2f ms, p95 %.2f ms, peor %.2f ms (%d mediciones)\n", que, c.mediana, c.p95, c.peor, n);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The number of open sales is meant to stay within the number of sales, as it only marks the
    // first ones of the series as unpaid.
    const int ventas = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int abiertas = argc > 2 ? std::atoi(argv[2]) : 500;
    const int vales = argc > 3 ? std::atoi(argv[3]) : 300;
    const int rondas = argc > 4 ? std::atoi(argv[4]) : 20;
    auto& be = BackendFixture::instance();
    const QString uid = u"bench-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    const QString negocio = BackendFixture::newUuid();
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio bench', $2)"_s, {negocio, uid});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
            {uid, negocio});
    // 200 registered customers; sales and vouchers spread over them, over phones and names.
    be.exec(u"insert into clientes (id_negocio, nombre_completo, telefono) select $1::uuid, 'Cliente ' || g, "
            "'77' || lpad(g::text, 8, '0') from generate_series(1, 200) g "
            "on conflict do nothing"_s,
            {negocio});
    // Sales up to the third bound value have nothing paid and the rest are paid in full, but all
    // keep the state 'Pendiente', so only monto_pagado tells them apart. Every fourth sale has no
    // registered customer and carries a phone instead: sale 8 is 'Mostrador 8' with phone
    // 5500000008, while sale 5 belongs to the customer with the sixth phone in order. Each sale is
    // one hour older than the one before, so the open ones are the most recent.
    be.exec(u"insert into ventas (id_venta, id_negocio, total, subtotal, monto_pagado, metodo_pago, estado_venta, id_cliente, "
            "nombre_cliente_mostrador, telefono_cliente, creado_en) "
            "select gen_random_uuid(), $1::uuid, 100 + g % 40, 100 + g % 40, case when g <= $3::int then 0 else 100 + g % 40 end, 'credito', "
            "'Pendiente', case when g % 4 = 0 then null else (select id from clientes c where c.id_negocio = $1::uuid "
            "order by c.telefono offset (g % 200) limit 1) end, 'Mostrador ' || (g % 150), "
            "case when g % 4 = 0 then '55' || lpad((g % 90)::text, 8, '0') end, now() - make_interval(hours => g) "
            "from generate_series(1, $2::int) g"_s,
            {negocio, ventas, abiertas});
    // Each sale gets a single line for its whole total, so lines and totals agree.
    be.exec(u"insert into detalles_venta (id_venta, cantidad, precio_unitario, subtotal) select id_venta, 1, total, total "
            "from ventas where id_negocio = $1::uuid"_s,
            {negocio});
    // Vouchers go round the 200 customers by the same phone order. With the default 300, the
    // customers at offsets 1 to 100 get two and the others one.
    be.exec(u"insert into vales_clientes (id_negocio, id_cliente, nombre_cliente, folio, concepto, monto, fecha) "
            "select $1::uuid, (select id from clientes c where c.id_negocio = $1::uuid order by c.telefono offset (g % 200) "
            "limit 1), 'Cliente', 'EF-' || lpad(g::text, 3, '0'), 'Préstamo', 50 + g % 30, now() - make_interval(hours => g) "
            "from generate_series(1, $2::int) g"_s,
            {negocio, vales});
    // Refreshes the planner's statistics after the bulk inserts; otherwise the query plans, and
    // with them the times, would depend on whether the automatic analysis had already run.
    be.exec(u"analyze ventas"_s);
    be.exec(u"analyze vales_clientes"_s);

    const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClient online(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                     tokens);
    CreditosRemoteDataSource remoto(online);
    CreditosRepositoryImpl repo(remoto);

    std::vector<double> cargas;
    // Holds the answer of the last round, used for the printed number of accounts and as the upper
    // limit for the filtered lists.
    QList<CreditoCliente> cartera;
    for (int i = 0; i < rondas; ++i) {
        QElapsedTimer r;
        r.start();
        cartera = esperar(repo.getCarteraClientes(negocio));
        cargas.push_back(double(r.nsecsElapsed()) / 1e6);
    }
    std::printf("getCarteraClientes: %d ventas a crédito (%d abiertas), %d vales -> %lld cuentas\n", ventas, abiertas,
                vales, static_cast<long long>(cartera.size()));
    imprimir("  carga", cifras(cargas), rondas);

    CreditosProvider creditos(repo);
    // The provider loads its own portfolio before any key is measured, so the load is not part of
    // the figures per key.
    esperar(creditos.cargarCartera(negocio));
    std::vector<double> teclas;
    for (int i = 0; i < rondas; ++i) {
        QString texto;
        // Types the text one character at a time, measuring the filter on each prefix: "c", "cl"
        // and so on up to the 9 characters. With 20 rounds that makes 180 measurements, which is
        // why the summary takes its count from the vector. Setting the query is outside the clock.
        for (const QChar c : u"cliente 1"_s) {
            texto += c;
            creditos.setSearchQuery(texto);
            QElapsedTimer r;
            r.start();
            const QList<CreditoCliente> lista = creditos.clientesFiltrados();
            teclas.push_back(double(r.nsecsElapsed()) / 1e6);
            // A filter can only shorten the list, so a longer one ends the run with code 1.
            if (lista.size() > cartera.size()) return 1;
        }
        creditos.setSearchQuery(QString());
        // Changes the order for the next round, so that both sort orders enter the figures. The
        // first round runs with the provider's initial order.
        creditos.setOrden(i % 2 ? u"nombre"_s : u"mayor_monto"_s);
    }
    imprimir("clientesFiltrados por tecla", cifras(teclas), int(teclas.size()));

    std::vector<double> abonos;
    for (int i = 0; i < rondas; ++i) {
        // The prefix 66 and 8 digits make a phone that cannot match the seeded ones, which start
        // with 77 or 55, so the new debts do not mix with another account. Adding i to the random
        // part does not by itself rule out a repeat between rounds.
        const QString telefono = u"66"_s + QString::number(10000000 + i + QRandomGenerator::global()->bounded(80000000));
        // The 50 debts of 20 have no customer id and are tied together by the phone alone, one
        // minute apart.
        be.exec(u"insert into ventas (id_venta, id_negocio, total, subtotal, metodo_pago, estado_venta, "
                "nombre_cliente_mostrador, telefono_cliente, creado_en) select gen_random_uuid(), $1::uuid, 20, 20, 'credito', 'Pendiente', 'Deudor', $2, "
                "now() - make_interval(mins => g) from generate_series(1, 50) g"_s,
                {negocio, telefono});
        // The account is looked up before the clock starts. If the 50 sales did not come back as
        // one account with 50 debts, the figure would not mean what its label says, so the run
        // stops with code 2.
        const std::optional<CreditoCliente> cuenta = esperar(repo.getClienteCreditoPorTelefono(negocio, telefono));
        if (!cuenta || cuenta->numeroDeudas != 50) return 2;
        CreditosRepository::Abono abono;
        abono.idNegocio = negocio;
        // The payment equals the whole debt, 50 * 20 = 1000, so it has to reach all 50 sales
        // instead of stopping at the first ones.
        abono.monto = cuenta->totalDeudaConsolidada();
        QElapsedTimer r;
        r.start();
        esperar(repo.registrarAbonoGeneralCliente(*cuenta, abono));
        abonos.push_back(double(r.nsecsElapsed()) / 1e6);
    }
    imprimir("abono general sobre 50 deudas", cifras(abonos), rondas);

    // Vouchers and sales go before the customers they point to. The table name is put into the
    // text with arg because SQL parameters can carry values but not identifiers; the names come
    // from this fixed list.
    for (const QString& tabla : {u"operaciones"_s, u"vales_clientes"_s, u"folios_vales"_s, u"ventas"_s, u"clientes"_s,
                                 u"erp_categorias"_s})
        be.exec(u"delete from public.%1 where id_negocio = $1::uuid"_s.arg(tabla), {negocio});
    // The profile still points to the business, so that link is cleared before the business is
    // deleted.
    be.exec(u"update public.profiles set id_negocio = null where id = $1"_s, {uid});
    be.exec(u"delete from public.negocios where id = $1::uuid"_s, {negocio});
    be.exec(u"delete from public.profiles where id = $1"_s, {uid});
    return 0;
}
