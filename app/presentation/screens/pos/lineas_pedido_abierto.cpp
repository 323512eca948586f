/*
 * Rebuilds a saved order as cart content for editing. carga() copies the order's header and passes
 * its lines to aCarrito(), which looks each one up in the catalogue, takes its options as they
 * were sold and works out the price left without them. Where today's list price differs from that,
 * the sold price stays on the item as an adjustment. deDetalle() turns stored details into the
 * drafts that aCarrito() reads.
 */
#include "presentation/screens/pos/lineas_pedido_abierto.h"

#include <QtCore/QJsonValue>

#include <cmath>

namespace {

// The pointer leads into the caller's list and holds only while that list is unchanged. An empty
// id gives null, so it cannot match a product whose id is empty too.
const Producto* productoDe(const QList<Producto>& catalogo, const QString& id) {
    if (id.isEmpty()) return nullptr;
    for (const Producto& p : catalogo)
        if (p.id == id) return &p;
    return nullptr;
}

// Searches the groups the product has today; null when the product or the option is gone.
const OpcionPersonalizacion* opcionDe(const Producto* p, const QString& id) {
    if (!p) return nullptr;
    for (const GrupoPersonalizacion& g : p->gruposPersonalizacion)
        for (const OpcionPersonalizacion& o : g.opciones)
            if (o.id == id) return &o;
    return nullptr;
}

// A number becomes text with up to 15 significant digits, so an id stored as 1234567 stays
// "1234567" instead of turning into "1.23457e+06" at the default six. Other types, null included,
// give an empty text.
QString textoDe(const QJsonValue& v) {
    return v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : QString();
}

// The first non-empty text wins, so an empty value under one key does not hide the next key's.
QString textoDe(const QJsonObject& m, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const QString t = textoDe(m.value(QLatin1String(k)));
        if (!t.isEmpty()) return t;
    }
    return {};
}

// The option's extra as stored, under any of the keys the front ends and the back end write.
double extraDe(const QJsonObject& m) {
    // The first key with a number, or a text that parses as one, wins even when it is 0; a text
    // like "abc" passes on to the next key.
    for (const char* k : {"precioExtra", "precio_extra", "precio_adicional", "precioAdicional"}) {
        const QJsonValue v = m.value(QLatin1String(k));
        if (v.isDouble()) return v.toDouble();
        if (v.isString()) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok) return d;
        }
    }
    return 0;
}

}  // namespace

