/*
 * Shows the incoming orders and the authorisation requests in two searchable lists and carries out
 * the decisions taken on them. The data stays in NotificationsProvider: its changed signal, like
 * that of the profile, leads to render(), which works out the title, the tabs and both lists again
 * from the providers and query_. A tap on a card starts a coroutine that calls the provider; the
 * actions do not edit the lists themselves. enCurso_ holds the ids being worked on, for orders and
 * requests alike, and blocks a second action on the same id. The coroutines keep a QPointer to the
 * view, since it may be closed while they wait.
 */
#include "presentation/screens/notificaciones/notifications_inbox_view.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "domain/errors/pedido_ya_atendido_exception.h"
#include "domain/errors/solicitud_ya_resuelta_exception.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/notificaciones/dialogo_rechazo_bandeja.h"
#include "presentation/screens/notificaciones/notificaciones_estilo.h"
#include "presentation/screens/notificaciones/pos_cancel_request_card.h"
#include "presentation/screens/notificaciones/pos_incoming_order_card.h"
#include "presentation/screens/notificaciones/pos_notifications_empty.h"
#include "presentation/screens/notificaciones/pos_notifications_filter.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/widgets/floating_messages.h"
#include "core/theme/app_glyphs.h"
#include "core/utils/formato.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pestanas.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
namespace E = NotificacionesEstilo;

namespace {

// Hands the body's column back through col. Its closing stretch has to stay last: the render
// methods insert by index in front of it, which keeps the cards packed at the top.
QScrollArea* listaAvisos(QWidget* parent, QVBoxLayout** col) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll);
    *col = new QVBoxLayout(cuerpo);
    (*col)->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    (*col)->setSpacing(AppTheme::kSpaceM);
    (*col)->addStretch();
    scroll->setWidget(cuerpo);
    return scroll;
}

// Out of the list at once; deleted once the event loop is back.
void quitar(QVBoxLayout* listaAvisos, QWidget* w) {
    // The callers pass QPointers, which turn null when the widget has already been destroyed.
    if (!w) return;
    w->hide();
    listaAvisos->removeWidget(w);
    // Deletion has to wait because a render can start inside the widget being removed: "Limpiar
    // búsqueda" on the empty message calls limpiarBusqueda(), which renders and drops that same
    // message.
    w->deleteLater();
}

// A failed action is told in red (F3); a decision another device took first, in amber.
void contarFallo(const QString& prefijo, const std::exception& e) {
    // These two exceptions are shown with their own message and without prefijo; other failures
    // get prefijo followed by errorText.
    if (const auto* a = dynamic_cast<const PedidoYaAtendidoException*>(&e)) {
        FloatingMessages::warning(a->message());
        return;
    }
    if (const auto* s = dynamic_cast<const SolicitudYaResueltaException*>(&e)) {
        FloatingMessages::warning(s->message());
        return;
    }
    FloatingMessages::error(prefijo + errorText(e));
}

}  // namespace

