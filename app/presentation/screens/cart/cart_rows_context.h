#pragma once
// What the table, customer and pick-up rows and the vehicle badge read and
// open besides the cart: the business and device take-away fee, the customer
// dialogs, and where a changed body type is saved.

#include <QtCore/QPointer>

#include <functional>
#include <memory>

#include "domain/entities/cliente_vehiculo.h"
#include "presentation/screens/cart/cart_context.h"
#include "presentation/screens/cart/cliente_dialogos.h"

class NegocioProvider;
class SettingsProvider;
class VehiculosRepository;

struct CartRowsContext {
    CartContext cart;
    QPointer<NegocioProvider> negocio;
    QPointer<SettingsProvider> settings;
    ClienteDialogos dialogos = ClienteDialogos::porDefecto();
    // Saves a stored vehicle's record; none: nothing is saved.
    std::shared_ptr<VehiculosRepository> vehiculos;

    // The take-away delivery fee: the business's when its record is loaded,
    // else the device's.
    double tarifaEnvioLlevar() const;
    // Sets the cart's take-away fee when that fee is above 0.
    void aplicarTarifaEnvioLlevar() const;
};
