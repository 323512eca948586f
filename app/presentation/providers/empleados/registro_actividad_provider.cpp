/*
 * Keeps one business's activity log in a state value and derives the filtered list and its totals
 * from it on demand. cargarRegistros reads the log once and, when that succeeds, escuchar
 * subscribes to later versions of it. Loads and clear() move generation_ on, which makes older
 * answers and stream lists drop out. registrarEvento stores a new entry and then reads the log
 * again if its business is the one on show.
 */
#include "presentation/providers/empleados/registro_actividad_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QUuid>

#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/registro_actividad_repository.h"

RegistroActividadProvider::RegistroActividadProvider(RegistroActividadRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {}

RegistroActividadProvider::~RegistroActividadProvider() {
    *vivo_ = false;
    subscription_.cancel();
}

void RegistroActividadProvider::setState(RegistroActividadState s) {
    state_ = std::move(s);
    emit changed();
}

QCoro::Task<> RegistroActividadProvider::cargarRegistros(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Taking a new number and cancelling the subscription come before the first notification, so
    // nothing from the previous load can overwrite what follows.
    const quint64 generation = ++generation_;
    subscription_.cancel();
    {
        RegistroActividadState s = state_;
        // The same business keeps its old entries on show while loading; another business starts
        // empty. The filters are carried over in both cases.
        if (s.idNegocio != idNegocio) s.registros.clear();
        s.idNegocio = idNegocio;
        s.status = RegistroActividadStatus::loading;
        s.error.reset();
        setState(std::move(s));
    }
    try {
        QList<RegistroActividad> registros = co_await repository_.getRegistros(idNegocio);
        if (!*vivo || generation != generation_) co_return;
        RegistroActividadState s = state_;
        s.registros = std::move(registros);
        s.status = RegistroActividadStatus::loaded;
        setState(std::move(s));
        // Subscribed only after a successful read, so a failed load leaves no live updates until
        // the next one succeeds.
        escuchar(idNegocio);
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_) co_return;
        qDebug().noquote() << "[RegistroActividadProvider] Error al cargar:" << errorText(e);
        RegistroActividadState s = state_;
        s.status = RegistroActividadStatus::error;
        s.error = errorText(e);
        setState(std::move(s));
    }
}

void RegistroActividadProvider::clear() {
    ++generation_;
    subscription_.cancel();
    if (state_.status == RegistroActividadStatus::initial && !state_.idNegocio && state_.registros.isEmpty()) return;
    setState(RegistroActividadState{});
}

void RegistroActividadProvider::escuchar(const QString& idNegocio) {
    const quint64 generation = generation_;
    subscription_ = repository_.streamRegistros(idNegocio).listen(
        [this, generation](const QList<RegistroActividad>& registros) {
            // A list equal to the one on show, such as a stream's repeat of what was just read,
            // causes no notification.
            if (generation != generation_ || registros == state_.registros) return;
            RegistroActividadState s = state_;
            s.registros = registros;
            setState(std::move(s));
        },
        [](std::exception_ptr e) {
            qDebug().noquote() << "[RegistroActividadProvider] Error en la suscripción:" << errorText(e);
        });
}

// Quiet re-read that leaves the status alone. It takes the current generation without advancing
// it, so it gives way to a cargarRegistros begun meanwhile. Its failures go to the caller.
QCoro::Task<> RegistroActividadProvider::recargar(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    QList<RegistroActividad> registros = co_await repository_.getRegistros(idNegocio);
    if (!*vivo || generation != generation_ || state_.idNegocio != idNegocio) co_return;
    if (registros == state_.registros) co_return;
    RegistroActividadState s = state_;
    s.registros = std::move(registros);
    setState(std::move(s));
}

