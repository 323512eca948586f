#pragma once
// The shape choice of a new table: "Cuadrada", "Redonda" and "Rectangular",
// side by side, each with the outline of its shape; the chosen one in blue.

#include <QtWidgets/QWidget>

#include <functional>

#include "domain/enums/mesa_forma.h"

class QToolButton;

class FormaSelector : public QWidget {
    Q_OBJECT
public:
    FormaSelector(MesaForma seleccionada, std::function<void(MesaForma)> alElegir, QWidget* parent = nullptr);
    MesaForma seleccionada() const { return seleccionada_; }
    void setSeleccionada(MesaForma forma);

private:
    void pintar();

    MesaForma seleccionada_;
    std::function<void(MesaForma)> alElegir_;
    QList<QToolButton*> opciones_;
};
