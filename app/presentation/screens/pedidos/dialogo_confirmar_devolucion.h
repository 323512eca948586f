#pragma once
// Asks before an order the courier brought back is cancelled: the back end
// then pays the courier's fee and books the customer's debt.

#include "presentation/widgets/dialogo_confirmacion.h"

class DialogoConfirmarDevolucion : public DialogoConfirmacion {
    Q_OBJECT
public:
    explicit DialogoConfirmarDevolucion(QWidget* parent = nullptr);

    // True only from "Confirmar Retorno"; "Cancelar" and a tap outside answer false.
    static QCoro::Task<bool> preguntar(QWidget* context);
};
