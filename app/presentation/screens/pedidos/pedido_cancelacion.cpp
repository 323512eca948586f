/*
 * Cancels an order from permission to final message. cancelar() checks the role, gets a reason and
 * an approver through one of two dialogs, runs the use case, and then logs the event, returns
 * money through the register or records a kept advance, and refreshes the orders. Nothing is
 * changed before the use case succeeds, so an early exit leaves the order as it was. Log entries
 * run unawaited and cannot undo or delay the cancellation. Because dialogs and calls suspend the
 * coroutine, whatever could vanish meanwhile is held in a QPointer.
 */
#include "presentation/screens/pedidos/pedido_cancelacion.h"

#include <QtWidgets/QLabel>

#include <QtCore/QDebug>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/di/app_container.h"
#include "core/utils/clock.h"
#include "domain/usecases/cancelar_pedido_use_case.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/caja_devolucion_adapter.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/dialogo_cancelar_pedido_motivo.h"
#include "presentation/screens/pedidos/pedidos_card_reglas.h"
#include "presentation/utils/acting_role.h"
#include "presentation/utils/devolucion_caja.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"
#include "presentation/widgets/floating_messages.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

namespace {

QString textoWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// An activity entry started without waiting; its failure is only logged.
QCoro::Task<> registrar(QPointer<RegistroActividadProvider> registro, RegistroActividad evento, QString prefijo) {
    // The parameters are taken by value, so the coroutine owns the entry and the prefix while the
    // caller moves on. A registry already destroyed means nothing is logged.
    if (!registro) co_return;
    try {
        co_await registro->registrarEvento(std::move(evento));
    } catch (const std::exception& e) {
        qWarning().noquote() << prefijo + textoWhat(e);
    }
}

// Has the form of a notice callback and is passed as one to the refund step in cancelar(). The
// message may be null, in which case there is nothing to embolden.
void avisoEnNegrita(const QString& texto, int ms) {
    if (FloatingMessage* m = FloatingMessages::warning(texto, ms))
        for (QLabel* l : m->findChildren<QLabel*>()) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
}

}  // namespace

// Builds the text stored as the order's cancellation reason. With approver "Gerente", label "PIN"
// and reason " error ", it reads "[Cancelado - Aprobado por: Gerente (PIN) a las …] error". A
// blank reason leaves the bracketed part alone, with no trailing space.
QString PedidoCancelacion::sello(const QString& aprobador, const QString& etiqueta, const QDateTime& ahora,
                                 const QString& motivo) {
    QString s = u"[Cancelado - Aprobado por: "_s + aprobador + u" ("_s + etiqueta + u") a las "_s +
                PedidosCardReglas::hora(ahora) + u"]"_s;
    if (!motivo.trimmed().isEmpty()) s += u' ' + motivo.trimmed();
    return s;
}

// Either sign is enough: the scheduled delivery type, or a date set on an order of another type.
// The answer decides whether money paid is returned or kept.
bool PedidoCancelacion::esAgendado(const Venta& v) {
    return v.tipoEntrega == TipoEntrega::agendar || v.agendadoPara.has_value();
}

