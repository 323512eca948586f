#pragma once
// How a table shows on the floor plan: its stored state corrected by the day's
// orders (a table with an open order is occupied whatever its stored state), the
// order the occupied-table sheet opens, and the amount and units shown on it.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/mesa.h"
#include "domain/entities/venta.h"

enum class EstadoMostradoMesa { libre, ocupada, porLimpiar };

struct CarritoEnMesa {
    std::optional<QString> mesaId;  // the table the ticket being built is bound to
    double total = 0;
    int unidades = 0;
};

struct ResumenMesa {
    EstadoMostradoMesa estado = EstadoMostradoMesa::libre;
    std::optional<double> monto;
    std::optional<int> unidades;
};

namespace ocupacion_mesa {

// An order of the table that is neither cancelled nor paid and delivered.
bool esPedidoActivo(const Venta& venta, const QString& idMesa);
QList<Venta> pedidosActivos(const QList<Venta>& pedidos, const QString& idMesa);
// The first active order pending payment, else the first paid one, else the first active one.
std::optional<Venta> pedidoDeMesa(const QList<Venta>& pedidos, const QString& idMesa);
ResumenMesa resumen(const Mesa& mesa, const QList<Venta>& pedidos, const CarritoEnMesa& carrito);

}  // namespace ocupacion_mesa
