/*
 * Works out the day's two catalogue figures and fetches the rows behind them. cargarDia waits for
 * the sales history page by page and then for the scheduled sales, while calcular and citasDe only
 * count over lists already in memory. Nothing is kept between calls.
 */
#include "presentation/providers/catalogo/cifras_hoy.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include "data/datasources/ventas_remote_data_source.h"
#include "domain/repositories/ventas_repository.h"

CifrasHoy CifrasHoy::calcular(const QList<Venta>& ventas, const QList<Producto>& productos, const QDate& hoy) {
    QSet<QString> fisicos;
    for (const Producto& p : productos)
        if (p.tipoProducto == QLatin1String("fisico")) fisicos.insert(p.id);
    // Units add up per product id across sales and lines: 2 in one sale and 3 in another make 5,
    // whichever variant was sold.
    QHash<QString, int> vendidos;
    CifrasHoy c;
    for (const Venta& v : ventas) {
        if (v.estadoVenta == EstadoVenta::cancelada) continue;
        // The date is taken in local time, because an instant near midnight can fall on another
        // date in UTC.
        if (v.tipoEntrega == TipoEntrega::agendar && v.agendadoPara && v.agendadoPara->toLocalTime().date() == hoy)
            ++c.citasHoy;
        for (const DetalleVenta& d : v.detalles)
            if (d.idProducto && fisicos.contains(*d.idProducto)) vendidos[*d.idProducto] += d.cantidad;
    }
    for (int n : vendidos) c.topHoy = qMax(c.topHoy, n);
    return c;
}

int CifrasHoy::citasDe(const QList<Venta>& agendadas, const QDate& hoy) {
    int n = 0;
    for (const Venta& v : agendadas)
        if (v.estadoVenta != EstadoVenta::cancelada && v.agendadoPara && v.agendadoPara->toLocalTime().date() == hoy) ++n;
    return n;
}

QCoro::Task<CifrasHoy::DatosDelDia> CifrasHoy::cargarDia(VentasRepository& ventas, QString idNegocio, QDate hoy) {
    constexpr int kPagina = 200;
    // Bounds the loop at 25 × 200 = 5000 rows.
    constexpr int kMaxPaginas = 25;
    DatosDelDia dia;
    const auto [inicio, fin] = VentasRemoteDataSource::ventanaDia(hoy);
    for (int pagina = 0; pagina < kMaxPaginas; ++pagina) {
        const QList<Venta> filas = co_await ventas.getHistorialPaginado(idNegocio, hoy, kPagina, pagina * kPagina);
        // The first page also carries unpaid sales of earlier days: they are not today's.
        for (const Venta& v : filas)
            if (v.creadoEn >= inicio && v.creadoEn < fin) dia.ventas.append(v);
        // A short page is the last one; a full last page costs one more request, which comes back
        // empty.
        if (filas.size() < kPagina) break;
    }
    const QList<Venta> agendadas = co_await ventas.getVentasAgendadas(idNegocio, hoy);
    dia.citas = citasDe(agendadas, hoy);
    co_return dia;
}
