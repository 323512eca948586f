#pragma once
// The head of the orders list: the day's or the session's money figure (for
// administrators), the orders shown and the delivery and pick-up counts.

#include "presentation/widgets/ui/ui_superficie.h"

class QLabel;

class PedidosSummaryCard : public UiSuperficie {
    Q_OBJECT
public:
    explicit PedidosSummaryCard(QWidget* parent = nullptr);
    void render(double total, int pedidos, int envios, int llevar, bool conCorte, bool esAdmin);

private:
    QWidget* bloqueTotal_ = nullptr;
    QLabel* etiquetaTotal_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* pedidos_ = nullptr;
    QLabel* envios_ = nullptr;
    QLabel* llevar_ = nullptr;
};
