#pragma once
// Cash-register sessions, their movements and tips.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/utils/stream.h"
#include "domain/entities/corte_caja.h"
#include "domain/entities/detalle_corte_completo.h"
#include "domain/entities/deuda_propina.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/movimiento_propina_historial.h"
#include "domain/entities/totales_ventas_corte.h"
#include "domain/enums/tipo_movimiento_caja.h"

class CortesCajaRepository {
public:
    virtual ~CortesCajaRepository() = default;

    struct NuevoMovimiento {
        QString concepto{};
        QString idCorte{};
        QString idNegocio{};
        QString idUsuario{};
        std::optional<QString> metodoPago{};  // stored text; none: "transferencia"
        double monto = 0;
        std::optional<QString> subtipoSalida{};
        TipoMovimientoCaja tipo = TipoMovimientoCaja::entrada;
        std::optional<QString> idProveedor{};
        std::optional<QString> idVenta{};  // the sale the money belongs to
        // Activity-log data of a cash-out or refund (p_auditoria): the entry is
        // written by the back end with the movement.
        std::optional<QJsonObject> auditoria{};
    };

    virtual QCoro::Task<CorteCaja> abrirCaja(bool esSuperAdmin, double fondoInicial, QString idNegocio,
                                             QString idUsuario) = 0;
    // auditoria: the closing's activity-log data (p_auditoria), kept with a close queued offline.
    virtual QCoro::Task<CorteCaja> cerrarCaja(QString idCorte, double totalEfectivo, double totalTarjeta,
                                              double totalTransferencia,
                                              std::optional<QJsonObject> auditoria = std::nullopt) = 0;
    virtual QCoro::Task<std::optional<CorteCaja>> getCorteActivo(QString idNegocio, QString idUsuario) = 0;
    virtual QCoro::Task<QList<CorteCaja>> getCortesDelDia(QDate dia, QString idNegocio,
                                                          std::optional<QString> idUsuario = std::nullopt) = 0;
    // One page, newest opening first.
    virtual QCoro::Task<QList<CorteCaja>> getHistorialCortes(std::optional<QDateTime> desde,
                                                             std::optional<QDateTime> hasta, QString idNegocio,
                                                             std::optional<QString> idUsuario = std::nullopt,
                                                             int pageSize = 20, int offset = 0) = 0;
    virtual QCoro::Task<DetalleCorteCompleto> getDetalleCorteCompleto(QString idCorte) = 0;
    virtual QCoro::Task<TotalesVentasCorte> getTotalesVentasCorte(QString idCorte) = 0;
    // Newest first.
    virtual QCoro::Task<QList<MovimientoCaja>> getMovimientos(QString idCorte) = 0;
    virtual QCoro::Task<MovimientoCaja> registrarMovimiento(NuevoMovimiento movimiento) = 0;
    virtual Stream<QList<CorteCaja>> streamCortesActivos(QString idNegocio) = 0;
    virtual Stream<QList<MovimientoCaja>> streamMovimientos(QString idCorte) = 0;
    // Sends the queued openings and closings.
    virtual QCoro::Task<> sincronizarCortesPendientes() = 0;
    // None when the employee has no tips; raises when the back end gives no answer.
    virtual QCoro::Task<std::optional<DeudaPropina>> obtenerDeudaPropinasEmpleado(QString idNegocio,
                                                                                   QString idUsuario) = 0;
    virtual QCoro::Task<QList<DeudaPropina>> obtenerDeudasPropinasNegocio(QString idNegocio) = 0;
    virtual QCoro::Task<QList<MovimientoPropinaHistorial>> obtenerHistorialPropinasEmpleado(QString idNegocio,
                                                                                            QString idUsuario) = 0;
};
