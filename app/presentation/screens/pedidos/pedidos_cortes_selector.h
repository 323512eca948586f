#pragma once
// The day's cash-register session chips: "Todos los cortes" and one chip per
// session, each with its count; nothing for fleets or a day without sessions.

#include <QtWidgets/QScrollArea>

class PedidosProvider;
class QHBoxLayout;

class PedidosCortesSelector : public QScrollArea {
    Q_OBJECT
public:
    explicit PedidosCortesSelector(PedidosProvider& pedidos, QWidget* parent = nullptr);
    void render(int filtradas);

private:
    PedidosProvider& pedidos_;
    QHBoxLayout* fila_ = nullptr;
    QString firma_;  // what the chips were built from
};