NotificationsInboxView::NotificationsInboxView(AppContainer& container, Forma forma, std::function<void()> onCerrar,
                                               QWidget* parent)
    : QWidget(parent), container_(container), forma_(forma), onCerrar_(std::move(onCerrar)) {
    setObjectName(u"NotificationsInboxView"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceS);
    cabecera->setSpacing(AppTheme::kSpaceM);
    if (forma_ == Forma::panel) {
        auto* tile = new UiSuperficie(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10), {}, 10, this);
        tile->setFixedSize(40, 40);
        auto* enTile = new QHBoxLayout(tile);
        enTile->setContentsMargins(0, 0, 0, 0);
        auto* campana = new UiIcono(AppGlyphs::bell(), 20, tile);
        campana->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
        enTile->addWidget(campana, 0, Qt::AlignCenter);
        cabecera->addWidget(tile);
    }
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(E::texto(forma_ == Forma::panel ? u"APP DEL CLIENTE"_s : u"NOTIFICACIONES"_s, this, 11,
                               QFont::Bold, AppTheme::kMuted));
    titulo_ = E::texto(QString(), this, 19, QFont::Bold, AppTheme::kInk);
    titulo_->setObjectName(u"tituloBandeja"_s);
    textos->addWidget(titulo_);
    cabecera->addLayout(textos, 1);
    auto* refrescar = new IconBtn(AppGlyphs::refresh(), u"Actualizar pedidos"_s, 40, this);
    refrescar->setObjectName(u"refrescarBandeja"_s);
    cabecera->addWidget(refrescar);
    auto* cerrar = new IconBtn(AppGlyphs::close(), u"Cerrar"_s, 40, this);
    cerrar->setObjectName(u"cerrarBandeja"_s);
    cabecera->addWidget(cerrar);
    col->addLayout(cabecera);

    PosSearchBar::Inputs si;
    si.hint = u"Buscar por nombre, teléfono o folio…"_s;
    // Each change filters again over the lists the provider already holds; nothing is fetched.
    si.onChanged = [this](const QString& t) {
        query_ = t;
        render();
    };
    si.onClear = [this] {
        query_.clear();
        render();
    };
    search_ = new PosSearchBar(std::move(si), this);
    auto* busqueda = new QHBoxLayout;
    busqueda->setContentsMargins(AppTheme::kSpaceL, 0, AppTheme::kSpaceL, AppTheme::kSpaceS);
    busqueda->addWidget(search_);
    col->addLayout(busqueda);

    tabs_ = new UiPestanas(this);
    tabs_->setObjectName(u"tabsBandeja"_s);
    tabs_->setExpanding(true);
    // The tabs start without text because render() writes their labels with the counts. Tab 0 is
    // orders and tab 1 is requests, and the pages below must be added in that same order, since
    // the tab index is used directly as the page index.
    tabs_->addTab(QString());
    tabs_->addTab(QString());
    col->addWidget(tabs_);
    col->addWidget(UiEstilo::divisor(this));
    paginas_ = new QStackedWidget(this);
    paginas_->addWidget(listaAvisos(paginas_, &listaPedidos_));
    paginas_->addWidget(listaAvisos(paginas_, &listaSolicitudes_));
    col->addWidget(paginas_, 1);

    // A tap on a tab switches the page directly, without a render.
    connect(tabs_, &QTabBar::currentChanged, paginas_, &QStackedWidget::setCurrentIndex);
    NotificationsProvider* inbox = &container_.get<NotificationsProvider>();
    // The task is dropped on purpose: a QCoro coroutine runs on without being awaited, and the
    // result arrives through the changed signal.
    connect(refrescar, &QAbstractButton::clicked, this, [inbox] { (void)inbox->refresh(); });
    connect(cerrar, &QAbstractButton::clicked, this, [this] {
        if (onCerrar_) onCerrar_();
    });
    connect(inbox, &NotificationsProvider::changed, this, &NotificationsInboxView::render);
    connect(&container_.get<ProfileProvider>(), &ProfileProvider::changed, this, &NotificationsInboxView::render);
    // The active employee is read just in the panel form, by verTabs(), decide() and aprobador(),
    // so the other form has no need to follow it.
    if (forma_ == Forma::panel)
        connect(&container_.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this,
                &NotificationsInboxView::render);
    // Comes last because it writes to the title, the tabs and both lists, which must exist by now.
    render();
}

void NotificationsInboxView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (refrescado_) return;
    // Set before the timer is queued, so that another show event cannot queue a second refresh.
    refrescado_ = true;
    // Once, after the first frame, while still shown.
    QPointer<NotificationsInboxView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible()) (void)self->container_.get<NotificationsProvider>().refresh();
    });
}

QString NotificationsInboxView::titulo() const { return titulo_->text(); }

