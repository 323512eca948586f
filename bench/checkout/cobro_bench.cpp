// The charge round trip of a 30-line sale re-priced at charge time with a
// coupon, against the local back end (backend_start.sh --test):
//   bench_checkout_cobro [rondas=40]
// Each round creates the sale (not timed), then times what the charge screen's
// confirmation does: the charge-time prices of its lines (an "al_cobrar" +15 %
// rule on half of them), then fn_cobrar_pedido with those prices and a $50
// coupon in exact cash, until its answer. Median and p95 in milliseconds.

#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "data/repositories/ventas_repository_impl.h"
#include "data/services/sync_manager.h"
#include "presentation/utils/precios_programados_utils.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

// Runs the event loop until the task ends; rethrows its failure.
template <typename T>
T esperar(QCoro::Task<T> tarea) {
    // The coroutine below writes its outcome into these three locals through pointers. That holds
    // because the function does not return until listo is true. The optional also spares T from
    // needing a default constructor.
    std::optional<T> valor;
    std::exception_ptr fallo;
    bool listo = false;
    // The lambda captures nothing and takes all it needs as parameters: a coroutine copies its
    // parameters into its own frame, while captures would stay in the lambda object. An exception
    // is stored instead of thrown, to be raised again in the caller's stack once the loop is over.
    auto conductor = [](QCoro::Task<T> t, std::optional<T>* v, std::exception_ptr* f, bool* l) -> QCoro::Task<> {
        try {
            v->emplace(co_await std::move(t));
        } catch (...) {
            *f = std::current_exception();
        }
        *l = true;
    };
    // A QCoro task starts running at once. If it never suspends, listo is already true here and
    // the event loop is not entered.
    auto enCurso = conductor(std::move(tarea), &valor, &fallo, &listo);
    while (!listo) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // This check must come before the dereference below, since valor is empty when the task
    // failed.
    if (fallo) std::rethrow_exception(fallo);
    return std::move(*valor);
}

// esperar stores its result in a std::optional, which cannot hold void, so this wrapper returns
// true just to have a value. The strings are taken by value so that the coroutine's frame owns
// them across the wait; repo is a reference and must outlive the task.
QCoro::Task<bool> cobrar(VentasRepositoryImpl& repo, QString idCorte, QString idVenta, QString idCupon,
                         double debido, CobroPedidoExtra extra) {
    co_await repo.cobrarPedido(idCorte, idVenta, MetodoPago::efectivo, 0, debido, 0, 0, idCupon, debido,
                               std::move(extra));
    co_return true;
}

