/*
 * Draws a scrolling grid of product cards straight onto one viewport and turns mouse, key and
 * timer input into taps, favourite toggles and scrolling. Setters and provider signals lead to
 * rebuild(), which picks or makes the ordered view; relayout() then derives cell geometry and
 * scroll range from it. Painting and hit testing both go through cellRect(), so what is seen and
 * what is hit agree. The scroll bar's value is the one scroll position shared by painting, hit
 * testing, auto-scroll and the section controller. Cart amounts and prices are not part of the
 * view but read at each paint.
 */
#include "presentation/screens/pos/product_grid.h"

#include <QtCore/QTimer>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "core/utils/search_utils.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/pos/busqueda_pos.h"
#include "presentation/screens/pos/pos_scroll_controller.h"
#include "presentation/screens/pos/product_card.h"
#include "presentation/utils/frame_ticker.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_glyphs.h"

namespace {
constexpr int kLongPressMs = 500;
// Upper limit of kept flat views; the one unused for longest goes first.
constexpr qsizetype kVistasHechas = 32;
constexpr int kPrepararBusquedaMs = 400;
}

// The providers are used by reference, so they must outlive the grid.
ProductGrid::ProductGrid(CatalogoProvider& catalogo, CartProvider& cart, SettingsProvider& settings,
                         PreciosProgramadosProvider& precios, QWidget* parent)
    : QAbstractScrollArea(parent), catalogo_(catalogo), cart_(cart), settings_(settings), precios_(precios),
      ticker_(new FrameTicker(this)) {
    setObjectName(QStringLiteral("ProductGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The cards leave gaps and margins unpainted, so the viewport must not claim to fill each of
    // its pixels; what lies behind shows through.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    viewport()->setAutoFillBackground(false);
    // Auto-scroll follows the pointer with no button held, and Qt sends such moves only with
    // tracking on.
    viewport()->setMouseTracking(true);
    // Escape can end auto-scroll only if the grid can hold the keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(40);
    // A thin bar that leaves the cards their width.
    UiEstilo::propiedad(verticalScrollBar(), "thin", true);
    // The hosts hand in the new products on the same change; the grid's own
    // rebuild (search text, filter) waits for the event loop and is dropped
    // when a host's came first, so a keystroke sorts the products once.
    connect(&catalogo_, &CatalogoProvider::changed, this, [this] {
        // Several changes in one turn queue several calls, but the first rebuild clears the flag
        // and the others do nothing.
        rebuildPending_ = true;
        QTimer::singleShot(0, this, [this] {
            if (rebuildPending_) rebuild();
        });
    });
    // A repaint is enough: units in the cart and its vehicle are looked up in paintEvent and do
    // not alter the order of cards.
    connect(&cart_, &CartProvider::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&settings_, &SettingsProvider::changed, this, &ProductGrid::rebuild);
    connect(&precios_, &PreciosProgramadosProvider::changed, viewport(), qOverload<>(&QWidget::update));
    connect(ticker_, &FrameTicker::ticked, this, &ProductGrid::onTick);
}

ProductGrid::~ProductGrid() = default;

void ProductGrid::setProducts(QList<Producto> productos) {
    // Must come before the move below, after which the size of productos can no longer be relied
    // on.
    QList<qsizetype> todas = ProductGridLayout::todas(productos.size());
    setProducts(std::move(productos), std::move(todas), false);
}

void ProductGrid::setProducts(QList<Producto> productos, QList<qsizetype> posiciones, bool porNombre) {
    productos_ = std::move(productos);
    posiciones_ = std::move(posiciones);
    porNombre_ = porNombre;
    rebuild();
}

void ProductGrid::setColumns(std::optional<int> columns) {
    columns_ = columns;
    rebuild();
}

void ProductGrid::setTargetCardWidth(std::optional<double> width) {
    targetWidth_ = width;
    rebuild();
}

// The old controller lets go of the bar before the new one takes it. The rebuild then hands the
// new one its section offsets, if the view has sections.
void ProductGrid::setScrollController(PosScrollController* controller) {
    if (controller_ == controller) return;
    if (controller_) controller_->attach(nullptr);
    controller_ = controller;
    if (controller_) controller_->attach(verticalScrollBar());
    rebuild();
}

// Chooses the view for the present products, search and filter, reusing a kept one where its
// inputs match, and always ends in relayout(). Clearing the flag first turns a queued rebuild into
// a no-op.
void ProductGrid::rebuild() {
    rebuildPending_ = false;
    const CatalogoState& s = catalogo_.state();
    const QList<Categoria>& categorias = catalogo_.categorias();
    // Compares buffers, not contents: copies of a QList share one buffer until one of them is
    // changed. Each kept view holds its own copies, so a buffer stays alive and its address cannot
    // pass to another list. Equal lists in separate buffers count as different and only cost a new
    // view.
    auto mismaLista = [](const auto& a, const auto& b) { return a.constData() == b.constData() && a.size() == b.size(); };
    // The sectioned view (no search, no filter) is kept apart: typing a word
    // makes more flat views than are kept, and deleting it brings this one back.
    const bool seccionada = s.queryBusqueda.isEmpty() && !s.filtroPOS;
    auto hechaDe = [&](const VistaHecha& h) {
        return mismaLista(h.productos, productos_) && mismaLista(h.posiciones, posiciones_) &&
               mismaLista(h.categorias, categorias);
    };
    if (seccionada && seccionada_ && hechaDe(*seccionada_)) {
        vista_ = seccionada_->vista;
        relayout();
        return;
    }
    // Sectioned views are never put in hechas_, so for them this search always runs to the end and
    // a new view is made.
    qsizetype i = 0;
    while (i < hechas_.size() && !(hechaDe(hechas_[i]) && hechas_[i].conBusqueda == !s.queryBusqueda.isEmpty() &&
                                   hechas_[i].filtro == s.filtroPOS))
        ++i;
    if (i == hechas_.size()) {
        VistaHecha h{productos_, posiciones_, !s.queryBusqueda.isEmpty(), s.filtroPOS, categorias,
                     ProductGridLayout::vista(productos_, posiciones_, s.queryBusqueda, s.filtroPOS, categorias,
                                              porNombre_)};
        if (seccionada) {
            seccionada_ = h;
            vista_ = h.vista;
            relayout();
            // A new catalogue list: its search texts are made once the grid has painted and the screen is idle.
            QTimer::singleShot(kPrepararBusquedaMs, this, [] { BusquedaPos::compartida().preparar(); });
            return;
        }
        // Newest first, so the entry dropped from the end is the least recently used.
        hechas_.prepend(std::move(h));
        if (hechas_.size() > kVistasHechas) hechas_.removeLast();
    } else {
        // A hit moves to the front, which keeps it from being dropped soon and lets both branches
        // read first() below.
        hechas_.move(i, 0);
    }
    vista_ = hechas_.first().vista;
    relayout();
}

// Recomputes cell sizes and the scroll range for the view already in vista_. It needs
// geometry_.columns to be at least 1, as it divides by it.
void ProductGrid::relayout() {
    geometry_ = ProductGridLayout::geometry(viewport()->width(), columns_, settings_.posColumns(), targetWidth_);
    // Set before the range below: a shorter range can move the bar, which calls onScroll(), and
    // that reads these offsets. A flat view leaves the controller's offsets as they were.
    if (!vista_.flat && controller_) controller_->setSectionOffsets(ProductGridLayout::sectionOffsets(vista_, geometry_));
    // Rounds up: 10 cards in 3 columns give (10 + 2) / 3 = 4 rows, hence 4 cell heights and 3
    // gaps.
    const int filas = int((vista_.size() + geometry_.columns - 1) / geometry_.columns);
    const double alto = ProductGridLayout::kMarginTop + ProductGridLayout::kMarginBottom +
                        (filas > 0 ? filas * geometry_.cellHeight + (filas - 1) * geometry_.spacing : 0);
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, int(std::ceil(alto)) - viewport()->height()));
    viewport()->update();
}

