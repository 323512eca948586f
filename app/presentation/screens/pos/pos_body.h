#pragma once
// The phone point of sale's body: the banner of an order being edited, the
// product grid (or the catalogue's spinner or error) and, over the bottom
// edge, the cart bar. It reads the catalogue and the cart and keeps nothing.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "presentation/screens/pos/on_add_producto_al_carrito.h"

class CartProvider;
class CatalogoProvider;
#include "presentation/screens/pos/pos_editing_banner.h"
class PosProductos;
class PreciosProgramadosProvider;
class ProductGrid;
class QLabel;
class QProgressBar;
class SettingsProvider;
class QStackedLayout;
struct CatalogoState;

class PosBody : public QWidget {
    Q_OBJECT
public:
    PosBody(CatalogoProvider& catalogo, CartProvider& cart, SettingsProvider& settings,
            PreciosProgramadosProvider& precios, QWidget* parent = nullptr);

    // The cart bar spans the bottom edge, over the grid.
    void setCartBar(QWidget* bar);
    QWidget* cartBar() const { return cartBar_; }
    // The dialogs a tap opens (tests hand in their own).
    void setDialogos(AddProductoDialogos dialogos);

    // The grid, the search wiring and the wedge reader the page frames.
    PosProductos* productos() const { return productos_; }
    ProductGrid* grid() const;
    QWidget* editingBanner() const { return banner_; }
    QString gridAreaError() const;
    bool showsSpinner() const;

    void onCancelarEdicion();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void placeCartBar();

    CatalogoProvider& catalogo_;
    CartProvider& cart_;
    PreciosProgramadosProvider& precios_;
    PosProductos* productos_;
    PosEditingBanner* banner_;
    QWidget* gap_;
    QStackedLayout* area_;
    QWidget* spinner_;
    QLabel* error_;
    QPointer<QWidget> cartBar_;
};
