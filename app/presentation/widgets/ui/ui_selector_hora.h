#pragma once
// A time field of 24 hours ("14:05"), minutes in steps of `paso`.

#include <QtWidgets/QTimeEdit>

class UiSelectorHora : public QTimeEdit {
    Q_OBJECT
public:
    explicit UiSelectorHora(const QTime& hora = QTime(9, 0), QWidget* parent = nullptr, int pasoMinutos = 5);
    // Minutes move in steps of `paso` (23:55 + 1 → 00:00).
    void stepBy(int pasos) override;

private:
    int paso_;
};
