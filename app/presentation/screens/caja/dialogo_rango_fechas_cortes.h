#pragma once
// Picks a range of opening dates for the session history: two calendars
// ("Desde", "Hasta") between a year ago and tomorrow. Accepted only when the
// start is not after the end.

#include <QtCore/QDate>
#include <QtWidgets/QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

class DialogoRangoFechasCortes : public QDialog {
    Q_OBJECT
public:
    DialogoRangoFechasCortes(QDate hoy, QDate desde, QDate hasta, QWidget* parent = nullptr);

    QDate desde() const;
    QDate hasta() const;
    void setRango(QDate desde, QDate hasta);
    // Other selectable days than a year back to tomorrow.
    void setLimites(QDate primero, QDate ultimo);
    // A caption over the calendars (none by default).
    void setEncabezado(const QString& texto);

private:
    void validar();

    QCalendarWidget* desde_ = nullptr;
    QCalendarWidget* hasta_ = nullptr;
    QPushButton* aplicar_ = nullptr;
    QLabel* encabezado_ = nullptr;
};