// In the panel an active employee settles the matter alone: with an administrator's profile signed
// in but a non-administrator active, the tabs are hidden. The profile counts when nobody is
// active, and in the other form it is the sole source.
bool NotificationsInboxView::verTabs() const {
    const auto& perfil = container_.get<ProfileProvider>().profile();
    if (forma_ == Forma::panel) {
        const auto& activo = container_.get<ActiveEmpleadoProvider>().empleadoActivo();
        if (activo) return activo->rol.esAdministrador();
    }
    return perfil && perfil->rol.esAdministrador();
}

// Wider than verTabs(): in the panel, either the profile or the active employee being an
// administrator is enough. render() still asks verTabs() first, so a user without tabs does not
// get the request list drawn, even where this returns true.
bool NotificationsInboxView::decide() const {
    const auto& perfil = container_.get<ProfileProvider>().profile();
    const bool porPerfil = perfil && perfil->rol.esAdministrador();
    if (forma_ == Forma::hoja) return porPerfil;
    const auto& activo = container_.get<ActiveEmpleadoProvider>().empleadoActivo();
    return porPerfil || (activo && activo->rol.esAdministrador());
}

// Gives the id and name sent along with a decision on a request. In the panel the active employee
// comes before the profile. An empty name becomes "Administrador", and with neither person known
// the id is empty.
std::pair<QString, QString> NotificationsInboxView::aprobador() const {
    const auto& perfil = container_.get<ProfileProvider>().profile();
    if (forma_ == Forma::panel) {
        if (const auto& activo = container_.get<ActiveEmpleadoProvider>().empleadoActivo())
            return {activo->id, activo->nombre.isEmpty() ? u"Administrador"_s : activo->nombre};
    }
    if (perfil) return {perfil->id, perfil->nombre.isEmpty() ? u"Administrador"_s : perfil->nombre};
    return {QString(), u"Administrador"_s};
}

// Can be called at any time and as often as needed, because it reads everything again from the
// providers and query_.
void NotificationsInboxView::render() {
    const NotificationsProvider& inbox = container_.get<NotificationsProvider>();
    const bool admin = verTabs();
    const QList<Venta>& pedidos = inbox.pedidosEntrantes();
    const QList<SolicitudCancelacion>& solicitudes = inbox.solicitudes();
    // Requests count just for those who can see them: 3 orders and 2 requests make 5 for an
    // administrator and 3 for anyone else. The search does not lower this number, as it uses the
    // full lists.
    const int cuenta = int(pedidos.size()) + (admin ? int(solicitudes.size()) : 0);
    const QString titulo = forma_ == Forma::panel ? Formato::conteo(cuenta, u"pedido nuevo"_s, u"pedidos nuevos"_s)
                                                  : Formato::conteo(cuenta, u"pendiente"_s);
    titulo_->setText(cuenta <= 0 ? u"Bandeja al día"_s : titulo);

    const QList<Venta> filtrados = PosNotificationsFilter::filterVentas(pedidos, query_, inbox);
    const QList<SolicitudCancelacion> filtradas = PosNotificationsFilter::filterSolicitudes(solicitudes, query_);
    const bool buscando = !query_.trimmed().isEmpty();
    tabs_->setVisible(admin);
    // During a search the tabs show the number of matches; a query of blanks does not count as a
    // search here.
    tabs_->setTabText(0, u"Pedidos B2C (%1)"_s.arg(buscando ? filtrados.size() : pedidos.size()));
    tabs_->setTabText(1, u"Autorizaciones (%1)"_s.arg(buscando ? filtradas.size() : solicitudes.size()));
    // The role can change while the requests tab is open, so a user who has lost access is taken
    // back to the orders.
    if (!admin) tabs_->setCurrentIndex(0);
    // Set here too because currentChanged is not emitted when the tab index stays the same.
    paginas_->setCurrentIndex(admin ? tabs_->currentIndex() : 0);
    // The unfiltered size goes along so that the list can tell "nothing pending" from "nothing
    // matches the search".
    renderPedidos(filtrados, int(pedidos.size()));
    if (admin) renderSolicitudes(filtradas, int(solicitudes.size()));
}

