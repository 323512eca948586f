/*
 * Feeds one observable inbox from two live streams plus a one-off read, and turns a user's
 * decisions into repository calls. start fixes the business, role and employee; orders from the
 * stream and from refresh meet in aplicarPedidos, which alerts, stores them and loads missing
 * lines, while requests go through aplicarSolicitudes. refresh and cargarDetalles drop a result
 * whose scope has ended, by comparing generacion_ with the value they began with. Decisions on
 * orders take the order out first and re-read on failure; decisions on requests claim first, then
 * log the outcome and update the local copy.
 */
#include "presentation/providers/notificaciones/notifications_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>

#include "core/platform/haptics.h"
#include "core/utils/clock.h"
#include "core/utils/formato.h"
#include "domain/errors/error_text.h"
#include "domain/errors/solicitud_ya_resuelta_exception.h"
#include "domain/repositories/cortes_caja_repository.h"
#include "domain/repositories/registro_actividad_repository.h"
#include "domain/repositories/ventas_repository.h"
#include "domain/usecases/aceptar_pedido_use_case.h"
#include "domain/usecases/cancelar_pedido_use_case.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;

namespace {


// Narrows the stream's rows to consumer-app orders nobody has answered yet; once an order leaves
// the recibido state, the next emission drops it from the inbox.
bool esEntrante(const Venta& v) {
    return v.origenVenta == u"b2c"_s && v.estadoPedido == EstadoPedido::recibido;
}

QSet<QString> idsDe(const QList<Venta>& lista) {
    QSet<QString> ids;
    for (const Venta& v : lista) ids.insert(v.idVenta);
    return ids;
}


// What the inbox shows of an order; an emission that changes none of it is a no-op.
bool mismoPedido(const Venta& a, const Venta& b) {
    // Order lines are not compared. A field newly shown on the card has to be added here,
    // otherwise a change in it alone is taken for a no-op and changed() is not emitted.
    return a.idVenta == b.idVenta && a.folio == b.folio && a.total == b.total && a.metodoPago == b.metodoPago &&
           a.tipoEntrega == b.tipoEntrega && a.nombreClienteMostrador == b.nombreClienteMostrador &&
           a.telefonoCliente == b.telefonoCliente && a.nombreDestinatario == b.nombreDestinatario &&
           a.telefonoDestinatario == b.telefonoDestinatario && a.nombreMesa == b.nombreMesa &&
           a.agendadoPara == b.agendadoPara && a.direccionEntregaSnapshot == b.direccionEntregaSnapshot &&
           a.creadoEn == b.creadoEn && a.idCliente == b.idCliente;
}

// Compares position by position, so the same orders in another sequence count as a change and the
// list is replaced.
bool mismaLista(const QList<Venta>& a, const QList<Venta>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!mismoPedido(a[i], b[i])) return false;
    return true;
}

}  // namespace

NotificationsProvider::NotificationsProvider(VentasRepository& ventas, AceptarPedidoUseCase& aceptar,
                                             CancelarPedidoUseCase& cancelar, RegistroActividadRepository& actividad,
                                             CortesCajaRepository& cortes, QObject* parent)
    : QObject(parent), ventas_(ventas), aceptar_(aceptar), cancelar_(cancelar), actividad_(actividad), cortes_(cortes),
      alerta_([] {
          // Default alert. It can be replaced through setAlerta, even with an empty function,
          // which is why the callers test alerta_ before calling it.
          QApplication::beep();
          Haptics::heavy();
      }) {}

// Ends both subscriptions. A refresh or cargarDetalles still suspended at this point finds its
// QPointer null when it resumes and returns without touching members.
NotificationsProvider::~NotificationsProvider() {
    subPedidos_.cancel();
    subSolicitudes_.cancel();
}

