/*
 * Lays out, paints and handles taps for a scrolling grid of product cards without creating a
 * widget per card. New sections, a new column count or a resize go through relayout, which
 * recomputes the geometry in disp_ and the scroll range. Painting, hit testing and the
 * visible-section signal then all read that same geometry, shifted by the scroll bar's value. Cart
 * quantities and prices are read while painting, so a change in either provider needs a repaint
 * and no new layout. A press stores the card's indices, and a release on the same card hands the
 * product to the callback.
 */
#include "presentation/screens/autoservicio/autoservicio_menu_view.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/pos/product_card.h"
#include "presentation/widgets/floating_messages.h"

using L = AutoservicioCatalogLayout;

// The scroll bar is the single source of the scroll position: the animation writes to it, and the
// resulting scrollContentsBy repaints and updates the visible section. The providers are held by
// reference and must outlive the view.
AutoservicioMenuView::AutoservicioMenuView(CartProvider& cart, PreciosProgramadosProvider& precios, QWidget* parent)
    : QAbstractScrollArea(parent), cart_(cart), precios_(precios), anim_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("AutoservicioMenuView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    UiEstilo::propiedad(verticalScrollBar(), "thin", true);
    anim_->setDuration(350);
    anim_->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { verticalScrollBar()->setValue(int(std::lround(v.toDouble()))); });
    // The cards are drawn on the viewport, so the update has to target it and not the scroll area
    // itself.
    connect(&cart_, &CartProvider::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&precios_, &PreciosProgramadosProvider::changed, viewport(), qOverload<>(&QWidget::update));
}

// Headers and sections are set together so that one relayout sees both. The scroll position is
// kept as far as the new range allows.
void AutoservicioMenuView::setSecciones(QList<L::Seccion> secciones, bool conEncabezados) {
    secciones_ = std::move(secciones);
    conEncabezados_ = conEncabezados;
    relayout();
}

void AutoservicioMenuView::setColumnas(int columnas) {
    if (columnas == columnas_) return;
    columnas_ = columnas;
    relayout();
}

// The range is the part of the content that does not fit: 1500.2 px of content in a 600 px
// viewport gives 1501 - 600 = 901, and content that fits gives 0. disp_ is assigned before
// setRange because a shrinking range can move the bar and call scrollContentsBy at once. The
// visible section is checked again at the end, since the layout can change without the bar moving.
void AutoservicioMenuView::relayout() {
    disp_ = L::disponer(secciones_, viewport()->width(), columnas_, conEncabezados_);
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, int(std::ceil(disp_.alto)) - viewport()->height()));
    viewport()->update();
    actualizarSeccionVisible();
}

void AutoservicioMenuView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// The whole viewport is repainted instead of shifting pixels, because positions are worked out
// from the bar's value in paintEvent.
void AutoservicioMenuView::scrollContentsBy(int, int) {
    viewport()->update();
    actualizarSeccionVisible();
}

// A negative distance means the header has scrolled past the top: a header at 500 with the bar at
// 620 gives -120.
QList<double> AutoservicioMenuView::distancias() const {
    QList<double> out;
    const double top = verticalScrollBar()->value();
    for (double h : disp_.headerTop) out << h - top;
    return out;
}

// visible_ is stored before the signal so that a slot calling seccionVisible() gets the new value.
// An unchanged section emits nothing, which matters because this runs on every scroll step.
void AutoservicioMenuView::actualizarSeccionVisible() {
    const std::optional<int> nueva = L::seccionVisible(distancias());
    if (nueva == visible_) return;
    visible_ = nueva;
    emit seccionVisibleCambio(visible_);
}

// An index out of range is ignored. The target is limited to the bar's maximum: a header at 2000
// with a maximum of 1700 stops at 1700, so a late section may not reach the top.
void AutoservicioMenuView::irASeccion(int indice, bool animado) {
    if (indice < 0 || indice >= disp_.headerTop.size()) return;
    QScrollBar* bar = verticalScrollBar();
    const double destino = std::clamp(disp_.headerTop.at(indice), 0.0, double(bar->maximum()));
    // A running animation would overwrite the new position on its next step, so it stops before
    // either kind of move.
    anim_->stop();
    if (!animado) {
        bar->setValue(int(std::lround(destino)));
        return;
    }
    anim_->setStartValue(double(bar->value()));
    anim_->setEndValue(destino);
    anim_->start();
}

bool AutoservicioMenuView::animando() const { return anim_->state() == QAbstractAnimation::Running; }

QRectF AutoservicioMenuView::cellInViewport(int seccion, int indice) const {
    return L::celda(disp_, seccion, indice).translated(0, -verticalScrollBar()->value());
}

// Tests the cells in order, in viewport coordinates; headers and the gaps between cards give none.
std::optional<std::pair<int, int>> AutoservicioMenuView::cardAt(const QPoint& pos) const {
    for (int s = 0; s < secciones_.size(); ++s) {
        const int n = int(secciones_.at(s).productos.size());
        for (int i = 0; i < n; ++i)
            if (cellInViewport(s, i).contains(pos)) return std::make_pair(s, i);
    }
    return std::nullopt;
}

