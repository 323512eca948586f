#pragma once
// One line of the waiter's order summary: quantity badge, product name and
// line subtotal; under them the variant, the option chips and the note.

#include <QtWidgets/QWidget>

#include "domain/entities/cart_item.h"

class ItemResumenTile : public QWidget {
    Q_OBJECT
public:
    struct Chip {
        QString texto;
        bool rojo = false;  // a removal ("sin …") or an option that costs nothing
    };
    static Chip chipDe(const OpcionPersonalizacion& opcion);
    // "Variante: Grande ($45.00)", or empty without a variant.
    static QString textoVariante(const CartItem& item);
    // "Nota: "…"", or empty for a blank note.
    static QString textoNota(const CartItem& item);

    explicit ItemResumenTile(const CartItem& item, QWidget* parent = nullptr);

    QList<Chip> chips() const { return chips_; }

private:
    QList<Chip> chips_;
};
