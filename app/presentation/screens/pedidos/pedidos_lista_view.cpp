/*
 * Lays out a collapsing header, a pinned band of filters and the list of orders, one above the
 * other. Each change of the provider runs render, which works out the filtered positions once,
 * passes them or their count to the parts and then measures the header again. Scrolling the list
 * goes through desplazarCabecera, which trades header height for scroll distance. The natural
 * height, the current height and the last scroll offset are shared between measuring and
 * scrolling. A resize sets the direction of the rows before it measures, because the natural
 * height depends on it.
 */
#include "presentation/screens/pedidos/pedidos_lista_view.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <algorithm>

#include "presentation/navigation/breakpoints.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/pedidos_cortes_selector.h"
#include "presentation/screens/pedidos/pedidos_card_delegate.h"
#include "presentation/screens/pedidos/pedidos_list_body.h"
#include "presentation/screens/pedidos/pedidos_repartidores_filter_row.h"
#include "presentation/screens/pedidos/pedidos_search_box.h"
#include "presentation/screens/pedidos/pedidos_summary_card.h"
#include "presentation/screens/pedidos/pedidos_tabs_row.h"
#include "presentation/screens/pedidos/pedidos_tiempo_lavado_indicator.h"
#include "presentation/widgets/ui/ui_estilo.h"

PedidosListaView::PedidosListaView(PedidosProvider& pedidos, Fuentes fuentes, QWidget* parent)
    : QWidget(parent), pedidos_(pedidos), fuentes_(std::move(fuentes)) {
    setProperty("page", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The wrapper becomes the widget's parent. render hides that parent and not the widget, so the
    // layout drops the whole entry with its margins and spacing.
    auto margen = [](QWidget* w) {
        auto* envoltura = new QWidget;
        auto* l = new QVBoxLayout(envoltura);
        l->setContentsMargins(18, 0, 18, 0);
        l->addWidget(w);
        return envoltura;
    };
    cortes_ = new PedidosCortesSelector(pedidos_, this);
    resumen_ = new PedidosSummaryCard(this);
    lavado_ = new PedidosTiempoLavadoIndicator(pedidos_, fuentes_.elegirPeriodo, this);
    search_ = new PedidosSearchBox(pedidos_, this);
    tabs_ = new PedidosTabsRow(pedidos_, this);
    repartidores_ = new PedidosRepartidoresFilterRow(pedidos_, fuentes_.repartidores, this);
    body_ = new PedidosListBody(pedidos_, fuentes_.contexto, this);
    if (fuentes_.autorizacionPendiente) body_->delegate()->setAutorizacionPendienteDe(fuentes_.autorizacionPendiente);

    filaResumen_ = new QBoxLayout(QBoxLayout::TopToBottom);
    filaResumen_->setContentsMargins(18, 0, 18, 0);
    filaResumen_->setSpacing(12);
    filaResumen_->addWidget(resumen_, 1);
    filaResumen_->addWidget(lavado_, 0, Qt::AlignTop);
    filaFiltros_ = new QBoxLayout(QBoxLayout::TopToBottom);
    filaFiltros_->setContentsMargins(18, 0, 18, 0);
    filaFiltros_->setSpacing(10);
    filaFiltros_->addWidget(search_);
    filaFiltros_->addWidget(tabs_, 1);
    // The header's content keeps its own height; the frame around it shrinks from the top.
    cabecera_ = new QWidget(this);
    cabecera_->setObjectName(QStringLiteral("pedidosCabecera"));
    cabecera_->installEventFilter(this);
    // cabecera_ gets no layout of its own: one would squeeze the content into the shrinking frame,
    // whereas a child placed by hand keeps its height and is clipped.
    contenidoCabecera_ = new QWidget(cabecera_);
    auto* cab = new QVBoxLayout(contenidoCabecera_);
    cab->setContentsMargins(0, 0, 0, 0);
    cab->setSpacing(8);
    cab->addWidget(margen(cortes_));
    cab->addLayout(filaResumen_);
    col->addWidget(cabecera_);
    // The search, the tabs and the courier row stay pinned over the list, lifted while
    // the list scrolls beneath them.
    banda_ = new QWidget(this);
    banda_->setObjectName(QStringLiteral("pedidosBandaFiltros"));
    banda_->setProperty("page", true);
    banda_->setAttribute(Qt::WA_StyledBackground);
    auto* bandaCol = new QVBoxLayout(banda_);
    bandaCol->setContentsMargins(0, 0, 0, 0);
    bandaCol->setSpacing(8);
    bandaCol->addLayout(filaFiltros_);
    bandaCol->addWidget(margen(repartidores_));
    col->addWidget(banda_);
    col->addWidget(body_, 1);
    banda_->raise();
    connect(&pedidos_, &PedidosProvider::changed, this, &PedidosListaView::render);
    connect(body_->view()->verticalScrollBar(), &QScrollBar::valueChanged, this, &PedidosListaView::desplazarCabecera);
    connect(body_->view()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        const bool elevada = valor > 0;
        // An effect on the band means it is already lifted, so the style changes only when the
        // list leaves the top or returns to it, not at each scroll step.
        if (elevada == (banda_->graphicsEffect() != nullptr)) return;
        UiEstilo::elevar(banda_, elevada ? 2 : 0);
    });
    // Sets the stacked form before render measures the header; resizeEvent changes to the wide one
    // when the width calls for it.
    aplicarForma(false);
    render();
}

