#pragma once
// Sets the credit limit of a registered customer (0: credit without a ceiling).

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "domain/entities/credito_cliente.h"

class AppContainer;
class QLineEdit;
class QPushButton;
class UiBoton;

class ModalAjustarLimiteCredito : public QDialog {
    Q_OBJECT
public:
    ModalAjustarLimiteCredito(AppContainer& c, CreditoCliente cuenta, QWidget* parent = nullptr);

    // The field's first text: the limit rounded to whole pesos when above 0.
    static QString textoInicial(const std::optional<double>& limite);

    QLineEdit* campo() const { return campo_; }
    QCoro::Task<> guardar(double limite);

private:
    void render();

    AppContainer& c_;
    CreditoCliente cuenta_;
    bool guardando_ = false;
    QLineEdit* campo_ = nullptr;
    QPushButton* sinLimite_ = nullptr;
    UiBoton* guardar_ = nullptr;
};
