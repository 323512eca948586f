#pragma once
// The colours of the orders centre: status tones, modality colours, card tints
// and the chips of the tabs, service kinds and car-wash phases.

#include <QtGui/QColor>

namespace PedidosPalette {

inline QColor c(QRgb v) { return QColor::fromRgba(v); }

// Status pill tones.
inline QColor rojo() { return c(0xFFEF4444); }
inline QColor gris() { return c(0xFF6B7393); }
inline QColor ambar() { return c(0xFFF59E0B); }
inline QColor verde() { return c(0xFF10B981); }
inline QColor violeta() { return c(0xFF8B5CF6); }
inline QColor azul() { return c(0xFF2563EB); }
// Modality colours.
inline QColor cian() { return c(0xFF06B6D4); }
inline QColor naranja() { return c(0xFFF97316); }
// Card tints by payment of a delivery or pick-up.
inline QColor fondoPorCobrar() { return c(0xFFFFFBEB); }
inline QColor bordePorCobrar() { return c(0xFFFDE68A); }
inline QColor fondoPagado() { return c(0xFFF0FDF4); }
inline QColor bordePagado() { return c(0xFFBBF7D0); }
inline QColor textoPorCobrar() { return c(0xFF9A3412); }
inline QColor textoCredito() { return c(0xFF1E40AF); }
// Tabs and service kinds.
inline QColor tabActiva() { return c(0xFF1E40AF); }
inline QColor servicioTodos() { return c(0xFF1E293B); }
inline QColor servicioProductos() { return c(0xFF0D9488); }
inline QColor servicioLavado() { return c(0xFF0284C7); }
inline QColor servicioBarberia() { return c(0xFF7C3AED); }
// Chips, text and lines.
inline QColor texto() { return c(0xFF0F172A); }
inline QColor textoSuave() { return c(0xFF64748B); }
inline QColor borde() { return c(0xFFE2E8F0); }
inline QColor fondoPagina() { return c(0xFFF8FAFC); }
inline QColor cielo() { return c(0xFF0EA5E9); }
inline QColor fondoCielo() { return c(0xFFF0F9FF); }
inline QColor bordeCielo() { return c(0xFFBAE6FD); }
inline QColor pizarra() { return c(0xFF475569); }
inline QColor morado() { return c(0xFF9333EA); }
// Courier chips that are not a courier.
inline QColor fondoTodos() { return c(0xFFF1F5F9); }
inline QColor bordeTodos() { return c(0xFFCBD5E1); }
inline QColor textoTodos() { return c(0xFF334155); }
inline QColor acentoTodos() { return c(0xFF475569); }
inline QColor fondoSinRepartidor() { return c(0xFFFFFBEB); }
inline QColor bordeSinRepartidor() { return c(0xFFFDE68A); }
inline QColor textoSinRepartidor() { return c(0xFFB45309); }
inline QColor acentoSinRepartidor() { return c(0xFFD97706); }

}  // namespace PedidosPalette
