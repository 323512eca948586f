#pragma once
// The cash refund of a paid sale that is cancelled or lowered: booked as a
// movement of the open register, and the cashier told how much to hand back.

#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/corte_caja.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/venta.h"
#include "domain/enums/tipo_movimiento_caja.h"

// What the refund needs of the cash-register state.
struct CajaDevolucion {
    std::function<std::optional<CorteCaja>()> cortePropio;
    std::function<QList<CorteCaja>()> cortesAbiertos;
    // Books in the register's operative session; none when nothing was booked.
    std::function<QCoro::Task<std::optional<MovimientoCaja>>(QString concepto, TipoMovimientoCaja tipo, double monto,
                                                             std::optional<QString> subtipoSalida)>
        registrarMovimientoCaja;
};

// Shows a warning message in bold for the given milliseconds.
using AvisoDevolucion = std::function<void(const QString& texto, int milisegundos)>;

// "Devuelve $120.50 en efectivo al cliente (pedido #12)".
QString textoDevolucion(const Venta& venta, double monto);

// Never fails; the message is shown with or without an open session.
QCoro::Task<> registrarDevolucionEnCaja(CajaDevolucion caja, AvisoDevolucion aviso, Venta venta, double monto);
