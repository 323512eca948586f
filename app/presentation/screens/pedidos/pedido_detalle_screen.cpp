/*
 * Shows one order and runs the actions on it. The constructor builds a fixed frame of header,
 * progress line, scroll area and footer, then starts recargar(), which reads the order and its
 * payments; render() rebuilds the body and the footer bar from that state. Cards and bar report
 * back through callbacks holding a QPointer to the screen, and the bar's choices go to accion(),
 * which often ends in a reload. cargando_ and procesando_ drive the progress line, and procesando_
 * also blocks a second action. Awaited steps can outlast the screen, so self is checked before its
 * members are used again.
 */
#include "presentation/screens/pedidos/pedido_detalle_screen.h"
#include "presentation/screens/pedidos/pedido_cart_hydrator.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtCore/QTimer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/pedidos_palette.h"
#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/caja/validar_caja_para_cobro.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/pedidos/dialogo_cobro_repartidor.h"
#include "presentation/screens/pedidos/dialogo_confirmar_devolucion.h"
#include "presentation/screens/pedidos/dialogo_entrega_repartidor.h"
#include "presentation/screens/pedidos/dialogo_registrar_abono.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/pedidos/pedido_cancelacion.h"
#include "presentation/screens/pedidos/pedido_foto_vehiculo.h"
#include "presentation/screens/pedidos/pedido_meta_card.h"
#include "presentation/screens/pedidos/pedido_header.h"
#include "presentation/screens/pedidos/pedido_acciones.h"
#include "presentation/screens/pedidos/pedido_detalle_error.h"
#include "presentation/screens/pedidos/pedido_checklist_card.h"
#include "presentation/screens/pedidos/pedido_items_card.h"
#include "presentation/screens/pedidos/pedido_totales_card.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/screens/pedidos/pedido_vehiculo_widget.h"
#include "presentation/screens/mesas/mesa_selection.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/pedidos/pedidos_card.h"
#include "presentation/screens/pedidos/pedidos_card_reglas.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;
using B = PedidoAccionesReglas::Boton;

namespace {

// `w` at most `ancho` wide, centred in the width it is given.
QWidget* centrado(QWidget* w, int ancho) {
    // The frame starts without a parent, so the caller must put it in a layout that adopts it.
    // Adding w to the inner layout moves it under the frame, whatever parent it was built with.
    auto* marco = new QWidget;
    auto* h = new QHBoxLayout(marco);
    h->setContentsMargins(0, 0, 0, 0);
    w->setMaximumWidth(ancho);
    h->addWidget(w);
    return marco;
}

}  // namespace

