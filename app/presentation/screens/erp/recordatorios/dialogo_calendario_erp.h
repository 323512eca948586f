#pragma once
// A day picked from a dark calendar between two days; a start outside them opens on
// the nearest one. Opened through the navigator, never exec.

#include <QtCore/QDate>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

class QCalendarWidget;

class DialogoCalendarioErp : public QDialog {
    Q_OBJECT
public:
    DialogoCalendarioErp(QDate inicio, QDate minimo, QDate maximo, QWidget* parent = nullptr);

    QCalendarWidget* calendario() const { return calendario_; }
    // The chosen day; none when dismissed.
    static QCoro::Task<std::optional<QDate>> elegir(QWidget* context, QDate inicio, QDate minimo, QDate maximo);

private:
    QCalendarWidget* calendario_;
};