QCoro::Task<> NotificationsProvider::start(QString idNegocio, std::optional<UserRole> rol,
                                           std::optional<QString> idEmpleado) {
    // Both sides must agree on having a role before the values are compared; the second half
    // dereferences rol_ only when rol, and therefore rol_, holds one.
    const bool mismoRol = (rol.has_value() == rol_.has_value()) && (!rol || UserRole::Value(*rol) == UserRole::Value(*rol_));
    // Same scope with a live subscription: a plain re-read is enough, and the generation stays as
    // it is, so loads in flight remain valid. A change in role or employee alone restarts
    // everything, since both decide who is alerted.
    if (idNegocio_ == idNegocio && subPedidos_.isActive() && mismoRol && idEmpleado_ == idEmpleado) {
        co_await refresh();
        co_return;
    }
    idNegocio_ = idNegocio;
    rol_ = rol;
    idEmpleado_ = idEmpleado;
    // Bumped before the new read and subscriptions begin, so that they capture the new number and
    // whatever is still pending from the previous scope no longer matches.
    ++generacion_;
    subPedidos_.cancel();
    subSolicitudes_.cancel();
    solicitudes_ = {};
    emit changed();
    QPointer<NotificationsProvider> self(this);
    const quint64 gen = generacion_;
    // Not awaited: the subscriptions start at once.
    [](QPointer<NotificationsProvider> p) -> QCoro::Task<> {
        // The pointer is a parameter and not a capture because a coroutine copies its parameters
        // into its own frame, while the closure is a temporary that is gone after this statement.
        // refresh sees the new idNegocio_, set above.
        if (p) co_await p->refresh();
    }(self);
    subPedidos_ = ventas_.streamPedidosEntrantes(idNegocio).listen(
        [self, gen](const QList<Venta>& filas) {
            // An emission queued for an earlier scope may still arrive; without the generation
            // test it would put one business's orders into another's inbox.
            if (!self || self->generacion_ != gen) return;
            QList<Venta> entrantes;
            for (const Venta& v : filas)
                if (esEntrante(v)) entrantes.append(v);
            self->aplicarPedidos(std::move(entrantes));
        },
        [self](std::exception_ptr e) {
            if (!self) return;
            Registro::advertencia(u"[NotificationsProvider] Error en stream pedidos entrantes: "_s + errorText(e));
            emit self->changed();
        });
    subSolicitudes_ = ventas_.streamSolicitudesCancelacion(idNegocio).listen(
        [self, gen](const QList<SolicitudCancelacion>& lista) {
            if (self && self->generacion_ == gen) self->aplicarSolicitudes(lista);
        },
        [](std::exception_ptr e) {
            Registro::advertencia(u"[NotificationsProvider] Error en stream solicitudes cancelación: "_s + errorText(e));
        });
}

// Ends the scope and empties the inbox and its caches. Raising the generation makes reads still in
// flight discard their results instead of refilling what is cleared here. start can be called
// again afterwards.
void NotificationsProvider::stop() {
    subPedidos_.cancel();
    subSolicitudes_.cancel();
    ++generacion_;
    idNegocio_.reset();
    rol_.reset();
    idEmpleado_.reset();
    pedidos_ = {};
    solicitudes_ = {};
    ventasExpandidas_.clear();
    draftsPorVenta_.clear();
    totalesPos_.clear();
    emit changed();
}

// One-off read that shares aplicarPedidos with the stream, so an unchanged result emits nothing.
// Does nothing before start or after stop. A std::exception from the read is logged and not passed
// on, which lets esperarDecision call this and still raise its own failure.
QCoro::Task<> NotificationsProvider::refresh() {
    if (!idNegocio_) co_return;
    QPointer<NotificationsProvider> self(this);
    const quint64 gen = generacion_;
    // Copied into the coroutine's frame, because stop or start may reset or replace idNegocio_
    // while the read is suspended.
    const QString id = *idNegocio_;
    QList<Venta> nuevos;
    try {
        nuevos = co_await ventas_.getPedidosEntrantes(id);
    } catch (const std::exception& e) {
        if (!self || self->generacion_ != gen) co_return;
        Registro::advertencia(u"[NotificationsProvider] Error en refresh pedidos entrantes: "_s + errorText(e));
        // A failed read leaves the orders already held in place; listeners are notified only when
        // there are none.
        if (pedidos_.isEmpty()) emit changed();
        co_return;
    }
    if (!self || self->generacion_ != gen) co_return;
    aplicarPedidos(std::move(nuevos));
}

