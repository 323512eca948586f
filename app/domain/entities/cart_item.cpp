/*
 * Prices a cart line and turns it into a line of a sale draft. The unit price feeds the subtotal,
 * and the draft stores the results of both, so cart and draft share one calculation.
 */
#include "domain/entities/cart_item.h"

#include <QtCore/QJsonObject>

double CartItem::precioUnitario() const {
    double precio = precioUnitarioAjustado ? *precioUnitarioAjustado
                  : variante               ? variante->precio
                                           : producto.precioBase;
    // Extras are added on top of an adjusted price as well: adjusted to 50 with options of 5 and
    // 10 gives 65.
    for (const OpcionPersonalizacion& opcion : opciones) precio += opcion.precioAdicional;
    return precio;
}

double CartItem::subtotal() const {
    // The presence of a weight, not the unit, selects the weighed branch; a weight of 0 therefore
    // gives a subtotal of 0 whatever qty says.
    if (!pesoGramos) return precioUnitario() * qty;
    const QString& unidad = producto.unidadMedida;
    if (unidad == QStringLiteral("gr") || unidad == QStringLiteral("ml")) return precioUnitario() * *pesoGramos;
    // The price is per 1000 grams here: at 80 with 250 grams the subtotal is 80 × 250 / 1000 = 20.
    return precioUnitario() * *pesoGramos / 1000.0;
}

CartItem CartItem::copyWith(const Patch& p) const {
    CartItem c = *this;
    if (p.precioUnitarioAjustado) c.precioUnitarioAjustado = p.precioUnitarioAjustado;
    if (p.qty) c.qty = *p.qty;
    if (p.variante) c.variante = p.variante;
    return c;
}

DetalleVentaDraft CartItem::toDetalleDraft() const {
    DetalleVentaDraft l;
    l.idProducto = producto.id;
    l.idCategoria = producto.idCategoria;
    l.unidadMedida = producto.unidadMedida;
    l.nombreProducto = producto.nombre;
    if (variante) {
        l.idVariante = variante->idVariante;
        l.nombreVariante = variante->nombre;
    }
    for (const OpcionPersonalizacion& o : opciones)
        l.opciones << QJsonObject{{QStringLiteral("id"), o.id},
                                  {QStringLiteral("nombre"), o.nombre},
                                  {QStringLiteral("precioExtra"), o.precioAdicional}};
    l.cantidad = qty;
    // Already includes the option extras, so the "precioExtra" values listed above must not be
    // added to it again.
    l.precioUnitario = precioUnitario();
    l.subtotal = subtotal();
    l.notas = notas;
    l.pesoGramos = pesoGramos;
    return l;
}