void NotificationsInboxView::limpiarBusqueda() {
    search_->replaceText(QString());
    // Cleared here as well, so the result does not depend on whether replaceText reports the
    // change through onChanged.
    query_.clear();
    render();
}

// Order cards live on between renders, kept in tarjetas_ by idVenta and updated in place; the
// empty message is built anew each time. filtrados is what gets drawn, while total serves to
// choose the message.
void NotificationsInboxView::renderPedidos(const QList<Venta>& filtrados, int total) {
    for (const QPointer<QWidget>& w : otrosPedidos_) quitar(listaPedidos_, w);
    otrosPedidos_.clear();
    const NotificationsProvider& inbox = container_.get<NotificationsProvider>();
    QSet<QString> vivos;
    for (const Venta& v : filtrados) vivos.insert(v.idVenta);
    // Drops the cards whose order is gone or filtered out, and entries whose widget no longer
    // exists. erase() already returns the next position, so the iterator moves on by hand just in
    // the other branch. With no matches vivos is empty, every card goes, and the message below
    // stands alone.
    for (auto it = tarjetas_.begin(); it != tarjetas_.end();) {
        if (!it.value() || !vivos.contains(it.key())) {
            quitar(listaPedidos_, it.value());
            it = tarjetas_.erase(it);
        } else {
            ++it;
        }
    }
    if (total == 0 || filtrados.isEmpty()) {
        PosNotificationsEmpty::Inputs in;
        if (total == 0) {
            in = {u"Bandeja al día"_s, u"No hay pedidos B2C pendientes de aceptación."_s, AppGlyphs::checkCircle()};
        } else {
            in = {u"Sin resultados"_s, u"No se encontraron pedidos para \""_s + query_ + u"\"."_s, AppGlyphs::search(),
                  AppTheme::kMuted, [this] { limpiarBusqueda(); }, u"Limpiar búsqueda"_s, AppGlyphs::close()};
        }
        auto* vacio = new PosNotificationsEmpty(std::move(in), listaPedidos_->parentWidget());
        listaPedidos_->insertWidget(0, vacio);
        otrosPedidos_ << vacio;
        return;
    }
    const NegocioProvider* negocio = &container_.get<NegocioProvider>();
    const auto variante = forma_ == Forma::panel ? PosIncomingOrderCard::Variante::tablet
                                                  : PosIncomingOrderCard::Variante::telefono;
    int i = 0;
    for (const Venta& v : filtrados) {
        const Venta mostrada = inbox.getVentaExpandida(v);
        PosIncomingOrderCard* card = tarjetas_.value(v.idVenta);
        if (!card) {
            // The callbacks keep the id and not the order, because the card outlives this render.
            // At the tap they look the order up again among the incoming ones, so they act on its
            // current data, and do nothing if it has left the list.
            const QString id = v.idVenta;
            card = new PosIncomingOrderCard(
                variante, inbox, negocio, mostrada,
                [this, id] {
                    for (const Venta& p : container_.get<NotificationsProvider>().pedidosEntrantes())
                        if (p.idVenta == id) (void)aceptar(container_.get<NotificationsProvider>().getVentaExpandida(p));
                },
                [this, id] {
                    for (const Venta& p : container_.get<NotificationsProvider>().pedidosEntrantes())
                        if (p.idVenta == id) (void)rechazar(p);
                },
                listaPedidos_->parentWidget());
            tarjetas_.insert(v.idVenta, card);
        } else {
            card->actualizar(mostrada);
            listaPedidos_->removeWidget(card);  // placed again below, in the list's order
        }
        // Positions below i are final and the cards still to be visited sit after them, ahead of
        // the stretch. With A, B on screen and B, C, A wanted: B moves to 0 giving B, A; C enters
        // at 1 giving B, C, A; A is taken out and put back at 2.
        listaPedidos_->insertWidget(i++, card);
    }
}

