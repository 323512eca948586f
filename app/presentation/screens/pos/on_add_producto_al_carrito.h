#pragma once
// The one way a tap puts a product into the cart: a car-wash service first
// needs a vehicle, a product sold by the piece goes through the configurator,
// one sold by weight or volume through the bulk dialog; the line is priced by
// the scheduled rules active now.
//
// The configurator, the bulk dialog and the customer identification are handed
// in (AddProductoDialogos). Until those dialogs exist, the default set adds a
// product with nothing to choose (no active variant, no modifier group) at
// once and says that the others are not available yet.

#include <QtCore/QList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/opcion_personalizacion.h"
#include "domain/entities/producto.h"
#include "presentation/screens/pos/configuracion_pedido.h"

class CartProvider;
class PreciosProgramadosProvider;
class QWidget;

struct AddProductoDialogos {
    // The configurator for `producto` with the options shown already chosen; none when dismissed.
    std::function<QCoro::Task<std::optional<ConfiguracionPedido>>(QWidget* context, Producto producto,
                                                                  QList<OpcionPersonalizacion> preseleccionadas)>
        configurador;
    // The bulk dialog: grams or millilitres, none when dismissed.
    std::function<QCoro::Task<std::optional<double>>(QWidget* context, Producto producto)> granel;
    // Identifies the customer for a car-wash service, writing customer and vehicle into the cart.
    std::function<QCoro::Task<>(QWidget* context)> identificarCliente;

    static AddProductoDialogos disponibles();
    // True when the product has nothing to choose in the configurator.
    static bool sinNadaQueElegir(const Producto& producto);
};

inline const QString kMensajeAutolavadoSinVehiculo =
    QStringLiteral("Se requiere identificar al cliente y asignar un vehículo para este servicio de autolavado");

// The adjusted unit price: the rule's price when it differs from the base by more than 0.001.
std::optional<double> precioAjustado(double precioFinal, double precioBase);

// Returns once the line is added or the dialog was dismissed.
QCoro::Task<> onAddProductoAlCarrito(QWidget* context, CartProvider& cart, PreciosProgramadosProvider& precios,
                                     Producto producto, QList<OpcionPersonalizacion> opcionesPreseleccionadas = {},
                                     AddProductoDialogos dialogos = AddProductoDialogos::disponibles());
