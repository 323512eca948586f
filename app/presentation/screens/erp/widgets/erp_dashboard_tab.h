#pragma once
// One tab of the finance dashboard, expenses or income: the period's donut by
// category, the receivables card, each principal category's share and the 15
// latest movements of the window and group context.

#include <QtWidgets/QScrollArea>

#include <functional>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"

class ErpDonutChart;
class ErpProvider;
class QVBoxLayout;

class ErpDashboardTab : public QScrollArea {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(const ErpCategoria&)> abrirCategoria;
        std::function<void(const ErpTransaccion&)> editarMovimiento;
        std::function<void()> abrirCartera;
    };

    ErpDashboardTab(ErpProvider& erp, QString tipo, Acciones acciones, QWidget* parent = nullptr);
    void refrescar();

    // "12 %"; "0 %" when the total is not above 0.
    static QString porcentaje(double monto, double total);
    ErpDonutChart* donut() const { return donut_; }

private:
    ErpProvider& erp_;
    QString tipo_;
    Acciones acciones_;
    ErpDonutChart* donut_ = nullptr;
    QWidget* cuerpo_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
};