// Single entry point for a new order list. The comparison has to come first: both sources deliver
// whole lists, and an identical one must neither ring nor trigger a redraw.
void NotificationsProvider::aplicarPedidos(QList<Venta> nuevos) {
    if (mismaLista(pedidos_, nuevos)) return;  // another sale of the business changed
    const QSet<QString> actuales = idsDe(pedidos_);
    bool hayNuevo = false;
    for (const Venta& v : nuevos)
        if (!actuales.contains(v.idVenta)) hayNuevo = true;
    // Must run before pedidos_ is overwritten, as it looks at the previous list. Going from empty
    // to any number of orders is silent, so the first load does not ring; going from one order to
    // three rings once, not twice.
    if (hayNuevo && !pedidos_.isEmpty() && alerta_) alerta_();
    pedidos_ = std::move(nuevos);
    emit changed();
    for (const Venta& v : pedidos_) {
        const auto it = ventasExpandidas_.constFind(v.idVenta);
        // Only orders without cached lines are fetched, so orders already expanded cost no further
        // read. The tasks are not awaited and each one reports through changed() when it finishes.
        if (it == ventasExpandidas_.constEnd() || it->detalles.isEmpty()) cargarDetalles(v.idVenta, generacion_);
    }
}

// Alerts at most once per emission, and only an administrator. The request must have an id not
// held before, still be pending and come from someone else. As with orders, an empty previous list
// stays silent. The list itself is replaced whatever the role.
void NotificationsProvider::aplicarSolicitudes(QList<SolicitudCancelacion> nuevas) {
    const bool admin = rol_ && rol_->esAdministrador();
    if (admin && !solicitudes_.isEmpty()) {
        QSet<QString> actuales;
        for (const SolicitudCancelacion& s : solicitudes_) actuales.insert(s.id);
        for (const SolicitudCancelacion& s : nuevas) {
            const bool propia = idEmpleado_ && s.solicitadoPorId == *idEmpleado_;
            if (!actuales.contains(s.id) && s.esPendiente() && !propia) {
                if (alerta_) alerta_();
                break;
            }
        }
    }
    solicitudes_ = std::move(nuevas);
    emit changed();
}

// Fills the three caches in two steps, checking after each await that the provider still exists
// and the scope is the same. If the total cannot be read, the lines and drafts stored before it
// stay cached, but changed() is not emitted.
QCoro::Task<> NotificationsProvider::cargarDetalles(QString idVenta, quint64 generacion) {
    QPointer<NotificationsProvider> self(this);
    try {
        VentaParaEditar leida = co_await ventas_.getVentaParaEditar(idVenta);
        if (!self || self->generacion_ != generacion) co_return;
        ventasExpandidas_.insert(idVenta, leida.venta);
        draftsPorVenta_.insert(idVenta, leida.drafts);
        const double total = co_await ventas_.obtenerTotalPos(idVenta);
        if (!self || self->generacion_ != generacion) co_return;
        totalesPos_.insert(idVenta, total);
        emit changed();
    } catch (const std::exception& e) {
        if (!self) co_return;
        Registro::advertencia(u"[NotificationsProvider] Error al expandir detalles de venta "_s + idVenta + u": "_s + errorText(e));
    }
}

// Falls back to the sale passed in when no full copy is cached, so a card can draw at once and
// gain its lines on a later changed().
Venta NotificationsProvider::getVentaExpandida(const Venta& venta) const {
    return ventasExpandidas_.value(venta.idVenta, venta);
}

std::optional<NotificationsProvider::Drafts> NotificationsProvider::getDraftsForVenta(const QString& idVenta) const {
    const auto it = draftsPorVenta_.constFind(idVenta);
    if (it == draftsPorVenta_.constEnd()) return std::nullopt;
    return *it;
}

