#pragma once
// The granularity chips of the console's screens ("Día" … "Período"): a first tap
// sets the granularity, a second tap on the highlighted chip opens its picker, and
// "Período" opens the range picker every time. "Mes" is highlighted at start.

#include <QtWidgets/QWidget>

class ErpProvider;
class QPushButton;

class ErpChipsPeriodo : public QWidget {
    Q_OBJECT
public:
    explicit ErpChipsPeriodo(ErpProvider& erp, QWidget* parent = nullptr);
    static const QStringList& etiquetas();
    void tocar(int indice);
    int resaltado() const { return resaltado_; }
    QPushButton* chip(int i) const { return chips_.value(i); }

private:
    void pintar();

    ErpProvider& erp_;
    int resaltado_ = 2;
    QList<QPushButton*> chips_;
};
