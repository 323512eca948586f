#pragma once
// An open order's lines as cart lines, to add to the order from the point of
// sale. Every line is kept: a product no longer in the catalogue, a variant or
// an option not found get stand-ins built from the line, and the stored unit
// price and weight are kept, so saving the edit changes nothing it did not touch.

#include <QtCore/QList>

#include "domain/entities/cart_item.h"
#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/producto.h"

class LineasPedidoAbierto {
public:
    // Line i gets the id "item_viejo_" followed by i.
    static QList<CartItem> aCarrito(const QList<Producto>& catalogo, const QList<DetalleVentaDraft>& lineas);
};
