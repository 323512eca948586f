#pragma once
// A row of chips of the orders list that scrolls sideways without a bar and is
// rebuilt only when what it shows changed.

#include <QtWidgets/QScrollArea>

class QHBoxLayout;

class PedidosFilaChips : public QScrollArea {
    Q_OBJECT
public:
    explicit PedidosFilaChips(int alto, QWidget* parent = nullptr);

protected:
    // False when `firma` is what the chips were built from; otherwise the old
    // chips go and the caller adds the new ones to fila_.
    bool reconstruir(const QString& firma);

    QHBoxLayout* fila_ = nullptr;

private:
    QString firma_;
};
