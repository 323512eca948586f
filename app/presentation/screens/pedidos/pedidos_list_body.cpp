/*
 * Shows the provider's orders through a model and a delegate in one list view, stacked with a
 * second page for the loading, error and empty messages. render reads the provider's state, picks
 * the page, gives the delegate a context for the row heights and then hands the rows to the model.
 * The context function joins the caller's data with the selection and the tab, and the delegate's
 * contexts also decide what a tap hits. Left-button releases on the viewport become signals, and
 * scrolling near the end asks the provider for another page.
 */
#include "presentation/screens/pedidos/pedidos_list_body.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/pedidos_card_delegate.h"
#include "presentation/screens/pedidos/pedidos_list_model.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"

using namespace Qt::StringLiterals;

PedidosListBody::PedidosListBody(PedidosProvider& pedidos, ContextoBase contexto, QWidget* parent)
    : QWidget(parent), pedidos_(pedidos) {
    model_ = new PedidosListModel(this);
    // The selection and the tab are read at each call, so the delegate needs no new function when
    // they change. These three fields overwrite whatever the caller's function put there.
    ctx_ = [this, contexto = std::move(contexto)](const Venta& v) {
        PedidosCard::Contexto c = contexto(v);
        c.modoSeleccion = modoSeleccion_;
        c.seleccionado = seleccion_.contains(v.idVenta);
        c.mostrarRepartidor = pedidos_.state().tab == PedidosTab::envios;
        return c;
    };
    delegate_ = new PedidosCardDelegate(*model_, ctx_, this);
    view_ = new QListView(this);
    view_->setObjectName(u"pedidosLista"_s);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setProperty("page", true);
    view_->setResizeMode(QListView::Adjust);
    delegate_->setAnchoDe(view_->viewport());
    // New rows are laid out at once: left to the view's deferred layout, the frame
    // would paint the old positions and then every row again.
    connect(model_, &QAbstractItemModel::modelReset, view_, [this] { view_->doItemsLayout(); });
    // An item view receives its mouse events on the viewport, so a filter on the view itself would
    // miss the taps.
    view_->viewport()->installEventFilter(this);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PedidosListBody::onScroll);
    pull_ = new PullToRefresh(view_, [this]() -> QCoro::Task<> { co_await pedidos_.refresh(); });

    // The empty view scrolls too, so a pull still refreshes it.
    auto* vacioScroll = new QScrollArea(this);
    vacioScroll->setObjectName(u"pedidosVacioScroll"_s);
    vacioScroll->setFrameShape(QFrame::NoFrame);
    vacioScroll->setWidgetResizable(true);
    vacioScroll->setProperty("page", true);
    vacio_ = new UiEstadoVacio(AppGlyphs::receipt(), QString(), QString(), vacioScroll);
    vacio_->setObjectName(u"pedidosVacio"_s);
    mas_ = new QLabel(u"Cargando más pedidos…"_s, this);
    mas_->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(mas_, UiEstilo::Rol::caption);
    mas_->hide();

    auto* lista = new QWidget(this);
    auto* col = new QVBoxLayout(lista);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(view_, 1);
    col->addWidget(mas_);
    pila_ = new QStackedLayout(this);
    // The order of insertion fixes the page numbers render uses: 0 for the list, 1 for the
    // message.
    pila_->addWidget(lista);
    vacioScroll->setWidget(vacio_);
    pullVacio_ = new PullToRefresh(vacioScroll, [this]() -> QCoro::Task<> { co_await pedidos_.refresh(); });
    pila_->addWidget(vacioScroll);
    render();
}

void PedidosListBody::setSeleccion(bool modo, QSet<QString> ids) {
    modoSeleccion_ = modo;
    seleccion_ = std::move(ids);
    // As in render, the first row's context stands for the heights; an empty model has no row to
    // ask. The orders themselves have not changed, so the model emits nothing and the viewport has
    // to be repainted by hand.
    if (model_->rowCount() > 0) delegate_->setContextoAlturas(delegate_->contexto(0));
    view_->viewport()->update();
}

void PedidosListBody::render() { render(pedidos_.posicionesFiltradas()); }

