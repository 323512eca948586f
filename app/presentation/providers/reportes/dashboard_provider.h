#pragma once
// The owner's figures: the running summary of the acting user's own open
// register (or a fleet's day) refreshed every 30 s, the profit chart, the
// monthly metrics and the product-sales report with its partner split.
// Every load completes normally: failures land in the status or error fields.
// A load of one kind started after another drops the older answer; binding
// another business empties the chart, the metrics and the report and drops
// every answer still coming for the former one.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/dashboard_resumen.h"
#include "domain/entities/estadistica_mensual.h"
#include "domain/entities/punto_grafica.h"
#include "domain/entities/reporte_producto_item.h"

class DashboardRepository;

enum class DashboardStatus { initial, loading, loaded, error };

struct DashboardState {
    DashboardResumen resumen;
    DashboardStatus status = DashboardStatus::initial;
    std::optional<QString> idNegocio;  // the fleet's id in fleet mode
    bool esFlotilla = false;
    std::optional<QString> idCorte;

    QList<EstadisticaMensual> metricas;  // oldest month first
    bool isLoadingMetricas = false;
    std::optional<QString> errorMetricas;

    QList<PuntoGrafica> puntosGrafica;
    bool isLoadingGrafica = false;
    std::optional<QString> errorGrafica;
    QString rangoGrafica = QStringLiteral("1d");

    QList<ReporteProductoItem> reporteProductos;
    bool isLoadingReporte = false;
    std::optional<QString> errorReporte;
    double porcentajeSocio = 0;

    double totalPiezasVendidas() const;
    double totalVentaReporte() const;
    double montoSocio() const;
    double montoNegocio() const;
};

class DashboardProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervaloRefrescoMs = 30000;

    explicit DashboardProvider(DashboardRepository& repository, QObject* parent = nullptr);
    ~DashboardProvider() override;

    const DashboardState& state() const { return state_; }
    const DashboardResumen& resumen() const { return state_.resumen; }
    DashboardStatus status() const { return state_.status; }
    bool refrescoActivo() const { return timer_.isActive(); }

    // Binds the summary and starts the 30-s refresh; the same binding with the
    // timer running does nothing.
    void start(QString idNegocio, bool esFlotilla = false, std::optional<QString> idCorte = std::nullopt);
    QCoro::Task<> refresh();
    void stop();
    QCoro::Task<> cargarDatosGrafica(QString rango);
    QCoro::Task<> cargarMetricas(bool force = false);
    QCoro::Task<> cargarReporteProductos(QDateTime fechaInicio, QDateTime fechaFin, QString idNegocio,
                                         std::optional<QStringList> idsCategorias = std::nullopt,
                                         std::optional<QStringList> idsProductosExcluidos = std::nullopt);
    void setPorcentajeSocio(double porcentaje);

    // Start of the chart range of that id, counted back from ahora.
    static QDateTime inicioRango(const QString& rango, const QDateTime& ahora);

signals:
    void changed();

private:
    void setState(DashboardState s);

    DashboardRepository& repository_;
    DashboardState state_;
    QTimer timer_;
    // Moves on with each binding of another business and with stop(); each kind
    // of load has its own count, so only the newest answer of a kind is kept.
    quint64 negocioGen_ = 0;
    quint64 otroNegocio_ = 0;  // only another business: the report survives stop()
    std::optional<QString> ultimoNegocio_;  // the last business bound, kept through stop()
    quint64 resumenGen_ = 0, graficaGen_ = 0, metricasGen_ = 0, reporteGen_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
