#pragma once
// Pieces the phone ticket sheet and the wide cart panel share: the
// adjustments button's look and which scheduling picker a modality takes.

#include <optional>

#include "presentation/providers/cart/order_modality.h"

class QPushButton;
class QString;
class QWidget;
struct CartContext;

namespace BotonAjustes {

// The button, `alto` pixels tall, opening the adjustments of `ctx` (which
// outlives it) over `sobre` (`compacto`: as a dialog).
QPushButton* crear(QWidget* parent, const QString& nombre, int alto, const CartContext& ctx, QWidget* sobre,
                   bool compacto);

// A waiter's tip, or everyone else's adjustments, in the button's text, icon and colours.
void pintar(QPushButton* boton, const CartContext& ctx, int fuente);

// The picker's form for a modality: full for `agendar`, optional for take-away
// and delivery, none otherwise.
std::optional<bool> agendaOpcional(std::optional<OrderModality> modalidad);

}  // namespace BotonAjustes
