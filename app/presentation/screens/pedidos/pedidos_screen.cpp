/*
 * Assembles the orders page and carries out what its cards and buttons ask for. The constructor
 * wires the header, the list and the joint charge bar to the order holder, draws once, and leaves
 * loading to a task that runs when the event loop takes over. Changes in the holder or the active
 * employee come back through render, while printed marks, names and requests only repaint the
 * cards. Actions are coroutines: they call a repository or a dialog, then refresh the holder. As
 * the page may be closed during any wait, they check a QPointer before touching it again.
 */
#include "presentation/screens/pedidos/pedidos_screen.h"
#include "presentation/providers/notificaciones/notifications_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/utils/clock.h"
#include "data/services/sync_manager.h"
#include "domain/repositories/cortes_caja_repository.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/caja/validar_caja_para_cobro.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "domain/repositories/operadores_flotilla_repository.h"
#include "presentation/screens/pedidos/barra_cobro_conjunto.h"
#include "presentation/screens/pedidos/filtro_operadores_flotilla.h"
#include "presentation/screens/pedidos/modal_quien_paga_cuenta.h"
#include "presentation/screens/pedidos/dialogo_entrega_repartidor.h"
#include "presentation/screens/pedidos/pedido_cancelacion.h"
#include "presentation/screens/pedidos/pedido_cart_hydrator.h"
#include "presentation/screens/pedidos/pedido_detalle_screen.h"
#include "presentation/screens/pedidos/pedido_meta_reglas.h"
#include "presentation/screens/pedidos/pedidos_header.h"
#include "presentation/screens/pedidos/pedidos_lista_view.h"
#include "presentation/providers/repartidores/repartidores_locales_provider.h"
#include "presentation/utils/acting_role.h"
#include "presentation/utils/whatsapp_contexto.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

// Exception texts are read as UTF-8, so accented letters reach the messages intact.
QString textoWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The business an action on the order runs in: its own, else the active one.
QString negocioDe(const Venta& v, const ProfileProvider& perfil) {
    // The result is empty when neither the order nor the profile names a business, so callers must
    // test it before using it with a repository.
    return !v.idNegocio.isEmpty() ? v.idNegocio : perfil.idNegocioActivo().value_or(QString());
}

}  // namespace

