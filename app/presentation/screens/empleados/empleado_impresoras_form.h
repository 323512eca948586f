#pragma once
// The printer choices of the employee sheet: which cashier (or pre-bill) printer,
// which kitchen printer, whether kitchen orders print and in which mode. Its
// first values come from the edited employee, are matched once against the
// device's printers, and at save turn into the employee's printer records.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/empleado.h"
#include "domain/entities/printer_config.h"

struct EmpleadoImpresorasForm {
    bool cajaOn = false;
    std::optional<QString> idCaja;
    bool cocinaOn = false;
    std::optional<QString> idCocina;
    bool enviarComanda = true;
    bool modoGeneral = false;

    // The values of the edited employee (none: a new one).
    static EmpleadoImpresorasForm inicial(const std::optional<Empleado>& empleado);
    // The first network printer of the list.
    static std::optional<PrinterConfig> porDefecto(const QList<PrinterConfig>& impresoras);
    // The list, plus the stored printer when no printer of the list has its id or address.
    static QList<PrinterConfig> opciones(const QList<PrinterConfig>& impresoras,
                                         const std::optional<PrinterConfig>& guardada);

    // The edited employee's stored printer of each kind (a cook's cashier printer
    // stands for his kitchen printer when he has none).
    static std::optional<PrinterConfig> guardadaCaja(const std::optional<Empleado>& empleado);
    static std::optional<PrinterConfig> guardadaCocina(const std::optional<Empleado>& empleado);

    // Matches the choices with the device's printers; run once per opening.
    void reconciliar(const QList<PrinterConfig>& impresoras, const std::optional<Empleado>& empleado, UserRole rol);

    // A switch turned on with no printer of its kind chooses the first of the list.
    void encenderCaja(bool on, const QList<PrinterConfig>& impresoras);
    void encenderCocina(bool on, const QList<PrinterConfig>& impresoras);
    void elegirGeneral(bool general, const QList<PrinterConfig>& impresoras);

    struct Registros {
        std::optional<PrinterConfig> caja;
        std::optional<PrinterConfig> cocina;
        QString error;  // a missing choice stops the save with this text
    };
    Registros resolver(const QList<PrinterConfig>& impresoras, const std::optional<Empleado>& empleado, UserRole rol) const;
};
