#pragma once
// One employee of the staff list: initials, name and role, paying group and phone, the
// pay set, the active credit, and the salary and payroll actions.

#include <QtWidgets/QFrame>

#include <optional>

#include "domain/entities/empleado.h"
#include "domain/entities/empleado_cartera.h"

class EmpleadoPersonalCard : public QFrame {
    Q_OBJECT
public:
    EmpleadoPersonalCard(Empleado empleado, std::optional<EmpleadoCartera> cartera, QString nombreGrupo,
                         QWidget* parent = nullptr);
    const Empleado& empleado() const { return empleado_; }
    // "$3,000.00 / quincenal" or "Sin configurar".
    static QString textoSueldo(const Empleado& empleado);
    static const QString kSinTelefono;

signals:
    void salario();
    void credito();
    void nomina();

private:
    Empleado empleado_;
};
