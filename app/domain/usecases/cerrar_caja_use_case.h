#pragma once
// Closes a session with the totals the register should hold: sales totals plus
// the session's cash movements. A failed read of either fails the close, so a
// closed register never stores totals computed from missing data.

#include <qcoro/qcorotask.h>

#include "domain/entities/corte_caja.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/totales_ventas_corte.h"

#include <QtCore/QList>
#include <QtCore/QString>

class CortesCajaRepository;

class CerrarCajaUseCase {
public:
    struct Params {
        QString idCorte{};
    };
    struct Totales {
        double efectivo = 0;
        double tarjeta = 0;
        double transferencia = 0;
    };
    // Sales totals adjusted by the movements; nothing is clamped.
    static Totales calcularTotales(const TotalesVentasCorte& ventas, const QList<MovimientoCaja>& movimientos);

    explicit CerrarCajaUseCase(CortesCajaRepository& repository) : repository_(repository) {}
    QCoro::Task<CorteCaja> call(Params params);

private:
    CortesCajaRepository& repository_;
};
