#include "presentation/screens/pedidos/pedidos_lista_view.h"

#include <QtWidgets/QBoxLayout>

#include "presentation/navigation/breakpoints.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/pedidos_cortes_selector.h"
#include "presentation/screens/pedidos/pedidos_repartidores_filter_row.h"
#include "presentation/screens/pedidos/pedidos_search_box.h"
#include "presentation/screens/pedidos/pedidos_summary_card.h"
#include "presentation/screens/pedidos/pedidos_tabs_row.h"
#include "presentation/screens/pedidos/pedidos_tiempo_lavado_indicator.h"

PedidosListaView::PedidosListaView(PedidosProvider& pedidos, Fuentes fuentes, QWidget* parent)
    : QWidget(parent), pedidos_(pedidos), fuentes_(std::move(fuentes)) {
    setProperty("page", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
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
    col->addWidget(margen(cortes_));
    col->addLayout(filaResumen_);
    col->addLayout(filaFiltros_);
    col->addWidget(margen(repartidores_));
    col->addWidget(body_, 1);
    connect(&pedidos_, &PedidosProvider::changed, this, &PedidosListaView::render);
    aplicarForma(false);
    render();
}

void PedidosListaView::setEsAdmin(bool esAdmin) {
    if (esAdmin == esAdmin_) return;
    esAdmin_ = esAdmin;
    render();
}

void PedidosListaView::setSeleccion(bool modo, QSet<QString> ids) { body_->setSeleccion(modo, std::move(ids)); }

void PedidosListaView::aplicarForma(bool ancho) {
    ancho_ = ancho;
    filaResumen_->setDirection(ancho ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    filaFiltros_->setDirection(ancho ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    lavado_->setMaximumWidth(ancho ? 420 : 460);
    search_->setMaximumWidth(ancho ? 380 : QWIDGETSIZE_MAX);
}

void PedidosListaView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool ancho = Breakpoints::isWide(width());
    if (ancho != ancho_) aplicarForma(ancho);
}

void PedidosListaView::render() {
    const PedidosState& s = pedidos_.state();
    const QList<Venta> filtradas = pedidos_.ventasFiltradas();
    cortes_->parentWidget()->setVisible(esAdmin_);
    if (esAdmin_) cortes_->render(int(filtradas.size()));
    resumen_->render(pedidos_.totalDelDia(), int(filtradas.size()), pedidos_.countDomicilioTotal(),
                     pedidos_.countParaLlevarPasa(), s.idCorteSeleccionado.has_value(), esAdmin_);
    lavado_->render(fuentes_.periodoLavado ? fuentes_.periodoLavado() : s.periodoLavado, esAdmin_);
    search_->render();
    tabs_->render();
    const bool envios = s.tab == PedidosTab::envios;
    repartidores_->parentWidget()->setVisible(envios);
    if (envios) repartidores_->render();
    body_->render(filtradas);
}
