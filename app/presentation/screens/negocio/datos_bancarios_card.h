#pragma once
// The platform's deposit account for a bank transfer, the copy of its number
// and the button that reports a payment.

#include <QtWidgets/QFrame>

#include <functional>

class QLabel;
class QPushButton;

class DatosBancariosCard : public QFrame {
    Q_OBJECT
public:
    DatosBancariosCard(std::function<void()> registrarPago, QWidget* parent = nullptr);

    // Empty bank: "BBVA"; empty account: "No configurada"; empty holder: the default beneficiary.
    void setDatos(const QString& banco, const QString& cuenta, const QString& titular);
    // The account on the clipboard with its notice; nothing without an account.
    void copiarClabe();

private:
    QString cuenta_;
    QLabel* banco_;
    QLabel* cuentaLabel_;
    QLabel* titular_;
    QPushButton* copiar_;
};
