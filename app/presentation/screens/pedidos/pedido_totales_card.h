#pragma once
// The breakdown of an order's total (original cost and markup or subtotal,
// discounts, points, delivery, extra charge, tip, rounding, total, change) and,
// when anything is or was owed, its payments on account and what remains.

#include <QtCore/QList>
#include <QtWidgets/QFrame>

#include <optional>

#include "domain/entities/movimiento_caja.h"
#include "domain/entities/venta.h"

class QGridLayout;

class PedidoTotalesCard : public QFrame {
    Q_OBJECT
public:
    // `atendio` names the tip's attendant, when known.
    PedidoTotalesCard(const Venta& venta, const QList<MovimientoCaja>& abonos, const std::optional<QString>& atendio,
                      QWidget* parent = nullptr);
};
