#pragma once
// The custom-range picker of the finance console, with the whole-history switch.
// Nothing is written until "Aplicar Filtro".

#include <QtCore/QDateTime>

#include <QCoro/QCoroTask>

#include "presentation/widgets/adaptive_content.h"

class ErpProvider;
class QPushButton;
class ToggleSwitch;

class ModalFiltroPeriodo : public AdaptiveContent {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* context, ErpProvider& erp);

    explicit ModalFiltroPeriodo(ErpProvider& erp, QWidget* parent = nullptr);
    bool verTodos() const { return verTodos_; }
    const QDateTime& fechaInicio() const { return inicio_; }
    const QDateTime& fechaFin() const { return fin_; }
    void setVerTodos(bool v);
    // A date chosen in the DESDE or HASTA picker (midnight of that day).
    void elegirInicio(const QDate& d);
    void elegirFin(const QDate& d);
    void aplicar();
    QPushButton* botonDesde() const { return desde_; }
    QPushButton* botonHasta() const { return hasta_; }

private:
    void refrescar();
    QCoro::Task<> seleccionarFechaInicio();
    QCoro::Task<> seleccionarFechaFin();

    ErpProvider& erp_;
    bool verTodos_ = false;
    QDateTime inicio_;
    QDateTime fin_;
    ToggleSwitch* todos_ = nullptr;
    QWidget* fechas_ = nullptr;
    QPushButton* desde_ = nullptr;
    QPushButton* hasta_ = nullptr;
};
