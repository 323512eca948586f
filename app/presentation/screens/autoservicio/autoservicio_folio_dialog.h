#pragma once
// The folio of a counter-kiosk order, for the customer to pay at the cash
// desk. It stays until its button is pressed (no timer, no Escape).

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "domain/entities/venta.h"

class AutoservicioFolioDialog : public QDialog {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* context, bool ticketImpreso, Venta venta);

    AutoservicioFolioDialog(bool ticketImpreso, const Venta& venta, QWidget* parent = nullptr);
    using QDialog::show;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
