#pragma once
// The three modality tiles of the cart, "Local", take-away and "Reservar", in
// three columns whose height follows the width. A tap on the selected tile
// clears the modality, on another sets it; a waiter may only pick "Local".
// The phone sheet and the wide panel each give their tile and aspect.

#include <QtWidgets/QWidget>

#include "presentation/screens/cart/cart_context.h"

class ModalityTile;

class ModalidadGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 6;

    // One modality: its colour, the phone's title and subtitle, the wide label.
    struct Modalidad {
        OrderModality m;
        QRgb color;
        QString titulo;
        QString subtitulo;
        QString etiqueta;
    };
    static const QList<Modalidad>& modalidades();

    // Follows the cart, the role holders and the profile.
    void refresh();
    void tap(OrderModality m);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    ModalidadGrid(CartContext ctx, double aspect, int altoMinimo, QWidget* parent);
    // Takes `tile` as the next column.
    void agregar(ModalityTile* tile);
    ModalityTile* tileDe(OrderModality m) const;

    void resizeEvent(QResizeEvent* event) override;

    CartContext ctx_;
    QList<ModalityTile*> tiles_;

private:
    double aspect_;  // width / height of a tile
    int altoMinimo_;
};
