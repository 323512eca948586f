#pragma once
// A customer's payment: on the whole account (spread oldest first) or on one cash
// voucher. After the payment it refreshes the register and the ledger, logs the
// activity, alerts the administrators and prints the receipt.

#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/credito_cliente.h"
#include "presentation/widgets/adaptive_content.h"
#include "core/utils/id_operacion.h"

class AppContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UiAviso;

class ModalAbonoCliente : public AdaptiveContent {
    Q_OBJECT
public:
    // True after a payment.
    static QCoro::Task<bool> abrir(AppContainer& c, QWidget* desde, CreditoCliente cuenta,
                                   std::optional<ValeCliente> vale);

    ModalAbonoCliente(AppContainer& c, CreditoCliente cuenta, std::optional<ValeCliente> vale,
                      QWidget* parent = nullptr);

    // The account's tickets and vouchers, or the voucher's balance.
    static double saldoTotal(const CreditoCliente& cuenta, const std::optional<ValeCliente>& vale);
    // "2 notas y 1 vale", "1 nota pendiente", "1 vale en efectivo", "Vale en efectivo".
    static QString insignia(const CreditoCliente& cuenta, const std::optional<ValeCliente>& vale);
    // The refusal of an amount against the balance, or none.
    static std::optional<QString> validar(double monto, double saldo);

    QLineEdit* monto() const { return monto_; }
    QComboBox* grupos() const { return grupos_; }
    void elegirMetodo(const QString& metodo);
    QCoro::Task<> confirmar();

private:
    void render();
    std::optional<QString> idCorteReceptor() const;

    AppContainer& c_;
    CreditoCliente cuenta_;
    std::optional<ValeCliente> vale_;
    QString metodo_ = QStringLiteral("efectivo");
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit
    bool ocupado_ = false;
    QLineEdit* monto_ = nullptr;
    QLabel* grupoTitulo_ = nullptr;
    QComboBox* grupos_ = nullptr;
    UiAviso* nota_ = nullptr;
    QList<std::pair<QString, QPushButton*>> metodos_;
    QPushButton* cancelar_ = nullptr;
    QPushButton* confirmar_ = nullptr;
};
