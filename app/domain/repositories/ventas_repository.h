#pragma once
// Sales and orders.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/utils/stream.h"
#include "domain/entities/cobro_pedido_extra.h"
#include "domain/entities/editar_pedido_resultado.h"
#include "domain/entities/estadistica_tiempo_lavado.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/solicitud_cancelacion.h"
#include "domain/entities/ticket_kds.h"
#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"
#include "domain/entities/venta_para_editar.h"
#include "domain/enums/metodo_pago.h"

class VentasRepository {
public:
    virtual ~VentasRepository() = default;

    virtual QCoro::Task<Venta> crearPedido(VentaDraft draft) = 0;
    virtual QCoro::Task<EditarPedidoResultado> editarPedido(VentaDraft draft, QString idNegocio, QString idVenta) = 0;
    virtual QCoro::Task<VentaParaEditar> getVentaParaEditar(QString idVenta) = 0;

    virtual QCoro::Task<> cobrarPedido(std::optional<QString> idCorte, QString idVenta, MetodoPago metodoPago,
                                       double cambio, double montoRecibido, double redondeo, double descuento = 0,
                                       std::optional<QString> idCupon = std::nullopt,
                                       std::optional<double> total = std::nullopt,
                                       std::optional<CobroPedidoExtra> extra = std::nullopt) = 0;
    virtual QCoro::Task<> cobrarSeleccionItems(double cambio, std::optional<QString> idCorte, QString idVenta,
                                               QStringList idsDetalle, MetodoPago metodoPago, double montoRecibido,
                                               double redondeo,
                                               std::optional<CobroPedidoExtra> extra = std::nullopt) = 0;
    virtual QCoro::Task<> aceptarPedido(bool esAnticipoReserva, bool esTransferencia, std::optional<QString> idCorte,
                                        QString idNegocio, QString idVenta, std::optional<double> montoAnticipo,
                                        double total) = 0;
    virtual QCoro::Task<> cancelarPedido(QString idNegocio, QString idVenta, std::optional<QString> motivo) = 0;
    // Rejects a consumer-app order still waiting; refused once another device decided it.
    virtual QCoro::Task<> rechazarPedido(QString idNegocio, QString idVenta, std::optional<QString> motivo) = 0;
    virtual QCoro::Task<> marcarEntregado(QString idNegocio, QString idVenta,
                                          std::optional<QString> nombreRepartidor = std::nullopt) = 0;
    virtual QCoro::Task<> marcarEnCamino(QString idNegocio, QString idVenta) = 0;
    virtual QCoro::Task<> marcarTicketListo(QString idNegocio, QString idVenta) = 0;
    virtual QCoro::Task<> marcarItemListo(QString idDetalle, QString idNegocio, QString idVenta) = 0;
    virtual QCoro::Task<> regresarPedidoAKds(QString idVenta) = 0;
    // One device at a time hands an order over: none when this device holds the
    // hand-over now, else the name of the one that does. Without a realtime tree
    // nothing is coordinated.
    virtual QCoro::Task<std::optional<QString>> reclamarEntregaKds(QString idNegocio, QString idVenta,
                                                                   QString dispositivo, QString nombre) {
        co_return std::nullopt;
    }
    virtual QCoro::Task<> liberarEntregaKds(QString idNegocio, QString idVenta, QString dispositivo) { co_return; }
    virtual QCoro::Task<> confirmarDevolucionPedido(QString idNegocio, QString idVenta) = 0;

