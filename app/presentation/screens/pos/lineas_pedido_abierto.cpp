#include "presentation/screens/pos/lineas_pedido_abierto.h"

#include <QtCore/QJsonValue>

#include <cmath>

namespace {

const Producto* productoDe(const QList<Producto>& catalogo, const QString& id) {
    for (const Producto& p : catalogo)
        if (p.id == id) return &p;
    return nullptr;
}

const OpcionPersonalizacion* opcionDe(const Producto& p, const QString& id) {
    for (const GrupoPersonalizacion& g : p.gruposPersonalizacion)
        for (const OpcionPersonalizacion& o : g.opciones)
            if (o.id == id) return &o;
    return nullptr;
}

double extraDe(const QJsonObject& m) {
    for (const char* k : {"precioExtra", "precio_extra", "precio_adicional", "precioAdicional"})
        if (m.contains(QLatin1String(k))) return m.value(QLatin1String(k)).toDouble();
    return 0;
}

QString textoDe(const QJsonValue& v) { return v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : QString(); }

}  // namespace

QList<CartItem> LineasPedidoAbierto::aCarrito(const QList<Producto>& catalogo, const QList<DetalleVentaDraft>& lineas) {
    QList<CartItem> out;
    for (int i = 0; i < lineas.size(); ++i) {
        const DetalleVentaDraft& l = lineas[i];
        CartItem item;
        item.id = QStringLiteral("item_viejo_") + QString::number(i);

        // Options first: a stand-in product is priced without them.
        const Producto* enCatalogo = productoDe(catalogo, l.idProducto);
        double extras = 0;
        for (const QJsonObject& m : l.opciones) {
            const QString id = textoDe(m.value(QLatin1String("id")));
            if (id.isEmpty()) continue;
            const OpcionPersonalizacion* o = enCatalogo ? opcionDe(*enCatalogo, id) : nullptr;
            OpcionPersonalizacion op;
            if (o) {
                op = *o;
            } else {
                op.id = id;
                op.nombre = m.value(QLatin1String("nombre")).toString();
                op.precioAdicional = extraDe(m);
            }
            extras += op.precioAdicional;
            item.opciones << op;
        }
        const double base = l.precioUnitario - extras;

        if (enCatalogo) {
            item.producto = *enCatalogo;
        } else {
            Producto p;
            p.id = l.idProducto;
            p.idCategoria = l.idCategoria;
            p.nombre = l.nombreProducto;
            p.precioBase = base;
            if (l.unidadMedida && !l.unidadMedida->isEmpty()) p.unidadMedida = *l.unidadMedida;
            p.controlarStock = false;  // not in the catalogue: nothing to count against
            item.producto = p;
        }
        if (l.idVariante) {
            for (const ProductoVariante& v : item.producto.variantes)
                if (v.idVariante == *l.idVariante) {
                    item.variante = v;
                    break;
                }
            if (!item.variante) {
                ProductoVariante v;
                v.idVariante = *l.idVariante;
                v.idProducto = l.idProducto;
                v.nombre = l.nombreVariante.value_or(QString());
                v.precio = base;
                item.variante = v;
            }
        }
        item.qty = l.cantidad;
        item.notas = l.notas;
        item.pesoGramos = l.pesoGramos;
        const double lista = item.variante ? item.variante->precio : item.producto.precioBase;
        if (std::abs(lista - base) > 0.005) item.precioUnitarioAjustado = base;
        out << item;
    }
    return out;
}
