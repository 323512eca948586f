#pragma once
// The custom-range picker of the finance console, with the whole-history switch.
// Nothing is written until "Aplicar Filtro". A form's own period uses the same
// fields without the switch, within its limits, and gets the range back.

#include <QtCore/QDateTime>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/adaptive_content.h"

class ErpProvider;
class QPushButton;
class QVBoxLayout;
class ToggleSwitch;

class ModalFiltroPeriodo : public AdaptiveContent {
    Q_OBJECT
public:
    struct Rango {
        QDate inicio;
        QDate fin;
    };

    static QCoro::Task<> show(QWidget* context, ErpProvider& erp);
    // Days between `minimo` and `maximo`, opened on `actual`: the confirmed range
    // (first and last day), none when dismissed. The console's period stays as it was.
    static QCoro::Task<std::optional<Rango>> elegirRango(QWidget* context, Rango actual, QDate minimo, QDate maximo);

    explicit ModalFiltroPeriodo(ErpProvider& erp, QWidget* parent = nullptr);
    ModalFiltroPeriodo(Rango actual, QDate minimo, QDate maximo, QWidget* parent = nullptr);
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
    void construir();
    void construirTodos(QVBoxLayout* col);
    void refrescar();
    QCoro::Task<> seleccionarFechaInicio();
    QCoro::Task<> seleccionarFechaFin();

    ErpProvider* erp_ = nullptr;  // none: a form's own range
    QDate minimo_;
    QDate maximo_;
    bool verTodos_ = false;
    QDateTime inicio_;
    QDateTime fin_;
    ToggleSwitch* todos_ = nullptr;
    QWidget* fechas_ = nullptr;
    QPushButton* desde_ = nullptr;
    QPushButton* hasta_ = nullptr;
};
