#include "presentation/screens/cart/tablet_modalidad_grid.h"

#include "core/platform/haptics.h"
#include "presentation/screens/cart/tablet_modality_tile.h"

TabletModalidadGrid::TabletModalidadGrid(CartContext ctx, QWidget* parent) : QWidget(parent), ctx_(std::move(ctx)) {
    setObjectName(QStringLiteral("TabletModalidadGrid"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    struct Def { OrderModality m; QRgb color; const char* label; };
    const Def defs[] = {
        {OrderModality::local, 0xFF06B6D4, "Local"},
        {OrderModality::llevar, 0xFFF97316, "Llevar"},
        {OrderModality::agendar, 0xFFF59E0B, "Reservar"},
    };
    for (const Def& d : defs) {
        auto* t = new TabletModalityTile(d.m, d.color, QString::fromUtf8(d.label), this);
        connect(t, &QAbstractButton::clicked, this, [this, m = d.m] { tap(m); });
        tiles_ << t;
    }
    if (ctx_.empleados) connect(ctx_.empleados, &ActiveEmpleadoProvider::changed, this, &TabletModalidadGrid::refresh);
    if (ctx_.perfil) connect(ctx_.perfil, &ProfileProvider::changed, this, &TabletModalidadGrid::refresh);
    refresh();
}

TabletModalityTile* TabletModalidadGrid::tile(OrderModality m) const {
    for (auto* t : tiles_)
        if (t->modality() == m) return t;
    return nullptr;
}

void TabletModalidadGrid::refresh() {
    const bool mesero = ctx_.esMesero();
    const std::optional<OrderModality> actual = ctx_.cart ? ctx_.cart->state().modality : std::nullopt;
    for (auto* t : tiles_) {
        t->setSelected(actual && *actual == t->modality());
        t->setEnabled(!mesero || t->modality() == OrderModality::local);
    }
}

void TabletModalidadGrid::tap(OrderModality m) {
    TabletModalityTile* t = tile(m);
    if (!t || !t->isEnabled() || !ctx_.cart) return;
    Haptics::light();
    const std::optional<OrderModality> actual = ctx_.cart->state().modality;
    ctx_.cart->setModality(actual && *actual == m ? std::nullopt : std::optional<OrderModality>(m));
}

int TabletModalidadGrid::heightForWidth(int width) const {
    const double tileW = (width - 2.0 * kSpacing) / 3.0;
    return qMax(56, int(tileW / kAspect + 0.5));
}

void TabletModalidadGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = heightForWidth(width());
    if (height() != h) setFixedHeight(h);
    const double tileW = (width() - 2.0 * kSpacing) / 3.0;
    for (int i = 0; i < tiles_.size(); ++i) {
        const int x = int(i * (tileW + kSpacing));
        const int x2 = int((i + 1) * tileW + i * kSpacing);
        tiles_[i]->setGeometry(x, 0, x2 - x, h);
    }
}