PedidoDetalleScreen::PedidoDetalleScreen(AppContainer& container, QString idVenta, QWidget* parent)
    : QWidget(parent), c_(container), idVenta_(std::move(idVenta)) {
    setObjectName(u"PedidoDetalleScreen"_s);
    setProperty("page", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    header_ = new PedidoHeader(c_, this);
    col->addWidget(centrado(header_, 600));
    ocupado_ = new QProgressBar(this);
    ocupado_->setObjectName(u"cargandoPedido"_s);
    ocupado_->setRange(0, 0);
    ocupado_->setTextVisible(false);
    ocupado_->setFixedHeight(3);
    col->addWidget(ocupado_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    col->addWidget(scroll_, 1);
    pie_ = new QWidget(this);
    pieLayout_ = new QVBoxLayout(pie_);
    pieLayout_->setContentsMargins(18, 8, 18, 12);
    col->addWidget(pie_);
    // A request raised or decided elsewhere changes the banner at once; other inbox news changes nothing here.
    connect(&c_.get<NotificationsProvider>(), &NotificationsProvider::changed, this, [this] {
        // solicitudMostrada_ holds what meta() last drew, so unrelated inbox changes do not
        // rebuild the screen. During a load nothing is needed, as recargar() renders when it ends.
        if (venta_ && !cargando_ && solicitudPendiente() != solicitudMostrada_) render();
    });
    // Printed marks, names and the acting role show at once.
    auto redibujar = [this] { programarRender(); };
    connect(&c_.get<PrintersProvider>(), &PrintersProvider::changed, this, redibujar);
    connect(&c_.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this, redibujar);
    connect(&c_.get<ProfileProvider>(), &ProfileProvider::changed, this, redibujar);
    // The employees provider is optional in the container. Its signal is connected before the list
    // is requested, so the names redraw the screen when they arrive.
    if (c_.has<EmpleadosProvider>()) {
        EmpleadosProvider& empleados = c_.get<EmpleadosProvider>();
        connect(&empleados, &EmpleadosProvider::changed, this, redibujar);
        const std::optional<QString> negocio = c_.get<ProfileProvider>().idNegocioActivo();
        if (empleados.empleados().isEmpty() && negocio && !negocio->isEmpty()) (void)empleados.cargarEmpleados(*negocio);
    }
    render();
    // Runs up to its first wait and then continues by itself; the returned task is not kept. The
    // widgets render() uses must all exist by now.
    recargar();
}

void PedidoDetalleScreen::mensaje(const QString& t, bool error) {
    if (error) FloatingMessages::error(t);
    else FloatingMessages::success(t);
}

// Reads the order and then its payments, and replaces the shown state in one go after both. A
// failed read sets error_ but keeps any order loaded earlier, and render() goes on showing that
// order; the error view appears just when there is none.
QCoro::Task<> PedidoDetalleScreen::recargar() {
    QPointer<PedidoDetalleScreen> self(this);
    cargando_ = true;
    render();
    std::optional<VentaParaEditar> datos;
    QString fallo;
    try {
        // A local copy, because the member would go with the screen if it closed during the wait.
        const QString id = idVenta_;
        datos = co_await c_.get<VentasRepository>().getVentaParaEditar(id);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // The screen may have been closed while the read was pending; from here on members are touched
    // only if it still exists.
    if (!self) co_return;
    QList<MovimientoCaja> abonos;
    if (datos) {
        try {
            // The order's own entries, by its id and in any session.
            const QString idNegocio = datos->venta.idNegocio;
            const QString id = datos->venta.idVenta;
            abonos = co_await c_.get<VentasRepository>().getAbonosPorVenta(idNegocio, id);
        } catch (const std::exception& e) {
            // Payments are secondary: a failure here is logged and the order is still shown, with
            // an empty payment list.
            qWarning().noquote() << u"Error al cargar abonos: "_s + errorText(e);
        }
        if (!self) co_return;
    }
    cargando_ = false;
    if (datos) {
        venta_ = datos->venta;
        header_->setVenta(venta_);
        // One unticked entry per task, so a reload drops the earlier ticks, while a plain render()
        // passes them on to the new card.
        tareasHechas_ = QList<bool>(venta_->itemsMandado.size(), false);
        drafts_ = datos->drafts;
        abonos_ = abonos;
        error_.reset();
    } else {
        error_ = fallo;
    }
    render();
}

// Adds the subtotals of the order's lines that are selected. With lines of 50, 30 and 20 and the
// first and third selected it gives 70; a selected id that is not in the order adds nothing, and
// without an order the result is 0.
double PedidoDetalleScreen::totalSeleccionado() const {
    double t = 0;
    if (venta_)
        for (const DetalleVenta& d : venta_->detalles)
            if (seleccion_.contains(d.idDetalle)) t += d.subtotal;
    return t;
}

void PedidoDetalleScreen::toggleLinea(const QString& idDetalle) {
    // removeOne() returns false when the id was not there, and then it is added; one call
    // therefore handles both directions and keeps ids unique.
    if (!seleccion_.removeOne(idDetalle)) seleccion_.append(idDetalle);
    render();
}

QPushButton* PedidoDetalleScreen::boton(const QString& t) const {
    // Matches the exact text and returns the first button not hidden within this screen, even if
    // the screen itself is not on display. Footer buttons waiting for deletion are skipped because
    // render() hides them first.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == t && b->isVisibleTo(this)) return b;
    return nullptr;
}

// Joins several change signals from one turn of the event loop into a single redraw. The flag is
// cleared before rendering, so a change that comes later can schedule another; without an order,
// or during a load, the redraw is dropped.
void PedidoDetalleScreen::programarRender() {
    if (renderPendiente_) return;
    renderPendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        renderPendiente_ = false;
        if (venta_ && !cargando_) render();
    });
}

// Builds the body and the footer anew from the members instead of updating widgets in place.
// Widgets made by an earlier call do not survive it, which is why callbacks and coroutines hold
// them by QPointer.
void PedidoDetalleScreen::render() {
    ocupado_->setVisible(cargando_ || procesando_);
    // Read before the old body is replaced, since the new one starts from its own scroll position.
    const int desplazado = scroll_->verticalScrollBar()->value();
    QWidget* cuerpo = new QWidget;
    cuerpo->setProperty("page", true);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(18, 4, 18, 24);
    col->setSpacing(12);
    // takeAt() hands over the layout item, deleted here, but not its widget. The widget is hidden
    // at once and deleted later, because this call may come from a click on a button inside it.
    while (QLayoutItem* item = pieLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (cargando_ && !venta_) {
        auto* progreso = new QProgressBar(cuerpo);
        progreso->setRange(0, 0);
        progreso->setTextVisible(false);
        progreso->setMaximumWidth(160);
        col->addStretch(1);
        col->addWidget(progreso, 0, Qt::AlignCenter);
        col->addStretch(1);
    } else if (error_ && !venta_) {
        QPointer<PedidoDetalleScreen> self(this);
        col->addWidget(new PedidoDetalleError(*error_, [self] {
            if (self) self->recargar();
        }, cuerpo), 1);
    } else if (venta_) {
        if (venta_->reporteRepartidor == u"cliente_no_salio"_s) {
            auto* aviso = new UiAviso(UiEstilo::Tono::warning, cuerpo);
            aviso->setText(u"El repartidor reportó que el cliente no salió. Pedido pendiente de devolución física."_s);
            col->addWidget(aviso);
        }
        col->addWidget(meta());
        if (PedidosTabX::tieneVehiculo(*venta_)) {
            QPointer<PedidoDetalleScreen> self(this);
            // A copy for the callbacks, since a reload replaces venta_ while they may still be in
            // use.
            const Venta v = *venta_;
            auto* veh = new PedidoVehiculoWidget(v, {}, cuerpo);
            QPointer<PedidoVehiculoWidget> bloque(veh);
            veh->setOnFase([self, v, bloque](PedidosCardVehiculoSection::Accion a) {
                // The automatic step is ignored here, so it sends no phase change to the back end.
                if (!self || a == PedidosCardVehiculoSection::Accion::autoListo) return;
                // The coroutine lambda captures nothing and takes its data as parameters, which
                // are copied into its own frame. Captures would belong to the closure, which is
                // gone once this callback returns, while the coroutine is still waiting.
                [](QPointer<PedidoDetalleScreen> s, QPointer<PedidoVehiculoWidget> b, Venta venta,
                   PedidosCardVehiculoSection::Accion ac) -> QCoro::Task<> {
                    const QString id = venta.idVenta;
                    const QString fase = PedidosCardVehiculoSection::faseServidor(ac);
                    // The phase buttons give way to the progress until the back end answers.
                    if (b) b->setAvanzando(true);
                    try {
                        co_await s->c_.get<VentasRepository>().avanzarFaseLavado(id, fase);
                        if (!s) co_return;
                        FloatingMessages::info(PedidosCardVehiculoSection::mensaje(ac, venta), 2000);
                        s->c_.get<PedidosProvider>().refresh();
                        co_await s->recargar();
                    } catch (const std::exception& e) {
                        // Only a failure brings the buttons back on this block. After a success
                        // the reload builds a new one.
                        if (b) b->setAvanzando(false);
                        if (s) FloatingMessages::error(u"Error: "_s + errorText(e));
                    }
                }(self, bloque, v, a);
            });
            col->addWidget(veh);
            col->addWidget(new PedidoFotoVehiculo(c_, v, [self] {
                if (self) self->recargar();
            }, cuerpo));
        }
        if (venta_->origenVenta == u"mandado"_s) {
            QPointer<PedidoDetalleScreen> self(this);
            // Copies each flip into the screen's own list, so the ticks survive the next render().
            // The index is checked because a reload may have changed the number of tasks.
            col->addWidget(new PedidoChecklistCard(*venta_, tareasHechas_, [self](int i, bool hecha) {
                if (self && i < self->tareasHechas_.size()) self->tareasHechas_[i] = hecha;
            }, cuerpo));
        }
        QPointer<PedidoDetalleScreen> self(this);
        col->addWidget(new PedidoItemsCard(*venta_, drafts_, modoDivision_, seleccion_,
                                           [self](const QString& id) {
                                               if (self) self->toggleLinea(id);
                                           },
                                           cuerpo));
        col->addWidget(new PedidoTotalesCard(*venta_, abonos_, PedidoMetaCard::atendidoPor(c_, *venta_), cuerpo));
        col->addStretch(1);
        // The bar lines up with the cards above it.
        pieLayout_->addWidget(centrado(barra(), 600 - 2 * 18));
    }
    // The body follows the loaded order, at most 600 wide and centred.
    auto* marco = new QWidget;
    marco->setProperty("page", true);
    auto* h = new QHBoxLayout(marco);
    h->setContentsMargins(0, 0, 0, 0);
    cuerpo->setMaximumWidth(600);
    h->addWidget(cuerpo);
    // The scroll area takes ownership of the new frame and deletes the previous one with the cards
    // in it.
    scroll_->setWidget(marco);
    QPointer<QScrollArea> area(scroll_);
    // Put back on the next turn of the event loop, when the new body can have been laid out; set
    // now, the value could be clamped to a range that is not up to date.
    QTimer::singleShot(0, this, [area, desplazado] {
        if (area) area->verticalScrollBar()->setValue(desplazado);
    });
}

QCoro::Task<> PedidoDetalleScreen::reimprimir() { co_await header_->mostrarMenuImpresion(); }

// Needs a loaded order, as venta_ is dereferenced. Besides building the card it records the
// request being drawn, which the notifications handler compares against.
QWidget* PedidoDetalleScreen::meta() {
    QPointer<PedidoDetalleScreen> self(this);
    PedidoMetaCard::Params p;
    p.venta = *venta_;
    p.procesando = procesando_;
    p.drafts = drafts_;
    p.onAsignarMesa = [self] {
        if (self) self->asignarMesa();
    };
    p.onRecargar = [self] {
        if (self) self->recargar();
    };
    // A pending authorisation request of this order shows as the card's banner.
    solicitudMostrada_ = solicitudPendiente();
    p.tipoSolicitudPendiente = solicitudMostrada_;
    return new PedidoMetaCard(c_, std::move(p), this);
}

// Lets the user pick a table and moves the order to it. The busy flag is set only after a free
// table comes back, so leaving the picker without one changes nothing.
QCoro::Task<> PedidoDetalleScreen::asignarMesa() {
    if (!venta_ || procesando_) co_return;
    QPointer<PedidoDetalleScreen> self(this);
    const QString idVenta = venta_->idVenta;
    QWidget* plano = ShellRoutes::create(u"SelectorMesasScreen"_s);
    const QVariant seleccion = co_await Navigator::navigatorKey()->pushForResult(plano);
    if (!self) co_return;
    // Only a free table counts; a table action or the clearing marker ends here.
    const std::optional<Mesa> mesa = mesaLibreDe(seleccion);
    if (!mesa) co_return;
    procesando_ = true;
    render();
    try {
        const std::optional<QString> idMesa = mesa->id;
        co_await c_.get<PedidosProvider>().transferirVentaMesa(idVenta, idMesa);
        if (!self) co_return;
        FloatingMessages::success(u"Mesa asignada correctamente a "_s + mesa->nombre);
        // Cleared before the reload, because recargar() renders and the new cards read this flag.
        procesando_ = false;
        co_await recargar();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        FloatingMessages::error(u"Error al asignar mesa: "_s + errorText(e));
    }
    procesando_ = false;
    render();
}

QWidget* PedidoDetalleScreen::barra() {
    QPointer<PedidoDetalleScreen> self(this);
    PedidoAcciones::Params p;
    p.venta = *venta_;
    p.procesando = procesando_;
    p.modoDivision = modoDivision_;
    p.totalSeleccionado = totalSeleccionado();
    p.onAccion = [self](B boton) {
        if (self) self->accion(boton);
    };
    return new PedidoAcciones(c_, std::move(p));
}

// Runs one footer action at a time. Cases that leave with break share the ending below the switch,
// which refreshes the orders list and reloads this order; cases that use co_return skip it because
// they changed nothing, reload by other means or leave the screen.
QCoro::Task<> PedidoDetalleScreen::accion(PedidoAccionesReglas::Boton boton) {
    if (!venta_ || procesando_) co_return;
    QPointer<PedidoDetalleScreen> self(this);
    // Works on a copy throughout, since venta_ can be replaced by a reload during any of the waits
    // below.
    const Venta v = *venta_;
    // This coroutine keeps its captures in the closure, a local of accion(), so it must be awaited
    // here and not left running after accion() returns.
    auto cobrarCon = [this, self](AperturaCobro apertura) -> QCoro::Task<> {
        if (ActingRole::esMesero(ActingRole::of(c_.get<ActiveEmpleadoProvider>(), c_.get<ProfileProvider>()))) {
            FloatingMessages::error(u"El cobro solo puede realizarlo un cajero o administrador."_s);
            co_return;
        }
        // The register check may itself wait, so the screen is tested again before it is used as
        // the dialog's parent.
        if (!co_await validarCajaParaCobro(c_, this) || !self) co_return;
        co_await CobroDialog::show(this, c_, std::move(apertura));
    };
    switch (boton) {
    case B::cobrar: {
        AperturaCobro a;
        a.venta = v;
        co_await cobrarCon(std::move(a));
        break;
    }
    case B::cobrarSeleccion: {
        AperturaCobro a;
        a.venta = v;
        // Ids and total are taken together before the wait, so the dialog works with one
        // consistent selection.
        a.idsDetallesACobrar = seleccion_;
        a.totalACobrar = totalSeleccionado();
        co_await cobrarCon(std::move(a));
        if (!self) co_return;
        // Split mode ends whenever cobrarCon() returns, whether or not a charge was made, and the
        // reload below draws the normal view.
        modoDivision_ = false;
        seleccion_.clear();
        break;
    }
    case B::dividir:
    case B::cancelarDivision:
        // One toggle serves both buttons. Clearing the selection in both directions keeps lines
        // chosen in an earlier split out of the next one.
        modoDivision_ = !modoDivision_;
        seleccion_.clear();
        render();
        co_return;
    case B::registrarAbono:
    {
        const DialogoRegistrarAbono::Mensaje aviso = [](const QString& t, bool error) {
            if (error) FloatingMessages::error(t);
            else FloatingMessages::success(t);
        };
        // The dialog is handed the reload as a callback, so this case returns without the common
        // ending.
        const std::function<void()> recargarme = [self] {
            if (self) self->recargar();
        };
        co_await DialogoRegistrarAbono::mostrar(c_, this, aviso, recargarme, v);
        co_return;
    }
    case B::precuenta:
        if (PedidoAcciones* bar = findChild<PedidoAcciones*>()) co_await bar->imprimirPrecuenta();
        co_return;
    case B::marcarEntregado:
    case B::cargarARepartidor:
        // A false answer ends here with no refresh; true goes on to the common ending.
        if (!co_await DialogoEntregaRepartidor::show(c_, this, v) || !self) co_return;
        break;
    case B::entregarARepartidor: {
        // The courier pays the business in cash and takes the order on its way.
        const std::optional<CorteCaja> corte = c_.get<CortesCajaProvider>().cortePropio();
        if (!corte) {
            FloatingMessages::error(u"No hay un turno de caja abierto. Abre la caja primero."_s);
            co_return;
        }
        procesando_ = true;
        render();
        double totalPos = 0;
        try {
            const QString id = v.idVenta;
            totalPos = co_await c_.get<VentasRepository>().obtenerTotalPos(id);
        } catch (const std::exception& e) {
            if (!self) co_return;
            FloatingMessages::error(u"Error al obtener total POS: "_s + errorText(e));
            procesando_ = false;
            render();
            co_return;
        }
        if (!self) co_return;
        // The busy state covers the reading of the total, is released while the dialog is open,
        // and is set again for the charge.
        procesando_ = false;
        render();
        const std::optional<DialogoCobroRepartidor::Cobro> cobro =
            co_await DialogoCobroRepartidor::exemptionWrapperShowDialog(c_, this, v, totalPos);
        // No result means no charge was confirmed, so nothing is sent.
        if (!self || !cobro) co_return;
        procesando_ = true;
        render();
        try {
            const std::optional<QString> idCorte = corte->idCorte;
            const std::optional<QString> sinCupon;
            const std::optional<double> sinTotal;
            const std::optional<CobroPedidoExtra> sinExtra;
            const MetodoPago efectivo = MetodoPago::efectivo;
            co_await c_.get<VentasRepository>().cobrarPedido(idCorte, v.idVenta, efectivo, cobro->cambio,
                                                             cobro->montoRecibido, 0.0, 0.0, sinCupon, sinTotal,
                                                             sinExtra);
            // Only a charged order goes on its way.
            const QString idNegocio = v.idNegocio;
            co_await c_.get<VentasRepository>().marcarEnCamino(idNegocio, v.idVenta);
            if (self)
                FloatingMessages::success(u"Pedido entregado a repartidor y en camino. Cobro: "_s +
                                          PedidosCard::money(totalPos));
        } catch (const std::exception& e) {
            if (self) FloatingMessages::error(u"Error al registrar entrega: "_s + errorText(e));
        }
        if (!self) co_return;
        // Success and failure both arrive here and go on to the reload, so the screen shows what
        // the back end holds after either.
        procesando_ = false;
        break;
    }
    case B::confirmarDevolucion: {
        const QString idNegocio = c_.get<ProfileProvider>().idNegocioActivo().value_or(QString());
        // Without an active business there is nothing to send the confirmation under, so it ends
        // before asking.
        if (idNegocio.isEmpty()) co_return;
        // Cancelling, the courier's fee and the customer's debt wait for the cashier's word.
        if (!co_await DialogoConfirmarDevolucion::preguntar(this) || !self) co_return;
        procesando_ = true;
        render();
        try {
            const QString id = v.idVenta;
            co_await c_.get<VentasRepository>().confirmarDevolucionPedido(idNegocio, id);
            if (self) FloatingMessages::success(u"Devolución confirmada. Pedido cancelado exitosamente."_s);
        } catch (const std::exception& e) {
            if (self) FloatingMessages::error(u"Error al confirmar devolución: "_s + errorText(e));
        }
        if (!self) co_return;
        procesando_ = false;
        break;
    }
    case B::cancelar: {
        procesando_ = true;
        render();
        const bool ok = co_await PedidoCancelacion::cancelar(c_, this, v, u"[PedidoDetalleScreen] "_s);
        if (!self) co_return;
        procesando_ = false;
        // The test ignores case, so folios beginning with off- or OFF- both match. A failed
        // cancellation does not enter here and reloads like any other order.
        if (ok && v.folio.startsWith(u"off-"_s, Qt::CaseInsensitive)) {
            // An order that never reached the back end is gone: nothing left to show.
            if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->pop();
            co_return;
        }
        break;
    }
    case B::editar:
        // What the detail loaded, no second read; the navigator leaves this screen.
        PedidoCartHydrator::hidratarParaEditar(c_, drafts_, v);
        co_return;
    }
    if (!self) co_return;
    // The orders list is refreshed as well, because it is held apart from the order shown here.
    c_.get<PedidosProvider>().refresh();
    co_await recargar();
}

// Null while no order is shown, as the card is built only for a loaded one.
PedidoMetaCard* PedidoDetalleScreen::metaCard() const { return findChild<PedidoMetaCard*>(); }

// Gives the pending request's type, or nothing when there is no order or no request. Comparing two
// results therefore notices a request that appears, goes away or changes type, but not one
// replaced by another of the same type.
std::optional<QString> PedidoDetalleScreen::solicitudPendiente() const {
    if (!venta_) return std::nullopt;
    const std::optional<SolicitudCancelacion> s = c_.get<NotificationsProvider>().getSolicitudPendiente(venta_->idVenta);
    return s ? std::optional<QString>(s->tipo) : std::nullopt;
}
