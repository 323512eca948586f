#pragma once
// The two print switches of a charge: kitchen order and sale receipt. A tap
// asks for the other value; the owner stores it and sets the switches back.

#include "presentation/widgets/ui/ui_tarjeta.h"

class ToggleSwitch;
class UiSuperficie;

class CobroImpresionSwitches : public UiTarjeta {
    Q_OBJECT
public:
    explicit CobroImpresionSwitches(QWidget* parent = nullptr);
    void setValores(bool comanda, bool ticket);

signals:
    void comandaSolicitada(bool valor);
    void ticketSolicitado(bool valor);

private:
    UiSuperficie* filaComanda_ = nullptr;
    UiSuperficie* filaTicket_ = nullptr;
    ToggleSwitch* comanda_ = nullptr;
    ToggleSwitch* ticket_ = nullptr;
};
