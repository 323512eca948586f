#pragma once
// Loads a saved order into the point-of-sale cart in edit mode, the one path the
// orders card and the order detail share. Every line is kept as sold (a product
// gone from the catalogue gets a stand-in, price and weight stay), and so are the
// tip, discount, fee and appointment, so saving the edit changes only what was touched.

#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/venta.h"

class AppContainer;

class PedidoCartHydrator {
public:
    // Needs an administrator or cashier; true once the cart holds the order and the
    // navigator is back on the home screen. Messages are shown here.
    static bool hidratarParaEditar(AppContainer& c, const QMap<QString, DetalleVentaDraft>& drafts, const Venta& venta);

    // The card's edit: reads the order's lines first, then the path above.
    static QCoro::Task<bool> editarDesdeTarjeta(AppContainer& c, Venta venta);
};
