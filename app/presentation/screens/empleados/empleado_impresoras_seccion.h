#pragma once
// "CONFIGURACIÓN DE IMPRESORAS" of the employee sheet: the cashier (or
// pre-bill) printer, a cook's kitchen printer, whether kitchen orders print and
// whether they go to the stations or to one general printer, with test prints.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/empleado.h"
#include "presentation/screens/empleados/empleado_impresoras_form.h"

class PrintersProvider;
class QLabel;
class QPushButton;
class SelectorImpresoraEmpleado;
class ToggleSwitch;

class EmpleadoImpresorasSeccion : public QWidget {
    Q_OBJECT
public:
    // What a kitchen test of a cook lists (category and product names).
    struct Asignados {
        QStringList categorias;
        QStringList productos;
    };

    EmpleadoImpresorasSeccion(PrintersProvider& impresoras, std::optional<Empleado> editado, QWidget* parent = nullptr);

    // The chosen role shows its rows; the choices stay.
    void setRol(UserRole rol);
    // Matches the choices with the device's printers (once per opening).
    void reconciliar();
    const EmpleadoImpresorasForm& form() const { return form_; }
    EmpleadoImpresorasForm::Registros resolver() const;

    std::function<QString()> nombreEmpleado;
    std::function<Asignados()> asignados;

    // A test page on the chosen printer of that kind; nothing without one.
    QCoro::Task<> probar(bool cocina);

    ToggleSwitch* interruptorCaja() const { return caja_; }
    ToggleSwitch* interruptorCocina() const { return cocina_; }
    ToggleSwitch* interruptorComandas() const { return comandas_; }
    QPushButton* tileEnrutar() const { return enrutar_; }
    QPushButton* tileGeneral() const { return general_; }
    SelectorImpresoraEmpleado* selectorCaja() const { return selCaja_; }
    SelectorImpresoraEmpleado* selectorCocina() const { return selCocina_; }

private:
    void render();
    std::optional<PrinterConfig> aProbar(bool cocina) const;

    PrintersProvider& impresoras_;
    std::optional<Empleado> editado_;
    UserRole rol_ = UserRole::mesero;
    EmpleadoImpresorasForm form_;
    bool probandoCaja_ = false;
    bool probandoCocina_ = false;
    QWidget* filaCocina_;
    ToggleSwitch* cocina_;
    QWidget* filaCaja_;
    QLabel* textoCaja_;
    ToggleSwitch* caja_;
    SelectorImpresoraEmpleado* selCaja_;
    QWidget* filaComandas_;
    ToggleSwitch* comandas_;
    QWidget* tiles_;
    QPushButton* enrutar_;
    QPushButton* general_;
    SelectorImpresoraEmpleado* selCocina_;
};
