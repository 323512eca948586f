#pragma once
// One scheduled order in the agenda: time, folio, customer, total, state, what
// is paid, and, with a phone, the call and chat buttons. A tap opens the order.

#include "presentation/widgets/ui/ui_superficie.h"

#include <functional>

#include "domain/entities/venta.h"

class PedidoAgendadoCard : public UiSuperficie {
    Q_OBJECT
public:
    PedidoAgendadoCard(Venta venta, std::function<void(const Venta&)> abrir, QString chatBase,
                       QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Venta venta_;
    std::function<void(const Venta&)> abrir_;
};
