#pragma once
// "Corte de Caja de Repartidor": the fleet manager records the cash a courier
// handed over. One operation id per amount typed, so a double tap or a retry of
// the same hand-over books it once and an edited amount is a hand-over of its own.

#include <QtCore/QJsonObject>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "core/utils/id_operacion.h"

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
    // The id the next "Confirmar Corte" sends for the amount in the field.
    QString idOperacion();

    QLineEdit* campoMonto() const { return monto_; }
    BotonConProgreso* botonConfirmar() const { return confirmar_; }
    bool ocupado() const { return ocupado_; }

signals:
    // The amount booked.
    void registrado(double monto);

private:
    backendkit::BackendClient& client_;
    QJsonObject repartidor_;
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit
    QLineEdit* monto_;
    BotonConProgreso* confirmar_;
    bool ocupado_ = false;
};
