#pragma once
// The search field of the orders list (every keystroke filters) and the
// "Por cobrar" toggle with the count of unpaid orders.

#include <QtWidgets/QWidget>

class PedidosChip;
class PedidosProvider;
class QLineEdit;

class PedidosSearchBox : public QWidget {
    Q_OBJECT
public:
    explicit PedidosSearchBox(PedidosProvider& pedidos, QWidget* parent = nullptr);
    void render();
    QLineEdit* campo() const { return campo_; }

private:
    PedidosProvider& pedidos_;
    QLineEdit* campo_ = nullptr;
    PedidosChip* porCobrar_ = nullptr;
};