    // A payment on account of `monto` (the instalment, not what is paid so far);
    // payment state and method as stored texts.
    virtual QCoro::Task<> registrarAbonoVenta(QString estadoVenta, QString idCorte, QString idVenta,
                                              QString metodoPago, double monto, std::optional<CobroPedidoExtra> extra = std::nullopt) = 0;
    // The entries booked for this sale (by id, in any session), oldest first.
    virtual QCoro::Task<QList<MovimientoCaja>> getAbonosPorVenta(QString idNegocio, QString idVenta) = 0;
    // A payment on account of a credit sale; true when it settles the sale.
    virtual QCoro::Task<bool> registrarAbonoCreditoVenta(QString idVenta, double monto, MetodoPago metodoPago,
                                                         QString idCorte, QString idCobro) = 0;
    // Keeps the photo address on the order's vehicle snapshot and on the customer's vehicle.
    virtual QCoro::Task<> guardarFotoVehiculo(QString idVenta, QString fotoUrl) = 0;
    virtual QCoro::Task<Venta> mandarVentaACredito(std::optional<QString> idCliente, QString idCorte, QString idVenta,
                                                   std::optional<QString> nombre,
                                                   std::optional<QString> telefono, std::optional<CobroPedidoExtra> extra = std::nullopt) = 0;
    virtual QCoro::Task<> mandarVentasPendientesACredito(QString idCorte, QStringList idsVenta) = 0;
    virtual QCoro::Task<QList<Venta>> getVentasPendientesDePago(QString idNegocio) = 0;
    virtual QCoro::Task<> actualizarMetodoPagoVenta(QString idVenta, MetodoPago metodoPago) = 0;
    // The back end works the new total out of the stored order; a tip above 0
    // goes to the beneficiary (an employee of the business) when one is given.
    virtual QCoro::Task<Venta> actualizarPropinaVenta(QString idVenta, double propina, double nuevoTotal,
                                                      std::optional<QString> idBeneficiario) = 0;
    virtual QCoro::Task<> actualizarLinksMandado(QString idVenta, std::optional<QString> linkOrigen,
                                                 std::optional<QString> linkDestino) = 0;
    virtual QCoro::Task<> asignarRepartidorLocal(QString idVenta, QString nombreRepartidor) = 0;
    virtual QCoro::Task<> avanzarFaseLavado(QString idVenta, QString fase) = 0;
    // idMesa none frees the table.
    virtual QCoro::Task<> transferirPedidoMesa(std::optional<QString> idCliente, std::optional<QString> idMesa,
                                               QString idVenta, std::optional<QString> nombreCliente,
                                               std::optional<QString> telefonoCliente) = 0;
    virtual QCoro::Task<> reprogramarCita(QString idNegocio, QString idVenta, QDateTime nuevaFecha) = 0;

    virtual QCoro::Task<QList<Venta>> getHistorialPaginado(QString idNegocio, QDate dia, int pageSize, int offset) = 0;
    virtual QCoro::Task<QList<Venta>> getHistorialPaginadoFlotilla(QString idFlotilla, QDate dia,
                                                                   std::optional<QString> idOperador, int pageSize,
                                                                   int offset) = 0;
    virtual QCoro::Task<QList<Venta>> getVentasAgendadas(QString idNegocio, QDate mes) = 0;
    virtual QCoro::Task<QList<Venta>> getPedidosEntrantes(QString idNegocio) = 0;
    virtual Stream<QList<Venta>> streamPedidosEntrantes(QString idNegocio) = 0;
    virtual QCoro::Task<double> obtenerTotalPos(QString idVenta) = 0;
    virtual QCoro::Task<EstadisticaTiempoLavado> getEstadisticasTiempoLavado(QString idNegocio) = 0;

    virtual Stream<QList<TicketKds>> streamKds(QString idNegocio) = 0;
    virtual Stream<QList<SolicitudCancelacion>> streamSolicitudesCancelacion(QString idNegocio) = 0;
    virtual QCoro::Task<> actualizarEstadoSolicitudCancelacion(QDateTime fechaRespuesta, QString metodo,
                                                               QString nombreAdmin, QString idAdmin,
                                                               QString nuevoEstado, QString idNegocio,
                                                               QString idSolicitud,
                                                               std::optional<QString> motivoRechazo = std::nullopt) = 0;
    // Writes the decision only while the request is still "pendiente"; false when
    // another device decided (or removed) it first.
    virtual QCoro::Task<bool> reclamarDecisionSolicitud(QDateTime fechaRespuesta, QString nombreAdmin, QString idAdmin,
                                                        QString nuevoEstado, QString idNegocio, QString idSolicitud,
                                                        std::optional<QString> motivoRechazo = std::nullopt) = 0;
    virtual QCoro::Task<> eliminarSolicitudCancelacion(QString idNegocio, QString idSolicitud) = 0;
    virtual QCoro::Task<> emitirAlertaAdminInformativa(QString idAutorizador, QString nombreAutorizador,
                                                       QString idNegocio, QString motivo, QString tipo, double monto,
                                                       QString titulo, std::optional<QString> folio = std::nullopt,
                                                       std::optional<QJsonObject> metadata = std::nullopt) = 0;
    // The authorising employee's display name, or none when the PIN is refused.
    virtual QCoro::Task<std::optional<QString>> verificarPinAutorizacion(QString idNegocio, QString pin) = 0;
};
