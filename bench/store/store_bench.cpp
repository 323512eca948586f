// Local store figures: a day of 2,000 queued sales written and read back, and
// a 5,000-product catalogue mirrored and loaded.

#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/models/local/offline_draft_format.h"
#include "domain/entities/producto.h"
#include "domain/entities/venta_draft.h"

#include <QCoro/QCoroTask>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <benchmark/benchmark.h>

namespace {

constexpr int kVentasDia = 2000;
// Shared by the generators and the size check of the load, so changing it keeps them in step.
constexpr int kProductos = 5000;

// Builds one sale of three lines and returns it as compact JSON, the text the queue stores. The
// table and the products depend on i alone, while the line ids are random.
QString draftJson(int i) {
    VentaDraft d;
    d.idNegocio = QStringLiteral("negocio-bench");
    d.idUsuario = QStringLiteral("usuario-bench");
    d.subtotal = 180;
    d.total = 180;
    d.idMesa = QStringLiteral("mesa-%1").arg(i % 20);
    for (int l = 0; l < 3; ++l) {
        DetalleVentaDraft line;
        line.idDetalle = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Consecutive sales take consecutive products and wrap at the end of the catalogue: sale
        // 10 uses 30, 31 and 32, and sale 1666 uses 4998, 4999 and 0.
        line.idProducto = QStringLiteral("producto-%1").arg((i * 3 + l) % kProductos);
        line.cantidad = 1 + l;
        line.precioUnitario = 60;
        line.subtotal = 60.0 * (1 + l);
        line.nombreProducto = QStringLiteral("Producto de prueba %1").arg(l);
        line.opciones = {QJsonObject{{QStringLiteral("id"), QStringLiteral("op-1")},
                                     {QStringLiteral("nombre"), QStringLiteral("Extra")},
                                     {QStringLiteral("precioExtra"), 5}}};
        d.detalles.append(line);
    }
    return QString::fromUtf8(QJsonDocument(draftToMap(d)).toJson(QJsonDocument::Compact));
}

// Builds the catalogue from the index alone, so every run mirrors the same products: 40 categories
// of 125, each product with two variants and one group of three options.
QList<Producto> catalogo() {
    QList<Producto> out;
    for (int i = 0; i < kProductos; ++i) {
        Producto p;
        p.id = QStringLiteral("producto-%1").arg(i);
        p.idNegocio = QStringLiteral("negocio-bench");
        p.idCategoria = QStringLiteral("categoria-%1").arg(i % 40);
        // Pads the number to five digits: product 42 becomes "Producto 00042".
        p.nombre = QStringLiteral("Producto %1").arg(i, 5, 10, QLatin1Char('0'));
        p.descripcion = QStringLiteral("Descripción del producto para la carta");
        p.precioBase = 10 + i % 300;
        p.enStock = i % 50;
        // One product in ten is inactive, 500 in all, which matters to the count checked after
        // loading.
        p.activo = i % 10 != 0;
        for (int v = 0; v < 2; ++v) {
            ProductoVariante var;
            var.idVariante = p.id + QStringLiteral("-v%1").arg(v);
            var.idProducto = p.id;
            var.nombre = v == 0 ? QStringLiteral("Chico") : QStringLiteral("Grande");
            var.precio = p.precioBase + 10 * v;
            p.variantes.append(var);
        }
        GrupoPersonalizacion g;
        // Only 30 different group ids exist, so products 0, 30, 60 and so on carry the same group
        // with the same option ids, and saving the catalogue meets each of them many times.
        g.id = QStringLiteral("grupo-%1").arg(i % 30);
        g.idNegocio = p.idNegocio;
        g.nombre = QStringLiteral("Extras");
        for (int o = 0; o < 3; ++o) {
            OpcionPersonalizacion op;
            op.id = g.id + QStringLiteral("-o%1").arg(o);
            op.idGrupo = g.id;
            op.nombre = QStringLiteral("Opción %1").arg(o);
            op.precioAdicional = 5;
            g.opciones.append(op);
        }
        p.gruposPersonalizacion.append(g);
        out.append(p);
    }
    return out;
}

// The drafts are serialised before the loop, so the figure covers queueing them and not building
// their JSON.
void BM_EscribirDiaDeVentasEnCola(benchmark::State& state) {
    std::vector<QString> drafts;
    for (int i = 0; i < kVentasDia; ++i) drafts.push_back(draftJson(i));
    for (auto _ : state) {
        // Opening the store stays off the clock. Each iteration gets an empty folder, so the ids
        // venta-0 to venta-1999 never meet rows of the iteration before.
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = LocalStore::open(dir.path());
        VentasLocalDataSource ventas(*store);
        state.ResumeTiming();
        for (int i = 0; i < kVentasDia; ++i) {
            // Blocks until the write has finished, so the sales are queued strictly one after
            // another.
            QCoro::waitFor(ventas.queueVentaNueva(drafts[static_cast<size_t>(i)], QStringLiteral("negocio-bench"),
                                                  QStringLiteral("venta-%1").arg(i)));
        }
    }
    state.counters["ventas"] = kVentasDia;
}
// The fixed count replaces the library's own search for a number of iterations, which would repeat
// a full day of writes many more times.
BENCHMARK(BM_EscribirDiaDeVentasEnCola)->Unit(benchmark::kMillisecond)->Iterations(3);

// Fills the queue once, outside the timed loop, and then measures reading it back.
void BM_LeerDiaDeVentasEnCola(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    VentasLocalDataSource ventas(*store);
    for (int i = 0; i < kVentasDia; ++i) {
        QCoro::waitFor(ventas.queueVentaNueva(draftJson(i), QStringLiteral("negocio-bench"), QStringLiteral("venta-%1").arg(i)));
    }
    for (auto _ : state) {
        const QList<VentaCache> cola = QCoro::waitFor(ventas.getUnsyncedVentas());
        int lineas = 0;
        for (const VentaCache& row : cola) {
            // Parses each draft back into its lines, so the figure includes decoding as well as
            // the query.
            lineas += static_cast<int>(draftFromMap(QJsonDocument::fromJson(row.draftJson.toUtf8()).object()).detalles.size());
        }
        // Marks the benchmark as failed if the queue comes back short, instead of reporting a time
        // for less work.
        if (cola.size() != kVentasDia) state.SkipWithError("faltan ventas");
        benchmark::DoNotOptimize(lineas);
    }
}
BENCHMARK(BM_LeerDiaDeVentasEnCola)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first iteration saves into an empty store, and the later ones save over the same 5,000
// products.
void BM_ReemplazarCatalogo5000(benchmark::State& state) {
    const QList<Producto> productos = catalogo();
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    CatalogoLocalDataSource local(*store);
    for (auto _ : state) {
        QCoro::waitFor(local.saveProductos(QStringLiteral("negocio-bench"), productos));
    }
}
BENCHMARK(BM_ReemplazarCatalogo5000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CargarCatalogo5000(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    CatalogoLocalDataSource local(*store);
    QCoro::waitFor(local.saveProductos(QStringLiteral("negocio-bench"), catalogo()));
    for (auto _ : state) {
        // The size check expects the full 5,000, so with false the inactive products have to come
        // back too.
        const QList<Producto> todos = QCoro::waitFor(local.getProductos(QStringLiteral("negocio-bench"), false));
        if (todos.size() != kProductos) state.SkipWithError("faltan productos");
        benchmark::DoNotOptimize(todos);
    }
}
BENCHMARK(BM_CargarCatalogo5000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before the benchmarks run, because QCoro::waitFor spins a Qt event loop.
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argv, such as a filter, before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
