#include "presentation/screens/autoservicio/autoservicio_reglas.h"

#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <cmath>

#include "presentation/providers/cart/cart_provider.h"

using namespace Qt::StringLiterals;

namespace {

QString textoDe(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble());
    return {};
}

double numeroDe(const QJsonObject& o, std::initializer_list<QString> keys) {
    for (const QString& k : keys) {
        const QJsonValue v = o.value(k);
        if (v.isDouble()) return v.toDouble();
        if (v.isString()) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok) return d;
        }
    }
    return 0;
}

std::optional<QString> sinBlancos(const std::optional<QString>& v) {
    if (!v || v->trimmed().isEmpty()) return std::nullopt;
    return v->trimmed();
}

}  // namespace

bool AutoservicioReglas::esPin6Digitos(const QString& texto) {
    static const QRegularExpression pin(u"^\\d{6}$"_s);
    return pin.match(texto.trimmed()).hasMatch();
}

std::optional<Venta> AutoservicioReglas::cuentaActiva(const QList<Venta>& pedidos,
                                                      const std::optional<QString>& mesaId) {
    if (!mesaId || mesaId->isEmpty()) return std::nullopt;
    for (const Venta& v : pedidos)
        if (v.idMesa == mesaId && v.estadoVenta != EstadoVenta::pagada) return v;
    return std::nullopt;
}

QList<CartItem> AutoservicioReglas::lineasDeVenta(const Venta& venta, const QList<Producto>& productos) {
    QList<CartItem> out;
    for (int i = 0; i < venta.detalles.size(); ++i) {
        const DetalleVenta& d = venta.detalles.at(i);
        QList<OpcionPersonalizacion> opciones;
        double extras = 0;
        for (const QJsonObject& o : d.opciones) {
            OpcionPersonalizacion op;
            op.id = textoDe(o, u"id"_s);
            if (op.id.isEmpty()) continue;
            op.nombre = textoDe(o, u"nombre"_s);
            op.precioAdicional = numeroDe(o, {u"precioExtra"_s, u"precio_adicional"_s});
            op.idGrupo = textoDe(o, u"idGrupo"_s);
            op.disponible = true;
            opciones << op;
            extras += op.precioAdicional;
        }
        const double base = d.precioUnitario - extras;  // the stored unit price without its options

        CartItem it;
        it.id = u"item_viejo_"_s + QString::number(i);
        const Producto* encontrado = nullptr;
        if (d.idProducto)
            for (const Producto& p : productos)
                if (p.id == *d.idProducto) {
                    encontrado = &p;
                    break;
                }
        if (encontrado) {
            it.producto = *encontrado;
        } else {
            // A product no longer in the catalogue still is a line of the order:
            // it keeps its id, its price and its unit so the edit saves it as it was.
            it.producto.id = d.idProducto.value_or(QString());
            it.producto.idNegocio = venta.idNegocio;
            it.producto.nombre = u"Producto"_s;
            it.producto.precioBase = base;
            it.producto.activo = false;
            if (d.unidadMedida && !d.unidadMedida->isEmpty()) it.producto.unidadMedida = *d.unidadMedida;
        }
        if (d.idVariante)
            for (const ProductoVariante& v : it.producto.variantes)
                if (v.idVariante == *d.idVariante) it.variante = v;
        it.opciones = opciones;
        it.qty = d.cantidad;
        it.notas = d.notasCocina;
        it.pesoGramos = d.pesoGramos;
        const double lista = it.variante ? it.variante->precio : it.producto.precioBase;
        if (std::abs(base - lista) > 0.001) it.precioUnitarioAjustado = base;
        out << it;
    }
    return out;
}

std::optional<VentaDraft> AutoservicioReglas::buildDraft(const CartState& c, const DatosDraft& datos) {
    if (datos.idNegocio.isEmpty() || c.items.isEmpty()) return std::nullopt;
    double subtotal = 0;
    for (const CartItem& it : c.items) subtotal += it.subtotal();
    VentaDraft d;
    d.idNegocio = datos.idNegocio;
    d.idUsuario = datos.idUsuario;
    d.tipoEntrega = TipoEntrega::local;
    d.subtotal = subtotal;
    d.costoEnvio = 0;
    d.total = subtotal;
    d.descuento = 0;
    d.idMesa = c.mesaId;
    d.personas = 1;
    d.nombreClienteMostrador = sinBlancos(datos.nombreTecleado);
    d.origenVenta = u"pos"_s;
    d.numeroTapetes = 4;
    if (c.editingVentaId) {
        // Saving the edit writes every field: keep what the order had.
        d.idCliente = c.clienteId;
        if (!d.nombreClienteMostrador) d.nombreClienteMostrador = sinBlancos(c.clienteNombre);
        d.cargoExtra = c.cargoExtraMonto;
        d.cargoExtraPorcentaje = c.cargoExtraPorcentaje;
        d.cargoExtraConcepto = c.cargoExtraConcepto;
        double cargo = 0;
        if (c.cargoExtraPorcentaje > 0) cargo += subtotal * c.cargoExtraPorcentaje / 100.0;
        if (c.cargoExtraMonto > 0) cargo += c.cargoExtraMonto;
        d.total = subtotal + cargo;
    }
    for (const CartItem& it : c.items) d.detalles << it.toDetalleDraft();
    return d;
}

QString AutoservicioReglas::articulos(int unidades) {
    return QString::number(unidades) + (unidades == 1 ? u" artículo"_s : u" artículos"_s);
}

QString AutoservicioReglas::tituloResumen(const QString& nombre) {
    const QString n = nombre.trimmed();
    return n.isEmpty() ? u"Antes de mandarlo a cocina"_s : u"Antes de mandarlo a cocina, "_s + n;
}

QString AutoservicioReglas::detalles(const CartItem& item) {
    QStringList partes;
    if (item.variante && !item.variante->nombre.isEmpty()) partes << item.variante->nombre;
    for (const OpcionPersonalizacion& o : item.opciones) partes << o.nombre;
    return partes.join(u" · "_s);
}

AutoservicioReglas::TextosFolio AutoservicioReglas::textosFolio(bool impreso) {
    if (impreso)
        return {u"Ya lo enviamos a cocina. Toma tu ticket impreso:"_s, u"\U0001F39F\uFE0F ¡Toma tu ticket de folio impreso!"_s,
                u"Listo, ya tomé mi ticket"_s};
    return {u"Ya lo enviamos a cocina. Guarda tu folio:"_s,
            u"📸 Toma foto a tu folio. Con él vas a pagar en caja: puedes hacerlo ahora mismo o cuando termines de comer."_s,
            u"Listo, ya tomé la foto"_s};
}
