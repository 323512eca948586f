#pragma once
// What a charge carries besides its amounts: the charge-time unit prices of a
// re-priced sale by line id (written in the same transaction as the charge)
// and the further sales of a joint charge.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct CobroPedidoExtra {
    QHash<QString, double> precios{};
    QStringList idsVentasAdicionales{};
    // The confirmation's own id (a repeat charges once) and the amount due the
    // cashier saw (the server refuses when it moved meanwhile).
    std::optional<QString> idCobro{};
    std::optional<double> totalEsperado{};
    // A payment on account taken from the orders center: it may settle the whole
    // balance and its cash entry reads "Abono a servicio #folio".
    bool abonoServicio = false;
};