PedidosScreen::PedidosScreen(AppContainer& container, QWidget* parent)
    : QWidget(parent), c_(container), pedidos_(container.get<PedidosProvider>()) {
    setObjectName(u"PedidosScreen"_s);
    setProperty("page", true);
    // One animation serves all the spinners. It counts from 0 to 360 in 900 ms, about 90 at 225
    // ms, and loops until onFase stops it.
    giro_ = new QVariantAnimation(this);
    giro_->setStartValue(0);
    giro_->setEndValue(360);
    giro_->setDuration(900);
    giro_->setLoopCount(-1);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The callbacks below hold this guarded pointer instead of a bare one: it turns null when the
    // screen is destroyed, and they then do nothing.
    QPointer<PedidosScreen> self(this);
    header_ = new PedidosHeader(
        {.atras = [] {
             if (Navigator* nav = Navigator::navigatorKey()) nav->pop();
         },
         .refrescar = [self] {
             if (self) self->refrescar();
         },
         .fechaElegida =
             [self](QDate d) {
                 if (!self) return;
                 // This coroutine captures nothing and takes the screen and the day as parameters,
                 // because parameters are copied into its frame. Captures would live in the
                 // temporary closure and be gone after the first suspension.
                 [](QPointer<PedidosScreen> s, QDate dia) -> QCoro::Task<> {
                     // The picked day is joined with the current time of day, so a day chosen at
                     // 14:30 is set as that day at 14:30.
                     const QDateTime fecha(dia, Clock::now().time());
                    co_await s->pedidos_.setFechaSeleccionada(fecha);
                     // The sessions are asked for only after the new date is in place, and only if
                     // the screen outlived the wait.
                     if (s) co_await s->cargarCortes();
                 }(self, d);
             },
         .toggleSeleccion = [self] {
             if (self) self->toggleSeleccion();
         }},
        this);
    col->addWidget(header_);
    filtroOperadores_ = new FiltroOperadoresFlotilla(pedidos_, this);
    filtroOperadores_->hide();
    col->addWidget(filtroOperadores_);

    // The cards read the printed marks, the employees' names and the pending requests:
    // their holders are made here when nothing asked for them yet.
    PrintersProvider* printers = c_.has<PrintersProvider>() ? &c_.get<PrintersProvider>() : nullptr;
    // This pointer stays null when the container holds no such provider, like those for the
    // printers and the notifications; the lambdas and connections below test for it.
    EmpleadosProvider* empleados = c_.has<EmpleadosProvider>() ? &c_.get<EmpleadosProvider>() : nullptr;
    const ProfileProvider* perfil = &c_.get<ProfileProvider>();
    const ActiveEmpleadoProvider* activo = &c_.get<ActiveEmpleadoProvider>();
    PedidosListaView::Fuentes fuentes;
    NotificationsProvider* bandeja = c_.has<NotificationsProvider>() ? &c_.get<NotificationsProvider>() : nullptr;
    fuentes.autorizacionPendiente = [bandeja](const Venta& v) {
        return bandeja && bandeja->getSolicitudPendiente(v.idVenta).has_value();
    };
    // Runs for a card's context and reads each holder at that moment, so nothing is cached here.
    // The pending-request function is copied into the capture, which keeps it valid after the
    // sources are moved into the list and makes both entries give the same answer.
    fuentes.contexto = [self, printers, empleados, perfil, activo, pendiente = fuentes.autorizacionPendiente](
                           const Venta& v) {
        PedidosCard::Contexto ctx;
        ctx.rol = ActingRole::of(*activo, *perfil);
        ctx.impreso = printers && printers->esTicketImpreso(v.idVenta);
        ctx.autorizacionPendiente = pendiente(v);
        ctx.responsable = PedidoMetaReglas::atendidoPor(v, empleados ? empleados->empleados() : QList<Empleado>(),
                                        activo->empleadoActivo(), perfil->profile());
        ctx.ahora = Clock::now();
        // Only the orders in the set get a spinner, and all of them share the animation's current
        // angle.
        if (self && self->avanzando_.contains(v.idVenta)) {
            ctx.avanzando = true;
            ctx.giro = self->giro_->currentValue().toInt();
        }
        return ctx;
    };
    RepartidoresLocalesProvider* repartidores = &c_.get<RepartidoresLocalesProvider>();
    // The period in force is the business's setting; an administrator's pick is saved there.
    ModulosProvider* modulos = &c_.get<ModulosProvider>();
    fuentes.periodoLavado = [modulos] { return PeriodoMedicionLavado::fromKey(modulos->config().periodoPromedioLavado); };
    fuentes.elegirPeriodo = [modulos, perfil](PeriodoMedicionLavado p) {
        const QString idNegocio = perfil->idNegocioActivo().value_or(QString());
        // Without an active business there is nowhere to save the period, so the pick is dropped.
        if (!idNegocio.isEmpty()) modulos->guardarPeriodoPromedioLavado(idNegocio, p.toKey());
    };
    fuentes.repartidores = [repartidores] {
        QStringList nombres;
        if (repartidores)
            for (const RepartidorLocal& r : repartidores->repartidores()) nombres.append(r.nombre);
        return nombres;
    };
    // The sources are moved away here; everything they need must be filled in before this line.
    lista_ = new PedidosListaView(pedidos_, std::move(fuentes), this);
    col->addWidget(lista_, 1);
    barra_ = new BarraCobroConjunto(
        pedidos_,
        [self](QList<Venta> ventas) {
            if (self) self->ejecutarCobroJunto(std::move(ventas));
        },
        this);
    barra_->hide();
    col->addWidget(barra_);

    PedidosListBody* body = lista_->body();
    connect(body, &PedidosListBody::abrir, this, &PedidosScreen::abrirDetalle);
    connect(body, &PedidosListBody::seleccionCambiada, this, &PedidosScreen::onSeleccion);
    // The returned task is dropped on purpose of the signal connection: a QCoro task starts at
    // once and goes on running without its handle.
    connect(body, &PedidosListBody::accion, this, [this](const Venta& v, PedidosCardReglas::Accion a) { onAccion(v, a); });
    connect(body, &PedidosListBody::fase, this,
            [this](const Venta& v, PedidosCardVehiculoSection::Accion a) { onFase(v, a); });
    connect(&pedidos_, &PedidosProvider::changed, this, &PedidosScreen::render);
    connect(modulos, &ModulosProvider::changed, lista_, &PedidosListaView::render);
    if (repartidores) connect(repartidores, &RepartidoresLocalesProvider::changed, lista_, &PedidosListaView::render);
    connect(&c_.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this, &PedidosScreen::render);
    // Printed marks, pending authorisations and attendants' names are drawn from these holders.
    auto repintar = [this] { repintarTarjetas(); };
    // Each step of the animation repaints the visible cards, which then ask for their context
    // again and get the new angle.
    connect(giro_, &QVariantAnimation::valueChanged, this, [this] { lista_->body()->view()->viewport()->update(); });
    if (printers) connect(printers, &PrintersProvider::changed, this, repintar);
    // A pending request may take a card's status row onto a second line: the rows are measured again.
    if (bandeja)
        connect(bandeja, &NotificationsProvider::changed, this, [this] {
            repintarTarjetas();
            lista_->body()->view()->doItemsLayout();
        });
    if (empleados) connect(empleados, &EmpleadosProvider::changed, this, repintar);
    // The first render uses the header, the list, the fleet filter and the bar without null
    // checks, so it must stay after all four are created.
    render();
    // A zero timer runs on the next turn of the event loop, once the constructor has returned, so
    // loading never starts on a half-built screen.
    QTimer::singleShot(0, this, [self] {
        if (self) self->iniciar();
    });
}

