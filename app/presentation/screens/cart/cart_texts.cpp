/*
 * Formats unit counts, weights and line details for the ticket, and tells which lines a waiter
 * finds already registered.
 */
#include "presentation/screens/cart/cart_texts.h"

#include <QtCore/QStringList>

#include "presentation/utils/money_text.h"

QString CartTexts::articulos(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" artículo") : QStringLiteral(" artículos"));
}

// The unit changes at exactly 1000: 999 stays in grams, 1000 is divided to 1 and written with
// three decimals.
QString CartTexts::peso(double gramos) {
    if (gramos >= 1000) return MoneyText::number(gramos / 1000.0, 3) + QStringLiteral(" kg");
    return MoneyText::number(gramos, 0) + QStringLiteral(" g");
}

QString CartTexts::detalles(const CartItem& item) {
    QStringList parts;
    if (item.variante) parts << item.variante->nombre;
    for (const auto& o : item.opciones) parts << o.nombre;
    return parts.join(QStringLiteral(" · "));
}

bool CartTexts::bloqueada(const CartProvider& cart, const CartItem& item, bool esMesero) {
    if (!esMesero || !cart.state().editingVentaId) return false;
    // Compared by line id alone, so a registered line still matches after its quantity changes.
    for (const auto& o : cart.state().originalItems)
        if (o.id == item.id) return true;
    return false;
}
