#pragma once
// The payment receipts sent to the platform, newest first, with their state;
// a receipt's image opens in a dialog.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

class QVBoxLayout;

class HistorialLiquidacionesList : public QFrame {
    Q_OBJECT
public:
    explicit HistorialLiquidacionesList(QWidget* parent = nullptr);

    void setFilas(const QList<QJsonObject>& filas);

    // "Aprobado y Liberado", "Rechazado" or "Pendiente de aprobación".
    static QString textoEstado(const QJsonObject& fila);
    // "fecha_deposito", else "creado_en", cut before the "T".
    static QString fecha(const QJsonObject& fila);

    QCoro::Task<> verComprobante(QString url);

private:
    QVBoxLayout* col_;
};