QCoro::Task<bool> PedidoCancelacion::cancelar(AppContainer& c, QWidget* context, Venta venta, QString prefijoLog) {
    QPointer<QWidget> ctx(context);
    const ProfileProvider& perfil = c.get<ProfileProvider>();
    const ActiveEmpleadoProvider& activo = c.get<ActiveEmpleadoProvider>();
    // The order's own business (a branch's order cancels in that branch).
    const QString idNegocio =
        !venta.idNegocio.isEmpty() ? venta.idNegocio : perfil.idNegocioActivo().value_or(QString());
    // Neither the order nor the session names a business, so there is nowhere to cancel it. This
    // exit shows no message.
    if (idNegocio.isEmpty()) co_return false;
    const std::optional<UserRole> rol = ActingRole::of(activo, perfil);
    // Administrators and cashiers pass. A missing role is refused like any other.
    if (!rol || !(rol->esAdministrador() || *rol == UserRole::cajero)) {
        FloatingMessages::error(u"No tienes permisos para cancelar pedidos. Contacta a un administrador."_s, 4000);
        co_return false;
    }
    const std::optional<Empleado>& emp = activo.empleadoActivo();
    const std::optional<UserProfile>& prof = perfil.profile();
    // The requester is the active employee if there is one, otherwise the signed-in profile. Id
    // and name are copied before the first wait, so the log names whoever started the cancellation
    // even if the acting employee changes while a dialog is open.
    const QString idSol = emp ? emp->id : prof ? prof->id : QString();
    const QString nombreSol = emp ? emp->nombre : prof ? prof->nombre : u"Cajero"_s;
    const bool agendado = esAgendado(venta);

    QString motivo, aprobador, idAprobador, metodo, etiqueta;
    // An administrator gives just a reason and counts as both requester and approver. A cashier
    // needs someone else's authorisation, and the approver's identity comes from that dialog's
    // result.
    if (rol->esAdministrador()) {
        const QString folio = venta.folio;
        const std::optional<QString> m = co_await DialogoCancelarPedidoMotivo::mostrar(ctx, agendado, folio, venta.montoPagado);
        // An empty result means the dialog was dismissed, and a null ctx that the calling widget
        // is gone. Either ends the operation before anything is changed.
        if (!m || !ctx) co_return false;
        motivo = *m;
        aprobador = nombreSol;
        idAprobador = idSol;
        metodo = u"admin_directo"_s;
        etiqueta = u"Admin"_s;
    } else {
        // Arguments are named: temporaries inside a co_await expression are not safe here.
        const QString tipo = u"total"_s;
        const QString titulo = u"Cancelar Pedido "_s + venta.folio;
        OpcionesAutorizacion opciones;
        opciones.folio = venta.folio;
        const std::optional<ResultadoAutorizacion> r =
            co_await DialogoAutorizacionAdmin::mostrar(c, ctx, tipo, titulo, venta.total, opciones);
        if (!r || !ctx) co_return false;
        motivo = r->motivo;
        aprobador = r->nombreAutorizador;
        idAprobador = r->idAutorizador;
        metodo = u"pin"_s;
        etiqueta = u"PIN"_s;
    }
    // Taken from this coroutine's own copy of the order, so both values describe it as it was
    // before the cancellation.
    const bool eraPagada = venta.estadoVenta == EstadoVenta::pagada;
    const double pagado = venta.montoPagado;
    // The providers may be destroyed during the waits below, so each is checked again before use.
    QPointer<PedidosProvider> pedidos(&c.get<PedidosProvider>());
    QPointer<CortesCajaProvider> cortes(&c.get<CortesCajaProvider>());
    QPointer<RegistroActividadProvider> registro(&c.get<RegistroActividadProvider>());
    try {
        // The cancellation first: a refused one books no refund and logs nothing.
        CancelarPedidoUseCase::Params params;
        params.idNegocio = idNegocio;
        params.idVenta = venta.idVenta;
        // The order stores the stamped reason, while the activity entry further down keeps the
        // plain one and holds the approver in its own fields.
        params.motivo = sello(aprobador, etiqueta, Clock::now(), motivo);
        co_await c.get<CancelarPedidoUseCase>().call(std::move(params));
    } catch (const std::exception& e) {
        FloatingMessages::error(u"No se pudo cancelar: "_s + textoWhat(e));
        co_return false;
    }
    // The fields shared by the entries of this cancellation. Each entry starts as a copy and adds
    // its own type, title, amount and register cut.
    RegistroActividad base;
    base.idNegocio = idNegocio;
    base.folio = venta.folio;
    base.idVenta = venta.idVenta;
    base.idUsuarioSolicitante = idSol;
    base.nombreSolicitante = nombreSol;
    base.rolSolicitante = rol->name();
    base.idAdminAutorizador = idAprobador;
    base.nombreAdminAutorizador = aprobador;
    base.metodoAutorizacion = metodo;
    RegistroActividad cancelacion = base;
    cancelacion.tipoEvento = u"cancelacion_pedido"_s;
    cancelacion.titulo = u"Cancelación Pedido #"_s + venta.folio;
    cancelacion.descripcion = motivo;
    cancelacion.detallesJson = QJsonObject{{u"mesa"_s, venta.nombreMesa.value_or(QString())},
                                           {u"era_pagada"_s, eraPagada},
                                           {u"monto_pagado"_s, pagado}};
    cancelacion.monto = venta.total;
    cancelacion.idCorte = venta.idCorte;
    // Started without waiting: a slow or failing log holds up neither the refund nor the messages.
    registrar(registro, cancelacion, prefijoLog + u"Error al registrar actividad: "_s);

    // Money moves in the cut that is operating now, which may not be the one the sale was made in.
    // The sale's own cut is kept as a fallback, and the cancellation entry above uses it directly.
    std::optional<QString> idCorteOperativo = venta.idCorte;
    if (cortes)
        if (const std::optional<CorteCaja> op = cortes->corteOperativo()) idCorteOperativo = op->idCorte;
    // A refund needs a paid order that is not scheduled, with an amount above zero and the
    // register provider still alive. A paid order of 180 gives back 180, the amount paid and not
    // the total.
    if (!agendado && eraPagada && pagado > 0 && cortes) {
        // Awaited, unlike the log entries, so the refund step has finished before its entry is
        // written.
        co_await registrarDevolucionEnCaja(cajaDevolucionDe(*cortes), avisoEnNegrita, venta, pagado);
        RegistroActividad r = base;
        r.tipoEvento = u"devolucion_reembolso"_s;
        r.titulo = u"Reembolso por Cancelación Pedido #"_s + venta.folio;
        r.descripcion = u"Reembolso de "_s + Formato::dineroSinSeparador(pagado) +
                        u" en efectivo por cancelación de pedido pagado."_s;
        r.detallesJson = QJsonObject{{u"mesa"_s, venta.nombreMesa.value_or(QString())},
                                     {u"era_pagada"_s, true},
                                     {u"monto_devuelto"_s, pagado}};
        r.monto = pagado;
        r.idCorte = idCorteOperativo;
        registrar(registro, r, prefijoLog + u"Error al registrar actividad reembolso: "_s);
    } else if (agendado && pagado > 0) {
        // A scheduled order keeps its advance in the register, whatever its payment state. The
        // entry has the same event type as the cancellation itself and is told apart by its title
        // and the es_agendado detail. With an advance of 50, monto is 50 here, while the
        // cancellation entry carries the order's total.
        RegistroActividad r = base;
        r.tipoEvento = u"cancelacion_pedido"_s;
        r.titulo = u"Anticipo Retenido Pedido #"_s + venta.folio;
        r.descripcion = u"Pedido agendado cancelado. Horario liberado en agenda. Anticipo de "_s +
                        Formato::dineroSinSeparador(pagado) + u" conservado en caja."_s;
        r.detallesJson = QJsonObject{{u"es_agendado"_s, true}, {u"anticipo_retenido"_s, pagado}};
        r.monto = pagado;
        r.idCorte = idCorteOperativo;
        registrar(registro, r, prefijoLog + u"Error al registrar actividad retención: "_s);
    }
    // Scheduled orders get a message that says whether an advance was kept. For a paid order with
    // money to return, this block shows nothing, because the refund step was given avisoEnNegrita
    // for its own notice.
    if (agendado)
        FloatingMessages::warning(pagado > 0 ? u"Pedido "_s + venta.folio +
                                                   u" cancelado. Cita liberada y anticipo conservado en caja."_s
                                             : u"Pedido "_s + venta.folio + u" cancelado. Cita liberada en la agenda."_s);
    else if (!(eraPagada && pagado > 0))
        FloatingMessages::warning(u"Pedido "_s + venta.folio + u" cancelado exitosamente."_s);
    if (pedidos) pedidos->refresh();
    // True means the order was cancelled. It says nothing about the log entries, which may still
    // be running.
    co_return true;
}
