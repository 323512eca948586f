#pragma once
// The row of up to four proposed amounts under the cash field: a tap takes
// that amount as received.

#include <QtWidgets/QWidget>

class QPushButton;

class CobroMontosRapidos : public QWidget {
    Q_OBJECT
public:
    struct Forma {
        QString prefijo;      // object names: prefijo + index
        int alto = 48;
        bool sinFoco = false;
        bool compacto = false;  // almost no padding: four amounts fit a phone's row
        void (*vibrar)() = nullptr;
    };

    CobroMontosRapidos(Forma forma, QWidget* parent = nullptr);

    // Shows one button per amount (at most four), the rest hidden.
    void mostrar(const QList<double>& montos);

signals:
    void elegido(double monto);

private:
    QList<QPushButton*> botones_;
};