std::optional<UserRole> PedidosScreen::rolActuante() const {
    return ActingRole::of(c_.get<ActiveEmpleadoProvider>(), c_.get<ProfileProvider>());
}

// Works out again what depends on the role, the mode and the date. Joint charging is offered to an
// administrator or a cashier outside the fleet scope, so a waiter does not get it. The operator
// filter goes by the profile's own role instead of the acting one, and the bar is drawn only while
// it is visible.
void PedidosScreen::render() {
    const std::optional<UserRole> rol = rolActuante();
    const bool cobroJunto = !pedidos_.state().esFlotilla && rol && (rol->esAdministrador() || *rol == UserRole::cajero);
    header_->render(pedidos_.state().fechaSeleccionada.toLocalTime().date(), Clock::now().date(), cobroJunto,
                    modoSeleccion_);
    lista_->setEsAdmin(ActingRole::esAdministrador(rol));
    const std::optional<UserProfile>& perfil = c_.get<ProfileProvider>().profile();
    const bool gestor = pedidos_.state().esFlotilla && perfil && perfil->rol == UserRole::fleetManager;
    filtroOperadores_->setVisible(gestor);
    if (gestor) filtroOperadores_->render(operadores_, cargandoOperadores_);
    barra_->setVisible(modoSeleccion_);
    if (modoSeleccion_) barra_->render(seleccionados_);
}

QCoro::Task<> PedidosScreen::iniciar() {
    QPointer<PedidosScreen> self(this);
    // A copy, since it is still used after the wait below, when the provider's profile may have
    // changed.
    const std::optional<UserProfile> perfil = c_.get<ProfileProvider>().profile();
    if (!perfil) co_return;
    // The holder outlives this screen and may still carry another day, so it is brought back to
    // today before any scope is started.
    if (pedidos_.state().fechaSeleccionada.toLocalTime().date() != Clock::now().date()) {
        const QDateTime ahora = Clock::now();
        co_await pedidos_.setFechaSeleccionada(ahora);
        if (!self) co_return;
    }
    // Fleet users follow their own path and skip the business catalogue, couriers and sessions
    // loaded further down.
    if (perfil->rol == UserRole::fleetManager || perfil->rol == UserRole::fleetOperator) {
        co_await iniciarFlotilla(*perfil);
        co_return;
    }
    const std::optional<QString> idNegocio = c_.get<ProfileProvider>().idNegocioActivo();
    if (!idNegocio) co_return;
    const CatalogoState& cat = c_.get<CatalogoProvider>().state();
    // The catalogue and the cashier's tab are set before start, so the orders arrive with both
    // already in place.
    pedidos_.syncCatalogo(cat.productos, cat.categorias);
    const std::optional<UserRole> rol = rolActuante();
    if (rol && *rol == UserRole::cajero) pedidos_.setTab(PedidosTab::porCobrar);
    pedidos_.start(*idNegocio);
    if (RepartidoresLocalesProvider* r = &c_.get<RepartidoresLocalesProvider>()) r->cargarRepartidores(*idNegocio);
    cargarCortes();
}