// Finds the first card with this id, even if the product is in several sections. A card cut off at
// either edge is moved to 8 px below the top: with its top at 700 the bar advances 692.
QRect AutoservicioMenuView::revealCard(const QString& idProducto) {
    for (int s = 0; s < secciones_.size(); ++s) {
        const auto& ps = secciones_.at(s).productos;
        for (int i = 0; i < ps.size(); ++i) {
            if (ps.at(i).id != idProducto) continue;
            QRectF r = cellInViewport(s, i);
            if (r.top() < 0 || r.bottom() > viewport()->height()) {
                verticalScrollBar()->setValue(verticalScrollBar()->value() + int(r.top()) - 8);
                // The bar may have stopped at the end of its range, so the rect is read again
                // instead of being assumed.
                r = cellInViewport(s, i);
            }
            return r.toRect();
        }
    }
    return {};
}

void AutoservicioMenuView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painted_.clear();
    const double top = verticalScrollBar()->value();
    const double bottom = top + viewport()->height();
    const std::optional<ClienteVehiculo> sinVehiculo;
    for (int s = 0; s < secciones_.size(); ++s) {
        const L::Seccion& sec = secciones_.at(s);
        if (conEncabezados_) {
            const double y = disp_.headerTop.at(s) - top;
            if (y + L::kHeaderHeight >= 0 && y <= viewport()->height()) {
                QFont f = font();
                f.setPixelSize(15);
                f.setWeight(QFont::Bold);
                painter.setFont(f);
                const QRectF caja(L::kMarginX, y, viewport()->width() - 2 * L::kMarginX, L::kHeaderHeight);
                const QFontMetricsF fm(f);
                // The name gets 12 px of air per side, and the cap leaves at least 20 px of line
                // at both ends. In a 400 px box a 100 px name gives w = 124 and two lines of 138
                // px.
                const double w = std::min(caja.width() - 40, fm.horizontalAdvance(sec.nombre) + 24);
                const double cx = caja.center().x();
                painter.setPen(QPen(QColor(15, 23, 42, 30), 1));
                painter.drawLine(QPointF(caja.left(), caja.center().y()), QPointF(cx - w / 2, caja.center().y()));
                painter.drawLine(QPointF(cx + w / 2, caja.center().y()), QPointF(caja.right(), caja.center().y()));
                painter.setPen(QColor::fromRgba(AppTheme::kInk));
                painter.drawText(QRectF(cx - w / 2, y, w, L::kHeaderHeight), Qt::AlignCenter,
                                 fm.elidedText(sec.nombre, Qt::ElideRight, w - 8));
            }
        }
        const int n = int(sec.productos.size());
        const double pitch = disp_.g.cellHeight + disp_.g.spacing;
        // An empty section has no rows to draw, and a pitch of zero would break the divisions
        // below.
        if (n == 0 || pitch <= 0) continue;
        const double gridTop = disp_.gridTop.at(s);
        // Rounds up: 7 products in 3 columns make (7 + 2) / 3 = 3 rows.
        const int filas = (n + disp_.g.columnas - 1) / disp_.g.columnas;
        if (gridTop > bottom || gridTop + filas * pitch < top) continue;
        // Only rows that meet the view are visited. With gridTop 100, pitch 200 and a view from
        // 550 to 1150, the first row is 2 and the last would be 5, cut to the section's last row.
        const int primera = std::max(0, int(std::floor((top - gridTop) / pitch)));
        const int ultima = std::min(filas - 1, int(std::floor((bottom - gridTop) / pitch)));
        for (int fila = primera; fila <= ultima; ++fila) {
            for (int col = 0; col < disp_.g.columnas; ++col) {
                const int i = fila * disp_.g.columnas + col;
                // The last row may be partly filled.
                if (i >= n) break;
                const Producto& p = sec.productos.at(i);
                ProductCard::Datos d = ProductCard::datos(p, sinVehiculo, precios_);
                d.columnas = disp_.g.columnas;
                d.cantidadEnCarrito = cart_.qtyOf(p.id);
                d.favorito = false;
                const bool presionada = pressed_ && pressed_->first == s && pressed_->second == i;
                ProductCard::paint(painter, cellInViewport(s, i), d, presionada);
                painted_ << p.id;
            }
        }
    }
}

// Touching the surface stops a running scroll, so the card under the finger stays put until the
// release.
void AutoservicioMenuView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    anim_->stop();
    pressed_ = cardAt(event->pos());
    viewport()->update();
}

void AutoservicioMenuView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The press is copied and cleared first, so every path below leaves no card drawn as pressed.
    const auto pressed = pressed_;
    pressed_.reset();
    viewport()->update();
    // Sliding off the card cancels the tap. Since cardAt looks at the current sections, a match
    // also proves that the stored indices are still valid.
    if (!pressed || cardAt(event->pos()) != pressed) return;
    // A copy, because the callback may lead to setSecciones, which would replace the list a
    // reference points into.
    const Producto p = secciones_.at(pressed->first).productos.at(pressed->second);
    if (!ProductCard::aceptaTap(p)) {
        Haptics::heavy();
        FloatingMessages::error(QStringLiteral("Este producto está sin stock"), FloatingMessages::kShortMs);
        return;
    }
    Haptics::light();
    if (onTap_) onTap_(p);
}
