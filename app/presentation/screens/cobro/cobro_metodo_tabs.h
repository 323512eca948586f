#pragma once
// The row of payment-method buttons both charge front ends show; the selected
// one is outlined in blue. The dialog and the phone screen frame it with their
// own labels, font and haptic.

#include <QtWidgets/QWidget>

#include "domain/enums/metodo_pago.h"

class QPushButton;

class CobroMetodoTabs : public QWidget {
    Q_OBJECT
public:
    struct Forma {
        bool abreviado = false;  // "Transf." always; else only where the full name does not fit
        bool sinFoco = false;    // the dialog keeps the keyboard for the amount
        void (*vibrar)() = nullptr;
    };

    CobroMetodoTabs(Forma forma, QWidget* parent = nullptr);

    // Outlines the button of `metodo`.
    void mostrar(MetodoPago metodo);

signals:
    void elegido(MetodoPago metodo);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Forma forma_;
    QList<QPushButton*> botones_;
};