QCoro::Task<> PedidosScreen::iniciarFlotilla(UserProfile perfil) {
    QPointer<PedidosScreen> self(this);
    OperadoresFlotillaRepository& flotillas = c_.get<OperadoresFlotillaRepository>();
    // A manager needs the fleet's id, then its operators; an operator is started with the fleet
    // and their own id as well. If the lookup fails or finds nothing, the error is logged at most
    // and the holder is not started.
    if (perfil.rol == UserRole::fleetManager) {
        std::optional<QString> idFlotilla;
        try {
            const QString id = perfil.id;
            idFlotilla = co_await flotillas.idFlotillaAdministrada(id);
        } catch (const std::exception& e) {
            qDebug().noquote() << u"[PedidosScreen] Error cargando flotilla para fleetManager: "_s + textoWhat(e);
        }
        if (!self || !idFlotilla) co_return;
        pedidos_.start(*idFlotilla, true);
        co_await cargarOperadoresFlotilla(*idFlotilla);
        co_return;
    }
    // The operator is matched by phone on the server; a profile without a phone is none.
    if (perfil.telefono.value_or(QString()).trimmed().isEmpty()) co_return;
    std::optional<OperadorFlotilla> operador;
    try {
        operador = co_await flotillas.operadorActual();
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[PedidosScreen] Error cargando flotilla para fleetOperator: "_s + textoWhat(e);
    }
    if (!self || !operador) co_return;
    pedidos_.start(operador->idFlotilla, true, operador->id);
}

QCoro::Task<> PedidosScreen::cargarOperadoresFlotilla(QString idFlotilla) {
    QPointer<PedidosScreen> self(this);
    // Render is called on both sides of the wait, so the filter shows the loading state first and
    // the outcome afterwards. The flag is lowered on failure too.
    cargandoOperadores_ = true;
    render();
    try {
        // The answer lands in a local first, because the member may be written only once the
        // screen is known to be alive.
        QList<OperadorFlotilla> lista = co_await c_.get<OperadoresFlotillaRepository>().operadores(idFlotilla);
        if (!self) co_return;
        operadores_ = std::move(lista);
    } catch (const std::exception& e) {
        // The drop-down keeps the operators it had.
        if (!self) co_return;
        qDebug().noquote() << u"[PedidosScreen] Error cargando operadores: "_s + textoWhat(e);
    }
    cargandoOperadores_ = false;
    render();
}

QCoro::Task<> PedidosScreen::cargarCortes() {
    const std::optional<QString> idNegocio = c_.get<ProfileProvider>().idNegocioActivo();
    if (!idNegocio) co_return;
    const std::optional<Empleado>& emp = c_.get<ActiveEmpleadoProvider>().empleadoActivo();
    const std::optional<UserProfile>& perfil = c_.get<ProfileProvider>().profile();
    // The active employee comes before the profile: with employee E1 and profile P1 the id is E1,
    // with only the profile it is P1, and with neither it is nullopt.
    const std::optional<QString> idUsuario =
        emp ? std::optional(emp->id) : perfil ? std::optional(perfil->id) : std::nullopt;
    co_await pedidos_.cargarCortesDelDia(c_.get<CortesCajaRepository>(), *idNegocio, idUsuario,
                                         ActingRole::esAdministrador(rolActuante()));
}

