#pragma once
// A ledger's movements by instant, so a period window finds its movements by
// binary search instead of comparing local date-times over the whole ledger.

#include <QtCore/QList>

#include <utility>
#include <vector>

#include "domain/entities/erp_transaccion.h"

struct ErpVentana;

class ErpIndiceFechas {
public:
    explicit ErpIndiceFechas(const QList<ErpTransaccion>& transacciones);

    // Built from this very list (not a copy that changed since).
    bool indexa(const QList<ErpTransaccion>& transacciones) const {
        return lista_.isSharedWith(transacciones) && lista_.size() == transacciones.size();
    }
    // Positions in the list of the movements inside the window, in list order.
    // A movement without a valid date is in no window.
    QList<qsizetype> enVentana(const ErpVentana& ventana) const;

private:
    QList<ErpTransaccion> lista_;  // shares the indexed list's data
    std::vector<std::pair<qint64, qsizetype>> porInstante_;
};
