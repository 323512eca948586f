#include "presentation/screens/cart/modalidad_selector_grid.h"

#include "core/platform/haptics.h"
#include "presentation/screens/cart/modality_tile_mobile.h"

ModalidadSelectorGrid::ModalidadSelectorGrid(CartContext ctx, QWidget* parent) : QWidget(parent), ctx_(std::move(ctx)) {
    setObjectName(QStringLiteral("ModalidadSelectorGrid"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    struct Def { OrderModality m; QRgb color; const char* title; const char* subtitle; };
    const Def defs[] = {
        {OrderModality::local, 0xFF06B6D4, "Local", "Cobrar o crear pedido"},
        {OrderModality::llevar, 0xFFF97316, "Para llevar", "Cliente recoge"},
        {OrderModality::agendar, 0xFFF59E0B, "Reservar", "Reservar fecha y hora"},
    };
    for (const Def& d : defs) {
        auto* t = new ModalityTileMobile(d.m, d.color, QString::fromUtf8(d.title), QString::fromUtf8(d.subtitle), this);
        connect(t, &QAbstractButton::clicked, this, [this, m = d.m] { tap(m); });
        tiles_ << t;
    }
    if (ctx_.cart) connect(ctx_.cart, &CartProvider::changed, this, &ModalidadSelectorGrid::render);
    if (ctx_.empleados) connect(ctx_.empleados, &ActiveEmpleadoProvider::changed, this, &ModalidadSelectorGrid::render);
    if (ctx_.perfil) connect(ctx_.perfil, &ProfileProvider::changed, this, &ModalidadSelectorGrid::render);
    render();
}

ModalityTileMobile* ModalidadSelectorGrid::tile(OrderModality m) const {
    for (auto* t : tiles_)
        if (t->modality() == m) return t;
    return nullptr;
}

void ModalidadSelectorGrid::render() {
    const bool mesero = ctx_.esMesero();
    const std::optional<OrderModality> actual = ctx_.cart ? ctx_.cart->state().modality : std::nullopt;
    for (auto* t : tiles_) {
        t->setSelected(actual && *actual == t->modality());
        t->setEnabled(!mesero || t->modality() == OrderModality::local);
    }
}

void ModalidadSelectorGrid::tap(OrderModality m) {
    ModalityTileMobile* t = tile(m);
    if (!t || !t->isEnabled() || !ctx_.cart) return;
    Haptics::light();
    const std::optional<OrderModality> actual = ctx_.cart->state().modality;
    if (actual && *actual == m) {
        ctx_.cart->setModality(std::nullopt);
    } else {
        ctx_.cart->setModality(m);
    }
}

int ModalidadSelectorGrid::heightForWidth(int width) const {
    const double tileW = (width - 2.0 * kSpacing) / 3.0;
    return qMax(90, int(tileW / kAspect + 0.5));
}

QSize ModalidadSelectorGrid::sizeHint() const { return {358, heightForWidth(358)}; }

void ModalidadSelectorGrid::resizeEvent(QResizeEvent* event) {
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
