#pragma once
// Opens the sale-time configurator for a product: a centred dialog (at most
// 1040 × 720) from 750 logical pixels of width, a bottom sheet below. Completes
// with the configuration when the user confirms, none when it is closed any
// other way.
//
//   const auto config = co_await mostrarModificadoresBottomSheet(this, &cart, producto);

#include <QtCore/QList>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/screens/pos/configuracion_pedido.h"

class CartProvider;
class QWidget;

struct ModificadoresOpciones {
    // Edit mode: the line to start from, and its units.
    std::optional<ConfiguracionPedido> inicial{};
    int unidadesLinea = 1;
    QList<OpcionPersonalizacion> opcionesPreseleccionadas{};
};

// `cart` may be none: the stored stock then caps the quantity.
QCoro::Task<std::optional<ConfiguracionPedido>> mostrarModificadoresBottomSheet(QWidget* context, CartProvider* cart,
                                                                                Producto producto,
                                                                                ModificadoresOpciones opciones = {});

// The application's one cart (from the shell's container); none when no
// container is set.
CartProvider* carritoDeLaApp();
