#pragma once
// "Atención Cajero / Empaque": an order paid by card or transfer whose courier
// fee comes out of the register in cash. True only on "Confirmar e Imprimir".

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

class DialogoTarifaRepartidor : public QDialog {
    Q_OBJECT
public:
    DialogoTarifaRepartidor(const QString& folio, const QString& metodo, double costoEnvio, QWidget* parent = nullptr);
    static QCoro::Task<bool> preguntar(QWidget* context, QString folio, QString metodo, double costoEnvio);
};
