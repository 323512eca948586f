/*
 * Turns kiosk data into decisions and texts with static functions that keep no state and touch no
 * widget. An open order found by cuentaActiva can be turned back into cart lines by lineasDeVenta,
 * and buildDraft later makes the draft to save from the cart. The rest validates the PIN's shape
 * and words the summary and folio texts.
 */
#include "presentation/screens/autoservicio/autoservicio_reglas.h"

#include <QtCore/QRegularExpression>

#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/pos/lineas_pedido_abierto.h"

using namespace Qt::StringLiterals;

namespace {

// Blank text becomes none, which lets buildDraft tell a missing name from a typed one.
std::optional<QString> sinBlancos(const std::optional<QString>& v) {
    if (!v || v->trimmed().isEmpty()) return std::nullopt;
    return v->trimmed();
}

}  // namespace

bool AutoservicioReglas::esPin6Digitos(const QString& texto) {
    static const QRegularExpression pin(u"^\\d{6}$"_s);
    return pin.match(texto.trimmed()).hasMatch();
}

// The order of the list decides when a table has several unpaid orders. mesaId holds a value by
// the time of the comparison, so an order without a table can't match.
std::optional<Venta> AutoservicioReglas::cuentaActiva(const QList<Venta>& pedidos,
                                                      const std::optional<QString>& mesaId) {
    if (!mesaId || mesaId->isEmpty()) return std::nullopt;
    for (const Venta& v : pedidos)
        if (v.idMesa == mesaId && v.estadoVenta != EstadoVenta::pagada) return v;
    return std::nullopt;
}

// Saved lines first become draft lines, then aCarrito rebuilds them against the product list
// passed in.
QList<CartItem> AutoservicioReglas::lineasDeVenta(const Venta& venta, const QList<Producto>& productos) {
    QList<DetalleVentaDraft> lineas;
    lineas.reserve(venta.detalles.size());
    for (const DetalleVenta& d : venta.detalles) lineas << LineasPedidoAbierto::deDetalle(d);
    return LineasPedidoAbierto::aCarrito(productos, lineas, venta.idNegocio);
}

// Gives none without a business id or without lines. The subtotal is added up from the cart lines,
// and for a new order it is also the total.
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
        // A name typed now wins over the one the loaded order had.
        if (!d.nombreClienteMostrador) d.nombreClienteMostrador = sinBlancos(c.clienteNombre);
        d.cargoExtra = c.cargoExtraMonto;
        d.cargoExtraPorcentaje = c.cargoExtraPorcentaje;
        d.cargoExtraConcepto = c.cargoExtraConcepto;
        // The percentage applies to the subtotal alone and the fixed amount is added after it: 200
        // with 10 % and 15 fixed gives 200 + 20 + 15 = 235. Values of zero or less add nothing.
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

// Unnamed variants are skipped, so the text does not start with a separator; a line with no
// variant and no options gives an empty string.
QString AutoservicioReglas::detalles(const CartItem& item) {
    QStringList partes;
    if (item.variante && !item.variante->nombre.isEmpty()) partes << item.variante->nombre;
    for (const OpcionPersonalizacion& o : item.opciones) partes << o.nombre;
    return partes.join(u" · "_s);
}

AutoservicioReglas::TextosFolio AutoservicioReglas::textosFolio(bool impreso) {
    if (impreso)
        return {u"Ya lo enviamos a cocina. Toma tu ticket impreso:"_s, u"🎟️ ¡Toma tu ticket de folio impreso!"_s,
                u"Listo, ya tomé mi ticket"_s};
    return {u"Ya lo enviamos a cocina. Guarda tu folio:"_s,
            u"📸 Toma foto a tu folio. Con él vas a pagar en caja: puedes hacerlo ahora mismo o cuando termines de comer."_s,
            u"Listo, ya tomé la foto"_s};
}
