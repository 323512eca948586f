/*
 * Stacks the editing banner, a fixed gap and a grid area that shows one of three pages: spinner,
 * error text or product grid. Both the catalogue's and the cart's change signals lead to render(),
 * which reads their current state and sets the banner, the page and the products from it, so no
 * copy of that state is kept here. The cart bar stays outside the layout: setCartBar() takes it in
 * and placeCartBar() positions it by hand, again after each resize.
 */
#include "presentation/screens/pos/pos_body.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/pos/pos_editing_banner.h"
#include "presentation/screens/pos/pos_productos.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"

PosBody::PosBody(CatalogoProvider& catalogo, CartProvider& cart, SettingsProvider& settings,
                 PreciosProgramadosProvider& precios, QWidget* parent)
    : QWidget(parent), catalogo_(catalogo), cart_(cart), precios_(precios) {
    setObjectName(QStringLiteral("PosBody"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Editing banner: tapping the strip does nothing; "Cancelar" leaves the edit.
    banner_ = new PosEditingBanner({.nombre = QStringLiteral("posEditingBanner"),
                                    .nombreFolio = QStringLiteral("posEditingFolio"),
                                    .nombreCancelar = QStringLiteral("posCancelarEdicion"),
                                    .caja = false,
                                    .margenIzquierdo = 16},
                                   this);
    connect(banner_, &PosEditingBanner::cancelar, this, &PosBody::onCancelarEdicion);
    col->addWidget(banner_);
    gap_ = new QWidget(this);
    gap_->setFixedHeight(12);
    col->addWidget(gap_);

    // Grid area.
    auto* areaHost = new QWidget(this);
    // A stacked layout shows one page at a time; render() picks it, and gridAreaError() and
    // showsSpinner() read the choice back by comparing the current page.
    area_ = new QStackedLayout(areaHost);
    spinner_ = new QWidget(areaHost);
    auto* sc = new QVBoxLayout(spinner_);
    auto* bar = new QProgressBar(spinner_);
    // A range of 0 to 0 turns the bar into a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setFixedWidth(120);
    sc->addWidget(bar, 0, Qt::AlignCenter);
    area_->addWidget(spinner_);
    error_ = new QLabel(areaHost);
    error_->setObjectName(QStringLiteral("posCatalogoError"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    UiEstilo::fuente(error_, AppTokens::kTextBody);
    UiEstilo::colorTexto(error_, QColor::fromRgba(AppTheme::kDanger));
    error_->setContentsMargins(AppTokens::kSpaceXl, AppTokens::kSpaceXl, AppTokens::kSpaceXl, AppTokens::kSpaceXl);
    area_->addWidget(error_);
    productos_ = new PosProductos({catalogo_, cart_, settings, precios_}, this, areaHost);
    area_->addWidget(productos_->grid());
    col->addWidget(areaHost, 1);

    // Connected after the widgets are built, because render() uses the banner, the gap, the pages
    // and productos_ without null checks. The direct call then shows the state that existed before
    // the connections.
    connect(&catalogo_, &CatalogoProvider::changed, this, &PosBody::render);
    connect(&cart_, &CartProvider::changed, this, &PosBody::render);
    render();
}

void PosBody::render() {
    const auto& c = cart_.state();
    banner_->setVisible(c.editingVentaId.has_value());
    gap_->setVisible(true);
    banner_->setFolio(c.editingFolio.value_or(QString()));
    const CatalogoState& s = catalogo_.state();
    // The spinner is only for a first load. A reload with products already listed falls through to
    // the grid, so the cashier keeps seeing them, while an error replaces the grid even if
    // products are held.
    if (s.status == CatalogoStatus::loading && s.productos.isEmpty()) {
        area_->setCurrentWidget(spinner_);
    } else if (s.status == CatalogoStatus::error) {
        error_->setText(QStringLiteral("Error al cargar el catálogo:\n") + s.errorMessage.value_or(QString()));
        area_->setCurrentWidget(error_);
    } else {
        area_->setCurrentWidget(productos_->grid());
    }
    // Runs whichever page is in front, so the grid is also refreshed while the spinner or the
    // error covers it.
    productos_->mostrarProductos();
}

ProductGrid* PosBody::grid() const { return productos_->grid(); }

void PosBody::setDialogos(AddProductoDialogos dialogos) { productos_->setDialogos(std::move(dialogos)); }

QString PosBody::gridAreaError() const { return area_->currentWidget() == error_ ? error_->text() : QString(); }
bool PosBody::showsSpinner() const { return area_->currentWidget() == spinner_; }

void PosBody::onCancelarEdicion() {
    Haptics::light();
    // The cart is emptied whether or not there is a route to leave; the pop is skipped when this
    // is the bottom one.
    cart_.clear();
    if (Navigator* nav = Navigator::navigatorKey(); nav->canPop()) nav->pop();
}

void PosBody::setCartBar(QWidget* bar) {
    // The previous bar is deleted through the event loop, so it may still be handling an event
    // when it is replaced. Null just removes the bar.
    if (cartBar_) cartBar_->deleteLater();
    cartBar_ = bar;
    if (bar) {
        bar->setParent(this);
        // Changing a widget's parent hides it, so it has to be shown again.
        bar->show();
        placeCartBar();
    }
}

void PosBody::placeCartBar() {
    if (!cartBar_) return;
    // Floating over the grid's bottom margin, clear of the screen edges.
    const int h = cartBar_->sizeHint().height();
    const int m = AppTheme::kSpaceM;
    // Anchored to the bottom with the margin m on three sides. For example, in a body of 360 by
    // 600 with a height hint of 56 and a margin of 12, the bar starts at (12, 532) and is 336
    // wide.
    cartBar_->setGeometry(m, height() - h - m, width() - 2 * m, h);
    cartBar_->raise();
}

void PosBody::resizeEvent(QResizeEvent* event) {
    // No layout manages the bar, so without this call it would keep its old place and width when
    // the body changes size.
    QWidget::resizeEvent(event);
    placeCartBar();
}
