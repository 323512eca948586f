#pragma once
// A fleet manager's pick of one operator's orders: "Todos los operadores" or one
// operator, bound to the orders holder's operator filter.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <optional>

#include "domain/entities/operador_flotilla.h"

class PedidosProvider;
class QComboBox;
class QLabel;

class FiltroOperadoresFlotilla : public QWidget {
    Q_OBJECT
public:
    explicit FiltroOperadoresFlotilla(PedidosProvider& pedidos, QWidget* parent = nullptr);

    void render(const QList<OperadorFlotilla>& operadores, bool cargando);
    QComboBox* combo() const { return combo_; }

private:
    PedidosProvider& pedidos_;
    QLabel* cargando_ = nullptr;
    QWidget* fila_ = nullptr;
    QComboBox* combo_ = nullptr;
    bool llenando_ = false;
};
