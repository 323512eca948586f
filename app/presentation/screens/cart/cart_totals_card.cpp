/*
 * Draws the breakdown of the ticket's total as rows that are built once and kept in `rows_` under
 * the integer value of their `Fila`. `refresh` reads amounts and their reasons from the cart and
 * sends each row through `set`, which hides it or updates its texts and colours; no widget is
 * created or removed when the cart changes. The query methods read back what the labels hold, and
 * they rely on the constructor having made a row for each value.
 */
#include "presentation/screens/cart/cart_totals_card.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/utils/money_text.h"

namespace {

constexpr QRgb kVerde = AppPalette::kEmerald500;
constexpr QRgb kVerdePuntos = AppTheme::kSuccess;
constexpr QRgb kAmbar = AppTheme::kWarning;
constexpr QRgb kAmbarEspecial = AppPalette::kAmber500;
constexpr QRgb kAzul = AppTheme::kPrimaryBlue;
constexpr QRgb kIndigo = AppPalette::kIndigo500;

// Runs `tap` on a left click of the widget it watches.
class TapFilter : public QObject {
public:
    TapFilter(QObject* parent, std::function<void()> tap) : QObject(parent), tap_(std::move(tap)) {}
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Both casts depend on how the filter is used: the event type has just been checked,
            // and it is installed only on a QWidget.
            auto* m = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            // Qt delivers the release to the widget that was pressed even if the pointer has left
            // it, so the rectangle test lets the user cancel a tap by dragging off before letting
            // go.
            if (m->button() == Qt::LeftButton && w->rect().contains(m->position().toPoint())) {
                tap_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
private:
    std::function<void()> tap_;
};

// A text colour, set only when it changes (a full cart draws its totals on every change).
void color(QWidget* w, const QColor& c) {
    if (w->palette().color(QPalette::WindowText) != c) UiEstilo::colorTexto(w, c);
}

QString porcentaje(double p) { return MoneyText::number(p, 0) + QStringLiteral("%"); }

}  // namespace

CartTotalsCard::CartTotalsCard(CartContext ctx, bool compact, QWidget* parent)
    : QFrame(parent), ctx_(std::move(ctx)), compact_(compact) {
    setObjectName(QStringLiteral("CartTotalsCard"));
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    const int pad = compact ? 10 : 14;
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(compact ? 4 : 8);
    // The order of this list is the order on screen. The total is made apart, after the divider,
    // with the large fonts.
    for (Fila f : {Fila::subtotal, Fila::descuento, Fila::puntos, Fila::envio, Fila::propina, Fila::cargoExtra}) {
        const bool atajo = f == Fila::envio || f == Fila::propina || f == Fila::cargoExtra;
        col->addWidget(makeRow(f, atajo, false).row);
    }
    divider_ = new QFrame(this);
    divider_->setProperty("divider", true);
    divider_->setFrameShape(QFrame::HLine);
    divider_->setFixedHeight(1);
    col->addWidget(divider_);
    col->addWidget(makeRow(Fila::total, false, true).row);
    refresh();
}

// `area` groups label, badge and edit icon and is the click target of a shortcut row; the amount
// lies outside it, so clicking the amount opens nothing. The returned `Row` and the copy in
// `rows_` hold the same plain pointers, and the widgets belong to their Qt parents.
CartTotalsCard::Row CartTotalsCard::makeRow(Fila f, bool atajo, bool grande) {
    const AppTheme& t = AppTheme::current();
    const int base = compact_ ? 12 : 14;
    Row r;
    r.row = new QWidget(this);
    auto* h = new QHBoxLayout(r.row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    r.area = new QWidget(r.row);
    auto* a = new QHBoxLayout(r.area);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(6);
    r.label = new QLabel(r.area);
    r.label->setFont(grande ? t.font(compact_ ? 16 : 18, QFont::Bold) : t.font(base));
    a->addWidget(r.label);
    r.badge = new UiPildora(QString(), QColor(AppTheme::kPrimaryBlue), r.area);
    r.badge->setTamanoTexto(compact_ ? 10 : 11);
    r.badge->setOpacidadFondo(0.12);
    r.badge->hide();
    a->addWidget(r.badge);
    if (atajo) {
        r.edit = new QLabel(r.area);
        r.edit->setPixmap(AppIcons::pixmap(AppGlyphs::edit(), QColor(AppTheme::kMuted), compact_ ? 11 : 13, r.edit->devicePixelRatioF()));
        a->addWidget(r.edit);
        r.area->setCursor(Qt::PointingHandCursor);
        // The filter is a child of the area it watches and goes away with it. The opener is looked
        // up at each click, and when there is none the click gives only the haptic feedback.
        r.area->installEventFilter(new TapFilter(r.area, [this] {
            Haptics::light();
            if (ctx_.abrirAjustes) ctx_.abrirAjustes(this, compact_);
        }));
    }
    h->addWidget(r.area);
    h->addStretch();
    r.amount = new QLabel(r.row);
    r.amount->setFont(grande ? t.font(compact_ ? 18 : 22, QFont::ExtraBold) : t.font(base, QFont::DemiBold));
    r.amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(r.amount, 0, Qt::AlignBaseline);
    // The number is the enum's position, so the delivery row is named `totalsRow3`.
    r.row->setObjectName(QStringLiteral("totalsRow%1").arg(int(f)));
    rows_.insert(int(f), r);
    return r;
}

QString CartTotalsCard::dinero(double amount) const { return MoneyText::pesos(amount, compact_ ? 0 : 2); }

// A hidden row returns early and keeps the texts of the last time it was shown, so ask `rowShown`
// before trusting its label or amount. An invalid `labelColor`, the default, means the normal ink.
void CartTotalsCard::set(Fila f, bool shown, const QString& label, const QString& badge, QColor badgeColor,
                         const QString& amount, QColor amountColor, QColor labelColor) {
    // `operator[]` would insert a row of null pointers for an unknown key, so a new `Fila` value
    // must also get its row in the constructor.
    Row& r = rows_[int(f)];
    r.row->setVisible(shown);
    if (!shown) return;
    const QColor ink = labelColor.isValid() ? labelColor : QColor(AppTheme::kInk);
    r.label->setText(label);
    color(r.label, ink);
    r.badge->setVisible(!badge.isEmpty());
    if (r.badge->texto() != badge) r.badge->setTexto(badge);
    // The property remembers the last colour given to the badge, so it is recoloured only on a
    // real change. Before the first time it yields an invalid colour, which differs from the real
    // ones passed in.
    if (!badge.isEmpty() && r.badge->property("tinta").value<QColor>() != badgeColor) {
        r.badge->setColor(badgeColor);
        r.badge->setProperty("tinta", badgeColor);
    }
    r.amount->setText(amount);
    color(r.amount, amountColor);
    // Kept for `amountColor`, which reads this property instead of the label's palette.
    r.amount->setProperty("ink", amountColor);
}

void CartTotalsCard::refresh() {
    if (!ctx_.cart) return;
    const CartProvider& c = *ctx_.cart;
    const CartState& s = c.state();
    const QColor ink(AppTheme::kInk);
    set(Fila::subtotal, true, QStringLiteral("Subtotal"), {}, {}, dinero(c.subtotal()), ink);

    const double desc = c.descuentoTotal();
    QString descBadge;
    // The coupon's code takes precedence over the percentage. With neither, the badge stays empty
    // and hidden while the discount amount still shows.
    if (s.cupon) descBadge = s.cupon->codigo;
    else if (s.descuentoPorcentaje > 0) descBadge = porcentaje(s.descuentoPorcentaje);
    set(Fila::descuento, desc > 0, QStringLiteral("Descuento"), descBadge, QColor(kVerde),
        QStringLiteral("-") + dinero(desc), QColor(kVerde), QColor(kVerde));

    const double puntos = c.descuentoPuntos();
    // When the points round the total, label and badge turn green; the amount stays amber in both
    // cases.
    const QColor puntosColor = s.esRedondeoConPuntos ? QColor(kVerdePuntos) : QColor(kAmbar);
    set(Fila::puntos, puntos > 0,
        s.esRedondeoConPuntos ? QStringLiteral("Redondeo con puntos") : QStringLiteral("Puntos canjeados"),
        QStringLiteral("-%1 pts").arg(s.puntosACanjear), puntosColor, QStringLiteral("-") + dinero(puntos),
        QColor(kAmbar), puntosColor);

    const double envio = c.delivery();
    // Take-away and delivery show the row even at no cost; other modalities only with a positive
    // charge. An amount of 0 thus reads "Gratis" for take-away and hides the row for a table
    // order.
    const bool conEnvio = (s.modality && (*s.modality == OrderModality::llevar || *s.modality == OrderModality::domicilio)) ||
                          envio > 0;
    // Stays empty if the stored value matches no case, and `set` then hides the badge.
    QString tier;
    QColor tierColor;
    switch (static_cast<TipoTarifaEnvio::Value>(s.tipoTarifaEnvio)) {
    case TipoTarifaEnvio::estandar: tier = QStringLiteral("Estándar"); tierColor = QColor(kAzul); break;
    case TipoTarifaEnvio::gratis: tier = QStringLiteral("Gratis"); tierColor = QColor(kVerde); break;
    case TipoTarifaEnvio::especial: tier = QStringLiteral("Especial"); tierColor = QColor(kAmbarEspecial); break;
    }
    // The amount and the tier badge are independent: a standard tier with a cost of 0 shows
    // "Estándar" beside a green "Gratis".
    if (envio != 0) {
        set(Fila::envio, conEnvio, QStringLiteral("Envío"), tier, tierColor, dinero(envio), ink);
    } else {
        set(Fila::envio, conEnvio, QStringLiteral("Envío"), tier, tierColor, QStringLiteral("Gratis"), QColor(kVerde));
    }

    // The percentage appears as a badge only when one is set; a tip without it shows just its
    // amount.
    const double propina = c.propina();
    set(Fila::propina, propina > 0, QStringLiteral("Propina"),
        s.propinaPorcentaje > 0 ? porcentaje(s.propinaPorcentaje) : QString(), QColor(kAzul),
        QStringLiteral("+") + dinero(propina), QColor(kAzul));

    const double cargo = c.cargoExtraTotal();
    // Trimmed first, so a concept made only of spaces falls back to the generic label.
    const QString concepto = s.cargoExtraConcepto ? s.cargoExtraConcepto->trimmed() : QString();
    set(Fila::cargoExtra, cargo > 0, concepto.isEmpty() ? QStringLiteral("Cargo extra") : concepto,
        s.cargoExtraPorcentaje > 0 ? porcentaje(s.cargoExtraPorcentaje) : QString(), QColor(kIndigo),
        QStringLiteral("+") + dinero(cargo), QColor(kIndigo));

    set(Fila::total, true, QStringLiteral("Total"), {}, {}, dinero(c.total()), ink);
}

// `isHidden` reflects only the row's own setting. `isVisible` would be false for each row until
// the card and its window are on screen.
bool CartTotalsCard::rowShown(Fila f) const { return !rows_.value(int(f)).row->isHidden(); }
QString CartTotalsCard::labelText(Fila f) const { return rows_.value(int(f)).label->text(); }
QString CartTotalsCard::badgeText(Fila f) const {
    const Row r = rows_.value(int(f));
    return r.badge->isHidden() ? QString() : r.badge->texto();
}
QString CartTotalsCard::amountText(Fila f) const { return rows_.value(int(f)).amount->text(); }
QColor CartTotalsCard::amountColor(Fila f) const { return rows_.value(int(f)).amount->property("ink").value<QColor>(); }
// Only shortcut rows get an edit icon, so its presence tells them apart.
QWidget* CartTotalsCard::shortcut(Fila f) const {
    const Row r = rows_.value(int(f));
    return r.edit ? r.area : nullptr;
}
