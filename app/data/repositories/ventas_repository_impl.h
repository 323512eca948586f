/*
 * Joins remote and local sales storage, the kitchen's real-time source and the sync manager behind
 * the VentasRepository interface. Writes and one-off reads come back as QCoro tasks to be awaited,
 * while the three live lists come back directly as streams. The class owns none of its four
 * collaborators, so two instances built over the same sources share whatever those hold. The steps
 * declared after the overrides are the inner pieces: queueing, cached history and kitchen
 * publishing.
 */
#pragma once
// The one sales repository: every write of a sale goes through it, with the
// offline queue for creations and charges and the kitchen ticket as a side
// step that never fails a sale and waits at most 3 s.

#include <functional>
#include <optional>

#include "domain/repositories/ventas_repository.h"

// Forward declarations are enough because the class holds these four only by reference; a source
// file that calls into them has to include their headers.
class KdsRealtimeDataSource;
class SyncManager;
class VentasLocalDataSource;
class VentasRemoteDataSource;

class VentasRepositoryImpl : public VentasRepository {
public:
    // Reads a device preference ("active_empleado_id", "modulos_<id>"); none when absent.
    using LeerPreferencia = std::function<std::optional<QString>(const QString& clave)>;

    // The four references are kept, not copied, so each object must outlive the repository and any
    // task still suspended inside it. The preference reader comes by value, but whatever it
    // captures by reference must live as long too. Calling an empty std::function throws
    // std::bad_function_call.
    VentasRepositoryImpl(VentasRemoteDataSource& remote, KdsRealtimeDataSource& kds, VentasLocalDataSource& local,
                         SyncManager& sync, LeerPreferencia preferencias);

    // Task methods take their parameters by value: a coroutine keeps its own copies in its frame,
    // so they survive a suspension, whereas a reference to a caller's temporary could dangle after
    // the first co_await. Keep to this when adding methods.
    QCoro::Task<Venta> crearPedido(VentaDraft draft) override;
    // Both ids are plain QString, so swapping them still compiles. Wherever a method here takes
    // this pair, idNegocio comes before idVenta.
    QCoro::Task<EditarPedidoResultado> editarPedido(VentaDraft draft, QString idNegocio, QString idVenta) override;
    QCoro::Task<VentaParaEditar> getVentaParaEditar(QString idVenta) override;

    // The amounts from cambio to descuento are four doubles in a row, so the compiler won't notice
    // a swap. An absent total is distinct from a total of 0, while descuento simply defaults to 0.
    // Default arguments follow the static type of the caller's object, so they must stay equal to
    // those in VentasRepository.
    QCoro::Task<> cobrarPedido(std::optional<QString> idCorte, QString idVenta, MetodoPago metodoPago, double cambio,
                               double montoRecibido, double redondeo, double descuento = 0,
                               std::optional<QString> idCupon = std::nullopt,
                               std::optional<double> total = std::nullopt,
                               std::optional<CobroPedidoExtra> extra = std::nullopt) override;
    // cambio leads here but is the fourth parameter of cobrarPedido, so an argument list can't be
    // carried over from one charge call to the other.
    QCoro::Task<> cobrarSeleccionItems(double cambio, std::optional<QString> idCorte, QString idVenta,
                                       QStringList idsDetalle, MetodoPago metodoPago, double montoRecibido,
                                       double redondeo, std::optional<CobroPedidoExtra> extra = std::nullopt) override;
    QCoro::Task<> rechazarPedido(QString idNegocio, QString idVenta, std::optional<QString> motivo) override;
    // Two bools lead the list and numbers or pointers convert to bool silently, so check the order
    // at each call. An empty montoAnticipo stays distinct from an advance of 0.
    QCoro::Task<> aceptarPedido(bool esAnticipoReserva, bool esTransferencia, std::optional<QString> idCorte,
                                QString idNegocio, QString idVenta, std::optional<double> montoAnticipo,
                                double total) override;
    QCoro::Task<> cancelarPedido(QString idNegocio, QString idVenta, std::optional<QString> motivo) override;
    QCoro::Task<> marcarEntregado(QString idNegocio, QString idVenta,
                                  std::optional<QString> nombreRepartidor = std::nullopt) override;
    QCoro::Task<> marcarEnCamino(QString idNegocio, QString idVenta) override;
    QCoro::Task<> marcarTicketListo(QString idNegocio, QString idVenta) override;
    QCoro::Task<> marcarItemListo(QString idDetalle, QString idNegocio, QString idVenta) override;
    QCoro::Task<> regresarPedidoAKds(QString idVenta) override;
    QCoro::Task<std::optional<QString>> reclamarEntregaKds(QString idNegocio, QString idVenta, QString dispositivo,
                                                           QString nombre) override;
    QCoro::Task<> liberarEntregaKds(QString idNegocio, QString idVenta, QString dispositivo) override;
    QCoro::Task<> confirmarDevolucionPedido(QString idNegocio, QString idVenta) override;

