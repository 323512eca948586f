#pragma once
// Records that one occurrence of a recurring payment was paid (or collected): amount,
// date, method, paying group and a reference, posted in one back-end call. One
// operation id per dialog, kept across retries, so a double tap or a lost answer
// posts once.

#include <QtCore/QDateTime>

#include <QCoro/QCoroTask>

#include "domain/entities/pago_habitual.h"
#include "presentation/widgets/adaptive_content.h"
#include "core/utils/id_operacion.h"

class ErpProvider;
class PagosHabitualesProvider;
class ProfileProvider;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class ModalEjecutarPagoHabitual : public AdaptiveContent {
    Q_OBJECT
public:
    struct Servicios {
        PagosHabitualesProvider& pagos;
        ErpProvider& erp;
        ProfileProvider& perfil;
    };
    ModalEjecutarPagoHabitual(Servicios servicios, PagoHabitual pago, QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget* context, Servicios servicios, PagoHabitual pago);

    QCoro::Task<> asentarPago();
    // "Egreso de $1200.00 asentado en el ERP y ciclo avanzado."
    static QString mensajeExito(const QString& tipo, double monto);
    QSize sizeHint() const override;

private:
    Servicios s_;
    PagoHabitual pago_;
    QDateTime fechaPago_;
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit
    bool ocupado_ = false;

    QLineEdit* monto_;
    QLabel* errorMonto_;
    QDateEdit* fecha_;
    QComboBox* metodo_;
    QComboBox* grupo_;
    QLineEdit* notas_;
    QPushButton* cancelar_;
    QPushButton* asentar_;
};
