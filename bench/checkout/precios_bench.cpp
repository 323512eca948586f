// recalcularVentaAlCobrar of a 100-line sale over 5,000 products and 50 rules.

#include <benchmark/benchmark.h>

#include "presentation/utils/precios_programados_utils.h"

using namespace Qt::StringLiterals;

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
        d.precioUnitario = 1;
        d.subtotal = d.cantidad;
        venta.detalles.append(d);
        venta.subtotal += d.subtotal;
    }
    venta.total = venta.subtotal;
    const QDateTime momento(QDate(2026, 12, 18), QTime(12, 0));
    for (auto _ : state) {
        auto r = PreciosProgramadosUtils::recalcularVentaAlCobrar(productos, reglas, venta, momento);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RecalcularVentaAlCobrar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