    // Four QStrings stand in a row, and the payment method is text here, not the MetodoPago of
    // cobrarPedido, so the compiler catches neither a wrong order nor a misspelt method.
    QCoro::Task<> registrarAbonoVenta(QString estadoVenta, QString idCorte, QString idVenta, QString metodoPago,
                                      double monto, std::optional<CobroPedidoExtra> extra = std::nullopt) override;
    QCoro::Task<QList<MovimientoCaja>> getAbonosPorVenta(QString idNegocio, QString idVenta) override;
    // The caller supplies idCobro, unlike in cobrarPedido, so it is the caller who decides whether
    // two attempts carry the same id.
    QCoro::Task<bool> registrarAbonoCreditoVenta(QString idVenta, double monto, MetodoPago metodoPago, QString idCorte,
                                                 QString idCobro) override;
    QCoro::Task<> guardarFotoVehiculo(QString idVenta, QString fotoUrl) override;
    QCoro::Task<Venta> mandarVentaACredito(std::optional<QString> idCliente, QString idCorte, QString idVenta,
                                           std::optional<QString> nombre, std::optional<QString> telefono, std::optional<CobroPedidoExtra> extra = std::nullopt) override;
    QCoro::Task<> mandarVentasPendientesACredito(QString idCorte, QStringList idsVenta) override;
    QCoro::Task<QList<Venta>> getVentasPendientesDePago(QString idNegocio) override;
    QCoro::Task<> actualizarMetodoPagoVenta(QString idVenta, MetodoPago metodoPago) override;
    QCoro::Task<Venta> actualizarPropinaVenta(QString idVenta, double propina, double nuevoTotal,
                                              std::optional<QString> idBeneficiario) override;
    QCoro::Task<> actualizarLinksMandado(QString idVenta, std::optional<QString> linkOrigen,
                                         std::optional<QString> linkDestino) override;
    QCoro::Task<> asignarRepartidorLocal(QString idVenta, QString nombreRepartidor) override;
    QCoro::Task<> avanzarFaseLavado(QString idVenta, QString fase) override;
    QCoro::Task<> transferirPedidoMesa(std::optional<QString> idCliente, std::optional<QString> idMesa,
                                       QString idVenta, std::optional<QString> nombreCliente,
                                       std::optional<QString> telefonoCliente) override;
    QCoro::Task<> reprogramarCita(QString idNegocio, QString idVenta, QDateTime nuevaFecha) override;

    QCoro::Task<QList<Venta>> getHistorialPaginado(QString idNegocio, QDate dia, int pageSize, int offset) override;
    QCoro::Task<QList<Venta>> getHistorialPaginadoFlotilla(QString idFlotilla, QDate dia,
                                                           std::optional<QString> idOperador, int pageSize,
                                                           int offset) override;
    QCoro::Task<QList<Venta>> getVentasAgendadas(QString idNegocio, QDate mes) override;
    QCoro::Task<QList<Venta>> getPedidosEntrantes(QString idNegocio) override;
    Stream<QList<Venta>> streamPedidosEntrantes(QString idNegocio) override;
    QCoro::Task<double> obtenerTotalPos(QString idVenta) override;
    QCoro::Task<EstadisticaTiempoLavado> getEstadisticasTiempoLavado(QString idNegocio) override;

