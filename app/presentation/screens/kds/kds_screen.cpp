/*
 * Builds the phone kitchen display as nested pagers: a horizontal one for the stations and, inside
 * each station, a vertical one with the history above the active tickets. Every ticketsCambiados
 * from the source runs render, which lets the body show a wait or an error, or else splits the
 * tickets with KdsSeleccion and hands them to the lists, which create or update the cards. The
 * station can change from the header through setModo or by dragging the pager, and both ways end
 * with modo_ and the header in agreement.
 */
#include "presentation/screens/kds/kds_screen.h"

#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/utils/clock.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/kds/kds_clock.h"
#include "presentation/screens/kds/kds_cuerpo.h"
#include "presentation/screens/kds/kds_fuente.h"
#include "presentation/screens/kds/kds_lista_tarjetas.h"
#include "presentation/screens/kds/kds_pager.h"
#include "presentation/screens/kds/widgets/kds_blank_zone.h"
#include "presentation/screens/kds/widgets/kds_campana.h"
#include "presentation/screens/kds/widgets/kds_header_mobile.h"
#include "presentation/screens/kds/widgets/kds_historial_header.h"
#include "presentation/screens/kds/widgets/kds_ticket_card.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/alerta_prediccion_cocina.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

KdsScreen::KdsScreen(AppContainer& c, bool enInicio, QWidget* parent) : QWidget(parent), c_(c) {
    setObjectName(u"KdsScreen"_s);
    UiEstilo::pagina(this);
    fuente_ = new KdsFuente(c, this);
    reloj_ = new KdsClock(this);
    // Read once, after the source has loaded the role in its constructor: the header's buttons,
    // the packing page and station dragging are all settled from this value while the screen is
    // built.
    cocinero_ = fuente_->esCocinero();
    modo_ = fuente_->estacionInicial();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const auto izquierda = !enInicio ? KdsHeaderMobile::Izquierda::regreso
                           : cocinero_ ? KdsHeaderMobile::Izquierda::menu
                                       : KdsHeaderMobile::Izquierda::nada;
    header_ = new KdsHeaderMobile(izquierda, !cocinero_, this);
    header_->setModo(modo_);
    connect(header_, &KdsHeaderMobile::modoElegido, this, &KdsScreen::setModo);
    connect(header_, &KdsHeaderMobile::regresar, this, [] {
        if (Navigator* nav = Navigator::navigatorKey()) nav->pop();
    });
    connect(header_, &KdsHeaderMobile::abrirMenu, this, &KdsScreen::abrirMenu);
    connect(header_, &KdsHeaderMobile::abrirNotificaciones, this,
            [] { (void)ShellRoutes::showSheet(u"NotificationsSheet"_s); });
    col->addWidget(header_);
    header_->campana()->seguir(c.get<NotificationsProvider>());
    col->addWidget(new AlertaPrediccionCocina(c.get<NegocioProvider>(), this));

    cuerpo_ = new KdsCuerpo(15, u"Error KDS: "_s, this);
    estaciones_ = new KdsPager(Qt::Horizontal, cuerpo_);
    cocina_ = crearPagina(KdsStation::cocina);
    estaciones_->agregarPagina(cocina_.pager);
    if (!cocinero_) {
        empaque_ = crearPagina(KdsStation::empaque);
        estaciones_->agregarPagina(empaque_.pager);
    }
    estaciones_->setArrastre(!cocinero_);
    // Done before the connection below, without animation, so opening on packing emits nothing to
    // this screen; modo_ and the header already hold the station.
    estaciones_->irA(modo_ == KdsStation::empaque ? 1 : 0, false);
    // This is how a drag reaches modo_ and the header. After setModo it only writes the same
    // station again.
    connect(estaciones_, &KdsPager::paginaCambiada, this, [this](int p) {
        modo_ = p == 1 ? KdsStation::empaque : KdsStation::cocina;
        header_->setModo(modo_);
    });
    cuerpo_->setTablero(estaciones_);
    col->addWidget(cuerpo_, 1);

    connect(fuente_, &KdsFuente::ticketsCambiados, this, &KdsScreen::render);
    // The source read its state before the connection existed, so the first drawing is asked for
    // here.
    render();
}

KdsListaTarjetas* KdsScreen::lista(KdsStation s, Qt::Orientation o) {
    KdsListaTarjetas::Crear crear = [this, s](const TicketKds& t, QWidget* parent) -> QWidget* {
        // The context is assembled when a card is created, not when the list is, so a new card
        // gets the business, role and filter of that moment. A card that is kept only receives its
        // new ticket.
        KdsContexto ctx{.c = &c_,
                        .ventas = &c_.get<VentasRepository>(),
                        .reloj = reloj_,
                        .idNegocio = fuente_->idNegocio(),
                        .esCocinero = fuente_->esCocinero(),
                        .filtro = fuente_->filtro(),
                        .esMesero = fuente_->esMesero()};
        return new KdsTicketCard(ctx, t, s, parent);
    };
    // The cast holds because the cards in these lists come only from `crear`, which builds
    // KdsTicketCard.
    auto actualizar = [](QWidget* w, const TicketKds& t) { static_cast<KdsTicketCard*>(w)->setTicket(t); };
    return new KdsListaTarjetas(o, 0, 10, crear, actualizar);
}

