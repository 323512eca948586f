#pragma once
// Kitchen tickets, authorisation requests and administrators' alerts in the
// realtime database. Every operation does nothing (none, an empty stream) when
// built without a database.

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "core/utils/shared_stream.h"
#include "core/utils/stream.h"
#include "data/models/kds_ticket_payload.h"
#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/solicitud_cancelacion.h"
#include "domain/entities/ticket_kds.h"
#include "domain/entities/venta.h"

class RealtimeDatabase;

class KdsRealtimeDataSource {
public:
    using Lineas = QList<QPair<QString, DetalleVentaDraft>>;  // line id → line, in ticket order
    using Meta = QHash<QString, KdsTicketPayload::MetaItem>;

    explicit KdsRealtimeDataSource(RealtimeDatabase* db) : db_(db) {}

    QCoro::Task<> publicarTicket(Lineas items, Venta venta, std::optional<Meta> metaItems = std::nullopt,
                                 bool prioridad = false);
    // Republishes a ticket by a conditional write: `nodo` builds it from the node as
    // it is (none when absent or not a map), again on the node found after a 412.
    using NodoEditado = std::function<QJsonObject(const std::optional<QJsonObject>& actual)>;
    QCoro::Task<> republicarTicket(QString idNegocio, QString idVenta, NodoEditado nodo);
    // The ticket node, or none when absent or not a map.
    QCoro::Task<std::optional<QJsonObject>> getTicketRaw(QString idNegocio, QString idVenta);
    QCoro::Task<> eliminarTicket(QString idNegocio, QString idVenta);
    QCoro::Task<> marcarEntregado(QString idNegocio, QString idVenta);
    QCoro::Task<> marcarItemListo(QString idDetalle, QString idNegocio, QString idVenta);
    QCoro::Task<> marcarTodosItemsListos(QString idNegocio, QString idVenta);
    // Claims the hand-over of an order for one device (negocios/<id>/kds_entregas/<idVenta>,
    // {dispositivo, nombre, en}): none when it is this device's now, else the name of
    // the device that has held it for less than kEntregaVigenteMs.
    static constexpr qint64 kEntregaVigenteMs = 2 * 60 * 1000;
    QCoro::Task<std::optional<QString>> reclamarEntrega(QString idNegocio, QString idVenta, QString dispositivo,
                                                        QString nombre);
    // Removes the claim when it is still this device's.
    QCoro::Task<> liberarEntrega(QString idNegocio, QString idVenta, QString dispositivo);
    // Logs its own failure.
    QCoro::Task<> actualizarAgendadoPara(QDateTime fecha, QString idNegocio, QString idVenta);

    // One subscription per business, shared by every listener and closed with
    // the last; a late listener gets the last list at once.
    Stream<QList<TicketKds>> stream(QString idNegocio);
    Stream<QList<SolicitudCancelacion>> streamSolicitudesCancelacion(QString idNegocio);
    QCoro::Task<> actualizarEstadoSolicitudCancelacion(QDateTime fechaRespuesta, QString nombreAdmin, QString idAdmin,
                                                       QString nuevoEstado, QString idNegocio, QString idSolicitud,
                                                       std::optional<QString> motivoRechazo);
    // The same decision keys, written by a tree transaction that aborts unless the
    // request is still "pendiente": true when this call's decision was written.
    QCoro::Task<bool> reclamarDecisionSolicitud(QDateTime fechaRespuesta, QString nombreAdmin, QString idAdmin,
                                                QString nuevoEstado, QString idNegocio, QString idSolicitud,
                                                std::optional<QString> motivoRechazo);
    QCoro::Task<> eliminarSolicitudCancelacion(QString idNegocio, QString idSolicitud);
    // Logs its own failure.
    QCoro::Task<> emitirAlertaAdminInformativa(QString cajeroId, QString cajeroNombre, std::optional<QString> folio,
                                               QString idNegocio, std::optional<QJsonObject> metadata, double monto,
                                               QString motivo, QString tipo, QString titulo);

    // The node written for a sale (exposed for tests and the sync replay).
    static QJsonObject ticketDe(const Lineas& items, const Venta& venta, const std::optional<Meta>& metaItems,
                                bool prioridad);
    static QString rutaTicket(const QString& idNegocio, const QString& idVenta);

private:
    Stream<QList<TicketKds>> escucharTickets(const QString& idNegocio) const;

    RealtimeDatabase* db_;
    QHash<QString, std::shared_ptr<SharedStream<QList<TicketKds>>>> tickets_;
};
