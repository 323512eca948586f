#pragma once
// What every view of the ticket reads and calls: the one cart of its screen,
// the two holders the acting role comes from, the device preferences, and the
// openers the host lends (configurator, bulk modal, ticket adjustments).
// The views keep no ticket of their own.

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/cart_item.h"
#include "domain/enums/user_role.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"

class DevicePreferences;
class PreciosProgramadosProvider;
class QWidget;

struct CartLineEditors {
    // What the configurator gives back for a line sold by the piece.
    struct Configuracion {
        Producto producto{};
        std::optional<ProductoVariante> variante{};
        QList<OpcionPersonalizacion> opciones{};
        std::optional<QString> notas{};
    };
    // Opens the configurator from the line's product, variant, options and note
    // (quantity 1); none when dismissed.
    std::function<QCoro::Task<std::optional<Configuracion>>(QWidget* context, Configuracion inicial)> configurar;
    // Opens the bulk modal from the line's weight; the grams, none when dismissed.
    std::function<QCoro::Task<std::optional<double>>(QWidget* context, Producto producto,
                                                     std::optional<double> gramos)>
        pesar;
};

struct CartContext {
    QPointer<CartProvider> cart;
    QPointer<ActiveEmpleadoProvider> empleados;
    QPointer<ProfileProvider> perfil;
    QPointer<PreciosProgramadosProvider> precios;  // none: lines keep list price when reopened
    DevicePreferences* prefs = nullptr;
    CartLineEditors editores;
    // Opens the ticket adjustments over this cart (compact: as a dialog).
    std::function<void(QWidget* context, bool compact)> abrirAjustes;

    // The acting employee's role, else the signed-in profile's.
    std::optional<UserRole> rol() const;
    bool esMesero() const;
};
