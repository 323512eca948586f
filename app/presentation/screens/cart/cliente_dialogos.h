#pragma once
// The customer dialogs the ticket's rows open; they write what they identify
// into the cart themselves. Those not built yet open the shell's placeholder.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

struct ClienteDialogos {
    // Customer identification; `pedirDireccion` also asks for the address.
    std::function<QCoro::Task<>(QWidget* context, bool pedirDireccion)> identificarCliente;
    // Customer and address picker.
    std::function<QCoro::Task<>(QWidget* context)> selectorCliente;
    // The customer's vehicles (list, create, edit, assign).
    std::function<QCoro::Task<>(QWidget* context, std::optional<QString> idCliente, std::optional<QString> telefono)>
        selectorVehiculo;

    // The identification dialog, the vehicle selector and the shell's route of the picker.
    static ClienteDialogos porDefecto();
};