void PedidosListaView::setEsAdmin(bool esAdmin) {
    if (esAdmin == esAdmin_) return;
    esAdmin_ = esAdmin;
    render();
}

void PedidosListaView::setSeleccion(bool modo, QSet<QString> ids) { body_->setSeleccion(modo, std::move(ids)); }

// Changes directions and limits only. The header's height may differ afterwards, so a measurement
// has to follow, as it does in resizeEvent and, for the constructor, in render.
void PedidosListaView::aplicarForma(bool ancho) {
    ancho_ = ancho;
    filaResumen_->setDirection(ancho ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    filaFiltros_->setDirection(ancho ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    lavado_->setMaximumWidth(ancho ? 420 : 460);
    // QWIDGETSIZE_MAX lifts the 380 limit again, so the search box can fill its own line when
    // stacked.
    search_->setMaximumWidth(ancho ? 380 : QWIDGETSIZE_MAX);
}

void PedidosListaView::medirCabecera() {
    const int ancho = cabecera_->width();
    QLayout* l = contenidoCabecera_->layout();
    // Showing, hiding or refilling a child only marks the layout as stale until a later event;
    // activating it here makes the sizes below current.
    l->activate();
    altoNatural_ = l->hasHeightForWidth() ? l->totalHeightForWidth(ancho) : l->totalSizeHint().height();
    // No computed height is ever -1, so this gets past the early return in desplazarCabecera. The
    // content must be placed again even when the visible height comes out the same.
    altoCabecera_ = -1;
    desplazarCabecera(desplazamiento_);
}

void PedidosListaView::desplazarCabecera(int desplazamiento) {
    // The header gives up as much height as the list has scrolled, and comes back at the top;
    // once it is gone, scrolling further lays nothing out again.
    desplazamiento_ = std::max(0, desplazamiento);
    const int alto = std::max(0, altoNatural_ - desplazamiento_);
    if (alto == altoCabecera_) return;
    altoCabecera_ = alto;
    cabecera_->setFixedHeight(alto);
    // With a natural height of 200 and a scroll of 60, the frame is 140 high and the content
    // starts at -60, so its lower edge stays on the frame's and the top is cut off. From a scroll
    // of 200 on, the frame has no height.
    contenidoCabecera_->setGeometry(0, alto - altoNatural_, cabecera_->width(), altoNatural_);
}

bool PedidosListaView::eventFilter(QObject* watched, QEvent* event) {
    // Only the width is followed here. The vertical position and the height belong to
    // desplazarCabecera, whose change of the frame's height also leads to this event.
    if (watched == cabecera_ && event->type() == QEvent::Resize)
        contenidoCabecera_->setGeometry(0, contenidoCabecera_->y(), cabecera_->width(), contenidoCabecera_->height());
    return QWidget::eventFilter(watched, event);
}

void PedidosListaView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool ancho = Breakpoints::isWide(width());
    if (ancho != ancho_) aplicarForma(ancho);
    // Measured even when the form stays the same, since content whose height depends on its width
    // may need a different height now.
    medirCabecera();
}

void PedidosListaView::render() {
    const PedidosState& s = pedidos_.state();
    // One result serves the chips, the summary and the list, so their counts agree with the rows
    // shown.
    const QList<qsizetype> filtradas = pedidos_.posicionesFiltradas();
    cortes_->parentWidget()->setVisible(esAdmin_);
    if (esAdmin_) cortes_->render(int(filtradas.size()));
    resumen_->render(pedidos_.totalDelDia(), int(filtradas.size()), pedidos_.countDomicilioTotal(),
                     pedidos_.countParaLlevarPasa(), s.idCorteSeleccionado.has_value(), esAdmin_);
    // The period from fuentes_ takes precedence when that function is set; otherwise the
    // provider's state supplies it.
    lavado_->render(fuentes_.periodoLavado ? fuentes_.periodoLavado() : s.periodoLavado, esAdmin_);
    search_->render();
    tabs_->render();
    const bool envios = s.tab == PedidosTab::envios;
    repartidores_->parentWidget()->setVisible(envios);
    if (envios) repartidores_->render();
    body_->render(filtradas);
    // Comes last because the texts and visibility set above can change the header's natural
    // height. The scroll offset is kept, so a header that was partly collapsed stays so.
    medirCabecera();
}
