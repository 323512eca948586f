/*
 * Creates and repaints the cart's adjustments button, and tells which form of schedule picker an
 * order type gets. crear wires the tap but sets no text, so pintar has to run before the button
 * says anything. pintar remembers its last look in a property of the button, which lets it be
 * called repeatedly at little cost.
 */
#include "presentation/screens/cart/boton_ajustes.h"

#include <QtWidgets/QPushButton>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/cart/cart_context.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

namespace BotonAjustes {

QPushButton* crear(QWidget* parent, const QString& nombre, int alto, const CartContext& ctx, QWidget* sobre,
                   bool compacto) {
    auto* b = new UiBoton(QString(), UiEstilo::Variante::secondary, parent);
    UiEstilo::compacto(b);
    b->setObjectName(nombre);
    b->setMinimumHeight(alto);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(16, 16));
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The context is read when tapped: the host may set its opener later.
    const CartContext* c = &ctx;
    // Only the address of the context is captured, so it must live as long as this connection. The
    // connection ends when either the button or sobre is destroyed.
    QObject::connect(b, &QPushButton::clicked, sobre, [c, sobre, compacto] {
        if (c->abrirAjustes) c->abrirAjustes(sobre, compacto);
    });
    return b;
}

void pintar(QPushButton* boton, const CartContext& ctx, int fuente) {
    // The cart is dereferenced at once, so ctx.cart must be set before painting.
    const CartProvider& c = *ctx.cart;
    bool activo = false;
    QString texto;
    QString icono;
    // For a waiter only the tip counts as active; for the others any adjustment in the cart does.
    if (ctx.esMesero()) {
        activo = c.propina() > 0;
        texto = activo ? QStringLiteral("Propina agregada (+%1)").arg(MoneyText::pesos(c.propina(), 2))
                       : QStringLiteral("Agregar propina del cliente");
        icono = AppGlyphs::handCoins();
    } else {
        activo = c.tieneAjustes();
        texto = activo ? QStringLiteral("Ajustes del pedido (Activos)") : QStringLiteral("Ajustar envío, promos o cargo extra");
        icono = AppGlyphs::settings();
    }
    const QColor ink = activo ? QColor(AppTheme::kPrimaryBlue) : QColor(AppTheme::kMuted);
    boton->setText(texto);
    // Icon and outline only when they change: each repolishes the button.
    const QString clave = icono + (activo ? QStringLiteral("|1") : QStringLiteral("|0"));
    if (boton->property("icono").toString() != clave) {
        boton->setIcon(AppIcons::icon(icono, ink, 16));
        boton->setProperty("icono", clave);
        // Active: outlined in the accent; else the plain secondary look.
        UiEstilo::colorContorno(boton, activo ? ink : QColor());
        UiEstilo::tamano(boton, fuente < 14 ? UiEstilo::Tamano::small : UiEstilo::Tamano::normal);
    }
    boton->setProperty("activo", activo);
}

// No value means no schedule picker for this order type. Otherwise agendar gives false, the full
// form, while llevar and domicilio give true, the optional row.
std::optional<bool> agendaOpcional(std::optional<OrderModality> m) {
    if (!m || (*m != OrderModality::agendar && *m != OrderModality::llevar && *m != OrderModality::domicilio))
        return std::nullopt;
    return *m != OrderModality::agendar;
}

}  // namespace BotonAjustes