// Width changes cell sizes but not the order of products, so the view is kept. The bar appearing
// or going away can also change the viewport's width and lead here.
void ProductGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// Gives the cell in viewport coordinates, so rows scrolled past the top have a negative y. With 3
// columns, index 7 is row 2, column 1, both counted from 0.
QRectF ProductGrid::cellRect(int index) const {
    const int fila = index / geometry_.columns;
    const int col = index % geometry_.columns;
    const double x = ProductGridLayout::kMarginX + col * (geometry_.cellWidth + geometry_.spacing);
    const double y = ProductGridLayout::kMarginTop + fila * geometry_.rowPitch() - verticalScrollBar()->value();
    return {x, y, geometry_.cellWidth, geometry_.cellHeight};
}

// Returns the card under a viewport point, or -1 for margins, gaps and the space after the last
// card.
int ProductGrid::indexAt(const QPoint& pos) const {
    if (geometry_.cellWidth <= 0) return -1;
    const double y = pos.y() + verticalScrollBar()->value() - ProductGridLayout::kMarginTop;
    const double x = pos.x() - ProductGridLayout::kMarginX;
    // int() truncates toward zero, so a point just left of or above the cells would otherwise work
    // out as column or row 0.
    if (x < 0 || y < 0) return -1;
    const int fila = int(y / geometry_.rowPitch());
    const int col = int(x / (geometry_.cellWidth + geometry_.spacing));
    if (col >= geometry_.columns) return -1;
    const int index = fila * geometry_.columns + col;
    // The division counts a gap as part of the cell before it. With cells 100 wide and gaps of 10,
    // x = 105 gives column 0, and only contains() turns it down.
    if (index >= vista_.size() || !cellRect(index).contains(pos)) return -1;
    return index;
}

