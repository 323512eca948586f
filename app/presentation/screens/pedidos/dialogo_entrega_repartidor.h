#pragma once
// Marking delivered an order that leaves with a courier: how it was paid, how
// the money is settled with the courier, and the courier's name (optional,
// typed or picked from the business's frequent couriers).

#include <QCoro/QCoroTask>
#include <QtWidgets/QDialog>

#include "domain/entities/venta.h"

class AppContainer;
class QLineEdit;
class QPushButton;
class SelectorRepartidorEntrega;

class DialogoEntregaRepartidor : public QDialog {
    Q_OBJECT
public:
    DialogoEntregaRepartidor(AppContainer& c, Venta venta, QWidget* parent = nullptr);
    // True once the order was marked delivered.
    static QCoro::Task<bool> show(AppContainer& c, QWidget* context, Venta venta);

    // The payment line and the settlement lines the dialog shows.
    static QStringList textos(const Venta& v);
    QLineEdit* campo() const;
    SelectorRepartidorEntrega* selector() const { return selector_; }
    QPushButton* confirmar() const { return confirmar_; }
    QCoro::Task<> confirmarEntrega();

private:

    AppContainer& c_;
    Venta venta_;
    bool guardando_ = false;
    SelectorRepartidorEntrega* selector_ = nullptr;
    QPushButton* confirmar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
};
