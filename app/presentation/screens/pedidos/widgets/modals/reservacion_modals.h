#pragma once
// The two reservation writers of the agenda: a new reservation taken by hand
// (name, phone, date, time, party, optional table, notes) and a change of a
// reservation's state. Both write through ReservacionesProvider; the change
// comes back through its stream.

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <QCoro/QCoroTask>

#include "domain/entities/reservacion.h"
#include "presentation/widgets/adaptive_content.h"

class AppContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CrearReservacionModal : public AdaptiveContent {
    Q_OBJECT
public:
    CrearReservacionModal(AppContainer& c, QDate dia, QWidget* parent = nullptr);

    static QCoro::Task<> mostrarCrearReservacionModal(QWidget* context, AppContainer& c, QDate dia);
    static QCoro::Task<> mostrarCambiarEstatusModal(QWidget* context, AppContainer& c, Reservacion reservacion);

    QDateTime fechaHora() const { return fechaHora_; }
    int personas() const { return personas_; }

private:
    void render();
    QCoro::Task<> elegirFecha();
    QCoro::Task<> elegirHora();
    QCoro::Task<> crear();

    AppContainer& c_;
    QDateTime fechaHora_;
    int personas_ = 2;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* telefono_ = nullptr;
    QLineEdit* notas_ = nullptr;
    QPushButton* fecha_ = nullptr;
    QPushButton* hora_ = nullptr;
    QPushButton* menos_ = nullptr;
    QLabel* cuantos_ = nullptr;
    QComboBox* mesa_ = nullptr;
};