// An empty result means the total has not been loaded, which is different from a total of 0.
std::optional<double> NotificationsProvider::getPosTotalForVenta(const QString& idVenta) const {
    const auto it = totalesPos_.constFind(idVenta);
    if (it == totalesPos_.constEnd()) return std::nullopt;
    return *it;
}

// Answers from the cache only if both the sale's lines and the drafts are there and not empty;
// otherwise it reads and stores them. After a failed read it returns whatever the caches hold,
// with the sale passed in as the last resort.
QCoro::Task<std::pair<NotificationsProvider::Drafts, Venta>> NotificationsProvider::ensureVentaExpandida(Venta venta) {
    const QString id = venta.idVenta;
    {
        // The iterators live in their own block so that none survives into the await below, during
        // which another load may insert into these hashes and invalidate them.
        const auto v = ventasExpandidas_.constFind(id);
        const auto d = draftsPorVenta_.constFind(id);
        if (v != ventasExpandidas_.constEnd() && !v->detalles.isEmpty() && d != draftsPorVenta_.constEnd() &&
            !d->isEmpty())
            co_return std::pair{*d, *v};
    }
    QPointer<NotificationsProvider> self(this);
    try {
        VentaParaEditar leida = co_await ventas_.getVentaParaEditar(id);
        if (self) {
            ventasExpandidas_.insert(id, leida.venta);
            draftsPorVenta_.insert(id, leida.drafts);
        }
        co_return std::pair{leida.drafts, leida.venta};
    } catch (const std::exception& e) {
        Registro::advertencia(u"[NotificationsProvider] Error al asegurar detalles de venta "_s + id + u": "_s + errorText(e));
    }
    if (!self) co_return std::pair{Drafts{}, venta};
    co_return std::pair{draftsPorVenta_.value(id), ventasExpandidas_.value(id, venta)};
}

// Works on a copy and assigns it back before emitting, so listeners read the shortened list. An id
// that is not in the list removes nothing but still vibrates and emits.
void NotificationsProvider::quitarPedido(const QString& idVenta) {
    Haptics::medium();
    QList<Venta> sin = pedidos_;
    sin.removeIf([&](const Venta& v) { return v.idVenta == idVenta; });
    pedidos_ = std::move(sin);
    emit changed();
}

QCoro::Task<> NotificationsProvider::esperarDecision(QCoro::Task<> decision, QString error) {
    QPointer<NotificationsProvider> self(this);
    // The failure is kept here because C++ does not allow co_await inside a catch block; the
    // re-read has to happen after the handler has ended.
    std::exception_ptr fallo;
    try {
        co_await std::move(decision);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[NotificationsProvider] "_s + error + u": "_s + errorText(e));
        fallo = std::current_exception();
    }
    if (!fallo) co_return;
    // The refused order comes back with the next read.
    if (self) co_await refresh();
    // Raised even if the provider has been destroyed in the meantime, so the caller still learns
    // that its decision failed.
    std::rethrow_exception(fallo);
}

// Removes the order before the use case runs, so the inbox reacts without waiting for the
// repository. Without an active business it returns silently and the order stays.
QCoro::Task<> NotificationsProvider::aceptar(QString idVenta, bool esAnticipoReserva, bool esTransferencia,
                                             std::optional<QString> idCorte, std::optional<double> montoAnticipo,
                                             double total) {
    if (!idNegocio_) co_return;
    quitarPedido(idVenta);
    AceptarPedidoUseCase::Params params;
    params.idNegocio = *idNegocio_;
    params.idVenta = idVenta;
    params.esAnticipoReserva = esAnticipoReserva;
    params.esTransferencia = esTransferencia;
    params.idCorte = idCorte;
    params.montoAnticipo = montoAnticipo;
    params.total = total;
    co_await esperarDecision(aceptar_.call(std::move(params)), u"Error al aceptar pedido"_s);
}

// Same path as aceptar: out of the list first, then the repository call, with esperarDecision
// handling the failure.
QCoro::Task<> NotificationsProvider::rechazar(QString idVenta, std::optional<QString> motivo) {
    if (!idNegocio_) co_return;
    quitarPedido(idVenta);
    co_await esperarDecision(ventas_.rechazarPedido(*idNegocio_, idVenta, motivo), u"Error al rechazar pedido"_s);
}

