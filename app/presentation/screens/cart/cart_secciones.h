#pragma once
// The sections a host gives the phone ticket sheet: the rows of the
// modality, the vehicle badge and the scheduling picker, over the host's cart.

#include "presentation/screens/cart/cart_rows_context.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/tablet_cart_panel.h"

class AppContainer;
namespace backendkit {
class BackendClient;
}

namespace CartSecciones {

// The rows' context from the container (business, settings, the vehicles'
// records over `client` when there is one).
CartRowsContext contexto(AppContainer& container, CartContext cart, backendkit::BackendClient* client);

// `local`: table row and customer row; `domicilio`: customer row for delivery;
// `llevar`: pick-up or delivery row; `agendar` and none: customer row.
QWidget* filasModalidad(const CartRowsContext& ctx, std::optional<OrderModality> modality, QWidget* parent);

CartSheet::Secciones secciones(AppContainer& container, CartRowsContext ctx);

// The wide cart panel's twins of the rows and the picker.
QWidget* filasModalidadAmplias(const CartRowsContext& ctx, std::optional<OrderModality> modality, QWidget* parent);
TabletCartPanel::Secciones seccionesAmplias(AppContainer& container, CartRowsContext ctx);

}  // namespace CartSecciones