// Unlike the order cards, request cards are thrown away and rebuilt on each render. They share
// otrasSolicitudes_ with the empty message, so one pass at the start clears both kinds.
void NotificationsInboxView::renderSolicitudes(const QList<SolicitudCancelacion>& filtradas, int total) {
    for (const QPointer<QWidget>& w : otrasSolicitudes_) quitar(listaSolicitudes_, w);
    otrasSolicitudes_.clear();
    QWidget* padre = listaSolicitudes_->parentWidget();
    if (total == 0 || filtradas.isEmpty()) {
        PosNotificationsEmpty::Inputs in;
        if (total == 0) {
            in = {u"Sin actividad"_s,
                  forma_ == Forma::panel ? u"No hay cancelaciones ni autorizaciones pendientes."_s
                                         : u"No hay cancelaciones ni autorizaciones registradas."_s,
                  AppGlyphs::checkCircle()};
        } else {
            in = {u"Sin resultados"_s, u"No se encontraron autorizaciones para \""_s + query_ + u"\"."_s, AppGlyphs::search(),
                  AppTheme::kMuted, [this] { limpiarBusqueda(); }, u"Limpiar búsqueda"_s, AppGlyphs::close()};
        }
        auto* vacio = new PosNotificationsEmpty(std::move(in), padre);
        listaSolicitudes_->insertWidget(0, vacio);
        otrasSolicitudes_ << vacio;
        return;
    }
    const bool decide = this->decide();
    NotificationsProvider* inbox = &container_.get<NotificationsProvider>();
    int i = 0;
    for (const SolicitudCancelacion& s : filtradas) {
        const QString id = s.id;
        PosCancelRequestCard::Accion aprobar, rechazar;
        // Both actions stay unset unless this user may decide and the request is still pending.
        if (decide && s.esPendiente()) {
            // The request is captured by copy, as the filtered list it comes from ends with this
            // render.
            aprobar = [this, s] { (void)this->aprobar(s); };
            rechazar = [this, s] { (void)this->rechazarSolicitud(s); };
        }
        auto* card = new PosCancelRequestCard(
            s,
            [this, inbox, id] {
                // A second tap while the first discard is running is ignored.
                if (enCurso_.contains(id)) return;
                enCurso_.insert(id);
                QPointer<NotificationsInboxView> self(this);
                // The coroutine lambda captures nothing and takes its data as parameters.
                // Parameters are copied into the coroutine's frame, whereas captures would live in
                // the lambda object, which is destroyed at the end of this statement, while the
                // coroutine may still be waiting.
                [](NotificationsProvider* p, QString id, QPointer<NotificationsInboxView> self) -> QCoro::Task<> {
                    try {
                        co_await p->descartarAuditoria(id);
                    } catch (const std::exception& e) {
                        contarFallo(u"No se pudo descartar la solicitud: "_s, e);
                    }
                    // Runs after success and after a caught failure alike, so a failed discard can
                    // be tried again.
                    if (self) self->enCurso_.remove(id);
                }(inbox, id, self);
            },
            aprobar, rechazar, padre);
        listaSolicitudes_->insertWidget(i++, card);
        otrasSolicitudes_ << card;
    }
}

PosIncomingOrderCard* NotificationsInboxView::tarjetaPedido(const QString& idVenta) const {
    return tarjetas_.value(idVenta);
}

QList<PosCancelRequestCard*> NotificationsInboxView::tarjetasSolicitud() const {
    QList<PosCancelRequestCard*> out;
    // The cast yields null for the empty message and for widgets already destroyed, so neither
    // gets into the result.
    for (const QPointer<QWidget>& w : otrasSolicitudes_)
        if (auto* c = qobject_cast<PosCancelRequestCard*>(w.data())) out << c;
    return out;
}