// Scrolls only if the card is not wholly in view and returns its rectangle after the scroll. An id
// missing from the present view gives a null rectangle; one shown twice gives its first place.
QRect ProductGrid::revealCard(const QString& idProducto) {
    for (int i = 0; i < vista_.size(); ++i) {
        if (vista_.at(i).id != idProducto) continue;
        QRectF r = cellRect(i);
        if (r.top() < 0 || r.bottom() > viewport()->height()) {
            // Puts the card 8 px below the top edge: with the bar at 300 and the card's top at
            // -50, the bar goes to 242. The bar may stop short at either end, so the rectangle is
            // worked out again.
            verticalScrollBar()->setValue(verticalScrollBar()->value() + int(r.top()) - 8);
            r = cellRect(i);
        }
        return r.toRect();
    }
    return {};
}

void ProductGrid::paintEvent(QPaintEvent*) {
    // A waiting rebuild runs now, before the painter opens, so the frame never shows the outdated
    // view.
    if (rebuildPending_) rebuild();
    QPainter painter(viewport());
    painted_.clear();
    if (vista_.empty()) {
        paintEmpty(painter);
        return;
    }
    const double top = verticalScrollBar()->value() - ProductGridLayout::kMarginTop;
    // Only rows touching the viewport are drawn. With top 130, height 250 and a pitch of 100 these
    // are rows 1 to 3. Scrolled to the start, the top margin can make top negative, hence the
    // floor at 0.
    const int primeraFila = std::max(0, int(std::floor(top / geometry_.rowPitch())));
    const int ultimaFila = int(std::floor((top + viewport()->height()) / geometry_.rowPitch()));
    const QString query = catalogo_.state().queryBusqueda;
    const auto& vehiculo = cart_.state().vehiculo;
    for (int fila = primeraFila; fila <= ultimaFila; ++fila) {
        for (int col = 0; col < geometry_.columns; ++col) {
            const int i = fila * geometry_.columns + col;
            // The last row may be part full, and ultimaFila can lie beyond the final row.
            if (i >= vista_.size()) break;
            const Producto& p = vista_.at(i);
            ProductCard::Datos d = ProductCard::datos(p, vehiculo, precios_);
            d.columnas = geometry_.columns;
            d.cantidadEnCarrito = cart_.qtyOf(p.id);
            d.favorito = catalogo_.esFavorito(p.id);
            d.colorCategoria = catalogo_.getColorForCategoria(p.idCategoria, catalogo_.getNombreCategoria(p.idCategoria));
            d.etiquetas = SearchUtils::matchingModifiersLabels(p, query);
            // pressed_ stays set after a long press has fired, so the pressed look has to be
            // switched off by longPressed_.
            ProductCard::paint(painter, cellRect(i), d, i == pressed_ && !longPressed_);
            painted_.append(p.id);
        }
    }
    if (autoActive_) paintAnchor(painter);
}

