// Figures of the floor plan with 200 tables and 20 sections in one area, at 1280 x 800:
//   QT_QPA_PLATFORM=offscreen bench_floor_plan [rondas=100]
// On a loaded machine the raster engine's helper threads wait for a core; run it
// pinned to one core (taskset -c N) as well to see the painting itself.
// 1. A repaint of the canvas at zoom 1 and at zoom 0.3 (the whole plan in view).
// 2. A repaint in edit mode (with its grid) and a drag step there: the table moved in
//    memory, the holder's notice and the repaint.
// 3. A table-list emission with 1,000 unsent sales in the local store: one more unsent
//    sale written, the occupancy recomputed, the holder's new state and the repaint.
// Everything is served from a local store in a temporary folder; the client points at
// a port where nothing listens, so the figures are the device's own work.

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/utils/clock.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "data/models/local/area_mesa_cache.h"
#include "data/models/local/mesa_cache.h"
#include "data/models/local/seccion_cache.h"
#include "data/models/local/venta_cache.h"
#include "data/repositories/supabase_areas_repository.h"
#include "data/repositories/supabase_mesas_repository.h"
#include "data/repositories/supabase_secciones_repository.h"
#include "domain_sales/repository_stubs.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pos/widgets/mesas/mesas_canvas.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kCuadro = 16.0;  // ms of one frame at 60 Hz

struct Cifras {
    double mediana = 0, p95 = 0;
};

