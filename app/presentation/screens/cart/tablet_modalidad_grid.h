#pragma once
// The wide modality grid of the cart panel: "Local", "Llevar" and "Reservar".
// Same rules as the phone grid; the panel that holds it hands it the cart and
// calls refresh() on each cart change. Follows the role holders itself.

#include <QtWidgets/QWidget>

#include "presentation/screens/cart/cart_context.h"

class TabletModalityTile;

class TabletModalidadGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 6;
    static constexpr double kAspect = 1.15;  // width / height of a tile

    explicit TabletModalidadGrid(CartContext ctx, QWidget* parent = nullptr);

    void refresh();
    QList<TabletModalityTile*> tiles() const { return tiles_; }
    TabletModalityTile* tile(OrderModality m) const;
    void tap(OrderModality m);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CartContext ctx_;
    QList<TabletModalityTile*> tiles_;
};
