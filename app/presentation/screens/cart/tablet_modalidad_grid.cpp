/*
 * Fills the grid with one tile for each entry of the base class's modalidades(), then calls
 * refresh() once so that it does not wait for the first cart change.
 */
#include "presentation/screens/cart/tablet_modalidad_grid.h"

#include "presentation/screens/cart/tablet_modality_tile.h"

TabletModalidadGrid::TabletModalidadGrid(CartContext ctx, QWidget* parent)
    : ModalidadGrid(std::move(ctx), kAspect, 56, parent) {
    setObjectName(QStringLiteral("TabletModalidadGrid"));
    for (const Modalidad& d : modalidades()) agregar(new TabletModalityTile(d.m, d.color, d.etiqueta, this));
    refresh();
}

QList<TabletModalityTile*> TabletModalidadGrid::tiles() const {
    QList<TabletModalityTile*> out;
    // The unchecked cast relies on the constructor adding nothing but TabletModalityTile objects.
    for (ModalityTile* t : tiles_) out << static_cast<TabletModalityTile*>(t);
    return out;
}

TabletModalityTile* TabletModalidadGrid::tile(OrderModality m) const {
    return static_cast<TabletModalityTile*>(tileDe(m));
}
