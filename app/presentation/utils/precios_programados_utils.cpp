/*
 * Prices the lines of an open sale again from scheduled rules. The form that takes the two
 * providers gathers products, rules and the current time, then calls the form that takes plain
 * lists. That one finds each line's product, asks buscarReglaActiva for a rule applied at charge
 * time, and adds the option extras summed by extrasDe. The given sale is never changed: the work
 * is done on a copy of its lines.
 */
#include "presentation/utils/precios_programados_utils.h"

#include <QtCore/QJsonObject>

#include <cmath>

#include "core/utils/clock.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"

using namespace Qt::StringLiterals;

// The result points into reglas, so it is valid only while that list lives unmodified; null means
// no rule applies.
const ReglaPrecioProgramado* PreciosProgramadosUtils::buscarReglaActiva(
    const QList<ReglaPrecioProgramado>& reglas, const QString& idProducto, const std::optional<QString>& idCategoria,
    const QDateTime& momento, std::optional<MomentoAplicacionPrecio> momentoAplicacion) {
    const ReglaPrecioProgramado* porCategoria = nullptr;
    for (const ReglaPrecioProgramado& r : reglas) {
        if (!r.activo || !r.aplicaPos) continue;
        if (momentoAplicacion && r.momentoAplicacion != *momentoAplicacion) continue;
        if (!r.estaActivaEn(momento)) continue;
        if (r.idsProductos.contains(idProducto)) return &r;
        // Held rather than returned, because a later rule may name the product itself. Only the
        // first category match is kept.
        if (!porCategoria && idCategoria && r.idsCategorias.contains(*idCategoria)) porCategoria = &r;
    }
    return porCategoria;
}

namespace {
double extrasDe(const QList<QJsonObject>& opciones) {
    double total = 0;
    for (const QJsonObject& o : opciones) {
        // The presence of precioExtra decides, not its type: when it holds a text or null, the
        // option adds 0 and precio_adicional is not read.
        const QJsonValue v = o.contains("precioExtra"_L1) ? o.value("precioExtra"_L1) : o.value("precio_adicional"_L1);
        if (v.isDouble()) total += v.toDouble();
    }
    return total;
}
}  // namespace

std::optional<Venta> PreciosProgramadosUtils::recalcularVentaAlCobrar(const QList<Producto>& productos,
                                                                     const QList<ReglaPrecioProgramado>& reglas,
                                                                     const Venta& venta, const QDateTime& momento) {
    if (reglas.isEmpty()) return std::nullopt;
    QList<DetalleVenta> lineas = venta.detalles;
    double subtotal = 0;
    bool cambio = false;
    for (DetalleVenta& d : lineas) {
        const Producto* producto = nullptr;
        if (d.idProducto) {
            for (const Producto& p : productos)
                if (p.id == *d.idProducto) {
                    producto = &p;
                    break;
                }
        }
        const ReglaPrecioProgramado* regla =
            producto ? buscarReglaActiva(reglas, producto->id, producto->idCategoria, momento,
                                         MomentoAplicacionPrecio::alCobrar)
                     : nullptr;
        // A line without a known product or a matching rule keeps its amount, but must still count
        // in the new subtotal.
        if (!regla) {
            subtotal += d.subtotal;
            continue;
        }
        // An idVariante that the product does not list leaves precioBase in place.
        double base = producto->precioBase;
        if (d.idVariante) {
            for (const ProductoVariante& v : producto->variantes)
                if (v.idVariante == *d.idVariante) {
                    base = v.precio;
                    break;
                }
        }
        // The rule adjusts the base alone. If it turns 100 into 90 and the extras sum 15, the unit
        // price is 105.
        const double unitario = regla->aplicarAjuste(base) + extrasDe(d.opciones);
        if (std::abs(unitario - d.precioUnitario) > 0.01) cambio = true;
        d.precioUnitario = unitario;
        d.subtotal = d.cantidad * unitario;
        subtotal += d.subtotal;
    }
    if (!cambio) return std::nullopt;
    // With total 110, subtotal 100 and new subtotal 80, the 10 outside the lines stays and the
    // total is 90.
    const double total = venta.total - venta.subtotal + subtotal;
    return venta.copyWith({.detalles = std::move(lineas), .subtotal = subtotal, .total = total < 0 ? 0.0 : total});
}

std::optional<Venta> PreciosProgramadosUtils::recalcularVentaAlCobrar(const CatalogoProvider& catalogo,
                                                                     const PreciosProgramadosProvider& precios,
                                                                     const Venta& venta) {
    return recalcularVentaAlCobrar(catalogo.productos(), precios.state().reglas, venta, Clock::now());
}
