#pragma once
// What the cash movement dialog needs besides the cash-session holders: the
// business's suppliers (list, changes and quick creation) and the tip-payout
// receipt. `de` takes them from the container; a caller may pass its own.

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class AppContainer;
class QObject;
class QWidget;

struct ServiciosMovimientoCaja {
    struct Proveedor {
        QString idProveedor;
        QString nombre;
    };
    std::function<QList<Proveedor>()> proveedores;
    // Calls the action, in the receiver's context, each time the list changes.
    std::function<QMetaObject::Connection(QObject*, std::function<void()>)> observarProveedores;
    // Business id, name, phone; none when it could not be created.
    std::function<QCoro::Task<std::optional<Proveedor>>(QString, QString, std::optional<QString>)> crearProveedor;
    // Context, cashier's name, employee's name, reference, amount: prints both copies
    // (when unset the printer registry prints it).
    std::function<void(QWidget*, QString, QString, QString, double)> imprimirComprobantePropinas;

    // The suppliers' holder of the container, when it has one.
    static ServiciosMovimientoCaja de(AppContainer& container);
};
