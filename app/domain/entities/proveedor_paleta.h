#pragma once
// The colours and icon keys a supplier (and its mirrored category) can carry, in the
// order the supplier form offers them.

#include <QtCore/QStringList>

namespace ProveedorPaleta {

inline const QStringList& colores() {
    static const QStringList c{
        QStringLiteral("#0EA5E9"), QStringLiteral("#3B82F6"), QStringLiteral("#6366F1"), QStringLiteral("#8B5CF6"),
        QStringLiteral("#EC4899"), QStringLiteral("#EF4444"), QStringLiteral("#F97316"), QStringLiteral("#F59E0B"),
        QStringLiteral("#10B981"), QStringLiteral("#14B8A6"), QStringLiteral("#06B6D4"), QStringLiteral("#64748B")};
    return c;
}

// The colour of a supplier created from the form without picking one.
inline QString colorInicial() { return colores().at(1); }

inline const QStringList& iconos() {
    static const QStringList i{QStringLiteral("truck"),    QStringLiteral("store"),       QStringLiteral("shopping-bag"),
                               QStringLiteral("utensils"), QStringLiteral("coffee"),      QStringLiteral("glass-water"),
                               QStringLiteral("tool"),     QStringLiteral("wrench"),      QStringLiteral("zap"),
                               QStringLiteral("shield"),   QStringLiteral("sparkles"),    QStringLiteral("laptop"),
                               QStringLiteral("receipt"),  QStringLiteral("users"),       QStringLiteral("landmark"),
                               QStringLiteral("handshake")};
    return i;
}

}  // namespace ProveedorPaleta
