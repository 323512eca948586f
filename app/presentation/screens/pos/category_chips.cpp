/*
 * Shows the category chips as a row and reports clicks by key. The constructor builds the two
 * fixed buttons and the scrolling strip, and rebuild fills the strip from the list given to
 * setCategorias, reusing chips by key. A click on a chip only calls onSelected_; the highlight
 * moves when the owner calls setActiveKey, which restyles the chips and scrolls the active one
 * into view. activeKey_ is the single source for the highlight, and the chip property "active"
 * merely caches what was last drawn.
 */
#include "presentation/screens/pos/category_chips.h"

#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/pos/categorias_sheet.h"
#include "presentation/screens/pos/pos_scroll_controller.h"
#include "presentation/screens/pos/product_grid_layout.h"
#include "presentation/utils/icon_for_categoria.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_glyphs.h"

namespace {

// Keys that are not category ids; they share the key space of onSelected_ and setActiveKey with
// the real ids.
const QString kTop = QStringLiteral("__top__");
const QString kFavoritos = QStringLiteral("__favoritos__");

// Every chip is made here, which is what makes the casts to UiBoton in rebuild and restyle valid.
// restyle reads chipKey to match a button with the active key.
UiBoton* makeChip(const QString& key, const QString& icon, const QString& label, QWidget* parent) {
    auto* b = new UiBoton(label, UiEstilo::Variante::secondary, parent);
    b->setTamano(UiEstilo::Tamano::small);
    b->setIcono(icon);
    b->setObjectName(QStringLiteral("chip_") + key);
    b->setProperty("chipKey", key);
    b->setFixedHeight(40);
    return b;
}

}  // namespace

QList<CategoryChips::ChipData> CategoryChips::chips(const QList<Categoria>& categorias) {
    QList<Categoria> orden = categorias;
    std::stable_sort(orden.begin(), orden.end(), [](const Categoria& a, const Categoria& b) {
        return ProductGridLayout::nombreMenor(a.nombre, b.nombre);
    });
    QList<ChipData> out{{kTop, QStringLiteral("Todo"), AppGlyphs::grid()}};
    for (const Categoria& c : orden) out.append({c.idCategoria, c.nombre, iconForCategoria(c.nombre).symbol});
    return out;
}

CategoryChips::CategoryChips(CatalogoProvider& catalogo, OnSelected onSelected, PosScrollController* scrollSync,
                             QWidget* parent)
    : QWidget(parent), catalogo_(catalogo), onSelected_(std::move(onSelected)), scrollSync_(scrollSync) {
    setObjectName(QStringLiteral("CategoryChips"));
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* categorias = new UiBoton(QStringLiteral("Categorías"), UiEstilo::Variante::tonal, this);
    categorias->setTamano(UiEstilo::Tamano::small);
    categorias->setIcono(AppGlyphs::grid());
    categorias->setObjectName(QStringLiteral("chipsCategorias"));
    categorias->setFixedHeight(40);
    // The two fixed chips keep their texts whole; the scrolling row gives way.
    categorias->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The task from show is not awaited, so the click returns while the picker is still open.
    connect(categorias, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        CategoriasSheet::show(this, catalogo_, scrollSync_);
    });
    row->addWidget(categorias);
    favoritos_ = makeChip(kFavoritos, AppGlyphs::star(), QStringLiteral("Favoritos"), this);
    connect(favoritos_, &QAbstractButton::clicked, this, [this] {
        Haptics::selection();
        if (onSelected_) onSelected_(kFavoritos);
    });
    favoritos_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(favoritos_);
    row_ = new QScrollArea(this);
    row_->setFrameShape(QFrame::NoFrame);
    row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_->setWidgetResizable(true);
    rowContent_ = new QWidget(row_);
    rowLayout_ = new QHBoxLayout(rowContent_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(8);
    row_->setWidget(rowContent_);
    // Clear, over the page (setWidget turns the fill on).
    rowContent_->setAutoFillBackground(false);
    row_->viewport()->setAutoFillBackground(false);
    row->addWidget(row_, 1);
    rebuild();
}

void CategoryChips::setCategorias(const QList<Categoria>& categorias) {
    categorias_ = categorias;
    rebuild();
}

// Empties the layout, puts the chips back in their new order, then drops those whose key is gone.
// Deleting a layout item leaves its widget alive, which lets a chip be reused; its click handler
// stays right because the key it captured does not change. The trailing stretch is a layout item
// too, so it is removed with the others and added again.
void CategoryChips::rebuild() {
    // A chip keeps its widget for the life of the row.
    QHash<QString, QAbstractButton*> kept;
    while (QLayoutItem* item = rowLayout_->takeAt(0)) delete item;
    for (const ChipData& d : chips(categorias_)) {
        QAbstractButton* b = chips_.value(d.key);
        if (!b) {
            b = makeChip(d.key, d.icon, d.label, rowContent_);
            const QString key = d.key;
            connect(b, &QAbstractButton::clicked, this, [this, key] {
                Haptics::selection();
                if (onSelected_) onSelected_(key);
            });
        } else {
            b->setText(d.label);
            static_cast<UiBoton*>(b)->setIcono(d.icon);
        }
        kept.insert(d.key, b);
        rowLayout_->addWidget(b);
    }
    for (auto it = chips_.begin(); it != chips_.end(); ++it)
        if (!kept.contains(it.key())) it.value()->deleteLater();
    chips_ = kept;
    rowLayout_->addStretch();
    restyle();
}

void CategoryChips::restyle() {
    auto style = [&](QAbstractButton* b) {
        const bool active = activeKey_ && b->property("chipKey").toString() == *activeKey_;
        // A new chip has no "active" property yet and is always styled; later calls skip a chip
        // whose state has not changed.
        if (b->property("active").isValid() && b->property("active").toBool() == active) return;
        static_cast<UiBoton*>(b)->setVariante(active ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
        b->setProperty("active", active);
    };
    style(favoritos_);
    for (QAbstractButton* b : std::as_const(chips_)) style(b);
}

// Does not call onSelected_, so an owner may call it from that callback without a loop.
void CategoryChips::setActiveKey(const std::optional<QString>& key) {
    if (key == activeKey_) return;
    activeKey_ = key;
    restyle();
    scrollToActiveChip();
}

void CategoryChips::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Waits for the event loop so that the layout can place the chips first. This also serves a
    // key set while the row was hidden, when scrollToActiveChip returns early.
    QTimer::singleShot(0, this, &CategoryChips::scrollToActiveChip);
}

void CategoryChips::scrollToActiveChip() {
    // "Favoritos" sits outside the scrolling strip, so there is nothing to bring into view.
    if (!isVisible() || !activeKey_ || *activeKey_ == kFavoritos) return;
    QScrollBar* bar = row_->horizontalScrollBar();
    int target = 0;
    if (*activeKey_ != kTop) {
        QAbstractButton* b = chips_.value(*activeKey_);
        if (!b) return;  // "sin_categoria" or an id without a chip
        // Centres the chip within the bar's range. A chip at x 600, 100 wide, in a viewport of 400
        // gives 450, or 380 if the bar ends there; one at x 50 gives -100, held to 0.
        target = std::clamp(b->x() + b->width() / 2 - row_->viewport()->width() / 2, 0, bar->maximum());
    } else if (bar->value() == 0) {
        return;
    }
    auto* anim = new QPropertyAnimation(bar, "value", this);
    anim->setDuration(*activeKey_ == kTop ? 250 : 280);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    // With no start value set, the animation begins at the bar's current position.
    anim->setEndValue(target);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
