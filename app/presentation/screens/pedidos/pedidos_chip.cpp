/*
 * Gives its base chip white and three orders-palette colours once, at construction.
 */
#include "presentation/screens/pedidos/pedidos_chip.h"

#include "core/theme/pedidos_palette.h"

PedidosChip::PedidosChip(const QString& texto, QWidget* parent) : UiChipColores(texto, parent) {
    using namespace PedidosPalette;
    // Qualified because the parameter texto hides the palette's function.
    colores(QColor(Qt::white), borde(), PedidosPalette::texto(), tabActiva());
}
