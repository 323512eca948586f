#pragma once
// Texts the ticket's views share.

#include <QtCore/QString>

#include <optional>

#include "presentation/providers/cart/cart_provider.h"

class CartTexts {
public:
    // "1 artículo", "0 artículos", "5 artículos".
    static QString articulos(int count);
    // 1500 → "1.500 kg", 750 → "750 g".
    static QString peso(double gramos);
    // Variant first, then the options, joined by " · "; empty when none.
    static QString detalles(const CartItem& item);
    // A waiter's line of the order being edited that was already registered.
    static bool bloqueada(const CartProvider& cart, const CartItem& item, bool esMesero);
};
