#pragma once
// The rule editor's days and hours: weekday chips, start and end time (12-hour
// picker), the midnight badge, the moment of application and the channels.
// Shows what the dialog gives it and hands every change back.

#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include "domain/enums/momento_aplicacion_precio.h"

class QLabel;
class QPushButton;
class ToggleSwitch;

class DiasHorariosCard : public QFrame {
    Q_OBJECT
public:
    DiasHorariosCard(QList<int> dias, QString horaInicio, QString horaFin, MomentoAplicacionPrecio momento,
                     bool aplicaPos, bool aplicaB2c, QWidget* parent = nullptr);

    void setValores(QList<int> dias, QString horaInicio, QString horaFin, MomentoAplicacionPrecio momento,
                    bool aplicaPos, bool aplicaB2c);

    // A day not listed is added (ascending order); a listed one is removed
    // unless it is the last.
    static QList<int> toggleDia(const QList<int>& dias, int dia);
    // The end earlier in the day than the start; equal times are the same day.
    static bool cruzaMedianoche(const QString& horaInicio, const QString& horaFin);

signals:
    void diasCambiados(QList<int> dias);
    void horaInicioElegida(QString hora);
    void horaFinElegida(QString hora);
    void momentoElegido(MomentoAplicacionPrecio momento);
    void aplicaPosCambiado(bool valor);
    void aplicaB2cCambiado(bool valor);

private:
    QCoro::Task<> seleccionarHora(bool inicio);
    QPushButton* opcionMomento(const QString& titulo, const QString& linea, QLabel** marca);
    QWidget* filaCanal(const QString& titulo, const QString& linea, ToggleSwitch** interruptor);

    QList<int> dias_;
    QString horaInicio_, horaFin_;
    QList<QPushButton*> chips_;
    QPushButton* inicio_;
    QPushButton* fin_;
    QLabel* medianoche_;
    QPushButton* alOrdenar_;
    QPushButton* alCobrar_;
    QLabel* marcaOrdenar_ = nullptr;
    QLabel* marcaCobrar_ = nullptr;
    ToggleSwitch* pos_ = nullptr;
    ToggleSwitch* b2c_ = nullptr;
};
