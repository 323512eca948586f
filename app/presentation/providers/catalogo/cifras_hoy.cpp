#include "presentation/providers/catalogo/cifras_hoy.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

CifrasHoy CifrasHoy::calcular(const QList<Venta>& ventas, const QList<Producto>& productos, const QDate& hoy) {
    QSet<QString> fisicos;
    for (const Producto& p : productos)
        if (p.tipoProducto == QLatin1String("fisico")) fisicos.insert(p.id);
    QHash<QString, int> vendidos;
    CifrasHoy c;
    for (const Venta& v : ventas) {
        if (v.estadoVenta == EstadoVenta::cancelada) continue;
        if (v.tipoEntrega == TipoEntrega::agendar && v.agendadoPara && v.agendadoPara->toLocalTime().date() == hoy)
            ++c.citasHoy;
        for (const DetalleVenta& d : v.detalles)
            if (d.idProducto && fisicos.contains(*d.idProducto)) vendidos[*d.idProducto] += d.cantidad;
    }
    for (int n : vendidos) c.topHoy = qMax(c.topHoy, n);
    return c;
}
