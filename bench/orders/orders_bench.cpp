// Figures of the orders list with 2,000 of the day's orders loaded:
//   QT_QPA_PLATFORM=offscreen bench_orders [pedidos=2000] [rondas=50]
// 1. An unchanged poll: the re-read, the comparison and what it repaints (nothing).
// 2. A search keystroke: the filters, the counters and the list's new rows, painted.
// 3. A scroll frame: 120 px down and the viewport painted.
// 4. A scroll frame at the top, where the summary header gives up its height:
//    the list and the header laid out and the whole view painted.
// The orders come from memory so the figures are the device's own work.

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "domain_sales/repository_stubs.h"
#include "core/utils/clock.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/pedidos_list_body.h"
#include "presentation/screens/pedidos/pedidos_list_model.h"
#include "presentation/screens/pedidos/pedidos_lista_view.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define CONTAR_INSTRUCCIONES CALLGRIND_TOGGLE_COLLECT
#else
#define CONTAR_INSTRUCCIONES
#endif

using namespace Qt::StringLiterals;

namespace {

class Memoria : public StubVentasRepository {
public:
    QList<Venta> ventas;
    QCoro::Task<QList<Venta>> getHistorialPaginado(QString, QDate, int limit, int offset) override {
        co_return ventas.mid(offset, limit);
    }
};

class Manual : public PeriodicTimer {
public:
    void start(std::chrono::milliseconds, std::function<void()>) override { activo = true; }
    void stop() override { activo = false; }
    bool isActive() const override { return activo; }
    bool activo = false;
};

void esperar(QCoro::Task<> t) {
    bool done = false;
    auto d = [](QCoro::Task<> t, bool* done) -> QCoro::Task<> {
        co_await std::move(t);
        *done = true;
    }(std::move(t), &done);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double peor(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(std::ceil(0.95 * double(v.size()))) - 1)];
}

Venta orden(int i) {
    Venta v;
    v.idVenta = u"v%1"_s.arg(i);
    v.folio = QString::number(10000 - i);
    v.idNegocio = u"neg"_s;
    v.total = 100 + i % 400;
    v.creadoEn = Clock::now().addSecs(-i * 20);
    v.tipoEntrega = TipoEntrega::Value(i % 4);
    v.estadoVenta = i % 3 == 0 ? EstadoVenta::pagada : EstadoVenta::pendientePago;
    v.metodoPago = i % 3 == 0 ? std::optional(MetodoPago(MetodoPago::efectivo)) : std::nullopt;
    v.nombreClienteMostrador = u"Cliente %1"_s.arg(i);
    if (i % 5 == 0) v.nombreRepartidor = i % 10 == 0 ? u"Luis"_s : u"Pedro"_s;
    if (i % 7 == 0) v.vehiculoSnapshot = QJsonObject{{u"marca_modelo"_s, u"Versa"_s}};
    for (int l = 0; l < 3; ++l) {
        DetalleVenta d;
        d.idDetalle = v.idVenta + u"-"_s + QString::number(l);
        d.idProducto = u"p%1"_s.arg(l);
        d.cantidad = 1;
        d.subtotal = 10;
        v.detalles.append(d);
    }
    return v;
}

// One keystroke: the filter, the list laid out and painted, the rest of the frame; answers
// the rows shown. Under valgrind --tool=callgrind --collect-atstart=no only the keystrokes
// are counted (the counts do not depend on the machine's load).
int pulsarTecla(PedidosProvider& pedidos, QListView* lista, const QString& texto) {
    CONTAR_INSTRUCCIONES;
    pedidos.setFiltroTexto(texto);
    lista->viewport()->repaint();
    QCoreApplication::processEvents();
    CONTAR_INSTRUCCIONES;
    return lista->model()->rowCount();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 50;
    Memoria repo;
    for (int i = 0; i < n; ++i) repo.ventas.append(orden(i));
    auto timer = std::make_unique<Manual>();
    PedidosProvider pedidos(repo, nullptr, std::move(timer));
    esperar(pedidos.start(u"neg"_s));
    while (pedidos.state().hayMas) esperar(pedidos.cargarSiguientePagina());

    PedidosListaView::Fuentes fuentes;
    fuentes.contexto = [](const Venta&) {
        PedidosCard::Contexto c;
        c.rol = UserRole::admin;
        c.ahora = Clock::now();
        return c;
    };
    PedidosListaView vista(pedidos, fuentes);
    vista.setEsAdmin(true);
    vista.resize(390, 844);
    vista.show();
    QCoreApplication::processEvents();
    QListView* lista = vista.body()->view();
    std::printf("pedidos cargados: %lld, filas: %d\n", qlonglong(pedidos.ventas().size()), vista.body()->model()->rowCount());

    // 1. Unchanged poll.
    int avisos = 0;
    QObject::connect(&pedidos, &PedidosProvider::changed, [&] { ++avisos; });
    std::vector<double> poll;
    for (int r = 0; r < rondas; ++r) {
        QElapsedTimer t;
        t.start();
        pedidos.tick();
        QCoreApplication::processEvents();
        poll.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("poll sin cambios: mediana %.2f ms, peor %.2f ms, avisos %d\n", mediana(poll), peor(poll), avisos);

    // 2. A search keystroke, painted.
    std::vector<double> tecla;
    const QStringList textos{u"1"_s, u"12"_s, u"1"_s, u""_s};
    int filas = 0;
    for (int r = 0; r < rondas; ++r) {
        QElapsedTimer t;
        t.start();
        filas += pulsarTecla(pedidos, lista, textos[r % textos.size()]);
        tecla.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("tecla de búsqueda: mediana %.2f ms, p95 %.2f ms, peor %.2f ms (%d filas mostradas en %d teclas)\n",
                mediana(tecla), p95(tecla), peor(tecla), filas, rondas);

    // 3. A scroll frame.
    std::vector<double> scroll;
    QScrollBar* barra = lista->verticalScrollBar();
    for (int r = 0; r < rondas * 4; ++r) {
        QElapsedTimer t;
        t.start();
        barra->setValue((barra->value() + 120) % std::max(barra->maximum() - 1000, 1));
        lista->viewport()->repaint();
        scroll.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("cuadro de desplazamiento: mediana %.2f ms, peor %.2f ms\n", mediana(scroll), peor(scroll));

    // 4. Scrolling where the header collapses and comes back.
    std::vector<double> cabecera;
    for (int r = 0; r < rondas * 4; ++r) {
        QElapsedTimer t;
        t.start();
        barra->setValue((r % 20) * 20);
        QCoreApplication::processEvents();
        vista.repaint();
        cabecera.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("cuadro con la cabecera plegándose: mediana %.2f ms, peor %.2f ms\n", mediana(cabecera), peor(cabecera));
    return 0;
}
