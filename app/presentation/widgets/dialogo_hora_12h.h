#pragma once
// Time picker that always shows 12-hour time (hour 1-12, minutes, a. m./p. m.).

#include <QtCore/QTime>
#include <QtWidgets/QDialog>

class QComboBox;
class QSpinBox;

class DialogoHora12h : public QDialog {
    Q_OBJECT
public:
    DialogoHora12h(QWidget* parent, QTime initial);
    QTime hora() const;
    void setHora(QTime time);
private:
    QSpinBox* horas_;
    QSpinBox* minutos_;
    QComboBox* periodo_;
};
