#pragma once
// One employee's credit account: avatar, name, role and phone, the debt badge, loans,
// consumption and payments, and the movement action; a tap elsewhere opens it.

#include "presentation/widgets/ui/ui_superficie.h"

#include "domain/entities/empleado_cartera.h"

class EmpleadoCreditoCard : public UiSuperficie {
    Q_OBJECT
public:
    explicit EmpleadoCreditoCard(EmpleadoCartera cartera, QWidget* parent = nullptr);
    const EmpleadoCartera& cartera() const { return cartera_; }

signals:
    void abrir();
    void registrarMovimiento();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EmpleadoCartera cartera_;
};
