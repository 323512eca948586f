#pragma once
// Closes a session with the totals the register should hold: sales totals plus
// the session's movements. A failed read of either fails the close, so a
// closed register never stores totals computed from missing data.
// The one rule of what a movement changes (cut screen, close, history, ticket
// and report alike, and fn_cerrar_corte_caja on the server): each method counts
// only its own movements; card exits and non-cash refunds lower nothing; a
// refund that only adjusts a sale ("ajuste_venta") counts nowhere.

#include <qcoro/qcorotask.h>

#include "domain/entities/corte_caja.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/totales_ventas_corte.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

class CortesCajaRepository;

class CerrarCajaUseCase {
public:
    struct Params {
        QString idCorte{};
        std::optional<QJsonObject> auditoria{};  // the closing's activity-log data
    };
    struct Totales {
        double efectivo = 0;
        double tarjeta = 0;
        double transferencia = 0;
    };
    struct SumasMovimientos {
        double entradasEfectivo = 0;
        double salidasEfectivo = 0;
        double reembolsosEfectivo = 0;
        double entradasTarjeta = 0;
        double entradasTransferencia = 0;
        double salidasTransferencia = 0;
    };
    static SumasMovimientos sumarMovimientos(const QList<MovimientoCaja>& movimientos);
    // Sales totals adjusted by the movements; nothing is clamped.
    static Totales calcularTotales(const TotalesVentasCorte& ventas, const QList<MovimientoCaja>& movimientos);

    explicit CerrarCajaUseCase(CortesCajaRepository& repository) : repository_(repository) {}
    QCoro::Task<CorteCaja> call(Params params);

private:
    CortesCajaRepository& repository_;
};
