#pragma once
// The balance owed to the platform against its limit: state badge, amount,
// use bar and the limit line.

#include <QtGui/QRgb>
#include <QtWidgets/QFrame>

#include "presentation/widgets/ui/ui_superficie.h"

class QLabel;
class QProgressBar;
class UiIcono;

class DeudaResumenCard : public UiSuperficie {
    Q_OBJECT
public:
    struct Estado {
        QString texto;      // "Límite Excedido", "Próximo al límite", "Saldo a favor", "Al corriente"
        QRgb color = 0;
        double ratio = 0;   // 0…1 of the limit used
        bool excedido = false;
        QString monto;      // "$1234.50 MXN" or "-$50.00 MXN"
    };
    static Estado estado(double deuda, double limite);

    explicit DeudaResumenCard(QWidget* parent = nullptr);
    void setValores(double deuda, double limite);

private:
    UiIcono* icono_;
    UiSuperficie* pastilla_;
    UiIcono* punto_;
    QLabel* insignia_;
    QLabel* monto_;
    QProgressBar* barra_;
    QLabel* limite_;
    QLabel* uso_;
};
