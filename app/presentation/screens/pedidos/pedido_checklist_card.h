#pragma once
// The task list of an errand order, ticked off by staff as they go. The ticks
// are never stored: the detail keeps them across its redraws of the same order
// and a reload starts them over.

#include <QtCore/QList>
#include <QtWidgets/QFrame>

#include <functional>

#include "domain/entities/venta.h"

class PedidoChecklistCard : public QFrame {
    Q_OBJECT
public:
    // marcadas: the ticks so far, one per task (missing ones are unticked);
    // onCambio: a row flipped, with its index and its new tick.
    PedidoChecklistCard(const Venta& venta, QList<bool> marcadas, std::function<void(int, bool)> onCambio,
                        QWidget* parent = nullptr);

    const QList<bool>& marcadas() const { return marcadas_; }

private:
    QList<bool> marcadas_;
    std::function<void(int, bool)> onCambio_;
};
