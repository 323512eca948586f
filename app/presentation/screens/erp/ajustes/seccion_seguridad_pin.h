#pragma once
// The settings' first section: the require-PIN switch and the card of the acting
// employee's finance PIN, with the way to create or change it.

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/screens/erp/ajustes/seccion_ajustes.h"

class QCheckBox;
class QPushButton;
class UiSuperficie;

class SeccionSeguridadPin : public SeccionAjustes {
    Q_OBJECT
public:
    explicit SeccionSeguridadPin(AppContainer& c, QWidget* parent = nullptr);

    // PINs are kept hashed on the server: whether the acting employee has one is asked there.
    QCoro::Task<> consultarPin();

    QCheckBox* exigirPin() const { return exigirPin_; }
    QLabel* tarjetaPin() const { return tituloPin_; }
    QPushButton* botonPin() const { return botonPin_; }

protected:
    void pintar() override;

private:
    QCoro::Task<> configurarPin();

    std::optional<bool> tienePin_;
    QCheckBox* exigirPin_;
    UiSuperficie* cajaPin_;
    QLabel* tituloPin_;
    QLabel* textoPin_;
    QPushButton* botonPin_;
};
