#pragma once
// The "Cargo Extra" tab of the ticket adjustments: an extra charge as an
// amount or a percentage of the subtotal, with an optional concept printed on
// the ticket. The values belong to the modal; the tab follows its fields.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class SelectorMontoPorcentaje;

class TabCargoExtra : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxConcepto = 40;

    TabCargoExtra(QLineEdit* valorCtrl, QLineEdit* conceptoCtrl, std::function<void(int)> onTipoChanged,
                  QWidget* parent = nullptr);

    void setInputs(double subtotal, int tipo);

    SelectorMontoPorcentaje* selector() const { return selector_; }
    QList<QPushButton*> conceptoChips() const { return conceptos_; }
    QLabel* resumen() const { return resumen_; }

private:
    void render();

    QLineEdit* valorCtrl_;
    QLineEdit* conceptoCtrl_;
    double subtotal_ = 0;
    int tipo_ = 0;
    SelectorMontoPorcentaje* selector_;
    QList<QPushButton*> conceptos_;
    QLabel* resumen_;
};
