#pragma once
// Every reservation of the active business, in every state, earliest first,
// followed live through the repository's stream; the agenda and the seating
// flow read and change them here. Writes never touch the list: their rows come
// back through the stream.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "core/utils/stream_subscription.h"
#include "domain/entities/reservacion.h"

class ReservacionesRepository;

struct ReservacionesState {
    std::optional<QString> idNegocio;
    QDateTime fechaSeleccionada;
    QList<Reservacion> reservaciones;
    bool isLoading = false;  // from a subscription's opening to its first list or error
};

class ReservacionesProvider : public QObject {
    Q_OBJECT
public:
    explicit ReservacionesProvider(ReservacionesRepository& repository, QObject* parent = nullptr);
    ~ReservacionesProvider() override;

    const ReservacionesState& state() const { return state_; }
    const QList<Reservacion>& reservaciones() const { return state_.reservaciones; }
    bool isLoading() const { return state_.isLoading; }

    // Follows the business; the one followed now with a live subscription does nothing.
    void start(QString idNegocio);
    // Idle again, without notifying.
    void stop();
    // Another calendar day than the selected one is stored and announced.
    void setFecha(QDateTime fecha);
    // Throws StateException("No hay negocio asignado en el provider") before any start.
    QCoro::Task<> crearReservacion(QDateTime fechaHora, std::optional<QString> idMesa, QString nombreCliente,
                                   std::optional<QString> notas, int numeroPersonas,
                                   std::optional<QString> telefono);
    QCoro::Task<> actualizarEstatus(QString idReservacion, EstatusReservacion estatus, std::optional<QString> idMesa);

signals:
    void changed();

private:
    void setState(ReservacionesState s);
    void configurarEscucha();

    ReservacionesRepository& repository_;
    ReservacionesState state_;
    StreamSubscription subscription_;
};
