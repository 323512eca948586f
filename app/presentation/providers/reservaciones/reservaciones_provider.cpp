/*
 * Mirrors a live stream of a business's reservations into state_ and passes writes on to the
 * repository. start() binds the business and opens the subscription, whose callbacks replace the
 * whole list; stop() ends it. Creating a reservation needs the bound business, while a status
 * change needs only the reservation's id. Repository failures in writes are not caught here and
 * reach whoever awaits the task.
 */
#include "presentation/providers/reservaciones/reservaciones_provider.h"

#include "core/utils/clock.h"
#include "domain/errors/state_exception.h"
#include "domain/repositories/reservaciones_repository.h"

using namespace Qt::StringLiterals;

ReservacionesProvider::ReservacionesProvider(ReservacionesRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {
    state_.fechaSeleccionada = Clock::now();
}

// The stream callbacks capture this, so they must be cut off before the members go.
ReservacionesProvider::~ReservacionesProvider() { subscription_.cancel(); }

void ReservacionesProvider::setState(ReservacionesState s) {
    state_ = std::move(s);
    emit changed();
}

void ReservacionesProvider::start(QString idNegocio) {
    if (state_.idNegocio == idNegocio && subscription_.isActive()) return;
    state_.idNegocio = idNegocio;
    configurarEscucha();
}

void ReservacionesProvider::stop() {
    // Cancelled first, so the stream does not refill the list cleared below. The selected date is
    // kept.
    subscription_.cancel();
    state_.idNegocio.reset();
    state_.reservaciones.clear();
    state_.isLoading = false;
}

void ReservacionesProvider::configurarEscucha() {
    if (!state_.idNegocio) return;
    ReservacionesState s = state_;
    // Set before listening: a stream that delivers its first list at once would otherwise have its
    // false overwritten and the state would stay loading.
    s.isLoading = true;
    setState(std::move(s));
    subscription_.cancel();
    subscription_ = repository_.watchReservaciones(*state_.idNegocio)
                        .listen(
                            [this](const QList<Reservacion>& lista) {
                                ReservacionesState n = state_;
                                n.reservaciones = lista;
                                n.isLoading = false;
                                setState(std::move(n));
                            },
                            [this](std::exception_ptr) {
                                // The error itself is not kept; the last list received stays and
                                // only the loading flag ends.
                                ReservacionesState n = state_;
                                n.isLoading = false;
                                setState(std::move(n));
                            });
}

void ReservacionesProvider::setFecha(QDateTime fecha) {
    // Only the day counts: with 10:00 selected, 18:00 on the same day is neither stored nor
    // announced.
    if (fecha.date() == state_.fechaSeleccionada.date()) return;
    ReservacionesState s = state_;
    s.fechaSeleccionada = fecha;
    setState(std::move(s));
}

QCoro::Task<> ReservacionesProvider::crearReservacion(QDateTime fechaHora, std::optional<QString> idMesa,
                                                      QString nombreCliente, std::optional<QString> notas,
                                                      int numeroPersonas, std::optional<QString> telefono) {
    // Thrown inside a coroutine, so the caller meets it when awaiting the task.
    if (!state_.idNegocio) throw StateException(u"No hay negocio asignado en el provider"_s);
    Reservacion r;
    r.idNegocio = *state_.idNegocio;
    r.nombreCliente = nombreCliente;
    r.telefonoCliente = telefono;
    r.fechaHora = fechaHora;
    r.numeroPersonas = numeroPersonas;
    r.idMesa = idMesa;
    r.estatus = EstatusReservacion::pendiente;
    r.notas = notas;
    r.createdAt = Clock::now();
    // Copied rather than read again, so a new row has identical creation and update times.
    r.updatedAt = r.createdAt;
    co_await repository_.crearReservacion(r);
}

QCoro::Task<> ReservacionesProvider::actualizarEstatus(QString idReservacion, EstatusReservacion estatus,
                                                       std::optional<QString> idMesa) {
    // The repository takes the status first and the id last, unlike this method.
    co_await repository_.actualizarEstatus(estatus, idMesa, idReservacion);
}