void PedidosListBody::render(const QList<qsizetype>& filas) {
    const PedidosState& s = pedidos_.state();
    // Loading and errors take over the page only while no orders are held. With orders present a
    // refresh or a failure leaves the rows in view, and the empty message appears only if the
    // filter lets none through.
    if (s.status == PedidosStatus::loading && s.ventas.isEmpty()) {
        vacio_->setIcono(AppGlyphs::hourglass());
        vacio_->setTono(UiEstilo::Tono::neutral);
        vacio_->setTitulo(u"Cargando pedidos…"_s);
        vacio_->setMensaje(QString());
        pila_->setCurrentIndex(1);
    } else if (s.status == PedidosStatus::error && s.ventas.isEmpty()) {
        vacio_->setIcono(AppGlyphs::alertCircle());
        vacio_->setTono(UiEstilo::Tono::danger);
        vacio_->setTitulo(u"Error: "_s + s.error.value_or(QString()));
        vacio_->setMensaje(QString());
        pila_->setCurrentIndex(1);
    } else if (filas.isEmpty()) {
        vacio_->setIcono(AppGlyphs::receipt());
        vacio_->setTono(UiEstilo::Tono::neutral);
        vacio_->setTitulo(u"Sin pedidos en esta vista."_s);
        vacio_->setMensaje(QString());
        pila_->setCurrentIndex(1);
    } else {
        pila_->setCurrentIndex(0);
    }
    // This must come before setVentas: a model reset lays the rows out immediately and would
    // measure them with the old context. The order is taken from the state because the model still
    // holds the previous rows.
    if (!filas.isEmpty()) delegate_->setContextoAlturas(ctx_(s.ventas.at(filas.first())));
    model_->setVentas(s.ventas, filas);
    mas_->setVisible(s.cargandoMas);
}

void PedidosListBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    view_->doItemsLayout();
}

void PedidosListBody::onScroll(int value) {
    QScrollBar* bar = view_->verticalScrollBar();
    const PedidosState& s = pedidos_.state();
    // With a maximum of 2000, a page is requested from 1750 on. cargandoMas holds back further
    // requests while one is running, since each scroll step in that zone comes through here again.
    if (value > 0 && value >= bar->maximum() - 250 && !s.cargandoMas && s.hayMas) pedidos_.cargarSiguientePagina();
}

// Repeats the card's layout with the row's order, context and font, then looks up the zone under
// the point. visualRect is in viewport coordinates, so `pos` must be too. A row out of range or a
// point in no zone emits nothing.
void PedidosListBody::tocar(int row, QPoint pos) {
    if (row < 0 || row >= model_->rowCount()) return;
    const QRect rect = view_->visualRect(model_->index(row));
    // A copy, because a slot of the signals below may lead to a render that replaces the list
    // ventaAt refers to.
    const Venta v = model_->ventaAt(row);
    const PedidosCard::Contexto ctx = delegate_->contexto(row);
    const PedidosCard::Layout l = PedidosCard::layout(v, ctx, QRectF(rect), view_->font());
    const std::optional<PedidosCard::Toque> t = PedidosCard::toqueEn(l, v, ctx, QPointF(pos));
    if (!t) return;
    if (const auto* a = std::get_if<PedidosCardReglas::Accion>(&*t)) emit accion(v, *a);
    else if (const auto* f = std::get_if<PedidosCardVehiculoSection::Accion>(&*t)) emit fase(v, *f);
    else if (std::holds_alternative<PedidosCard::Checkbox>(*t)) emit seleccionCambiada(v.idVenta, !ctx.seleccionado);
    else emit abrir(v);
}

bool PedidosListBody::eventFilter(QObject* watched, QEvent* event) {
    // Releases during a refresh are not taken as taps. The event is passed on in every case, so
    // the view still handles it.
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease && !pull_->refrescando()) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const QModelIndex idx = view_->indexAt(me->position().toPoint());
            if (idx.isValid()) tocar(idx.row(), me->position().toPoint());
        }
    }
    return QWidget::eventFilter(watched, event);
}
