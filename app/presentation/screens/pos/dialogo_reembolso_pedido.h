#pragma once
// Tells the cashier how much cash goes back after products were removed from a
// paid order. Only its button closes it; the refund is booked afterwards.

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;

class DialogoReembolsoPedido : public QDialog {
    Q_OBJECT
public:
    DialogoReembolsoPedido(const QString& folio, double monto, QWidget* parent = nullptr);

    QString texto() const;
    QString montoTexto() const;
    QPushButton* confirmar() const { return confirmar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* texto_;
    QLabel* monto_;
    QPushButton* confirmar_;
    bool confirmado_ = false;
};
