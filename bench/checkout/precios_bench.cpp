// recalcularVentaAlCobrar of a 100-line sale over 5,000 products and 50 rules.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "presentation/utils/precios_programados_utils.h"

using namespace Qt::StringLiterals;

// All the data is built once, before the timed loop, from fixed formulas, so each run measures the
// same sale.
static void BM_RecalcularVentaAlCobrar(benchmark::State& state) {
    QList<Producto> productos;
    for (int i = 0; i < 5000; ++i) {
        Producto p;
        p.id = u"prod-"_s + QString::number(i);
        p.idCategoria = u"cat-"_s + QString::number(i % 40);
        p.precioBase = 10 + i % 90;
        productos.append(p);
    }
    QList<ReglaPrecioProgramado> reglas;
    for (int i = 0; i < 50; ++i) {
        ReglaPrecioProgramado r;
        r.id = u"regla-"_s + QString::number(i);
        r.valor = 5 + i % 10;
        // Rules alternate, so 25 of the 50 apply at charge time. Categories repeat after 40: rules
        // 40 to 49 share theirs with rules 0 to 9.
        r.momentoAplicacion = i % 2 ? MomentoAplicacionPrecio::alCobrar : MomentoAplicacionPrecio::alOrdenar;
        r.idsCategorias = {u"cat-"_s + QString::number(i % 40)};
        for (int k = 0; k < 20; ++k) r.idsProductos.append(u"prod-"_s + QString::number((i * 97 + k * 31) % 5000));
        reglas.append(r);
    }
    Venta venta;
    for (int i = 0; i < 100; ++i) {
        DetalleVenta d;
        d.idDetalle = u"d-"_s + QString::number(i);
        d.idProducto = u"prod-"_s + QString::number((i * 53) % 5000);
        d.cantidad = 1 + i % 3;
        // Below the lowest base price, 10, so a line that takes its price from the product shows
        // as changed.
        d.precioUnitario = 1;
        d.subtotal = d.cantidad;
        venta.detalles.append(d);
        venta.subtotal += d.subtotal;
    }
    venta.total = venta.subtotal;
    const QDateTime momento(QDate(2026, 12, 18), QTime(12, 0));
    // One untimed call counts the changed lines for the counter, as proof that the benchmark has
    // work to do.
    const auto una = PreciosProgramadosUtils::recalcularVentaAlCobrar(productos, reglas, venta, momento);
    int movidas = 0;
    for (int i = 0; una && i < una->detalles.size(); ++i) movidas += una->detalles[i].precioUnitario != venta.detalles[i].precioUnitario;
    state.counters["lineas_repreciadas"] = movidas;
    for (auto _ : state) {
        auto r = PreciosProgramadosUtils::recalcularVentaAlCobrar(productos, reglas, venta, momento);
        benchmark::DoNotOptimize(r);
    }
}
// Median and p95 over the repetitions.
static double p95(const std::vector<double>& v) {
    // Sorts a copy because the argument is const. With the 20 repetitions set below the index is
    // 19, the slowest one.
    std::vector<double> s(v);
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[std::min(s.size() - 1, size_t(s.size() * 0.95))];
}
BENCHMARK(BM_RecalcularVentaAlCobrar)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(20)
    ->ComputeStatistics("p95", p95)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
