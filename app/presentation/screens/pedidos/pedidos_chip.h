#pragma once
// The rounded chips of the orders list (tabs, sessions, couriers, filters),
// coloured from the orders palette.

#include <QtGui/QColor>
#include <QtWidgets/QPushButton>

class PedidosChip : public QPushButton {
    Q_OBJECT
public:
    explicit PedidosChip(const QString& texto, QWidget* parent = nullptr);
    // Filled with `acento` and white text while selected; otherwise `fondo`,
    // a thin `borde` and `texto`.
    void colores(const QColor& fondo, const QColor& borde, const QColor& texto, const QColor& acento);
    void setSeleccionado(bool seleccionado);
    bool seleccionado() const { return seleccionado_; }

private:
    void aplicar();
    QColor fondo_, borde_, texto_, acento_;
    bool seleccionado_ = false;
};
