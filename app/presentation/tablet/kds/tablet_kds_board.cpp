#include "presentation/tablet/kds/tablet_kds_board.h"

#include <QtGui/QPalette>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/kds/kds_clock.h"
#include "presentation/screens/kds/kds_cuerpo.h"
#include "presentation/screens/kds/kds_fuente.h"
#include "presentation/screens/kds/kds_lista_tarjetas.h"
#include "presentation/screens/kds/kds_pager.h"
#include "presentation/screens/kds/kds_seleccion.h"
#include "presentation/screens/kds/widgets/kds_blank_zone.h"
#include "presentation/screens/kds/widgets/kds_campana.h"
#include "presentation/screens/kds/widgets/tablet_active_card.h"
#include "presentation/screens/kds/widgets/tablet_buffer_card.h"
#include "presentation/screens/kds/widgets/tablet_buffer_divider.h"
#include "presentation/screens/kds/widgets/tablet_kds_header.h"
#include "presentation/screens/kds/widgets/tablet_scroll_nub.h"
#include "presentation/widgets/alerta_prediccion_cocina.h"

using namespace Qt::StringLiterals;

TabletKdsBoard::TabletKdsBoard(AppContainer& c, std::function<void()> toggleNotifs, QWidget* parent)
    : QWidget(parent), c_(c) {
    setObjectName(u"TabletKdsBoard"_s);
    // The board's own grey behind the cards, through the palette.
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor::fromRgba(AppPalette::kSlate100));
    setPalette(fondo);
    setAutoFillBackground(true);
    fuente_ = new KdsFuente(c, this);
    reloj_ = new KdsClock(this);
    cocinero_ = fuente_->esCocinero();
    estacion_ = fuente_->estacionInicial();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    header_ = new TabletKdsHeader(!cocinero_, this);
    header_->setEstacion(estacion_);
    connect(header_, &TabletKdsHeader::estacionElegida, this, &TabletKdsBoard::elegirEstacion);
    connect(header_, &TabletKdsHeader::notificaciones, this, [toggleNotifs] {
        if (toggleNotifs) toggleNotifs();
    });
    col->addWidget(header_);
    header_->campana()->seguir(c.get<NotificationsProvider>());
    col->addWidget(new AlertaPrediccionCocina(c.get<NegocioProvider>(), this));

    cuerpo_ = new KdsCuerpo(16, u"Error: "_s, this);
    tablero_ = new QWidget(cuerpo_);
    auto* capa = new QVBoxLayout(tablero_);
    capa->setContentsMargins(0, 0, 0, 0);
    pager_ = new KdsPager(Qt::Horizontal, tablero_);
    capa->addWidget(pager_);

    auto crearActiva = [this](const TicketKds& t, QWidget* parent) -> QWidget* {
        KdsContexto ctx{.c = &c_,
                        .ventas = &c_.get<VentasRepository>(),
                        .reloj = reloj_,
                        .idNegocio = fuente_->idNegocio(),
                        .esCocinero = fuente_->esCocinero(),
                        .filtro = fuente_->filtro(),
                        .esMesero = fuente_->esMesero()};
        const bool primera = !activos_ || activos_->tarjetas().isEmpty();
        return new TabletActiveCard(ctx, t, estacion_, primera, parent);
    };
    // render() gives every active card its ticket and whether it comes first.
    auto actualizarActiva = [](QWidget*, const TicketKds&) {};
    auto crearCompletada = [this](const TicketKds& t, QWidget* parent) -> QWidget* {
        return new TabletBufferCard(t, estacion_, &c_.get<VentasRepository>(), parent);
    };
    auto actualizarCompletada = [](QWidget* w, const TicketKds& t) { static_cast<TabletBufferCard*>(w)->setTicket(t); };
    completados_ = new KdsListaTarjetas(Qt::Horizontal, TabletBufferCard::kAncho, 16, crearCompletada, actualizarCompletada);
    divisor_ = new TabletBufferDivider;
    completados_->setDespues(divisor_);
    activos_ = new KdsListaTarjetas(Qt::Horizontal, TabletActiveCard::kAncho, 16, crearActiva, actualizarActiva);
    vacio_ = new KdsBlankZone(true);
    pilaActivos_ = new QStackedWidget;
    pilaActivos_->addWidget(activos_);
    pilaActivos_->addWidget(vacio_);
    pager_->agregarPagina(completados_);
    pager_->agregarPagina(pilaActivos_);
    pager_->irA(1, false);
    connect(pager_, &KdsPager::paginaCambiada, this, &TabletKdsBoard::renderNubs);

    nubIzq_ = new TabletScrollNub(AppIcons::back(), tablero_);
    nubDer_ = new TabletScrollNub(AppIcons::forward(), tablero_);
    connect(nubIzq_, &QPushButton::clicked, this, [this] {
        if (KdsListaTarjetas* f = fila(pager_->pagina())) f->desplazar(-kPasoNub, kNubMs);
    });
    connect(nubDer_, &QPushButton::clicked, this, [this] {
        if (KdsListaTarjetas* f = fila(pager_->pagina())) f->desplazar(kPasoNub, kNubMs);
    });

    cuerpo_->setTablero(tablero_);
    col->addWidget(cuerpo_, 1);
    connect(fuente_, &KdsFuente::ticketsCambiados, this, &TabletKdsBoard::render);
    render();
}