    Stream<QList<TicketKds>> streamKds(QString idNegocio) override;
    Stream<QList<SolicitudCancelacion>> streamSolicitudesCancelacion(QString idNegocio) override;
    QCoro::Task<> actualizarEstadoSolicitudCancelacion(QDateTime fechaRespuesta, QString metodo, QString nombreAdmin,
                                                       QString idAdmin, QString nuevoEstado, QString idNegocio,
                                                       QString idSolicitud,
                                                       std::optional<QString> motivoRechazo = std::nullopt) override;
    // Returns a bool where actualizarEstadoSolicitudCancelacion returns nothing, so await it and
    // look at the result before acting on the decision.
    QCoro::Task<bool> reclamarDecisionSolicitud(QDateTime fechaRespuesta, QString nombreAdmin, QString idAdmin,
                                                QString nuevoEstado, QString idNegocio, QString idSolicitud,
                                                std::optional<QString> motivoRechazo = std::nullopt) override;
    QCoro::Task<> eliminarSolicitudCancelacion(QString idNegocio, QString idSolicitud) override;
    QCoro::Task<> emitirAlertaAdminInformativa(QString idAutorizador, QString nombreAutorizador, QString idNegocio,
                                               QString motivo, QString tipo, double monto, QString titulo,
                                               std::optional<QString> folio = std::nullopt,
                                               std::optional<QJsonObject> metadata = std::nullopt) override;
    QCoro::Task<std::optional<QString>> verificarPinAutorizacion(QString idNegocio, QString pin) override;
    // The employee whose access PIN it is (id and name) when the PIN may authorise:
    // `idPropio`'s own PIN always, else an on-shift admin, super admin or cashier.
    // Raises when the check fails or the authoriser is off shift.
    struct AutorizadorConfirmado {
        QString id;
        QString nombre;
        // The empty initialiser lets the struct be built from id and nombre alone, leaving this
        // field without a value.
        std::optional<QString> idAutorizacion{};  // for the action's p_auditoria
    };
    // Callers have three outcomes to handle: a filled value, an empty optional and an exception.
    // Without idPropio only the on-shift roles can match. The result type is nested in this class,
    // so the method is reachable only through the concrete repository, not through
    // VentasRepository.
    QCoro::Task<std::optional<AutorizadorConfirmado>> confirmarPinAutorizador(QString idNegocio, QString pin,
                                                                              std::optional<QString> idPropio);

    // Internal steps, public for the tests.
    QCoro::Task<Venta> encolarPedidoOffline(QString idVenta, VentaDraft draft);
    // Answers at once with a plain bool, not a task, so the reference parameter never has to
    // outlive a suspension.
    bool esModoKdsImpresora(const QString& idNegocio) const;
    // The day's cached history with the order's new state; failures are logged.
    QCoro::Task<> marcarEstadoEnHistorial(QString idNegocio, QString idVenta, EstadoPedido estado, QString operacion);
    // "OFF-" and four digits.
    static QString folioOffline();

private:
    QString autor(const VentaDraft& draft) const;
    // Publishes by the kitchen rule (no ticket for eat-in orders in printed mode).
    QCoro::Task<> publicarSegunModo(QList<QPair<QString, DetalleVentaDraft>> lineas, Venta venta, QString logPrefijo);
    // Here idCobro and extra are mandatory, though cobrarPedido has no idCobro parameter and takes
    // extra as optional; the calling step has to settle both before it queues the charge.
    QCoro::Task<> encolarCobro(QString idVenta, MetodoPago metodoPago, double cambio, double montoRecibido,
                               double descuento, std::optional<QString> idCorte, std::optional<QString> idCupon,
                               std::optional<double> total, QString idCobro, CobroPedidoExtra extra);

    // Reference members can't be rebound, so the class has no usable assignment operator, and a
    // copy would work on the same sources. Keep the constructor's initialisers in this order,
    // which is the order in which members are initialised.
    VentasRemoteDataSource& remote_;
    KdsRealtimeDataSource& kds_;
    VentasLocalDataSource& local_;
    SyncManager& sync_;
    LeerPreferencia preferencias_;
};