QCoro::Task<> PedidosScreen::refrescar() {
    // The refresh and the sessions are set going before the synchronisation, so the list does not
    // wait for it. A failed synchronisation is only logged, and without a manager it is skipped.
    pedidos_.refresh();
    cargarCortes();
    if (SyncManager* sync = c_.find<SyncManager>()) {
        try {
            co_await sync->triggerSync();
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[PedidosScreen] Error al sincronizar: "_s + textoWhat(e);
        }
    }
}

// Renders the list view and also repaints the viewport, as the marks and spinners come from
// outside the order data.
void PedidosScreen::repintarTarjetas() {
    lista_->render();
    lista_->body()->view()->viewport()->update();
}

void PedidosScreen::toggleSeleccion() {
    modoSeleccion_ = !modoSeleccion_;
    // Leaving the mode empties the selection, and the list is told of the mode and the set
    // together so the two stay in step.
    if (!modoSeleccion_) seleccionados_.clear();
    lista_->setSeleccion(modoSeleccion_, seleccionados_);
    render();
}

void PedidosScreen::onSeleccion(const QString& idVenta, bool seleccionado) {
    if (seleccionado) seleccionados_.insert(idVenta);
    else seleccionados_.remove(idVenta);
    lista_->setSeleccion(modoSeleccion_, seleccionados_);
    render();
}

QCoro::Task<> PedidosScreen::ejecutarCobroJunto(QList<Venta> ventas) {
    // A joint charge needs at least two orders.
    if (ventas.size() < 2) co_return;
    QPointer<PedidosScreen> self(this);
    if (!co_await validarCajaParaCobro(c_, this)) co_return;
    if (!self) co_return;
    const std::optional<Venta> paga = co_await ModalQuienPagaCuenta::show(this, ventas);
    if (!self || !paga) co_return;
    AperturaCobro apertura;
    apertura.venta = *paga;
    // The payer's order becomes the main one and the rest are attached to it: with orders A, B and
    // C and B paying, A and C are the additional ones.
    for (const Venta& v : ventas)
        if (v.idVenta != paga->idVenta) apertura.ventasAdicionales.append(v);
    co_await CobroDialog::show(this, c_, std::move(apertura));
    if (!self) co_return;
    // Once the dialog has closed, the mode and the selection are cleared here and in the list
    // before the orders are refreshed.
    modoSeleccion_ = false;
    seleccionados_.clear();
    lista_->setSeleccion(false, {});
    render();
    pedidos_.refresh();
}

void PedidosScreen::abrirDetalle(const Venta& v) {
    if (Navigator* nav = Navigator::navigatorKey()) nav->push(new PedidoDetalleScreen(c_, v.idVenta));
}

