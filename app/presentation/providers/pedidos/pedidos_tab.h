#pragma once
// The tabs and service kinds of the orders list, and the order tests behind them.

#include <QtCore/QString>

struct Venta;

enum class PedidosTab { todos, mesas, envios, paraLlevar, mostrador, pendientes, porCobrar, completados };
enum class FiltroTipoServicio { todos, productos, autolavado, barberia };

namespace PedidosTabX {

bool matches(PedidosTab tab, const Venta& v);
QString label(PedidosTab tab);
QString label(FiltroTipoServicio tipo);

// The delivery rule of the envios tab and the card: domicilio, or llevar sent
// ("domicilio"), or llevar not picked up ("pasa") with an address or a fee.
bool esEnvio(const Venta& v);
bool tieneMesa(const Venta& v);
bool tieneVehiculo(const Venta& v);
bool abierto(const Venta& v);  // order state neither entregado nor cancelado

}  // namespace PedidosTabX