QList<CartItem> LineasPedidoAbierto::aCarrito(const QList<Producto>& catalogo, const QList<DetalleVentaDraft>& lineas,
                                              const QString& idNegocio) {
    QList<CartItem> out;
    for (int i = 0; i < lineas.size(); ++i) {
        const DetalleVentaDraft& l = lineas[i];
        const Producto* enCatalogo = productoDe(catalogo, l.idProducto);
        CartItem item;
        // The index keeps ids distinct when one product is on several lines.
        item.id = QStringLiteral("item_viejo_") + QString::number(i);

        // The options as they were sold; the catalogue only fills what an entry lacks.
        double extras = 0;
        for (const QJsonObject& m : l.opciones) {
            OpcionPersonalizacion op;
            op.id = textoDe(m.value(QLatin1String("id")));
            if (op.id.isEmpty()) continue;  // its price stays in the line's
            const OpcionPersonalizacion* actual = opcionDe(enCatalogo, op.id);
            op.nombre = textoDe(m, {"nombre"});
            if (op.nombre.isEmpty() && actual) op.nombre = actual->nombre;
            op.idGrupo = textoDe(m, {"idGrupo", "id_grupo"});
            if (op.idGrupo.isEmpty() && actual) op.idGrupo = actual->idGrupo;
            // The extra is never filled from the catalogue: one the entry does not state would be
            // taken off a unit price that may not contain it.
            op.precioAdicional = extraDe(m);
            op.disponible = true;
            extras += op.precioAdicional;
            item.opciones << op;
        }
        // Sold at 65 with extras of 10 and 5, the base is 50.
        const double base = l.precioUnitario - extras;  // the stored unit price without its options

        if (enCatalogo) {
            item.producto = *enCatalogo;
        } else {
            Producto p;
            p.id = l.idProducto;
            p.idNegocio = idNegocio;
            p.idCategoria = l.idCategoria;
            p.nombre = l.nombreProducto.isEmpty() ? QStringLiteral("Producto") : l.nombreProducto;
            p.precioBase = base;
            if (l.unidadMedida && !l.unidadMedida->isEmpty()) p.unidadMedida = *l.unidadMedida;
            p.activo = false;          // not in the catalogue any more
            p.controlarStock = false;  // nothing to count against
            item.producto = p;
        }
        if (l.idVariante && !l.idVariante->isEmpty()) {
            for (const ProductoVariante& v : item.producto.variantes)
                if (v.idVariante == *l.idVariante) {
                    item.variante = v;
                    break;
                }
            if (!item.variante) {
                // Kept so the saved line still names its variant.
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
        // A variant's price replaces the product's; it is not added to it.
        const double lista = item.variante ? item.variante->precio : item.producto.precioBase;
        // Half a cent of tolerance absorbs floating-point noise from the subtraction. A list price
        // of 55 against a base of 50 fixes the item at 50.
        if (std::abs(lista - base) > 0.005) item.precioUnitarioAjustado = base;
        out << item;
    }
    return out;
}

CartProvider::CargaVenta LineasPedidoAbierto::carga(const Venta& v, const QList<Producto>& catalogo,
                                                    const QList<DetalleVentaDraft>& lineas) {
    CartProvider::CargaVenta c;
    c.items = aCarrito(catalogo, lineas, v.idNegocio);
    c.idVenta = v.idVenta;
    c.folio = v.folio;
    c.modality = OrderModalities::fromTipoEntrega(v.tipoEntrega);
    c.mesa = v.nombreMesa;
    c.mesaId = v.idMesa;
    c.clienteId = v.idCliente;
    c.clienteNombre = v.nombreClienteMostrador;
    c.clienteTelefono = v.telefonoCliente;
    c.direccionId = v.idDireccion;
    c.direccionResumen = v.direccionEntregaSnapshot;
    c.subTipoEntrega = v.subTipoEntrega;
    // Without a customer on the order, the vehicle is built with an empty customer id.
    if (v.vehiculoSnapshot) c.vehiculo = ClienteVehiculo::fromSnapshot(*v.vehiculoSnapshot, v.idCliente.value_or(QString()));
    c.numeroTapetes = v.numeroTapetes;
    c.observacionesRecepcion = v.observacionesRecepcion;
    c.cargoExtra = v.cargoExtra;
    c.cargoExtraPorcentaje = v.cargoExtraPorcentaje;
    c.cargoExtraConcepto = v.cargoExtraConcepto;
    c.propina = v.propina;
    // Both discounts load as one figure: 20 plus 5 from points gives 25.
    c.descuento = v.descuento + v.descuentoPuntos;
    c.costoEnvio = v.costoEnvio;
    c.agendadoPara = v.agendadoPara;
    return c;
}

DetalleVentaDraft LineasPedidoAbierto::deDetalle(const DetalleVenta& d) {
    DetalleVentaDraft l;
    // An empty id becomes none, while a missing product id becomes an empty text, which
    // productoDe() answers with null.
    l.idDetalle = d.idDetalle.isEmpty() ? std::nullopt : std::optional<QString>(d.idDetalle);
    l.idProducto = d.idProducto.value_or(QString());
    l.idVariante = d.idVariante;
    l.opciones = d.opciones;
    l.cantidad = d.cantidad;
    l.precioUnitario = d.precioUnitario;
    l.subtotal = d.subtotal;
    l.notas = d.notasCocina;
    l.pesoGramos = d.pesoGramos;
    l.unidadMedida = d.unidadMedida;
    return l;
}
