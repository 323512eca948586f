#pragma once
// When a category or product is offered in the consumer app: its weekdays
// (in the order chosen) and a daily time range. Accepted with "Guardar".

#include <QtCore/QList>
#include <QtCore/QTime>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

class QPushButton;

class ModalHorarioDisponibilidad : public QDialog {
    Q_OBJECT
public:
    ModalHorarioDisponibilidad(const QString& nombre, QList<int> dias, const QString& inicio, const QString& fin,
                               QWidget* parent = nullptr);

    const QList<int>& dias() const { return dias_; }
    // "HH:MM:00".
    QString inicio() const;
    QString fin() const;

    // Weekday chip 1 (Monday) … 7 (Sunday): appended when chosen, removed when not.
    void alternarDia(int dia);
    QCoro::Task<> elegirHora(bool inicio);

private:
    void render();

    QList<int> dias_;
    QTime inicio_;
    QTime fin_;
    QList<QPushButton*> chips_;
    QPushButton* inicioBtn_;
    QPushButton* finBtn_;
};