// Removes the request locally before deleting it in the repository. A failure is logged and raised
// again, without the re-read that order decisions make.
QCoro::Task<> NotificationsProvider::descartarAuditoria(QString idSolicitud) {
    if (!idNegocio_) co_return;
    Haptics::medium();
    QList<SolicitudCancelacion> sin = solicitudes_;
    sin.removeIf([&](const SolicitudCancelacion& s) { return s.id == idSolicitud; });
    solicitudes_ = std::move(sin);
    emit changed();
    try {
        co_await ventas_.eliminarSolicitudCancelacion(*idNegocio_, idSolicitud);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[NotificationsProvider] Error al descartar auditoría de "_s + idSolicitud + u": "_s + errorText(e));
        throw;
    }
}

// A cancellation request uses the id of its sale as its own id, so matching s.id finds the request
// for that sale. Requests already decided are skipped.
std::optional<SolicitudCancelacion> NotificationsProvider::getSolicitudPendiente(const QString& idVenta) const {
    for (const SolicitudCancelacion& s : solicitudes_)
        if (s.id == idVenta && s.esPendiente()) return s;
    return std::nullopt;
}

// Decisions ---------------------------------------------------------------------

QString NotificationsProvider::textoHora(const QDateTime& momento) {
    const QTime t = momento.time();
    // Hours 0 and 12 both give remainder 0 and are shown as 12: 00:05 becomes "12:05 AM", 12:30
    // becomes "12:30 PM" and 15:07 becomes "03:07 PM".
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QChar(u'0'))
        .arg(t.minute(), 2, 10, QChar(u'0'))
        .arg(t.hour() < 12 ? u"AM"_s : u"PM"_s);
}

// Checks the type first and the prefix second, so an id such as "salida_8" is refused even when
// the request's type claims to be a cancellation.
bool NotificationsProvider::esIdDeVenta(const SolicitudCancelacion& s) {
    if (s.esSalidaCaja() || s.esCierreCaja()) return false;
    return !s.id.startsWith(u"salida_"_s) && !s.id.startsWith(u"cierre_"_s);
}

// Swaps in the decided copy at the same position. If the stream has already dropped the request,
// nothing is added back, though changed() is still emitted.
void NotificationsProvider::reemplazarSolicitud(const SolicitudCancelacion& nueva) {
    QList<SolicitudCancelacion> lista = solicitudes_;
    for (SolicitudCancelacion& s : lista)
        if (s.id == nueva.id) s = nueva;
    solicitudes_ = std::move(lista);
    emit changed();
}

RegistroActividad NotificationsProvider::registroDeDecision(const SolicitudCancelacion& s, const QString& idNegocio,
                                                            const QString& idAdmin, const QString& nombreAdmin,
                                                            const QString& estado, const QDateTime& momento) {
    RegistroActividad r;
    r.idNegocio = idNegocio;
    r.monto = s.total;
    r.folio = s.folio;
    // Left unset for cash-outs and closings, whose ids would point to a sale that does not exist.
    if (esIdDeVenta(s)) r.idVenta = s.id;
    r.idUsuarioSolicitante = s.solicitadoPorId;
    r.nombreSolicitante = s.solicitadoPor;
    r.idAdminAutorizador = idAdmin;
    r.nombreAdminAutorizador = nombreAdmin;
    r.metodoAutorizacion = u"remoto"_s;
    r.estado = estado;
    r.creadoEn = momento;
    return r;
}

// Logs a failure and does not raise it: the decision is already claimed, and a missing activity
// entry must not keep the caller from updating its list. contexto is a reference held across the
// await, so the task has to be awaited in the expression that creates it, as both callers do.
QCoro::Task<> NotificationsProvider::registrar(const QString& contexto, RegistroActividad registro) {
    try {
        co_await actividad_.registrarActividad(std::move(registro));
    } catch (const std::exception& e) {
        Registro::advertencia(u"[NotificationsProvider] Error al registrar actividad "_s + contexto + u": "_s + errorText(e));
    }
}

