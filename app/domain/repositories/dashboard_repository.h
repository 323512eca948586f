/*
 * Read side of the business figures: four awaited queries, none of which takes anything to store.
 * The summary can be narrowed to one idCorte, the chart and the product report take an explicit
 * start and end, and the yearly figures need just the business id.
 */
#pragma once
// Dashboard summary, profit chart, yearly figures and the product-sales report.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/dashboard_resumen.h"
#include "domain/entities/estadistica_mensual.h"
#include "domain/entities/punto_grafica.h"
#include "domain/entities/reporte_producto_item.h"

class DashboardRepository {
public:
    virtual ~DashboardRepository() = default;

    // idNegocio is the fleet id when esFlotilla.
    virtual QCoro::Task<DashboardResumen> getResumen(QString idNegocio, bool esFlotilla = false,
                                                     std::optional<QString> idCorte = std::nullopt) = 0;
    virtual QCoro::Task<QList<PuntoGrafica>> getDatosGrafica(QDateTime fechaInicio, QDateTime fechaFin,
                                                             QString idNegocio, QString rango) = 0;
    virtual QCoro::Task<QList<EstadisticaMensual>> getMetricasAnuales(QString idNegocio) = 0;
    // The default nullopt leaves a filter out altogether, which is a different argument from an
    // empty list; implementations must check for it before dereferencing.
    virtual QCoro::Task<QList<ReporteProductoItem>> getReporteProductosVendidos(
        QDateTime fechaInicio, QDateTime fechaFin, QString idNegocio,
        std::optional<QStringList> idsCategorias = std::nullopt,
        std::optional<QStringList> idsProductosExcluidos = std::nullopt) = 0;
};
