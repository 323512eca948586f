#pragma once
// What the cash movement dialog uses from holders that are not registered yet:
// the business's suppliers (list and quick creation) and the tip-payout receipt
// on the cashier printers. Start-up sets them once those holders exist; unset,
// the supplier list is empty, creation gives nothing and the receipt only logs.

#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

struct ServiciosMovimientoCaja {
    struct Proveedor {
        QString idProveedor;
        QString nombre;
    };
    std::function<QList<Proveedor>()> proveedores;
    // Business id, name, phone; none when it could not be created.
    std::function<QCoro::Task<std::optional<Proveedor>>(QString, QString, std::optional<QString>)> crearProveedor;
    // Context, cashier's name, employee's name, reference, amount: prints both copies
    // (when set it is used instead of the printer registry).
    std::function<void(QWidget*, QString, QString, QString, double)> imprimirComprobantePropinas;

    static ServiciosMovimientoCaja& instancia();
};
