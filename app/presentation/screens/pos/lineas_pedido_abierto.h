#pragma once
// An open order's lines as cart lines, for the point of sale's table flow and
// the kiosk's "Pedir algo más" alike. Every line is kept: a product or a variant
// no longer in the catalogue gets a stand-in built from the line, the options
// come from the line's own entries, and the stored unit price and weight are
// kept, so saving the edit changes nothing it did not touch.

#include <QtCore/QList>
#include <QtCore/QString>

#include "domain/entities/cart_item.h"
#include "domain/entities/detalle_venta.h"
#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/producto.h"
#include "domain/entities/venta.h"
#include "presentation/providers/cart/cart_provider.h"

class LineasPedidoAbierto {
public:
    // Line i gets the id "item_viejo_" followed by i. `idNegocio` is given to
    // stand-in products; a line without a product name names its stand-in "Producto".
    static QList<CartItem> aCarrito(const QList<Producto>& catalogo, const QList<DetalleVentaDraft>& lineas,
                                    const QString& idNegocio = QString());

    // A saved order as the cart loads it for editing: its lines through `aCarrito` and
    // its header (modality, table, customer, address, vehicle, extra charge, tip,
    // discount, fee, appointment) from the order itself.
    static CartProvider::CargaVenta carga(const Venta& venta, const QList<Producto>& catalogo,
                                          const QList<DetalleVentaDraft>& lineas);

    // A stored order line in the form `aCarrito` reads (the kitchen note is the line's note).
    static DetalleVentaDraft deDetalle(const DetalleVenta& detalle);
};
