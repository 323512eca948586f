#pragma once
// The refund booking's view of the cash holder: refunds go through its operative session.

#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/utils/devolucion_caja.h"

inline CajaDevolucion cajaDevolucionDe(CortesCajaProvider& caja) {
    CajaDevolucion d;
    d.cortePropio = [&caja] { return caja.cortePropio(); };
    d.cortesAbiertos = [&caja] { return caja.cortesActivos(); };
    d.registrarMovimientoCaja = [&caja](QString concepto, TipoMovimientoCaja tipo, double monto,
                                        std::optional<QString> subtipo) -> QCoro::Task<std::optional<MovimientoCaja>> {
        OpcionesMovimientoCaja o;
        o.subtipoSalida = subtipo;
        // No method: a refund is booked as cash handed back.
        co_return co_await caja.registrarMovimientoCaja(concepto, tipo, monto, o);
    };
    return d;
}