// The order is taken by value because the signal's reference may be gone after the first
// suspension. Each case ends the coroutine itself, so none falls through except the two hand-over
// actions that share a dialog.
QCoro::Task<> PedidosScreen::onAccion(Venta v, PedidosCardReglas::Accion a) {
    QPointer<PedidosScreen> self(this);
    using A = PedidosCardReglas::Accion;
    const ProfileProvider& perfil = c_.get<ProfileProvider>();
    switch (a) {
    case A::cobrar: {
        // Waiters are turned away before the cash check, so they see the reason and no further
        // dialog.
        if (ActingRole::esMesero(rolActuante())) {
            FloatingMessages::error(u"El cobro solo puede realizarlo un cajero o administrador."_s, 4000);
            co_return;
        }
        if (!co_await validarCajaParaCobro(c_, this) || !self) co_return;
        AperturaCobro apertura;
        apertura.venta = v;
        co_await CobroDialog::show(this, c_, std::move(apertura));
        if (self) pedidos_.refresh();
        co_return;
    }
    case A::precuenta:
        try {
            const std::optional<DraftsPorDetalle> sinDrafts;
            co_await c_.get<PrintersProvider>().printCashierTicket(this, v, sinDrafts, true);
        } catch (const std::exception& e) {
            if (self) FloatingMessages::error(u"Error al imprimir precuenta: "_s + textoWhat(e));
        }
        co_return;
    case A::entregarAlCliente:
        if (v.estadoVenta == EstadoVenta::pendientePago) {
            FloatingMessages::warning(
                u"El pedido aún no ha sido cobrado. Por favor cóbralo en mostrador antes de entregarlo."_s, 4000);
            // An unpaid order is sent to the charge instead. The coroutine ends after it, so the
            // delivery has to be asked for again once the order is paid.
            co_await onAccion(v, A::cobrar);
            co_return;
        }
        {
            const QString idNegocio = negocioDe(v, perfil);
            try {
                // Thrown so that a missing business takes the same route as a repository failure:
                // the catch below shows it and nothing is marked.
                if (idNegocio.isEmpty()) throw std::runtime_error("no hay un negocio activo");
                const std::optional<QString> sinRepartidor;
                co_await c_.get<VentasRepository>().marcarEntregado(idNegocio, v.idVenta, sinRepartidor);
                if (!self) co_return;
                pedidos_.refresh();
                FloatingMessages::success(u"Pedido #"_s + v.folio + u" entregado al cliente con éxito."_s);
            } catch (const std::exception& e) {
                if (self) FloatingMessages::error(u"Error al entregar pedido: "_s + textoWhat(e));
            }
        }
        co_return;
    case A::entregar:
    case A::entregarARepartidor:
        // The dialog records the hand-over and refreshes the list itself.
        co_await DialogoEntregaRepartidor::show(c_, this, v);
        co_return;
    case A::notificarPreparado: {
        const QString idNegocio = negocioDe(v, perfil);
        try {
            // The order is marked before the customer is told; if marking throws, no message goes
            // out.
            if (!idNegocio.isEmpty()) co_await c_.get<VentasRepository>().marcarTicketListo(idNegocio, v.idVenta);
            if (!self) co_return;
            pedidos_.refresh();
            co_await enviarWhatsApp(v, true);
        } catch (const std::exception& e) {
            if (self) FloatingMessages::error(u"Error al notificar pedido: "_s + textoWhat(e));
        }
        co_return;
    }
    case A::cancelar:
        co_await PedidoCancelacion::cancelar(c_, this, v, u"[PedidosCard] "_s);
        co_return;
    // The message says the order is ready only when its state is preparado.
    case A::whatsapp: co_await enviarWhatsApp(v, v.estadoPedido == EstadoPedido::preparado); co_return;
    case A::editar: co_await PedidoCartHydrator::editarDesdeTarjeta(c_, v); co_return;
    }
}

QCoro::Task<> PedidosScreen::enviarWhatsApp(Venta v, bool listo) {
    const std::optional<Negocio> negocio = c_.get<ProfileProvider>().negocioActual();
    co_await WhatsAppHelper::enviarNotificacionPedido(whatsAppContexto(this, &c_.get<VentasRepository>()), listo,
                                                      negocio, v);
}

// Moves a wash order to its next phase. The order's id stays in the set from before the request
// until after it, which shows the spinner and makes a second press on the same order return at
// once; other orders can advance meanwhile.
QCoro::Task<> PedidosScreen::onFase(Venta v, PedidosCardVehiculoSection::Accion a) {
    using F = PedidosCardVehiculoSection::Accion;
    // This action changes no phase on the server; it only sends the ready message.
    if (a == F::autoListo) {
        enviarWhatsApp(v, true);
        co_return;
    }
    if (avanzando_.contains(v.idVenta)) co_return;
    QPointer<PedidosScreen> self(this);
    avanzando_.insert(v.idVenta);
    // Started only if idle, so a second order joining does not throw the spinner already turning
    // back to 0.
    if (giro_->state() != QAbstractAnimation::Running) giro_->start();
    repintarTarjetas();
    try {
        const QString faseServidor = PedidosCardVehiculoSection::faseServidor(a);
        co_await c_.get<VentasRepository>().avanzarFaseLavado(v.idVenta, faseServidor);
        if (self) {
            FloatingMessages::info(PedidosCardVehiculoSection::mensaje(a, v), 2000);
            pedidos_.refresh();
        }
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error: "_s + textoWhat(e));
    }
    if (!self) co_return;
    // Reached after success and failure alike. With two orders under way, the first to finish
    // leaves the animation running and the last one stops it.
    avanzando_.remove(v.idVenta);
    if (avanzando_.isEmpty()) giro_->stop();
    repintarTarjetas();
}
