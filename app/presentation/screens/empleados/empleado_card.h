#pragma once
// One employee on the employees screen: role disc with the shift dot, name,
// phone, printer line, chevron and access switch. Faded while without access.

#include <QtWidgets/QFrame>

#include <functional>

#include "domain/entities/empleado.h"
#include "domain/entities/printer_config.h"

class ToggleSwitch;

class EmpleadoCard : public QFrame {
    Q_OBJECT
public:
    // enTurno: the shift dot; switchHabilitado: false on the acting employee's own card.
    EmpleadoCard(Empleado empleado, const QList<PrinterConfig>& impresoras, bool enTurno, bool switchHabilitado,
                 std::function<void(const Empleado&)> abrir, std::function<void(const Empleado&)> alternar,
                 QWidget* parent = nullptr);

    // List order of a role, lower first.
    static int prioridadRol(UserRole rol);
    // "Caja: …", "Precuenta: …" or "Cocina: …", with the kitchen part where it applies.
    static QString lineaImpresora(const Empleado& e, const QList<PrinterConfig>& impresoras);

    const Empleado& empleado() const { return empleado_; }
    ToggleSwitch* interruptor() const { return interruptor_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Empleado empleado_;
    std::function<void(const Empleado&)> abrir_;
    ToggleSwitch* interruptor_;
};