KdsScreen::Pagina KdsScreen::crearPagina(KdsStation s) {
    Pagina p;
    p.pager = new KdsPager(Qt::Vertical);
    p.pager->setArrastre(false);  // pulls at the lists' ends turn it
    p.historial = lista(s, Qt::Vertical);
    p.cabecera = new KdsHistorialHeader;
    p.historial->setAntes(p.cabecera);
    p.activos = lista(s, Qt::Vertical);
    p.vacio = new KdsBlankZone(false);
    p.pilaActivos = new QStackedWidget;
    p.pilaActivos->addWidget(p.activos);
    p.pilaActivos->addWidget(p.vacio);
    p.pager->agregarPagina(p.historial);
    p.pager->agregarPagina(p.pilaActivos);
    // Page 0 is the history and page 1 the active tickets, so the station opens on the latter.
    // Both pages must be added first, or irA would clamp the 1 to 0.
    p.pager->irA(1, false);
    // The lambdas copy these pointers because `p` is a local returned by value; capturing it by
    // reference would leave them dangling.
    KdsPager* pager = p.pager;
    KdsListaTarjetas* historial = p.historial;
    // Only with a history to show does the pull reach it.
    auto alHistorial = [pager, historial] {
        if (!historial->tarjetas().isEmpty()) pager->irA(0);
    };
    // Either the active list or the blank zone may be in front, so both lead to the history. The
    // pager is the context object, which ends the connections with it.
    connect(p.activos, &KdsListaTarjetas::tiradoAlInicio, pager, alHistorial);
    connect(p.vacio, &KdsBlankZone::tirado, pager, alHistorial);
    connect(historial, &KdsListaTarjetas::tiradoAlFinal, pager, [pager] { pager->irA(1); });
    return p;
}

KdsPager* KdsScreen::pagerVertical(KdsStation s) const {
    // Null for packing when the screen was built for a cook, because that page was never created.
    return s == KdsStation::cocina ? cocina_.pager : empaque_.pager;
}

void KdsScreen::setModo(KdsStation modo) {
    // A cook's screen has no packing page to turn to, so the request is dropped before modo_ or
    // the header could disagree with the pager.
    if (cocinero_) return;
    modo_ = modo;
    header_->setModo(modo);
    estaciones_->irA(modo == KdsStation::empaque ? 1 : 0);
}

QString KdsScreen::textoCuerpo() const { return cuerpo_->textoMensaje(); }

QList<KdsTicketCard*> KdsScreen::tarjetas(KdsStation s, bool historial) const {
    const Pagina& p = s == KdsStation::cocina ? cocina_ : empaque_;
    QList<KdsTicketCard*> out;
    KdsListaTarjetas* l = historial ? p.historial : p.activos;
    // The packing page's lists are null on a cook's screen, which gives an empty result.
    if (!l) return out;
    for (QWidget* w : l->tarjetas()) out.append(static_cast<KdsTicketCard*>(w));
    return out;
}

void KdsScreen::render() {
    // While waiting or after an error only the body changes; the lists keep their cards out of
    // sight until the next ticket list arrives.
    if (!cuerpo_->mostrarEstado(*fuente_)) return;
    const KdsSeleccion sel = KdsSeleccion::calcular(fuente_->tickets(), Clock::now().date(), fuente_->esCocinero(),
                                                    fuente_->filtro());
    for (KdsStation s : {KdsStation::cocina, KdsStation::empaque}) {
        Pagina& p = s == KdsStation::cocina ? cocina_ : empaque_;
        // Skips packing on a cook's screen, where none of its widgets exist.
        if (!p.pager) continue;
        const QList<TicketKds>& historial = sel.historial(s);
        p.cabecera->setConteo(int(historial.size()));
        p.historial->setTickets(historial);
        p.activos->setTickets(sel.activos(s));
        p.vacio->setConHistorial(!historial.isEmpty());
        // With no active tickets the blank zone replaces the list and takes over the pull towards
        // the history.
        p.pilaActivos->setCurrentWidget(sel.activos(s).isEmpty() ? static_cast<QWidget*>(p.vacio) : p.activos);
        // The history can run empty while it is on screen, leaving just its header; the station
        // then goes back to the active tickets at once, since the pull would not open an empty
        // history either.
        if (historial.isEmpty() && p.pager->pagina() == 0) p.pager->irA(1, false);
    }
    // Brought forward only after the stations are filled, so the spinner gives way to current
    // cards.
    cuerpo_->mostrarTablero();
}