KdsListaTarjetas* TabletKdsBoard::fila(int pagina) const { return pagina == 0 ? completados_ : activos_; }

QList<TabletActiveCard*> TabletKdsBoard::activas() const {
    QList<TabletActiveCard*> out;
    for (QWidget* w : activos_->tarjetas()) out.append(static_cast<TabletActiveCard*>(w));
    return out;
}

QList<TabletBufferCard*> TabletKdsBoard::completadas() const {
    QList<TabletBufferCard*> out;
    for (QWidget* w : completados_->tarjetas()) out.append(static_cast<TabletBufferCard*>(w));
    return out;
}

QString TabletKdsBoard::textoCuerpo() const { return cuerpo_->textoMensaje(); }

void TabletKdsBoard::elegirEstacion(KdsStation s) {
    if (cocinero_) return;
    const bool cambia = s != estacion_;
    estacion_ = s;
    header_->setEstacion(s);
    if (cambia) {
        // The cards belong to their station: built again for the new one.
        activos_->setTickets({});
        completados_->setTickets({});
    }
    render();
    pager_->irA(1, false);
}

void TabletKdsBoard::render() {
    const QList<TicketKds>& todos = fuente_->tickets();
    const bool conLista = fuente_->estado() == KdsFuente::Estado::lista;
    header_->setConteos(conLista ? KdsSeleccion::contarActivos(todos, KdsStation::cocina) : 0,
                        conLista ? KdsSeleccion::contarActivos(todos, KdsStation::empaque) : 0);
    if (!cuerpo_->mostrarEstado(*fuente_)) return;
    const KdsSeleccion sel = KdsSeleccion::calcular(todos, Clock::now().date(), fuente_->esCocinero(), fuente_->filtro());
    const QList<TicketKds>& buffer = sel.historial(estacion_);
    const QList<TicketKds>& activos = sel.activos(estacion_);
    completados_->setTickets(buffer);
    divisor_->setConteo(int(buffer.size()));
    divisor_->setVisible(!buffer.isEmpty());
    activos_->setTickets(activos);
    // The first card is marked as such, also when an older one left.
    for (int i = 0; i < activos_->tarjetas().size(); ++i)
        static_cast<TabletActiveCard*>(activos_->tarjetas()[i])->setTicket(activos[i], i == 0);
    vacio_->setConHistorial(!buffer.isEmpty());
    pilaActivos_->setCurrentWidget(activos.isEmpty() ? static_cast<QWidget*>(vacio_) : activos_);
    pager_->setArrastre(!buffer.isEmpty());
    if (buffer.isEmpty() && pager_->pagina() == 0) pager_->irA(1, false);
    cuerpo_->mostrarTablero();
    renderNubs();
}

void TabletKdsBoard::renderNubs() {
    const bool conTarjetas = !fila(pager_->pagina())->tarjetas().isEmpty();
    nubIzq_->setVisible(conTarjetas && cuerpo_->enTablero());
    nubDer_->setVisible(conTarjetas && cuerpo_->enTablero());
    colocarNubs();
}

void TabletKdsBoard::colocarNubs() {
    const int y = tablero_->height() - nubIzq_->height() - 28;
    nubIzq_->move(16, y);
    nubDer_->move(tablero_->width() - nubDer_->width() - 16, y);
    nubIzq_->raise();
    nubDer_->raise();
}

void TabletKdsBoard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    colocarNubs();
}
