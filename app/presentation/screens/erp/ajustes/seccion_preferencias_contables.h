#pragma once
// The settings' second section: the console's currency and its default group.

#include "presentation/screens/erp/ajustes/seccion_ajustes.h"

class QComboBox;

class SeccionPreferenciasContables : public SeccionAjustes {
    Q_OBJECT
public:
    explicit SeccionPreferenciasContables(AppContainer& c, QWidget* parent = nullptr);

    QComboBox* moneda() const { return moneda_; }
    QComboBox* grupo() const { return grupo_; }

protected:
    void pintar() override;

private:
    void cambiarMoneda(int indice);
    void cambiarGrupo(int indice);

    QComboBox* moneda_;
    QComboBox* grupo_;
};