QCoro::Task<> NotificationsProvider::aprobarSolicitud(QString idAdmin, QString nombreAdmin,
                                                      SolicitudCancelacion s) {
    if (!idNegocio_) co_return;
    const QString idNegocio = *idNegocio_;
    Haptics::medium();
    QPointer<NotificationsProvider> self(this);
    // Taken once and reused for the claim, the written texts, the activity entry and the local
    // copy, so all of them show the same moment.
    const QDateTime momento = Clock::now();
    const QString hora = textoHora(momento);
    // The claim comes first: only the device that wins it books the side steps.
    const bool ganada = co_await ventas_.reclamarDecisionSolicitud(momento, nombreAdmin, idAdmin, u"aprobada"_s,
                                                                   idNegocio, s.id, std::nullopt);
    if (!ganada) throw SolicitudYaResueltaException();

    std::optional<QString> idCorte;
    if (s.esSalidaCaja()) {
        try {
            std::optional<CorteCaja> corte;
            try {
                // A failed lookup is treated like having no open corte: no movement is booked and
                // the activity entry carries no idCorte. The corte sought is the requester's, not
                // the approver's, because the cash leaves the requester's drawer.
                corte = co_await cortes_.getCorteActivo(idNegocio, s.solicitadoPorId);
            } catch (const std::exception&) {
            }
            if (corte) {
                idCorte = corte->idCorte;
                CortesCajaRepository::NuevoMovimiento m;
                // Gives, for instance, "[Autorizado por NOMBRE (Remoto) a las 03:07 PM] compra de
                // hielo".
                m.concepto = u"[Autorizado por "_s + nombreAdmin + u" (Remoto) a las "_s + hora + u"] "_s + s.motivo;
                m.idCorte = corte->idCorte;
                m.idNegocio = idNegocio;
                m.idUsuario = s.solicitadoPorId;
                m.metodoPago = u"efectivo"_s;
                m.monto = s.total;
                m.subtipoSalida = u"gasto_general"_s;
                m.tipo = TipoMovimientoCaja::salida;
                co_await cortes_.registrarMovimiento(m);
            }
        } catch (const std::exception& e) {
            Registro::advertencia(u"[NotificationsProvider] Error al registrar egreso en caja por aprobación remota: "_s +
                    errorText(e));
        }
    } else if (s.esTotal() && esIdDeVenta(s)) {
        // Only a total cancellation with a real sale id cancels the order. Partial cancellations
        // and closings have no side step here; they are claimed and logged. A failed cancel is
        // logged and the approval goes on.
        CancelarPedidoUseCase::Params params;
        params.idNegocio = idNegocio;
        params.idVenta = s.id;
        params.motivo = s.motivo + u" [Cancelado - Aprobado por: "_s + nombreAdmin + u" (Remoto) a las "_s + hora + u"]"_s;
        try {
            co_await cancelar_.call(std::move(params));
        } catch (const std::exception& e) {
            Registro::advertencia(u"[NotificationsProvider] Nota al cancelar pedido "_s + s.id + u" (posiblemente ya cancelado): "_s +
                    errorText(e));
        }
    }

    // The activity entry says "aprobado" while the claim and the request say "aprobada"; the two
    // states are separate values and are not interchangeable.
    RegistroActividad r = registroDeDecision(s, idNegocio, idAdmin, nombreAdmin, u"aprobado"_s, momento);
    // Cash kinds are tested before esTotal, so whatever esTotal answers for them has no effect on
    // the event type; what remains at the end is a partial cancellation.
    if (s.esCierreCaja()) {
        r.tipoEvento = u"cierre_caja"_s;
        r.titulo = u"Cierre de Caja: "_s + s.solicitadoPor;
    } else if (s.esSalidaCaja()) {
        r.tipoEvento = u"salida_caja"_s;
        r.titulo = u"Salida de Efectivo: "_s + Formato::dineroSinSeparador(s.total);
    } else if (s.esTotal()) {
        r.tipoEvento = u"cancelacion_pedido"_s;
        r.titulo = u"Cancelación de Pedido #"_s + s.folio;
    } else {
        r.tipoEvento = u"cancelacion_parcial"_s;
        r.titulo = u"Cancelación Parcial de Pedido #"_s + s.folio;
    }
    r.descripcion = s.motivo;
    r.idCorte = idCorte;
    QJsonObject detalles{{u"items_eliminados"_s, QJsonArray::fromStringList(s.itemsEliminados)},
                         {u"nombre_mesa"_s, s.nombreMesa ? QJsonValue(*s.nombreMesa) : QJsonValue()}};
    // The draft's top-level keys are merged into the details, and insert replaces an existing key,
    // so a "nombre_mesa" in the draft wins over the one set above. Blank text, invalid JSON or a
    // JSON array adds nothing.
    if (s.draftJson && !s.draftJson->trimmed().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(s.draftJson->toUtf8());
        if (doc.isObject()) {
            const QJsonObject extra = doc.object();
            for (auto it = extra.begin(); it != extra.end(); ++it) detalles.insert(it.key(), it.value());
        }
    }
    r.detallesJson = detalles;
    co_await registrar(u"aprobada"_s, std::move(r));
    if (!self) co_return;
    // Updates the list straight away, so the card shows the decision without waiting for the
    // stream's next emission.
    reemplazarSolicitud(s.copyWith(u"aprobada"_s, nombreAdmin, idAdmin, u"remoto"_s, momento));
}

