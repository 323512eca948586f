#pragma once
// The opening keypad: 1–9, ".", 0 and backspace ("back"), then the open button.

#include <QtWidgets/QWidget>

#include "presentation/widgets/ui/ui_boton.h"

class AperturaTecladoGrid : public QWidget {
    Q_OBJECT
public:
    explicit AperturaTecladoGrid(QWidget* parent = nullptr);

    void setEstado(bool isLoading, bool puedeAbrir);
    QPushButton* botonAbrir() const { return abrir_; }

signals:
    void onTap(const QString& tecla);
    void onAbrir();

private:
    UiBoton* abrir_ = nullptr;
};
