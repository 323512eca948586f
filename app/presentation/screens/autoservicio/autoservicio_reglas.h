#pragma once
// What the kiosk decides without widgets: the exit PIN's shape, the table's
// open account, the lines of that account loaded back into the cart, the
// order's draft and the texts of the sheet and the folio.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/cart_item.h"
#include "domain/entities/producto.h"
#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"

struct CartState;

class AutoservicioReglas {
public:
    // Exactly six digits once trimmed.
    static bool esPin6Digitos(const QString& texto);

    // The first order of the table that is not paid; none without a table.
    static std::optional<Venta> cuentaActiva(const QList<Venta>& pedidos, const std::optional<QString>& mesaId);

    // Every line of the order as a cart line "item_viejo_<n>", rebuilt as the
    // point of sale's table flow does (LineasPedidoAbierto::aCarrito).
    static QList<CartItem> lineasDeVenta(const Venta& venta, const QList<Producto>& productos);

    struct DatosDraft {
        QString idNegocio;
        QString idUsuario;        // the acting employee, else the profile
        QString nombreTecleado;   // the name field as typed
    };
    // None without lines. A new order: eat-in, no adjustments, the typed name.
    // An edit keeps the loaded order's customer, counter name and extra charge.
    static std::optional<VentaDraft> buildDraft(const CartState& cart, const DatosDraft& datos);

    // "1 artículo", "3 artículos".
    static QString articulos(int unidades);
    static QString tituloResumen(const QString& nombre);
    // The line's details: variant and option names joined with " · ".
    static QString detalles(const CartItem& item);

    struct TextosFolio {
        QString mensaje;
        QString pista;
        QString boton;
    };
    static TextosFolio textosFolio(bool ticketImpreso);
};