// Actions ------------------------------------------------------------------------

NotificationsInboxView::Aceptacion NotificationsInboxView::calcularAceptacion(const Venta& v,
                                                                              std::optional<double> totalPos,
                                                                              std::optional<int> porcentaje) {
    // Works out the amounts sent when accepting. A scheduled order paid by transfer asks for a
    // deposit: with v.total 200, totalPos 180 and porcentaje 30, montoAnticipo is 0.30 * 180 = 54
    // and total stays 200. The same order paid another way has no deposit and total is 180.
    // Without totalPos the base is v.total; without porcentaje, 50 is used.
    Aceptacion a;
    a.esTransferencia = v.metodoPago && *v.metodoPago == MetodoPago::transferencia;
    const double base = totalPos.value_or(v.total);
    a.esAnticipo = v.tipoEntrega == TipoEntrega::agendar && a.esTransferencia;
    if (a.esAnticipo) a.montoAnticipo = porcentaje.value_or(50) / 100.0 * base;
    // Transfers keep the order's own total; other payment methods take the base, which is totalPos
    // when there is one.
    a.total = a.esTransferencia ? v.total : base;
    return a;
}

// Accepts the order and then prints its kitchen tickets. The order is taken by value because the
// coroutine outlives the call, and the provider's list may change during the waits.
QCoro::Task<> NotificationsInboxView::aceptar(Venta venta) {
    const QString id = venta.idVenta;
    if (enCurso_.contains(id)) co_return;  // a second tap while it runs
    enCurso_.insert(id);
    QPointer<NotificationsInboxView> self(this);
    NotificationsProvider& inbox = container_.get<NotificationsProvider>();
    PrintersProvider& printers = container_.get<PrintersProvider>();
    const std::optional<CorteCaja> corte = container_.get<CortesCajaProvider>().corteOperativo();
    const std::optional<Negocio>& negocio = container_.get<NegocioProvider>().negocio();
    // The amounts and the corte are settled before the first co_await, so changes that arrive
    // during the wait do not alter what is sent.
    const Aceptacion a = calcularAceptacion(venta, inbox.getPosTotalForVenta(id),
                                            negocio ? std::optional<int>(negocio->porcentajeAnticipoReserva)
                                                    : std::nullopt);
    const std::optional<QString> idCorte = corte ? std::optional<QString>(corte->idCorte) : std::nullopt;
    // Keeps the two stages apart: printing starts after a successful acceptance, and a printing
    // error is not reported as a failed acceptance.
    bool aceptado = false;
    try {
        co_await inbox.aceptar(id, a.esAnticipo, a.esTransferencia, idCorte, a.montoAnticipo, a.total);
        aceptado = true;
    } catch (const std::exception& e) {
        contarFallo(u"No se pudo aceptar el pedido: "_s, e);
    }
    if (aceptado) {
        // Tickets need the expanded order and its drafts, so both are obtained here before
        // printing.
        const std::pair<NotificationsProvider::Drafts, Venta> leida = co_await inbox.ensureVentaExpandida(venta);
        const NotificationsProvider::Drafts& drafts = leida.first;
        const Venta& expandida = leida.second;
        // The printers' own context is preferred, as this view may have been closed meanwhile; the
        // view is the second choice, and null is passed when neither is left.
        QWidget* contexto = printers.context() ? printers.context() : (self ? static_cast<QWidget*>(self.data()) : nullptr);
        DraftsPorDetalle porDetalle;
        for (auto it = drafts.cbegin(); it != drafts.cend(); ++it) porDetalle.insert(it.key(), it.value());
        const std::optional<DraftsPorDetalle> lineas = porDetalle;
        try {
            co_await printers.printKitchenTickets(contexto, expandida, false, std::nullopt, std::nullopt, lineas);
        } catch (const std::exception& e) {
            // Logged without telling the user that the acceptance failed: the order is already
            // accepted at this point, and a printing error does not undo that.
            qWarning().noquote() << u"[NotificationsSheet] Error al imprimir comanda: "_s + errorText(e);
        }
    }
    if (self) self->enCurso_.remove(id);
}

