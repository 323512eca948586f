#pragma once
// Moves a pending reminder to tomorrow, three days, a week or a calendar day; the
// hour and every other field stay.

#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "domain/entities/erp_recordatorio.h"

class AppContainer;
class QPushButton;

class ModalPosponerRecordatorio : public QDialog {
    Q_OBJECT
public:
    ModalPosponerRecordatorio(AppContainer& c, QString idNegocio, ErpRecordatorio recordatorio, QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget* context, AppContainer& c, QString idNegocio, ErpRecordatorio recordatorio);

    // 0 "Mañana", 1 "En 3 días", 2 "Próxima semana", 3 the calendar row.
    QPushButton* opcion(int i) const { return opciones_.value(i); }
    int seleccionada() const;
    const QDateTime& nuevaFecha() const { return nuevaFecha_; }
    void setFecha(const QDateTime& fecha);
    QPushButton* botonConfirmar() const { return confirmar_; }
    QCoro::Task<> seleccionarEnCalendario();
    QCoro::Task<> guardar();

    // The quick choices' dates from now.
    static QList<QDateTime> rapidas(const QDateTime& ahora);

private:
    void pintar();

    AppContainer& c_;
    QString idNegocio_;
    ErpRecordatorio r_;
    QDateTime nuevaFecha_;
    bool guardando_ = false;
    QList<QPushButton*> opciones_;
    QPushButton* cancelar_;
    QPushButton* confirmar_;
};
