#pragma once
// A date field ("15/12/2026") that opens the kit's month calendar: Spanish
// month and day names, weeks from Monday, no grid and no grey platform look.

#include <QtWidgets/QDateEdit>

class QCalendarWidget;

class UiSelectorFecha : public QDateEdit {
    Q_OBJECT
public:
    explicit UiSelectorFecha(const QDate& fecha = QDate::currentDate(), QWidget* parent = nullptr);
    // The kit's look on any calendar (also one shown on its own).
    static void prepararCalendario(QCalendarWidget* calendario);
};
