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

namespace {

const QString kTop = QStringLiteral("__top__");
const QString kFavoritos = QStringLiteral("__favoritos__");

QPushButton* makeChip(const QString& key, const QString& icon, const QString& label, QWidget* parent) {
    auto* b = new QPushButton(icon + QStringLiteral("  ") + label, parent);
    b->setObjectName(QStringLiteral("chip_") + key);
    b->setProperty("chipKey", key);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(40);
    return b;
}

}  // namespace

QList<CategoryChips::ChipData> CategoryChips::chips(const QList<Categoria>& categorias) {
    QList<Categoria> orden = categorias;
    std::stable_sort(orden.begin(), orden.end(), [](const Categoria& a, const Categoria& b) {
        return ProductGridLayout::nombreMenor(a.nombre, b.nombre);
    });
    QList<ChipData> out{{kTop, QStringLiteral("Todo"), QStringLiteral("\u25A6")}};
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
    auto* categorias = new QPushButton(QStringLiteral("\u25A6  Categorías"), this);
    categorias->setObjectName(QStringLiteral("chipsCategorias"));
    categorias->setFixedHeight(40);
    // The two fixed chips keep their texts whole; the scrolling row gives way.
    categorias->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    categorias->setCursor(Qt::PointingHandCursor);
    categorias->setStyleSheet(AppPalette::hoja(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid @blue100;"
                                             " border-radius: 20px; padding: 0 14px; font-weight: 700; }"))
                                  .arg(AppTheme::css(QColor::fromRgba(AppTheme::kPrimaryBlue))));
    connect(categorias, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        CategoriasSheet::show(this, catalogo_, scrollSync_);
    });
    row->addWidget(categorias);
    favoritos_ = makeChip(kFavoritos, QStringLiteral("\u2605"), QStringLiteral("Favoritos"), this);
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
    row_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    rowContent_ = new QWidget(row_);
    rowContent_->setStyleSheet(QStringLiteral("background: transparent;"));
    rowLayout_ = new QHBoxLayout(rowContent_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(8);
    row_->setWidget(rowContent_);
    row->addWidget(row_, 1);
    rebuild();
}

void CategoryChips::setCategorias(const QList<Categoria>& categorias) {
    categorias_ = categorias;
    rebuild();
}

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
            b->setText(d.icon + QStringLiteral("  ") + d.label);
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
    const QString azul = AppTheme::css(QColor::fromRgba(AppTheme::kPrimaryBlue));
    auto style = [&](QAbstractButton* b) {
        const bool active = activeKey_ && b->property("chipKey").toString() == *activeKey_;
        b->setStyleSheet(active ? QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1;"
                                                 " border-radius: 20px; padding: 0 14px; font-weight: 700; }")
                                      .arg(azul)
                                : AppPalette::hoja(QStringLiteral("QPushButton { background: white; color: @slate500; border: 1px solid"
                                                 " @slate200; border-radius: 20px; padding: 0 14px; font-weight: 600; }")));
        b->setProperty("active", active);
    };
    style(favoritos_);
    for (QAbstractButton* b : std::as_const(chips_)) style(b);
}

void CategoryChips::setActiveKey(const std::optional<QString>& key) {
    if (key == activeKey_) return;
    activeKey_ = key;
    restyle();
    scrollToActiveChip();
}

void CategoryChips::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &CategoryChips::scrollToActiveChip);
}

void CategoryChips::scrollToActiveChip() {
    if (!isVisible() || !activeKey_ || *activeKey_ == kFavoritos) return;
    QScrollBar* bar = row_->horizontalScrollBar();
    int target = 0;
    if (*activeKey_ != kTop) {
        QAbstractButton* b = chips_.value(*activeKey_);
        if (!b) return;  // "sin_categoria" or an id without a chip
        target = std::clamp(b->x() + b->width() / 2 - row_->viewport()->width() / 2, 0, bar->maximum());
    } else if (bar->value() == 0) {
        return;
    }
    auto* anim = new QPropertyAnimation(bar, "value", this);
    anim->setDuration(*activeKey_ == kTop ? 250 : 280);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    anim->setEndValue(target);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
