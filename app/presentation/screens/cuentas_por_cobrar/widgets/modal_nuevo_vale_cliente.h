#pragma once
// Hands a customer cash on credit: the voucher is created with its counter folio, the
// cash leaves the user's own open session, and its receipt is printed.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "core/utils/id_operacion.h"
#include "domain/entities/credito_cliente.h"
#include "domain/repositories/creditos_repository.h"

class AppContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UiAviso;
class UiBoton;

class ModalNuevoValeCliente : public QDialog {
    Q_OBJECT
public:
    ModalNuevoValeCliente(AppContainer& c, CreditoCliente cuenta, QWidget* parent = nullptr);

    QLineEdit* monto() const { return monto_; }
    QLineEdit* concepto() const { return concepto_; }
    QLineEdit* autorizado() const { return autorizado_; }
    QComboBox* grupos() const { return grupos_; }
    QCoro::Task<> emitir();
    // The id the next "Emitir" sends: kept while the input is unchanged.
    QString idOperacionActual();

private:
    void render();
    void primerCuadro();
    CreditosRepository::NuevoVale valeDeLaEntrada(double monto, const QString& concepto);

    AppContainer& c_;
    CreditoCliente cuenta_;
    bool emitiendo_ = false;
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit
    QLineEdit* monto_ = nullptr;
    QLineEdit* concepto_ = nullptr;
    QLineEdit* autorizado_ = nullptr;
    QLabel* grupoTitulo_ = nullptr;
    QComboBox* grupos_ = nullptr;
    UiAviso* nota_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    UiBoton* emitir_ = nullptr;
};
