// Figures of the sales core:
//   bench_sales [ventas=1000] [rondas=2000]
// 1. Cart: add one line to a 100-line cart and read the total, per operation.
// 2. Queue: create N sales with the back end unreachable (each queued offline,
//    charged into an open register), then replay them all against the local back
//    end (backend_start.sh --test). Prints the machine's load.

#include "backend_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "data/repositories/ventas_repository_impl.h"
#include "data/services/sync_manager.h"
#include "presentation/providers/cart/cart_provider.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {

// Blocks until the task ends while the event loop keeps running. An exception is printed and not
// passed on, so the caller continues after a failed task and the figures it prints next have to be
// read together with stderr.
void esperar(QCoro::Task<> t) {
    bool done = false;
    // The lambda captures nothing and receives what it needs as parameters, because those are kept
    // in the coroutine's frame, while captures would die with the temporary lambda. The task is
    // moved in for the same reason, and done outlives the coroutine because the loop below waits
    // for it.
    auto d = [](QCoro::Task<> t, bool* done) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error: %s\n", e.what());
        }
        *done = true;
    }(std::move(t), &done);
    // Sleeps until the next event: a polling loop would take the processor from the
    // network thread and the store it measures.
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Each round adds a line, reads the total and removes the line again, so every round starts from
// the same 100-line cart. The time per operation therefore includes the removal.
void benchCarrito(int rondas) {
    CartProvider cart;
    for (int i = 0; i < 100; ++i) {
        Producto p;
        // Each product has its own id, so the cart is filled with 100 different products.
        p.id = u"p%1"_s.arg(i);
        p.nombre = u"Producto %1"_s.arg(i);
        p.precioBase = 10 + i;
        OpcionPersonalizacion o;
        o.id = u"o%1"_s.arg(i);
        o.precioAdicional = 1.5;
        cart.addConfiguracion(p, {o}, 1 + i % 3);
    }
    // Both are set before the timing, so the total is read with a coupon and a tip in place.
    cart.setCupon(Cupon{.idCupon = u"c"_s, .tipoDescuento = u"porcentaje"_s, .valor = 10});
    cart.setPropinaManual(0, 10);
    Producto nuevo;
    nuevo.id = u"nuevo"_s;
    nuevo.precioBase = 25;
    double suma = 0;
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rondas; ++r) {
        cart.addConfiguracion(nuevo, {}, 1);
        // Adding up the totals uses every result. As the cart is the same in each round, the mean
        // printed as "control" should equal a single total, and a change in it between runs points
        // to a change in the calculation.
        suma += cart.total();
        // Takes the last line of the cart, which relies on the line just added being placed at the
        // end.
        cart.remove(cart.values().last().id);
    }
    const double us = double(t.nsecsElapsed()) / 1000.0 / rondas;
    std::printf("carrito: añadir una línea a 100 y recalcular el total: %.1f µs por operación (%d rondas, control %.0f)\n",
                us, rondas, suma / rondas);
}

// Gives an address where nothing listens. Port 0 makes the system choose a free port, which is
// noted and then closed, so a connection to it is normally refused at once and the bench does not
// wait for a timeout.
QUrl apagado() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}

// The same local store serves two sides: the repository gets the unreachable remote, so its sales
// stay queued, and the sync manager gets the reachable one, so it can replay them. The first
// timing covers the queueing and the second the replay.
void benchCola(int n) {
    auto& be = BackendFixture::instance();
    const QString uid = u"bench-"_s + BackendFixture::newUuid().left(12);
    const QString negocio = BackendFixture::newUuid();
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio bench', $2)"_s,
            {negocio, uid});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueño', 'admin', $2::uuid)"_s,
            {uid, negocio});
    // The product has to exist on the server, because the queued lines name it when they are
    // replayed there.
    const QString producto = BackendFixture::newUuid();
    be.exec(u"insert into productos (id, id_negocio, nombre, precio_base) values ($1::uuid, $2::uuid, 'Taco', 20)"_s,
            {producto, negocio});
    // A charge names an open register.
    const QString corte = BackendFixture::newUuid();
    be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, $3, 0, 'abierta')"_s,
            {corte, negocio, uid});
    const QString token = be.mintToken(uid, u"authenticated"_s, negocio, 7200);
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClient online(QUrl(be.baseUrl()), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(), tokens);
    backendkit::BackendClient offline(apagado(), be.anonKey(), std::make_shared<backendkit::QtHttpClient>(), tokens);
    // Declared before the store, so it is destroyed after it: the folder is removed only once the
    // store is gone.
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    VentasLocalDataSource local(*store);
    // Both speak for the same user with the same token; only the address differs.
    VentasRemoteDataSource remoteOnline(online), remoteOffline(offline);
    KdsRealtimeDataSource kds(nullptr);
    SyncManager sync(local, remoteOnline, kds, nullptr);
    VentasRepositoryImpl repo(remoteOffline, kds, local, sync, {});

    QElapsedTimer t;
    t.start();
    // The repository is passed by reference, which holds because esperar does not return until the
    // coroutine has ended. The strings are copied into its frame.
    esperar([](VentasRepositoryImpl& repo, QString negocio, QString uid, QString producto, QString corte,
               int n) -> QCoro::Task<> {
        for (int i = 0; i < n; ++i) {
            VentaDraft d;
            d.idNegocio = negocio;
            d.idUsuario = uid;
            // Matches the single line below: 2 x 20 = 40, the same amount that is charged
            // afterwards.
            d.subtotal = d.total = 40;
            DetalleVentaDraft l;
            l.idProducto = producto;
            l.cantidad = 2;
            l.precioUnitario = 20;
            l.subtotal = 40;
            l.nombreProducto = u"Taco"_s;
            d.detalles = {l};
            const Venta v = co_await repo.crearPedido(d);
            // The charge needs the id returned by the creation, so each sale is awaited before it
            // is charged and the queue keeps that order.
            co_await repo.cobrarPedido(corte, v.idVenta, MetodoPago::efectivo, 0, 40, 0, 0, std::nullopt, 40.0);
        }
    }(repo, negocio, uid, producto, corte, n));
    const double colaMs = double(t.elapsed());
    std::printf("cola: %d ventas creadas y cobradas sin back end en %.0f ms (%.2f ms por venta); pendientes %d\n", n,
                colaMs, colaMs / n, sync.pendingCount());

    // Starts again from zero, so the replay time leaves out the queueing.
    t.restart();
    esperar(sync.triggerSync());
    const double replayMs = double(t.elapsed());
    // Counted in the database itself and not taken from the client. After a full replay it equals
    // n, and the pending count printed beside it is 0.
    const int enServidor = be.queryOne(u"select count(*) as n from ventas where id_negocio = $1::uuid and "
                                       "estado_venta = 'Pagada'"_s,
                                       {negocio})
                               .value(u"n"_s)
                               .toInt();
    // Sales per second: 1,000 sales in 20,000 ms are 50.
    std::printf("replay: %d ventas enviadas y cobradas en %.0f ms (%.1f ventas/s); pagadas en el servidor %d; "
                "pendientes %d\n",
                n, replayMs, n * 1000.0 / replayMs, enServidor, sync.pendingCount());
    double carga[3] = {0, 0, 0};
    // getloadavg returns how many averages it obtained, so the line is printed only when all three
    // are there.
    if (getloadavg(carga, 3) == 3) std::printf("carga de la máquina: %.2f %.2f %.2f\n", carga[0], carga[1], carga[2]);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 2000;
    // The cart comes first and needs no back end, so its figure is printed even when the queue
    // part cannot reach one.
    benchCarrito(rondas);
    benchCola(n);
    return 0;
}
