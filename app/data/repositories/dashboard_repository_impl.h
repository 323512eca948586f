#pragma once
// The dashboard's reads over the back-end client: no state, no cache, every
// failure passes through (a reply of the wrong shape included).

#include <QtCore/QJsonArray>

#include "domain/repositories/dashboard_repository.h"

namespace backendkit {
class BackendClient;
}

class DashboardRepositoryImpl : public DashboardRepository {
public:
    explicit DashboardRepositoryImpl(const backendkit::BackendClient& client) : client_(client) {}

    QCoro::Task<DashboardResumen> getResumen(QString idNegocio, bool esFlotilla = false,
                                             std::optional<QString> idCorte = std::nullopt) override;
    QCoro::Task<QList<PuntoGrafica>> getDatosGrafica(QDateTime fechaInicio, QDateTime fechaFin, QString idNegocio,
                                                     QString rango) override;
    QCoro::Task<QList<EstadisticaMensual>> getMetricasAnuales(QString idNegocio) override;
    QCoro::Task<QList<ReporteProductoItem>> getReporteProductosVendidos(
        QDateTime fechaInicio, QDateTime fechaFin, QString idNegocio,
        std::optional<QStringList> idsCategorias = std::nullopt,
        std::optional<QStringList> idsProductosExcluidos = std::nullopt) override;

    // The summary of a session's sales (rows of "total, monto_pagado, estado_venta,
    // costo_envio, origen_venta, total_pos").
    static DashboardResumen resumenDeVentas(const QJsonArray& ventas);
    // A fleet's day (rows of "ganancia_flotilla, estado_pedido, estado_venta").
    static DashboardResumen resumenDeFlotilla(const QJsonArray& ventas);
    // 00:00 at six hours behind UTC of the day of that instant, in UTC.
    static QDateTime inicioDiaFlotilla(const QDateTime& ahora);
    // 00:00 UTC of the first day of the month of (ahora − 60 days), local.
    static QDateTime inicioVentanaMetricas(const QDateTime& ahora);
    // The history plus the months of the recent sales it does not hold, by month.
    static QList<EstadisticaMensual> mezclarMetricas(QList<EstadisticaMensual> historia, const QJsonArray& ventas);

private:
    const backendkit::BackendClient& client_;
};
