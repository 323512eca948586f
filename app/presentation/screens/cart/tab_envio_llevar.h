#pragma once
// The "Envío Llevar" tab of the ticket adjustments: the delivery-fee tier of
// a take-away or delivery ticket (standard, free or a special amount). It keeps
// no state: the modal hands it the working tier on every change.

#include <QtWidgets/QWidget>

#include <functional>

#include "domain/enums/tipo_tarifa_envio.h"

class QLabel;
class UiIcono;
class QLineEdit;
class QPushButton;

class TabEnvioLlevar : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        TipoTarifaEnvio tipoTarifa = TipoTarifaEnvio::estandar;
        double tarifaEstandar = 0;
    };

    // costoEspecialCtrl belongs to the modal; the tab shows it in its special section.
    TabEnvioLlevar(QLineEdit* costoEspecialCtrl, std::function<void(TipoTarifaEnvio)> onTipoTarifaChanged,
                   QWidget* parent = nullptr);

    void setInputs(const Inputs& in);

    QPushButton* tile(TipoTarifaEnvio tipo) const;
    QLabel* nota() const { return nota_; }
    QWidget* especial() const { return especial_; }

private:
    QLineEdit* costoEspecialCtrl_;
    std::function<void(TipoTarifaEnvio)> onTipoTarifaChanged_;
    QPushButton* tiles_[3]{};
    QLabel* lineas_[3]{};
    QLabel* nombres_[3]{};
    UiIcono* iconos_[3]{};
    QWidget* especial_;
    QLabel* nota_;
};
