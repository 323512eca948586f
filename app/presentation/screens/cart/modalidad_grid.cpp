#include "presentation/screens/cart/modalidad_grid.h"

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/cart/modality_tile.h"

const QList<ModalidadGrid::Modalidad>& ModalidadGrid::modalidades() {
    static const QList<Modalidad> lista{
        {OrderModality::local, AppPalette::kCyan500, QStringLiteral("Local"), QStringLiteral("Cobrar o crear pedido"),
         QStringLiteral("Local")},
        {OrderModality::llevar, AppPalette::kOrange500, QStringLiteral("Para llevar"), QStringLiteral("Cliente recoge"),
         QStringLiteral("Llevar")},
        {OrderModality::agendar, AppPalette::kAmber500, QStringLiteral("Reservar"),
         QStringLiteral("Reservar fecha y hora"), QStringLiteral("Reservar")},
    };
    return lista;
}

ModalidadGrid::ModalidadGrid(CartContext ctx, double aspect, int altoMinimo, QWidget* parent)
    : QWidget(parent), ctx_(std::move(ctx)), aspect_(aspect), altoMinimo_(altoMinimo) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    if (ctx_.empleados) connect(ctx_.empleados, &ActiveEmpleadoProvider::changed, this, &ModalidadGrid::refresh);
    if (ctx_.perfil) connect(ctx_.perfil, &ProfileProvider::changed, this, &ModalidadGrid::refresh);
}

void ModalidadGrid::agregar(ModalityTile* tile) {
    connect(tile, &QAbstractButton::clicked, this, [this, m = tile->modality()] { tap(m); });
    tiles_ << tile;
}

ModalityTile* ModalidadGrid::tileDe(OrderModality m) const {
    for (auto* t : tiles_)
        if (t->modality() == m) return t;
    return nullptr;
}

void ModalidadGrid::refresh() {
    const bool mesero = ctx_.esMesero();
    const std::optional<OrderModality> actual = ctx_.cart ? ctx_.cart->state().modality : std::nullopt;
    for (auto* t : tiles_) {
        t->setSelected(actual && *actual == t->modality());
        t->setEnabled(!mesero || t->modality() == OrderModality::local);
    }
}

void ModalidadGrid::tap(OrderModality m) {
    ModalityTile* t = tileDe(m);
    if (!t || !t->isEnabled() || !ctx_.cart) return;
    Haptics::light();
    const std::optional<OrderModality> actual = ctx_.cart->state().modality;
    ctx_.cart->setModality(actual && *actual == m ? std::nullopt : std::optional<OrderModality>(m));
}

int ModalidadGrid::heightForWidth(int width) const {
    const double tileW = (width - 2.0 * kSpacing) / 3.0;
    return qMax(altoMinimo_, int(tileW / aspect_ + 0.5));
}

void ModalidadGrid::resizeEvent(QResizeEvent* event) {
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
