#pragma once
// The cash a courier brings for a delivery: what he owes, what he hands over
// and the change. It charges nothing; its caller charges the order with it.

#include <QCoro/QCoroTask>
#include <QtWidgets/QDialog>

#include <optional>

#include "domain/entities/venta.h"

class AppContainer;
class QLabel;
class UiAviso;
class QLineEdit;
class QPushButton;

class DialogoCobroRepartidor : public QDialog {
    Q_OBJECT
public:
    struct Cobro {
        double montoRecibido = 0;
        double cambio = 0;
    };
    DialogoCobroRepartidor(AppContainer& c, Venta venta, double monto, QWidget* parent = nullptr);
    // None when the user goes back.
    static QCoro::Task<std::optional<Cobro>> exemptionWrapperShowDialog(AppContainer& c, QWidget* context, Venta venta,
                                                                        double monto);
    // Digits, one point and two decimals at most: the leading match of what was typed.
    static QString filtrar(const QString& texto);

    QLineEdit* campo() const { return campo_; }
    QPushButton* confirmar() const { return confirmar_; }
    Cobro cobro() const;

private:
    QCoro::Task<> cargarRepartidor(AppContainer& c);
    void recalcular();

    Venta venta_;
    double comidaTotal_ = 0;
    double cambio_ = 0;
    QLabel* repartidor_ = nullptr;
    UiAviso* cambioLabel_ = nullptr;
    QLineEdit* campo_ = nullptr;
    QPushButton* confirmar_ = nullptr;
};
