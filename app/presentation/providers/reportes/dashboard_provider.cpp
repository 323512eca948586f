/*
 * Gathers a business's figures from four independent loads: a summary polled by timer_, a chart,
 * monthly metrics and a product report. start() binds the business and begins polling; the
 * summary, chart and metrics loads do nothing without that binding, whereas the report takes its
 * business as an argument. Each load notes its counters before suspending and writes its result
 * only if they still match and vivo_ is true. New states are built from a copy of state_, so the
 * loads can overlap without overwriting each other's fields.
 */
#include "presentation/providers/reportes/dashboard_provider.h"

#include <QtCore/QDebug>

#include <algorithm>

#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/dashboard_repository.h"

using namespace Qt::StringLiterals;

double DashboardState::totalPiezasVendidas() const {
    double total = 0;
    for (const ReporteProductoItem& r : reporteProductos) total += r.cantidadTotal;
    return total;
}

double DashboardState::totalVentaReporte() const {
    double total = 0;
    for (const ReporteProductoItem& r : reporteProductos) total += r.totalGenerado;
    return total;
}

// With sales of 1500 and a percentage of 20, the partner gets 300 and montoNegocio() gives the
// remaining 1200.
double DashboardState::montoSocio() const { return totalVentaReporte() * (porcentajeSocio / 100.0); }

// Taken as the remainder rather than from its own percentage, so the two shares add up to the
// total, apart from floating-point rounding.
double DashboardState::montoNegocio() const {
    const double total = totalVentaReporte();
    return total - total * (porcentajeSocio / 100.0);
}