Cifras cifras(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

void imprimir(const char* que, const std::vector<double>& v) {
    const Cifras c = cifras(v);
    std::printf("%-36s mediana %7.3f ms, p95 %7.3f ms, %s\n", que, c.mediana, c.p95,
                c.p95 <= kCuadro ? "dentro de un cuadro de 16 ms" : "FUERA de un cuadro de 16 ms");
}

QString puertoMuerto() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

VentaCache ventaSinEnviar(int i, const QString& idMesa) {
    VentaCache v;
    v.idVenta = u"00000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QChar(u'0'));
    v.idNegocio = u"neg"_s;
    v.isSynced = false;
    v.creadoEn = Clock::now();
    const QJsonObject venta{{u"id_venta"_s, v.idVenta}, {u"id_mesa"_s, idMesa}, {u"total"_s, 150},
                            {u"estado_venta"_s, u"pendiente_pago"_s}, {u"estado_pedido"_s, u"recibido"_s}};
    v.ventaJson = QString::fromUtf8(QJsonDocument(venta).toJson(QJsonDocument::Compact));
    v.draftJson = *v.ventaJson;
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    backendkit::BackendClient client(
        QUrl(puertoMuerto()), u"anon"_s, std::make_shared<backendkit::QtHttpClient>(),
        []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, {});

    // One area, 20 sections in a 5 x 4 grid, 200 tables in a 20 x 10 grid.
    const QString idArea = u"area-salon"_s;
    QList<Mesa> mesas;
    store->writeTxn([&] {
        AreaMesa area;
        area.id = idArea;
        area.nombre = u"Salón"_s;
        store->areaMesaCaches().put(AreaMesaCache::fromEntity(area));
        for (int i = 0; i < 20; ++i) {
            SeccionArea s;
            s.id = u"seccion-%1"_s.arg(i);
            s.idArea = idArea;
            s.nombre = u"Sección %1"_s.arg(i + 1);
            s.posX = 100 + (i % 5) * 960;
            s.posY = 100 + (i / 5) * 1200;
            s.ancho = 900;
            s.alto = 1100;
            store->seccionCaches().put(SeccionCache::fromEntity(s));
        }
        for (int i = 0; i < 200; ++i) {
            Mesa m;
            m.id = u"mesa-%1"_s.arg(i, 3, 10, QChar(u'0'));
            m.nombre = u"Mesa %1"_s.arg(i + 1);
            m.idArea = idArea;
            m.posX = 150 + (i % 20) * 240;
            m.posY = 150 + (i / 20) * 480;
            m.ancho = 180;
            m.alto = 180;
            m.forma = i % 3 == 0 ? MesaForma::redonda : MesaForma::cuadrada;
            m.estatus = i % 4 == 0 ? MesaEstatus::ocupada : MesaEstatus::libre;
            mesas.append(m);
            store->mesaCaches().put(MesaCache::fromEntity(m));
        }
        // 1,000 unsent sales spread over the tables (five each).
        for (int i = 0; i < 1000; ++i) store->ventaCaches().put(ventaSinEnviar(i, mesas[i % 200].id));
    });

    SupabaseMesasRepository mesasRepo(client, *store);
    SupabaseAreasRepository areasRepo(client, *store);
    SupabaseSeccionesRepository seccionesRepo(client, *store);
    MesasProvider plano(mesasRepo, areasRepo, seccionesRepo);
    StubVentasRepository ventasRepo;
    PedidosProvider pedidos(ventasRepo, nullptr);
    CartProvider cart;
    int avisos = 0;
    QObject::connect(&plano, &MesasProvider::changed, [&] { ++avisos; });
    plano.start(u"neg"_s);
    QElapsedTimer espera;
    espera.start();
    while ((plano.state().isLoading || plano.state().mesas.size() < 200) && espera.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    plano.setArea(idArea);

    MesasCanvas canvas(plano, pedidos, cart, {});
    canvas.resize(1280, 800);
    canvas.show();
    QCoreApplication::processEvents();
    std::printf("mesas %lld, secciones %lld, ventas sin enviar %d, lienzo %dx%d\n",
                qlonglong(plano.state().mesasDelArea().size()), qlonglong(plano.state().seccionesDelArea().size()),
                1000, canvas.width(), canvas.height());

    // 1. Repaints at zoom 1 and at zoom 0.3.
    for (const double zoom : {1.0, 0.3}) {
        canvas.setVista(QTransform::fromScale(zoom, zoom));
        QCoreApplication::processEvents();
        std::vector<double> t;
        for (int r = 0; r < rondas; ++r) {
            QElapsedTimer c;
            c.start();
            canvas.repaint();
            t.push_back(c.nsecsElapsed() / 1e6);
        }
        imprimir(zoom == 1.0 ? "repintado a zoom 1" : "repintado a zoom 0.3", t);
    }

    // 2. Edit mode at zoom 1: a repaint, then drag steps.
    canvas.setVista(QTransform());
    plano.toggleAdminMode();
    QCoreApplication::processEvents();
    {
        std::vector<double> t;
        for (int r = 0; r < rondas; ++r) {
            QElapsedTimer c;
            c.start();
            canvas.repaint();
            t.push_back(c.nsecsElapsed() / 1e6);
        }
        imprimir("repintado en modo edición", t);
    }
    {
        std::vector<double> t;
        const QString id = mesas[0].id;
        for (int r = 0; r < rondas; ++r) {
            QElapsedTimer c;
            c.start();
            plano.moveMesaLocally(id, r % 2 ? -5 : 5, 0);
            canvas.repaint();
            t.push_back(c.nsecsElapsed() / 1e6);
        }
        imprimir("paso de arrastre", t);
    }
    plano.toggleAdminMode();
    QCoreApplication::processEvents();

    // 3. One more unsent sale written: the emission over 1,000 unsent sales reaches the holder.
    {
        std::vector<double> t;
        for (int r = 0; r < rondas; ++r) {
            const int antes = avisos;
            QElapsedTimer c;
            c.start();
            store->writeTxn([&] { store->ventaCaches().put(ventaSinEnviar(1000 + r, mesas[(r * 7) % 200].id)); });
            while (avisos == antes && c.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            canvas.repaint();
            t.push_back(c.nsecsElapsed() / 1e6);
        }
        imprimir("emisión de mesas (1,000 sin enviar)", t);
    }

    // 4. The emission's occupancy step alone: reading the unsent sales from the
    // store, then finding the tables they hold with every sale parsed, and with
    // the live list's memory (only new or changed sales parsed).
    {
        std::vector<double> lectura, sinMemoria, conMemoria;
        SupabaseMesasRepository::MemoRetenciones memo;
        for (int r = 0; r < rondas; ++r) {
            QElapsedTimer c;
            c.start();
            const std::vector<VentaCache> sinEnviar = store->ventaCaches().filter().isSyncedEqualTo(false).findAll();
            lectura.push_back(c.nsecsElapsed() / 1e6);
            c.restart();
            const QSet<QString> todas = SupabaseMesasRepository::mesasRetenidas(sinEnviar);
            sinMemoria.push_back(c.nsecsElapsed() / 1e6);
            c.restart();
            const QSet<QString> recordadas = SupabaseMesasRepository::mesasRetenidas(sinEnviar, memo);
            conMemoria.push_back(c.nsecsElapsed() / 1e6);
            if (todas != recordadas) std::printf("¡la memoria cambió el resultado!\n");
        }
        imprimir("lectura de las ventas sin enviar", lectura);
        imprimir("ocupación, cada venta leída", sinMemoria);
        imprimir("ocupación, solo lo cambiado", conMemoria);
    }
    return 0;
}