// Claims and logs like aprobarSolicitud, but touches neither the cash drawer nor the order, since
// a refusal leaves both as they were.
QCoro::Task<> NotificationsProvider::rechazarSolicitud(QString idAdmin, QString nombreAdmin,
                                                       std::optional<QString> motivoRechazo,
                                                       SolicitudCancelacion s) {
    if (!idNegocio_) co_return;
    const QString idNegocio = *idNegocio_;
    Haptics::medium();
    QPointer<NotificationsProvider> self(this);
    const QDateTime momento = Clock::now();
    // An empty reason is turned into no reason before the claim, so the repository, the
    // description and the JSON details all treat it alike.
    if (motivoRechazo && motivoRechazo->isEmpty()) motivoRechazo.reset();
    const bool ganada = co_await ventas_.reclamarDecisionSolicitud(momento, nombreAdmin, idAdmin, u"rechazada"_s,
                                                                   idNegocio, s.id, motivoRechazo);
    if (!ganada) throw SolicitudYaResueltaException();

    RegistroActividad r = registroDeDecision(s, idNegocio, idAdmin, nombreAdmin, u"rechazado"_s, momento);
    if (s.esSalidaCaja()) {
        r.tipoEvento = u"salida_caja"_s;
        r.titulo = u"Salida Rechazada: "_s + Formato::dineroSinSeparador(s.total);
    } else if (s.esCierreCaja()) {
        r.tipoEvento = u"cierre_caja"_s;
        r.titulo = u"Cierre de Caja: "_s + s.solicitadoPor;
    } else {
        r.tipoEvento = s.esTotal() ? u"cancelacion_pedido"_s : u"cancelacion_parcial"_s;
        r.titulo = u"Cancelación Rechazada #"_s + s.folio;
    }
    // With a reason it reads, for instance, "Rechazado: sin fondos (Solicitud original: compra de
    // hielo)"; without one, the requester's own text stands alone.
    r.descripcion = motivoRechazo ? u"Rechazado: "_s + *motivoRechazo + u" (Solicitud original: "_s + s.motivo + u")"_s
                                  : s.motivo;
    r.detallesJson = QJsonObject{{u"motivo_rechazo"_s, motivoRechazo ? QJsonValue(*motivoRechazo) : QJsonValue()},
                                 {u"items_eliminados"_s, QJsonArray::fromStringList(s.itemsEliminados)}};
    co_await registrar(u"rechazada"_s, std::move(r));
    if (!self) co_return;
    reemplazarSolicitud(s.copyWith(u"rechazada"_s, nombreAdmin, idAdmin, u"remoto"_s, momento, motivoRechazo));
}
