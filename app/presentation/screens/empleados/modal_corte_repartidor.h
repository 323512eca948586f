#pragma once
// "Corte de Caja de Repartidor": the fleet manager records the cash a courier
// handed over. One operation id per opening, so a double tap or a retry of the
// same hand-over books it once.

#include <QtCore/QJsonObject>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

class BotonConProgreso;
class QLineEdit;
namespace backendkit {
class BackendClient;
}

class ModalCorteRepartidor : public QDialog {
    Q_OBJECT
public:
    ModalCorteRepartidor(backendkit::BackendClient& client, QJsonObject repartidor, QWidget* parent = nullptr);

    // The field read as a decimal number, 0 when it cannot be read.
    double monto() const;
    // Sends the hand-over; true when it was booked (the dialog then closes).
    QCoro::Task<bool> confirmar();
    const QString& idOperacion() const { return idOperacion_; }

    QLineEdit* campoMonto() const { return monto_; }
    BotonConProgreso* botonConfirmar() const { return confirmar_; }
    bool ocupado() const { return ocupado_; }

signals:
    // The amount booked.
    void registrado(double monto);

private:
    backendkit::BackendClient& client_;
    QJsonObject repartidor_;
    QString idOperacion_;
    QLineEdit* monto_;
    BotonConProgreso* confirmar_;
    bool ocupado_ = false;
};
