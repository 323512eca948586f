#pragma once
// "Reimprimir Pedido": the sale receipt for the customer or the whole kitchen
// order again. The sheet closes before anything prints.

#include <QCoro/QCoroTask>

#include "presentation/widgets/bottom_sheet.h"

class MenuReimpresionPedido : public BottomSheet {
    Q_OBJECT
public:
    enum Opcion { ninguna = 0, ticketCaja = 1, comandaCocina = 2 };

    explicit MenuReimpresionPedido(QWidget* parent = nullptr);

    // The chosen entry, ninguna when dismissed.
    static QCoro::Task<Opcion> elegir(QWidget* context);
};