void ProductGrid::paintEmpty(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    // 40 px above the middle, but at most 220 from the top: a height of 400 gives 160, one of 800
    // gives 220. The texts below are placed from this point.
    const QPointF c(viewport()->width() / 2.0, std::min(viewport()->height() / 2.0 - 40, 220.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08));
    painter.drawEllipse(c, 44, 44);
    painter.setFont(AppGlyphs::font(38));
    painter.setPen(QColor::fromRgba(AppTheme::kPrimaryBlue));
    painter.drawText(QRectF(c.x() - 44, c.y() - 44, 88, 88), Qt::AlignCenter, AppGlyphs::package());
    QFont t(QStringLiteral("Inter"));
    t.setPixelSize(16);
    t.setWeight(QFont::DemiBold);
    painter.setFont(t);
    painter.setPen(QColor::fromRgba(AppTheme::kInk));
    painter.drawText(QRectF(0, c.y() + 56, viewport()->width(), 24), Qt::AlignCenter,
                     QStringLiteral("Sin productos en esta categoría"));
    t.setPixelSize(13);
    t.setWeight(QFont::Normal);
    painter.setFont(t);
    painter.setPen(QColor::fromRgba(AppTheme::kMuted));
    painter.drawText(QRectF(0, c.y() + 82, viewport()->width(), 20), Qt::AlignCenter,
                     QStringLiteral("Crea uno desde el Catálogo"));
}