QCoro::Task<> RegistroActividadProvider::registrarEvento(RegistroActividad evento) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Its own id: a copy sent again after an outage is stored once.
    evento.idRegistro = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Status and time are set here too, replacing whatever the caller filled in.
    evento.estado = QStringLiteral("aprobado");
    evento.creadoEn = Clock::now();
    // Copied before the event is moved into the repository call, because it is needed afterwards.
    const QString idNegocio = evento.idNegocio;
    try {
        co_await repository_.registrarActividad(std::move(evento));
        if (!*vivo) co_return;
        if (state_.idNegocio == idNegocio) co_await recargar(idNegocio);
    } catch (const std::exception& e) {
        // Failures of the write and of the re-read both end here and are only logged, so the
        // caller is not told. No member is touched, so vivo needs no test.
        qDebug().noquote() << "[RegistroActividadProvider] Error al registrar evento:" << errorText(e);
    }
}

void RegistroActividadProvider::setFiltroTipo(const QString& filtroTipo) {
    if (state_.filtroTipo == filtroTipo) return;
    RegistroActividadState s = state_;
    s.filtroTipo = filtroTipo;
    setState(std::move(s));
}

void RegistroActividadProvider::setFechaFiltro(std::optional<QDate> fecha) {
    RegistroActividadState s = state_;
    s.fechaFiltro = fecha;
    setState(std::move(s));
}

void RegistroActividadProvider::setSearchQuery(const QString& query) {
    RegistroActividadState s = state_;
    s.searchQuery = query.trimmed();
    setState(std::move(s));
}

namespace {

bool esCancelacion(const QString& tipo) {
    return tipo == QLatin1String("cancelacion_pedido") || tipo == QLatin1String("cancelacion_parcial");
}

// q must already be in lower case, since only the field is lowered. A field without a value does
// not match.
bool contiene(const std::optional<QString>& campo, const QString& q) {
    return campo && campo->toLower().contains(q);
}

// Adds only approved entries: approved amounts of 100 and 50 beside an unapproved 30 of the same
// type give 150.
double sumar(const QList<RegistroActividad>& lista, bool (*tipo)(const QString&)) {
    double total = 0;
    for (const RegistroActividad& r : lista)
        if (r.estado == QLatin1String("aprobado") && tipo(r.tipoEvento)) total += r.monto;
    return total;
}

}  // namespace

QList<RegistroActividad> RegistroActividadProvider::registrosFiltrados() const {
    const QString q = state_.searchQuery.toLower();
    QList<RegistroActividad> out;
    for (const RegistroActividad& r : state_.registros) {
        const QString& f = state_.filtroTipo;
        // "cancelaciones" stands for both full and partial order cancellations; other filter
        // values must equal the event type exactly.
        const bool tipo = f == QLatin1String("todos") || (f == QLatin1String("cancelaciones") && esCancelacion(r.tipoEvento)) ||
                          r.tipoEvento == f;
        if (!tipo) continue;
        // Compared by local calendar day: an entry made at 03:00 UTC on 2 May falls on 1 May where
        // local time is UTC-6.
        if (state_.fechaFiltro && r.creadoEn.toLocalTime().date() != *state_.fechaFiltro) continue;
        if (!q.isEmpty() && !contiene(r.folio, q) && !contiene(r.nombreSolicitante, q) &&
            !contiene(r.nombreAdminAutorizador, q) && !r.titulo.toLower().contains(q) && !contiene(r.descripcion, q))
            continue;
        out.append(r);
    }
    return out;
}

// The totals follow the filters on screen, including the type filter: with "salida_caja" chosen,
// the cancellation and refund totals are 0.
double RegistroActividadProvider::totalSalidasFiltradas() const {
    return sumar(registrosFiltrados(), [](const QString& t) { return t == QLatin1String("salida_caja"); });
}

double RegistroActividadProvider::totalCancelacionesFiltradas() const {
    return sumar(registrosFiltrados(), esCancelacion);
}

double RegistroActividadProvider::totalDevolucionesFiltradas() const {
    return sumar(registrosFiltrados(), [](const QString& t) { return t == QLatin1String("devolucion_reembolso"); });
}