// Takes the vector by value because it has to sort it. With 40 rounds the median is ms[20], the
// upper of the two middle values, and p95 is ms[38], the second slowest. An empty list gives zeros
// instead of reading past the end.
std::pair<double, double> medianaYP95(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {0, 0};
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))]};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // At least 5 rounds are run, also when the argument is not a number and atoi returns 0.
    const int rondas = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;
    auto& be = BackendFixture::instance();
    const QString uid = u"bench-cobro-"_s + BackendFixture::newUuid().left(8);
    const QString negocio = BackendFixture::newUuid();
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Cobro bench', $2)"_s, {negocio, uid});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
            {uid, negocio});
    const QString bebidas = BackendFixture::newUuid();
    const QString comida = BackendFixture::newUuid();
    be.exec(u"insert into categorias (id_categoria, id_negocio, nombre) values ($1::uuid, $3::uuid, 'Bebidas'), "
            "($2::uuid, $3::uuid, 'Comida')"_s,
            {bebidas, comida, negocio});
    // The products are kept in memory as well as in the database with the same ids and prices,
    // because the new prices are worked out on this side and then charged on the server.
    QList<Producto> productos;
    for (int i = 0; i < 30; ++i) {
        Producto p;
        p.id = BackendFixture::newUuid();
        p.idNegocio = negocio;
        p.nombre = u"Producto %1"_s.arg(i);
        // Odd products are drinks, so 15 of the 30 lines fall under the rule below. Base prices
        // run from 20 to 49 and add up to 1035, of which the drinks make 525.
        p.idCategoria = i % 2 ? bebidas : comida;
        p.precioBase = 20 + i;
        be.exec(u"insert into productos (id, id_negocio, nombre, precio_base, id_categoria) "
                "values ($1::uuid, $2::uuid, $3, $4::numeric, $5::uuid)"_s,
                {p.id, negocio, p.nombre, p.precioBase, *p.idCategoria});
        productos.append(p);
    }
    const QString cupon = BackendFixture::newUuid();
    // The coupon is worth the same 50 that the loop subtracts when it computes the amount due;
    // change both together. Its stock is large enough for one use per round.
    be.exec(u"insert into cupones (id_cupon, id_negocio, nombre, codigo, tipo_descuento, valor, stock_maximo) "
            "values ($1::uuid, $2::uuid, 'Apertura', 'BENCH50', 'monto', 50, 1000000)"_s,
            {cupon, negocio});
    const QString corte = BackendFixture::newUuid();
    be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, $3, 500, 'abierta')"_s,
            {corte, negocio, uid});
    // The rule covers the drinks category alone and applies at charge time, so the sale is created
    // at base prices and the difference only appears when it is charged.
    ReglaPrecioProgramado regla;
    regla.id = u"bebidas-al-cobrar"_s;
    regla.idNegocio = negocio;
    regla.valor = 15;
    regla.momentoAplicacion = MomentoAplicacionPrecio::alCobrar;
    regla.idsCategorias = {bebidas};
    const QList<ReglaPrecioProgramado> reglas{regla};

    const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClient online(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(), tokens);
    QTemporaryDir dir;
    // Opened in the temporary directory and declared after it, so the store is destroyed before
    // the directory is removed.
    auto store = LocalStore::open(dir.path());
    VentasLocalDataSource local(*store);
    VentasRemoteDataSource remote(online);
    KdsRealtimeDataSource kds(nullptr);
    SyncManager sync(local, remote, kds, nullptr);
    // The repository is built from the objects above it, so they must be declared in this order;
    // they are then destroyed after it.
    VentasRepositoryImpl repo(remote, kds, local, sync, {});

    std::vector<double> ms;
    int pagadas = 0, repreciadas = 0;
    double totalServidor = 0, totalEsperado = 0;
    for (int r = 0; r < rondas; ++r) {
        VentaDraft d;
        d.idNegocio = negocio;
        d.idUsuario = uid;
        for (const Producto& p : productos) {
            DetalleVentaDraft l;
            l.idProducto = p.id;
            l.nombreProducto = p.nombre;
            // Quantities alternate by round: 1 on even rounds, for a subtotal of 1035, and 2 on
            // odd ones, for 2070.
            l.cantidad = 1 + r % 2;
            l.precioUnitario = p.precioBase;
            l.subtotal = l.cantidad * p.precioBase;
            d.subtotal += l.subtotal;
            d.detalles.append(l);
        }
        d.total = d.subtotal;
        // Creating the sale is left out of the clock. The answer is kept because the charge needs
        // the sale's id and those of its lines.
        const Venta venta = esperar(repo.crearPedido(d));

        QElapsedTimer t;
        t.start();
        const QDateTime ahora = QDateTime::currentDateTime();
        // An empty result means that there is no re-priced sale, and the one just created is
        // charged as it is. The reference below avoids a copy; both candidates live until the end
        // of the round.
        const std::optional<Venta> nueva = PreciosProgramadosUtils::recalcularVentaAlCobrar(productos, reglas, venta, ahora);
        const Venta& cobrada = nueva ? *nueva : venta;
        CobroPedidoExtra extra;
        // Only lines whose price moved are sent, keyed by line id. The two lists are compared by
        // position, so this relies on the recalculation keeping the order of the lines. The
        // tolerance keeps floating-point noise from counting as a new price.
        for (int i = 0; i < cobrada.detalles.size() && i < venta.detalles.size(); ++i)
            if (std::abs(cobrada.detalles[i].precioUnitario - venta.detalles[i].precioUnitario) > 1e-9)
                extra.precios.insert(cobrada.detalles[i].idDetalle, cobrada.detalles[i].precioUnitario);
        // The coupon comes off the re-priced total, the result is rounded to cents and never goes
        // below zero: a total of 1113.75 gives 1063.75 due, and one of 30 would give 0.
        const double debido = std::max(0.0, std::round((cobrada.total - 50) * 100) / 100);
        esperar(cobrar(repo, corte, venta.idVenta, cupon, debido, std::move(extra)));
        // The time includes the local recalculation and the building of the price map, not just
        // the request.
        ms.push_back(t.nsecsElapsed() / 1e6);

        // count_if counts the lines that kept their price, matched by id this time, and a line
        // without a counterpart counts as unchanged. Subtracting them from the number of lines
        // leaves the re-priced ones. This runs after the clock has stopped.
        repreciadas += cobrada.detalles.size() - std::count_if(cobrada.detalles.begin(), cobrada.detalles.end(),
                                                               [&](const DetalleVenta& x) {
                                                                   for (const DetalleVenta& y : venta.detalles)
                                                                       if (y.idDetalle == x.idDetalle)
                                                                           return std::abs(y.precioUnitario - x.precioUnitario) < 1e-9;
                                                                   return true;
                                                               });
        // The sale is read back from the database, so the summary reports what was stored and not
        // what the client believes.
        const QJsonObject fila = be.queryOne(
            u"select estado_venta, total::float8 as total from ventas where id_venta = $1::uuid"_s, {venta.idVenta});
        pagadas += fila.value(u"estado_venta"_s).toString() == u"Pagada"_s;
        totalServidor += fila.value(u"total"_s).toDouble();
        // Summed apart from the server's totals and printed beside them, so a disagreement between
        // the two calculations shows up in the output.
        totalEsperado += debido;
    }
    const auto [mediana, p95] = medianaYP95(ms);
    std::printf("cobro: venta de 30 líneas repreciada al cobrar (%.1f líneas con precio nuevo por venta) con cupón de $50, "
                "efectivo exacto\n",
                double(repreciadas) / rondas);
    std::printf("cobro: ida y vuelta mediana %.2f ms, p95 %.2f ms (%d rondas); pagadas %d; total en el servidor %.2f "
                "de %.2f esperado\n",
                mediana, p95, rondas, pagadas, totalServidor, totalEsperado);
    // The number of coupon uses can be held against the paid sales printed above, as each round
    // charges one sale with this coupon.
    const int usos = be.queryOne(u"select stock_usado from cupones where id_cupon = $1::uuid"_s, {cupon})
                         .value(u"stock_usado"_s)
                         .toInt();
    std::printf("cobro: usos del cupón %d\n", usos);
    be.exec(u"delete from negocios where id = $1::uuid"_s, {negocio});
    return 0;
}