// Marks where auto-scroll began. The arrow on the pointer's side turns blue once it is more than
// 12 px away; within 12 px the dot stays white.
void ProductGrid::paintAnchor(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    const double d = current_.y() - anchor_.y();
    const QColor azul = QColor::fromRgba(AppTheme::kPrimaryBlue);
    const QColor tenue = QColor(255, 255, 255, 153);
    const QPointF c = anchor_;
    painter.setPen(QPen(QColor(15, 23, 42, 60), 1));
    painter.setBrush(QColor(15, 23, 42, 150));
    painter.drawEllipse(c, 20, 20);
    auto chevron = [&](double dir, const QColor& color) {
        painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double y = c.y() + dir * 11;
        // dir points the arrow: for -1 the ends lie 4 px below y and the tip 1 px above it, so it
        // points up; for 1 it is mirrored.
        painter.drawPolyline(QPolygonF{{c.x() - 6, y - dir * 4}, {c.x(), y + dir * 1}, {c.x() + 6, y - dir * 4}});
    };
    chevron(-1, d < -12 ? azul : tenue);
    chevron(1, d > 12 ? azul : tenue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(std::abs(d) > 12 ? azul : QColor(Qt::white));
    painter.drawEllipse(c, 2.5, 2.5);
}

void ProductGrid::mousePressEvent(QMouseEvent* event) {
    // buttons() must be the middle one alone; pressed along with another it falls through to the
    // checks below.
    if (event->buttons() == Qt::MiddleButton) {
        if (autoActive_) stopAutoScroll();
        else startAutoScroll(event->pos());
        return;
    }
    // The press that ends auto-scroll is used up here, so it neither arms a card nor starts a long
    // press.
    if (autoActive_) {
        stopAutoScroll();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressed_ = indexAt(event->pos());
    longPressed_ = false;
    if (pressed_ >= 0) longPress_.start(kLongPressMs, this);
    viewport()->update();
}

void ProductGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    longPress_.stop();
    // Cleared before tap(), so whatever the tap sets off finds no card pressed.
    const int index = pressed_;
    pressed_ = -1;
    viewport()->update();
    // Counts as a tap only on the card first pressed and if no long press fired. indexAt() also
    // makes sure the index still fits the present view.
    if (index >= 0 && !longPressed_ && indexAt(event->pos()) == index) tap(index);
}

void ProductGrid::mouseMoveEvent(QMouseEvent* event) {
    if (autoActive_) {
        current_ = event->pos();
        viewport()->update();
        return;
    }
    // Leaving the card cancels both tap and long press, and coming back does not arm it again.
    if (pressed_ >= 0 && indexAt(event->pos()) != pressed_) {
        longPress_.stop();
        pressed_ = -1;
        viewport()->update();
    }
}

void ProductGrid::keyPressEvent(QKeyEvent* event) {
    if (autoActive_ && event->key() == Qt::Key_Escape) {
        stopAutoScroll();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ProductGrid::timerEvent(QTimerEvent* event) {
    if (event->timerId() != longPress_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The timer repeats until stopped, and one press may toggle the favourite only once.
    longPress_.stop();
    // The view may have shrunk while the button was held.
    if (pressed_ < 0 || pressed_ >= vista_.size()) return;
    // Tells the coming release not to add the product as well.
    longPressed_ = true;
    // A copy, since the toggle can lead to a new view while p is still in use.
    const Producto p = vista_.at(pressed_);
    Haptics::heavy();
    catalogo_.toggleFavorito(p.idNegocio, p.id);
    viewport()->update();
}

// Refuses a product that is out of stock and has no variants; otherwise passes it to onAdd_ with
// the options the search matched. The copy outlives any change of view the handler causes.
void ProductGrid::tap(int index) {
    const Producto p = vista_.at(index);
    if (!ProductCard::aceptaTap(p)) {
        Haptics::heavy();
        FloatingMessages::error(QStringLiteral("Este producto está sin stock"), FloatingMessages::kShortMs);
        return;
    }
    Haptics::light();
    if (onAdd_) onAdd_(p, SearchUtils::matchingModifierOptions(p, catalogo_.state().queryBusqueda));
}

// The offsets are not needed: cells are placed from the bar's value, so the whole viewport is
// painted again.
void ProductGrid::scrollContentsBy(int, int) {
    viewport()->update();
    onScroll();
}

// Tells the controller which section is now in view. With a filter on, or when no key is found,
// the active key stays as it was.
void ProductGrid::onScroll() {
    if (!controller_ || !controller_->attached() || catalogo_.state().filtroPOS) return;
    const QScrollBar* bar = verticalScrollBar();
    if (const auto key = ProductGridLayout::activeKeyAt(bar->value(), bar->maximum(), controller_->sectionOffsets()))
        controller_->setActiveKey(*key);
}

void ProductGrid::startAutoScroll(const QPoint& at) {
    // Both points start equal, so the distance is 0 until the pointer moves.
    anchor_ = current_ = at;
    autoActive_ = true;
    autoPos_ = verticalScrollBar()->value();
    viewport()->setCursor(Qt::BlankCursor);
    ticker_->start();
    viewport()->update();
}

void ProductGrid::stopAutoScroll() {
    if (!autoActive_) return;
    ticker_->stop();
    autoActive_ = false;
    viewport()->unsetCursor();
    viewport()->update();
}

// Moves the bar one step per frame while auto-scroll is on, at a speed set by the pointer's
// distance from the anchor. Moving the bar repaints and updates the active section through
// scrollContentsBy().
void ProductGrid::onTick() {
    if (!autoActive_) return;
    QScrollBar* bar = verticalScrollBar();
    // The bar holds whole pixels; the position keeps the fraction between frames.
    if (std::abs(autoPos_ - bar->value()) >= 1) autoPos_ = bar->value();
    // Slow speeds add up through the kept fraction: from 10.3 at 0.3 a frame, 10.6 shows as 11,
    // and the next frame goes on from 10.6 to 10.9. Rounding differs by at most half a pixel, so a
    // gap of 1 or more means the bar was moved by other means.
    const double v = ProductGridLayout::autoScrollVelocity(current_.y() - anchor_.y());
    const double target = std::clamp(autoPos_ + v, 0.0, double(bar->maximum()));
    // Equal at either end of the range or at zero speed, where the bar need not be touched.
    if (target != autoPos_) {
        autoPos_ = target;
        bar->setValue(int(std::lround(autoPos_)));
    }
}
