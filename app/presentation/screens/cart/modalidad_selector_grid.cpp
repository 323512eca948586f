#include "presentation/screens/cart/modalidad_selector_grid.h"

#include "presentation/screens/cart/modality_tile_mobile.h"

ModalidadSelectorGrid::ModalidadSelectorGrid(CartContext ctx, QWidget* parent)
    : ModalidadGrid(std::move(ctx), kAspect, 90, parent) {
    setObjectName(QStringLiteral("ModalidadSelectorGrid"));
    for (const Modalidad& d : modalidades()) agregar(new ModalityTileMobile(d.m, d.color, d.titulo, d.subtitulo, this));
    if (ctx_.cart) connect(ctx_.cart, &CartProvider::changed, this, &ModalidadSelectorGrid::refresh);
    refresh();
}

QList<ModalityTileMobile*> ModalidadSelectorGrid::tiles() const {
    QList<ModalityTileMobile*> out;
    for (ModalityTile* t : tiles_) out << static_cast<ModalityTileMobile*>(t);
    return out;
}

ModalityTileMobile* ModalidadSelectorGrid::tile(OrderModality m) const {
    return static_cast<ModalityTileMobile*>(tileDe(m));
}
