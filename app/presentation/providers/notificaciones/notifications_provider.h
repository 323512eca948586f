#pragma once
// The point of sale's inbox: the consumer-app orders waiting to be accepted and
// the authorisation requests of the business, both live, with the caches the
// cards read, the new-arrival alert and the decisions.

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

#include "core/utils/stream_subscription.h"
#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/registro_actividad.h"
#include "domain/entities/solicitud_cancelacion.h"
#include "domain/entities/venta.h"
#include "domain/enums/user_role.h"

class AceptarPedidoUseCase;
class CancelarPedidoUseCase;
class CortesCajaRepository;
class RegistroActividadRepository;
class VentasRepository;

class NotificationsProvider : public QObject {
    Q_OBJECT
public:
    using Drafts = QMap<QString, DetalleVentaDraft>;

    NotificationsProvider(VentasRepository& ventas, AceptarPedidoUseCase& aceptar, CancelarPedidoUseCase& cancelar,
                          RegistroActividadRepository& actividad, CortesCajaRepository& cortes,
                          QObject* parent = nullptr);
    ~NotificationsProvider() override;

    QCoro::Task<> start(QString idNegocio, std::optional<UserRole> rol, std::optional<QString> idEmpleado);
    void stop();
    QCoro::Task<> refresh();

    const std::optional<QString>& idNegocio() const { return idNegocio_; }
    const QList<Venta>& pedidosEntrantes() const { return pedidos_; }
    const QList<SolicitudCancelacion>& solicitudes() const { return solicitudes_; }
    int notificacionesCount() const { return int(pedidos_.size() + solicitudes_.size()); }

    Venta getVentaExpandida(const Venta& venta) const;
    std::optional<Drafts> getDraftsForVenta(const QString& idVenta) const;
    std::optional<double> getPosTotalForVenta(const QString& idVenta) const;
    // The order's lines and full copy, loaded when missing; never fails.
    QCoro::Task<std::pair<Drafts, Venta>> ensureVentaExpandida(Venta venta);

    QCoro::Task<> aceptar(QString idVenta, bool esAnticipoReserva, bool esTransferencia,
                          std::optional<QString> idCorte, std::optional<double> montoAnticipo, double total);
    QCoro::Task<> rechazar(QString idVenta, std::optional<QString> motivo);
    // The decision is claimed first; a request decided elsewhere raises
    // SolicitudYaResueltaException and runs none of the side steps.
    QCoro::Task<> aprobarSolicitud(QString idAdmin, QString nombreAdmin, SolicitudCancelacion solicitud);
    QCoro::Task<> rechazarSolicitud(QString idAdmin, QString nombreAdmin, std::optional<QString> motivoRechazo,
                                    SolicitudCancelacion solicitud);
    QCoro::Task<> descartarAuditoria(QString idSolicitud);
    std::optional<SolicitudCancelacion> getSolicitudPendiente(const QString& idVenta) const;

    // "03:07 PM": the time written into decided concepts and reasons.
    static QString textoHora(const QDateTime& momento);
    // Ids of cash-outs and closings are never sale ids, whatever the type says.
    static bool esIdDeVenta(const SolicitudCancelacion& solicitud);

    // The new-arrival alert (the click sound and a vibration); tests replace it.
    void setAlerta(std::function<void()> alerta) { alerta_ = std::move(alerta); }

signals:
    void changed();

private:
    void aplicarPedidos(QList<Venta> nuevos);
    void aplicarSolicitudes(QList<SolicitudCancelacion> nuevas);
    QCoro::Task<> cargarDetalles(QString idVenta, quint64 generacion);
    // Takes the order out of the list at once (with a vibration).
    void quitarPedido(const QString& idVenta);
    // Awaits a decision on an order already taken out; a failure is logged after `error`,
    // the next read brings the order back and the failure is raised.
    QCoro::Task<> esperarDecision(QCoro::Task<> decision, QString error);
    void reemplazarSolicitud(const SolicitudCancelacion& s);
    QCoro::Task<> registrar(const QString& contexto, RegistroActividad registro);
    // The activity entry of a remote decision on `s`; kind, title, text and details are the caller's.
    static RegistroActividad registroDeDecision(const SolicitudCancelacion& s, const QString& idNegocio,
                                                const QString& idAdmin, const QString& nombreAdmin,
                                                const QString& estado, const QDateTime& momento);

    VentasRepository& ventas_;
    AceptarPedidoUseCase& aceptar_;
    CancelarPedidoUseCase& cancelar_;
    RegistroActividadRepository& actividad_;
    CortesCajaRepository& cortes_;

    std::optional<QString> idNegocio_;
    std::optional<UserRole> rol_;
    std::optional<QString> idEmpleado_;
    StreamSubscription subPedidos_;
    StreamSubscription subSolicitudes_;
    QList<Venta> pedidos_;
    QList<SolicitudCancelacion> solicitudes_;
    QHash<QString, Venta> ventasExpandidas_;
    QHash<QString, Drafts> draftsPorVenta_;
    QHash<QString, double> totalesPos_;
    quint64 generacion_ = 0;  // bumped by every start of another scope and by stop
    std::function<void()> alerta_;
};
