#pragma once
// The "Descuentos" tab of the ticket adjustments: one kind of discount (a
// fixed amount, a percentage of the subtotal or a coupon) and its value or
// code. It keeps no state: the modal hands it the working copy on every change.

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "domain/entities/cupon.h"
#include "presentation/widgets/ui/ui_boton.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TabDescuentos : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        double subtotal = 0;
        int tipoDescuento = 0;  // 0 fixed amount, 1 percentage, 2 coupon
        std::optional<Cupon> cupon{};
        std::optional<QString> cuponError{};
        bool validandoCupon = false;
    };
    struct Campos {
        QLineEdit* monto = nullptr;
        QLineEdit* porcentaje = nullptr;
        QLineEdit* cupon = nullptr;
    };

    TabDescuentos(Campos campos, std::function<void(int)> onTipoChanged, std::function<void()> onValidarCupon,
                  QWidget* parent = nullptr);

    void setInputs(const Inputs& in);

    QPushButton* tipoChip(int tipo) const { return tipos_[tipo]; }
    QList<QPushButton*> porcentajeChips() const { return porcentajeChips_; }
    QPushButton* validarButton() const { return validar_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* cuponCard() const { return cuponCard_; }

private:
    Campos campos_;
    std::function<void(int)> onTipoChanged_;
    std::function<void()> onValidarCupon_;
    int tipo_ = -1;
    QPushButton* tipos_[3]{};
    QWidget* cuerpos_[3]{};
    QList<QPushButton*> porcentajeChips_;
    UiBoton* validar_;
    QLabel* error_;
    QLabel* cuponCard_;
};