DashboardProvider::DashboardProvider(DashboardRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {
    timer_.setInterval(kIntervaloRefrescoMs);
    // The returned task is discarded; a QCoro task starts at once and runs on without its handle,
    // and refresh() handles its own standard exceptions.
    connect(&timer_, &QTimer::timeout, this, [this] { refresh(); });
}

DashboardProvider::~DashboardProvider() {
    *vivo_ = false;
    timer_.stop();
}

void DashboardProvider::setState(DashboardState s) {
    // Stored before the signal, so a directly connected slot already reads the new state.
    state_ = std::move(s);
    emit changed();
}

// Ranges are fixed lengths, not calendar steps: 1m is 30 days (2592000 / 86400) and 1y is 365, so
// 1m counted from 31 March starts on 1 March. Any other id falls back to local midnight on 1
// January 2020.
QDateTime DashboardProvider::inicioRango(const QString& rango, const QDateTime& ahora) {
    if (rango == u"1d"_s) return ahora.addSecs(-86400);
    if (rango == u"1w"_s) return ahora.addSecs(-604800);
    if (rango == u"1m"_s) return ahora.addSecs(-2592000);
    if (rango == u"1y"_s) return ahora.addSecs(-31536000);
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
}

void DashboardProvider::start(QString idNegocio, bool esFlotilla, std::optional<QString> idCorte) {
    if (state_.idNegocio == idNegocio && state_.esFlotilla == esFlotilla && state_.idCorte == idCorte &&
        timer_.isActive())
        return;
    timer_.stop();
    DashboardState s = state_;
    // Compared with ultimoNegocio_ because stop() clears state_.idNegocio; stopping and starting
    // the same business therefore keeps its report. The first start also takes this branch, as
    // nothing was bound yet.
    if (ultimoNegocio_ != idNegocio) {
        // Another business: nothing of the former one stays on screen.
        ultimoNegocio_ = idNegocio;
        // Both counts move: this one invalidates the summary, chart and metrics loads, the next
        // one the report load. The loading flags are reset below because those dropped loads will
        // no longer do it.
        ++negocioGen_;
        ++otroNegocio_;
        s.metricas.clear();
        s.isLoadingMetricas = false;
        s.errorMetricas.reset();
        s.puntosGrafica.clear();
        s.isLoadingGrafica = false;
        s.errorGrafica.reset();
        s.reporteProductos.clear();
        s.isLoadingReporte = false;
        s.errorReporte.reset();
        s.resumen = DashboardResumen{};
    }
    s.idNegocio = std::move(idNegocio);
    s.esFlotilla = esFlotilla;
    s.idCorte = std::move(idCorte);
    // Must be in place before refresh(), which reads the binding from state_. The first summary is
    // requested at once; the timer only brings the later ones.
    state_ = std::move(s);
    refresh();
    timer_.start();
}

QCoro::Task<> DashboardProvider::refresh() {
    if (!state_.idNegocio) co_return;
    const quint64 negocio = negocioGen_;
    // The newest request wins, also when only the register or fleet mode changed: an answer to
    // request 1 that arrives after request 2 has started is ignored.
    const quint64 gen = ++resumenGen_;
    const std::shared_ptr<bool> vivo = vivo_;
    // Only the first summary shows as loading; later refreshes leave the current status and
    // figures in place until their answer comes.
    if (state_.status == DashboardStatus::initial) {
        DashboardState s = state_;
        s.status = DashboardStatus::loading;
        setState(std::move(s));
    }
    const QString id = *state_.idNegocio;
    const bool flotilla = state_.esFlotilla;
    const std::optional<QString> corte = state_.idCorte;
    try {
        DashboardResumen r = co_await repository_.getResumen(id, flotilla, corte);
        if (!*vivo || negocio != negocioGen_ || gen != resumenGen_) co_return;
        DashboardState s = state_;
        s.resumen = r;
        s.status = DashboardStatus::loaded;
        setState(std::move(s));
    } catch (const std::exception& e) {
        if (!*vivo || negocio != negocioGen_ || gen != resumenGen_) co_return;
        qDebug().noquote() << u"[DashboardProvider] Error cargando el resumen: "_s + errorText(e);
        DashboardState s = state_;
        // The last summary is kept beside the error status, and the timer goes on, so a later tick
        // can bring it back to loaded.
        s.status = DashboardStatus::error;
        setState(std::move(s));
    }
}

void DashboardProvider::stop() {
    timer_.stop();
    // Loads of the summary, chart and metrics still under way are dropped, and the fresh state
    // below has their loading flags off.
    ++negocioGen_;
    DashboardState s;
    s.reporteProductos = state_.reporteProductos;
    // A report under way survives the stop, as it checks otroNegocio_ instead; its loading flag is
    // carried over and cleared when that load ends.
    s.isLoadingReporte = state_.isLoadingReporte;
    s.errorReporte = state_.errorReporte;
    s.porcentajeSocio = state_.porcentajeSocio;
    setState(std::move(s));
}

QCoro::Task<> DashboardProvider::cargarDatosGrafica(QString rango) {
    if (!state_.idNegocio) co_return;
    const quint64 negocio = negocioGen_;
    const quint64 gen = ++graficaGen_;
    const std::shared_ptr<bool> vivo = vivo_;
    {
        DashboardState s = state_;
        s.rangoGrafica = rango;
        s.isLoadingGrafica = true;
        s.errorGrafica.reset();
        setState(std::move(s));
    }
    // Read once, so both ends of the range derive from the same instant.
    const QDateTime fin = Clock::now();
    const QDateTime inicio = inicioRango(rango, fin);
    QList<PuntoGrafica> puntos;
    std::optional<QString> error;
    try {
        puntos = co_await repository_.getDatosGrafica(inicio, fin, *state_.idNegocio, rango);
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    // Success and failure meet here, so an outdated failure is dropped just like an outdated
    // answer.
    if (!*vivo || negocio != negocioGen_ || gen != graficaGen_) co_return;
    DashboardState s = state_;
    // A failure empties the chart, so no points of a former range stay under the new rangoGrafica.
    s.puntosGrafica = error ? QList<PuntoGrafica>{} : std::move(puntos);
    s.errorGrafica = error;
    s.isLoadingGrafica = false;
    setState(std::move(s));
}

QCoro::Task<> DashboardProvider::cargarMetricas(bool force) {
    // Metrics already held are reused unless forced; an empty or failed result is not, so the next
    // call asks again.
    if (!state_.idNegocio || (!state_.metricas.isEmpty() && !force)) co_return;
    const quint64 negocio = negocioGen_;
    const quint64 gen = ++metricasGen_;
    const std::shared_ptr<bool> vivo = vivo_;
    {
        DashboardState s = state_;
        s.isLoadingMetricas = true;
        s.errorMetricas.reset();
        setState(std::move(s));
    }
    QList<EstadisticaMensual> metricas;
    std::optional<QString> error;
    try {
        metricas = co_await repository_.getMetricasAnuales(*state_.idNegocio);
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (!*vivo || negocio != negocioGen_ || gen != metricasGen_) co_return;
    DashboardState s = state_;
    s.metricas = error ? QList<EstadisticaMensual>{} : std::move(metricas);
    s.errorMetricas = error;
    s.isLoadingMetricas = false;
    setState(std::move(s));
}

QCoro::Task<> DashboardProvider::cargarReporteProductos(QDateTime fechaInicio, QDateTime fechaFin, QString idNegocio,
                                                       std::optional<QStringList> idsCategorias,
                                                       std::optional<QStringList> idsProductosExcluidos) {
    // Dropped once another business is bound; stop() keeps the report.
    const quint64 negocio = otroNegocio_;
    const quint64 gen = ++reporteGen_;
    const std::shared_ptr<bool> vivo = vivo_;
    {
        DashboardState s = state_;
        s.isLoadingReporte = true;
        s.errorReporte.reset();
        setState(std::move(s));
    }
    QList<ReporteProductoItem> filas;
    std::optional<QString> error;
    try {
        filas = co_await repository_.getReporteProductosVendidos(fechaInicio, fechaFin, idNegocio, idsCategorias,
                                                                 idsProductosExcluidos);
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (!*vivo || negocio != otroNegocio_ || gen != reporteGen_) co_return;
    DashboardState s = state_;
    s.reporteProductos = error ? QList<ReporteProductoItem>{} : std::move(filas);
    s.errorReporte = error;
    s.isLoadingReporte = false;
    setState(std::move(s));
}

void DashboardProvider::setPorcentajeSocio(double porcentaje) {
    DashboardState s = state_;
    // Out-of-range input is pulled to the nearest limit: 120 becomes 100 and -5 becomes 0.
    s.porcentajeSocio = std::clamp(porcentaje, 0.0, 100.0);
    setState(std::move(s));
}
