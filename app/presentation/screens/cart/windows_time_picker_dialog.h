#pragma once
// "Seleccionar hora": hours 1-12, minutes 00-59 and AM/PM on snapping wheels;
// a double tap on the hours or minutes wheel types the value instead.
// Closes with the chosen time of day, or with none on "Cancelar".

#include <QtCore/QPointer>
#include <QtCore/QTime>
#include <QtWidgets/QDialog>

#include <optional>

class QLineEdit;
class QStackedLayout;
class QToolButton;
class TimeWheel;

class WindowsTimePickerDialog : public QDialog {
    Q_OBJECT
public:
    WindowsTimePickerDialog(QTime inicial, QWidget* parent = nullptr);

    // The time read on "Aceptar"; none before it or after "Cancelar".
    std::optional<QTime> resultado() const { return resultado_; }
    // What the wheels show now, as "Aceptar" would read it.
    QTime leerRuedas() const;

    TimeWheel* horas() const { return hourController_; }
    TimeWheel* minutos() const { return minuteController_; }
    TimeWheel* periodo() const { return ampmController_; }
    QLineEdit* campoHora() const { return hourEdit_; }
    QLineEdit* campoMinuto() const { return minuteEdit_; }
    QToolButton* aceptar() const { return aceptar_; }
    QToolButton* cancelar() const { return cancelar_; }

    void startEditingHour();
    void startEditingMinute();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void saveHourEdit(const QString& text);
    void saveMinuteEdit(const QString& text);
    void onAceptar();

    TimeWheel* hourController_;
    TimeWheel* minuteController_;
    TimeWheel* ampmController_;
    QLineEdit* hourEdit_;
    QLineEdit* minuteEdit_;
    QStackedLayout* hourStack_;
    QStackedLayout* minuteStack_;
    QToolButton* aceptar_;
    QToolButton* cancelar_;
    bool editingHour_ = false;
    bool editingMinute_ = false;
    std::optional<QTime> resultado_;
};