QCoro::Task<> NotificationsInboxView::rechazar(Venta venta) {
    const QString id = venta.idVenta;
    if (enCurso_.contains(id)) co_return;
    // Marked before the dialog opens and held until the end, so further taps on the order neither
    // open a second dialog nor accept it meanwhile.
    enCurso_.insert(id);
    QPointer<NotificationsInboxView> self(this);
    const DialogoRechazoBandeja::Textos textos = DialogoRechazoBandeja::pedido();
    const std::optional<QString> motivo = co_await DialogoRechazoBandeja::preguntar(this, textos);
    if (motivo) {
        // A blank reason is sent as no reason: preguntar trims the text, so "   " comes back empty
        // and razon stays unset, while " Sin stock " is sent as "Sin stock". A cancelled dialog
        // gives no motivo at all and skips the call.
        std::optional<QString> razon;
        if (!motivo->isEmpty()) razon = *motivo;
        NotificationsProvider& inbox = container_.get<NotificationsProvider>();
        try {
            co_await inbox.rechazar(id, razon);
        } catch (const std::exception& e) {
            contarFallo(u"No se pudo rechazar el pedido: "_s, e);
        }
    }
    if (self) self->enCurso_.remove(id);
}

QCoro::Task<> NotificationsInboxView::aprobar(SolicitudCancelacion s) {
    if (enCurso_.contains(s.id)) co_return;
    enCurso_.insert(s.id);
    QPointer<NotificationsInboxView> self(this);
    // Taken before the wait, so the approval carries whoever was active at the tap, even if the
    // employee changes while it runs.
    const std::pair<QString, QString> quien = aprobador();
    NotificationsProvider& inbox = container_.get<NotificationsProvider>();
    try {
        co_await inbox.aprobarSolicitud(quien.first, quien.second, s);
    } catch (const std::exception& e) {
        contarFallo(u"No se pudo aprobar la solicitud: "_s, e);
    }
    // The mark is cleared after a caught failure too, which lets the user try again; if the view
    // is gone, its set went with it.
    if (self) self->enCurso_.remove(s.id);
}

QCoro::Task<> NotificationsInboxView::rechazarSolicitud(SolicitudCancelacion s) {
    if (enCurso_.contains(s.id)) co_return;
    enCurso_.insert(s.id);
    QPointer<NotificationsInboxView> self(this);
    DialogoRechazoBandeja::Textos textos = DialogoRechazoBandeja::solicitud();
    // The panel form uses a narrower dialog, 400 instead of the default 440.
    if (forma_ == Forma::panel) textos.anchoMaximo = 400;
    const std::optional<QString> motivo = co_await DialogoRechazoBandeja::preguntar(this, textos);
    // What follows reads members of the view, so if it was closed during the dialog the answer is
    // dropped and nothing is sent. There is no mark to clear either, as enCurso_ belonged to the
    // view.
    if (!self) co_return;
    if (motivo) {
        // Read after the dialog, unlike in aprobar(), so the rejection carries whoever is active
        // when it is confirmed.
        const std::pair<QString, QString> quien = aprobador();
        std::optional<QString> razon;
        if (!motivo->isEmpty()) razon = *motivo;
        NotificationsProvider& inbox = container_.get<NotificationsProvider>();
        try {
            co_await inbox.rechazarSolicitud(quien.first, quien.second, razon, s);
        } catch (const std::exception& e) {
            contarFallo(u"No se pudo rechazar la solicitud: "_s, e);
        }
    }
    if (self) self->enCurso_.remove(s.id);
}
