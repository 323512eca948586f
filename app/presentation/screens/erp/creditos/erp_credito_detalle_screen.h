#pragma once
// One employee's credit account: the debt, loans, consumption and payments, and the
// movements newest first, each deletable (its postings stay).

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/empleado_cartera.h"

class AppBarVolver;
class PullToRefresh;
class AppContainer;
class QVBoxLayout;

class ErpCreditoDetalleScreen : public QWidget {
    Q_OBJECT
public:
    ErpCreditoDetalleScreen(AppContainer& container, EmpleadoCartera empleado, QWidget* parent = nullptr);
    // The entry as the portfolio holds it now, else the one it was opened with.
    EmpleadoCartera actual() const;
    // "Préstamo", "Consumo POS", "Deducción Nómina" or "Abono Ventanilla".
    static QString etiquetaSubtipo(const QString& subtipo);
    QCoro::Task<> confirmarEliminar(CreditoEmpleado movimiento);
    PullToRefresh* refresco() const { return pull_; }

private:
    void render();

    AppContainer& c_;
    EmpleadoCartera inicial_;
    AppBarVolver* barra_;
    QVBoxLayout* cuerpo_;
    QWidget* contenido_ = nullptr;
    PullToRefresh* pull_ = nullptr;
};
