/*
 * Shows the table of the cart in the context and offers a button to drop it. Data goes round in
 * one direction: the button writes to the CartProvider, its changed signal calls refresh, and
 * refresh sets the title and the visibility from the cart's state. The row keeps no copy of the
 * table.
 */
#include "presentation/screens/cart/mesa_local_row.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_glyphs.h"
#include "presentation/screens/cart/cart_row_parts.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace CartRowParts;

// The public constructor gives the narrow form; the wide one is open only to derived classes.
MesaLocalRow::MesaLocalRow(CartRowsContext ctx, QWidget* parent) : MesaLocalRow(std::move(ctx), false, parent) {}

MesaLocalRow::MesaLocalRow(CartRowsContext ctx, bool wide, QWidget* parent)
    : UiSuperficie({}, {}, 16, parent), ctx_(std::move(ctx)), wide_(wide) {
    setObjectName(QStringLiteral("MesaLocalRow"));
    tintar(this, kCian, 0.08, 0.24, wide_ ? 12 : 16);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(AppTheme::kSpaceM, wide_ ? 6 : AppTheme::kSpaceS, AppTheme::kSpaceS, wide_ ? 6 : AppTheme::kSpaceS);
    // The white square leaves 7 pixels on each side of the icon: 18 gives a square of 32, 22 one
    // of 36.
    const int s = wide_ ? 18 : 22;
    auto* fondo = new UiSuperficie(Qt::white, {}, 10, this);
    fondo->setFixedSize(s + 14, s + 14);
    auto* centro = new QVBoxLayout(fondo);
    centro->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(fondo);
    icon->setPixmap(iconoModalidad(OrderModality::local, kCian, s));
    icon->setAlignment(Qt::AlignCenter);
    centro->addWidget(icon);
    row->addWidget(fondo);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    titulo_ = linea(QStringLiteral("mesaTitulo"), wide_ ? 13 : 15, QFont::Bold, kTinta, this);
    texts->addWidget(titulo_);
    texts->addWidget(linea(QStringLiteral("mesaSubtitulo"), wide_ ? 11 : 12, QFont::Normal, kGris, this));
    // The label is not kept in a member, so it is found by its object name, which must match the
    // one passed to linea above.
    findChild<QLabel*>(QStringLiteral("mesaSubtitulo"))->setText(QStringLiteral("Comedor interior"));
    row->addLayout(texts, 1);
    auto* pasar = new UiBoton(QStringLiteral("Pasar a Mostrador"), UiEstilo::Variante::text, this);
    pasar->setObjectName(QStringLiteral("pasarAMostrador"));
    pasar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(kRojo), 14));
    pasar->setTamano(UiEstilo::Tamano::small);
    UiEstilo::tono(pasar, UiEstilo::Tono::danger);
    pasar->setCursor(Qt::PointingHandCursor);
    connect(pasar, &QPushButton::clicked, this, [this] {
        Haptics::light();
        // Name and id are dropped together, because refresh shows the row while either is set.
        if (ctx_.cart.cart) ctx_.cart.cart->setMesa(std::nullopt, std::nullopt);
    });
    pasar_ = pasar;
    row->addWidget(pasar);
    if (ctx_.cart.cart) connect(ctx_.cart.cart, &CartProvider::changed, this, &MesaLocalRow::refresh);
    refresh();
}

// A null cart hides the row and empties the title. A table known only by its id still shows, as
// "Mesa " with no name.
void MesaLocalRow::refresh() {
    const CartProvider* c = ctx_.cart.cart;
    const bool conMesa = c && (c->state().mesa || c->state().mesaId);
    setVisible(conMesa);
    titulo_->setText(conMesa ? QStringLiteral("Mesa ") + c->state().mesa.value_or(QString()) : QString());
}

QString MesaLocalRow::titulo() const { return titulo_->text(); }
