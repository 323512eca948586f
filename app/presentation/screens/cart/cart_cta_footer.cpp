/*
 * Derives the ticket's buttons in two steps: a Plan is filled from the cart's state, then turned
 * into widgets. Each change of the cart runs render, which starts from a blank plan, lets
 * buildMobileCtas fill it and hands it to apply. apply compares it with mostrado_, the plan on
 * screen, and either rewrites the labels or rebuilds the row. The print preference takes a
 * separate path: loadPref reads it once and savePref writes it before moving the switch.
 */
#include "presentation/screens/cart/cart_cta_footer.h"
#include "core/theme/app_glyphs.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/storage/device_preferences.h"
#include "core/theme/app_icons.h"
#include "core/utils/formato.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/cta_hint.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/screens/cart/secondary_cta_button.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/toggle_switch.h"

namespace {

constexpr QRgb kNaranja = AppPalette::kOrange500;
constexpr QRgb kAmbar = AppPalette::kAmber500;

const QString kIconEnviar = AppGlyphs::send();
const QString kIconAgendar = AppGlyphs::clock();
const QString kIconGuardar = AppGlyphs::check();

// The amount the charge takes: whole pesos without ".00", centavos when there are.
QString monto(double total) { return Formato::dineroCompacto(total); }

// A small printer: body, paper in and paper out.
QPixmap impresora(const QColor& color) {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(QRectF(5, 2, 8, 4));
    p.drawRoundedRect(QRectF(2, 6, 14, 7), 2, 2);
    // The white fill hides the body's lower edge behind the sheet coming out.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 10, 8, 6));
    return pm;
}

}  // namespace

void CartCtaFooter::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // The wide form paints no background of its own, so what lies behind it shows through.
    if (wide_) return;
    // The phone footer: white, with a hairline along its top.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), 1), AppTheme::current().border);
}

CartCtaFooter::CartCtaFooter(CartContext ctx, Acciones acciones, bool wide, QWidget* parent)
    : QFrame(parent), ctx_(std::move(ctx)), acciones_(std::move(acciones)), wide_(wide) {
    setObjectName(QStringLiteral("CartCtaFooter"));
    col_ = new QVBoxLayout(this);
    if (wide_) col_->setContentsMargins(0, 0, 0, 0);
    else col_->setContentsMargins(AppTheme::kSpaceL, 10, AppTheme::kSpaceL, 14);
    col_->setSpacing(8);

    printRow_ = new QWidget(this);
    printRow_->setObjectName(QStringLiteral("printRow"));
    auto* pr = new QHBoxLayout(printRow_);
    pr->setContentsMargins(2, 0, 2, 0);
    pr->setSpacing(8);
    auto* icon = new QLabel(printRow_);
    icon->setPixmap(impresora(QColor(AppTheme::kMuted)));
    auto* text = new QLabel(QStringLiteral("Imprimir ticket de orden"), printRow_);
    text->setFont(AppTheme::current().font(13, QFont::DemiBold));
    switch_ = new ToggleSwitch(printRow_);
    switch_->setObjectName(QStringLiteral("printSwitch"));
    // The returned task is dropped: a QCoro task starts at once and carries on without its handle.
    connect(switch_, &ToggleSwitch::toggleRequested, this, [this](bool v) { savePref(v); });
    pr->addWidget(icon);
    pr->addWidget(text, 1);
    pr->addWidget(switch_);
    col_->addWidget(printRow_);

    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(wide_ ? 8 : 10);
    col_->addLayout(buttons_);

    // Without a cart there is nothing to follow, and render leaves the button row empty.
    if (ctx_.cart) connect(ctx_.cart, &CartProvider::changed, this, &CartCtaFooter::render);
    loadPref();
    render();
}

void CartCtaFooter::loadPref() {
    if (loaded_) return;
    // With no preferences or no stored value the switch starts off.
    if (ctx_.prefs) value_ = ctx_.prefs->getBool(QString::fromLatin1(kPrefImprimir)).value_or(false);
    loaded_ = true;
    switch_->setOn(value_);
}

QCoro::Task<> CartCtaFooter::savePref(bool value) {
    // With nowhere to store it, the value is not taken and the switch stays put.
    if (!ctx_.prefs) co_return;
    // The footer may be destroyed while the write is pending, so what is needed until then is held
    // in locals and members are touched again only after self is checked.
    QPointer<CartCtaFooter> self(this);
    DevicePreferences* prefs = ctx_.prefs;
    const QString key = QString::fromLatin1(kPrefImprimir);
    try {
        co_await prefs->setBool(key, value);
    } catch (const std::exception&) {
        co_return;  // not stored: the switch stays where it was
    }
    if (!self) co_return;
    value_ = value;
    switch_->setOn(value_);
}

// Asks about the row's own flag, so the answer holds even while the footer itself is not on
// screen.
bool CartCtaFooter::printRowShown() const { return !printRow_->isHidden(); }

// Returns a copy of the host's callback, which the button keeps from its construction on.
std::function<void()> CartCtaFooter::accion(Accion a) const {
    switch (a) {
    case Accion::cobrar: return acciones_.cobrar;
    case Accion::enviar: return acciones_.enviar;
    case Accion::guardar: return acciones_.guardarEdicion;
    }
    return {};
}

void CartCtaFooter::clearCtas() {
    // Later: the tap that led here may still be running inside one of them.
    for (QWidget* w : {static_cast<QWidget*>(primary_), static_cast<QWidget*>(secondary_),
                       static_cast<QWidget*>(hint_)}) {
        if (!w) continue;
        // Taken out and hidden now, so the old button does not share the row with its replacement
        // until the deferred deletion runs.
        buttons_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    // Cleared at once, so neither the accessors nor apply can reach a widget that is waiting to be
    // deleted.
    primary_ = nullptr;
    secondary_ = nullptr;
    hint_ = nullptr;
}

// Like addPrimary and addSecondary, this only records in plan_; no widget exists until apply.
void CartCtaFooter::showHint(const QString& text, QRgb color) {
    plan_.hint = text;
    plan_.hintColor = color;
}

void CartCtaFooter::addPrimary(const QString& label, const QString& icon, Accion a) { plan_.primary = Cta{label, icon, a}; }

void CartCtaFooter::addSecondary(const QString& label, const QString& icon, Accion a) {
    plan_.secondary = Cta{label, icon, a};
}

void CartCtaFooter::buildEditCta(double total) {
    addPrimary(QStringLiteral("Guardar cambios · ") + monto(total), kIconGuardar, Accion::guardar);
}

// Labels and print are left out because apply refreshes them every time. Icon and action count
// because a button receives them when built, and the hint's text and colour because apply has no
// update in place for it. A total going from 50 to 75 therefore keeps the form, while gaining a
// second button does not.
bool CartCtaFooter::Plan::mismaForma(const Plan& o) const {
    auto igual = [](const std::optional<Cta>& a, const std::optional<Cta>& b) {
        if (a.has_value() != b.has_value()) return false;
        // Two absent buttons are equal; the first test also keeps the comparison from reading an
        // empty optional.
        return !a || (a->icon == b->icon && a->accion == b->accion);
    };
    return igual(primary, o.primary) && igual(secondary, o.secondary) && hint == o.hint && hintColor == o.hintColor;
}

void CartCtaFooter::render() {
    // Starting blank keeps a hint or button of the previous ticket from surviving into this one.
    plan_ = Plan{};
    if (ctx_.cart) {
        if (wide_) buildTabletCtas();
        else buildMobileCtas();
    }
    apply(plan_);
}

void CartCtaFooter::apply(const Plan& plan) {
    // mostrado_ is empty on the first call, so the row is built then.
    if (mostrado_ && mostrado_->mismaForma(plan)) {
        // Same buttons: only their texts may differ.
        if (primary_) primary_->setText(plan.primary->label);
        if (secondary_) secondary_->setText(plan.secondary->label);
    } else {
        clearCtas();
        // The order of insertion is the order in the row: hint, secondary, primary, with equal
        // stretch.
        if (plan.hint) {
            hint_ = new CtaHint(AppTheme::withAlpha(plan.hintColor, 0.08), AppTheme::withAlpha(plan.hintColor, 0.35),
                                QColor(plan.hintColor), *plan.hint, this);
            buttons_->addWidget(hint_, 1);
        }
        if (plan.secondary) {
            secondary_ = new SecondaryCtaButton(plan.secondary->label, plan.secondary->icon, accion(plan.secondary->accion),
                                                wide_ ? 50 : 56, this);
            // Leaves the action readable on the widget as a number: cobrar 0, enviar 1, guardar 2.
            secondary_->setProperty("accion", int(plan.secondary->accion));
            buttons_->addWidget(secondary_, 1);
        }
        if (plan.primary) {
            primary_ = new PrimaryCtaButton(plan.primary->label, plan.primary->icon, accion(plan.primary->accion),
                                            wide_ ? 50 : 56, this);
            primary_->setProperty("accion", int(plan.primary->accion));
            buttons_->addWidget(primary_, 1);
        }
    }
    // Saved with the new labels as well, ready for the next comparison.
    mostrado_ = plan;
    // Shown in one go, after the buttons are in: a show lays the window out at once.
    printRow_->setVisible(plan.print);
    // Children added to a footer already on screen stay hidden until shown; if the footer is not
    // visible yet, they appear along with it.
    for (QWidget* w : {static_cast<QWidget*>(hint_), static_cast<QWidget*>(secondary_), static_cast<QWidget*>(primary_)})
        if (w && w->isHidden() && isVisible()) w->show();
}

// Fills plan_ by the first rule that matches, so the order matters: edited sale, missing choices,
// waiter, then the modality's own buttons. Each missing choice yields a hint and no button, which
// keeps the actions out of reach until it is made.
void CartCtaFooter::buildMobileCtas() {
    // render has already checked that the cart exists.
    const CartProvider& c = *ctx_.cart;
    const CartState& s = c.state();
    const double total = c.total();
    // An edited sale can be saved whatever its modality, date or customer, because this comes
    // before those checks.
    if (s.editingVentaId) {
        buildEditCta(total);
        return;
    }
    if (!s.modality) {
        showHint(QStringLiteral("Selecciona una modalidad para continuar"), kNaranja);
        return;
    }
    const OrderModality m = *s.modality;
    if (m == OrderModality::agendar && !s.scheduled) {
        showHint(QStringLiteral("Selecciona fecha y hora para reservar"), kAmbar);
        return;
    }
    if (m == OrderModality::domicilio && !s.clienteId) {
        showHint(wide_ ? QStringLiteral("Selecciona el cliente y su dirección")
                       : QStringLiteral("Selecciona el cliente y su dirección para continuar"),
                 kNaranja);
        return;
    }
    // A waiter gets a single button that sends, never the charge; returning here also leaves the
    // print switch hidden for them.
    if (ctx_.esMesero()) {
        if (m == OrderModality::agendar) addPrimary(QStringLiteral("Agendar reserva · ") + monto(total), kIconAgendar, Accion::enviar);
        else addPrimary(QStringLiteral("Crear pedido · ") + monto(total), kIconEnviar, Accion::enviar);
        return;
    }
    // Either the table or its id is enough to count as seated.
    const bool mesa = s.mesa.has_value() || s.mesaId.has_value();
    switch (m) {
    case OrderModality::local:
        // With a table the order is only sent; without one it can be charged or sent.
        if (mesa) {
            addPrimary(QStringLiteral("Crear pedido · ") + monto(total), kIconEnviar, Accion::enviar);
        } else {
            addPrimary(QStringLiteral("Cobrar ") + monto(total), {}, Accion::cobrar);
            addSecondary(QStringLiteral("Crear pedido"), kIconEnviar, Accion::enviar);
            // The only place that turns the print row on; everywhere else the blank plan keeps it
            // hidden.
            plan_.print = true;
        }
        break;
    case OrderModality::llevar:
        addPrimary((wide_ ? QStringLiteral("Cobrar ") : QStringLiteral("Cobrar pedido ")) + monto(total), {}, Accion::cobrar);
        addSecondary(QStringLiteral("Crear pedido"), kIconEnviar, Accion::enviar);
        break;
    case OrderModality::domicilio:
        // For delivery the wide form only sends, while the phone offers the charge first and
        // sending second.
        if (wide_) {
            addPrimary(QStringLiteral("Crear pedido · ") + monto(total), kIconEnviar, Accion::enviar);
        } else {
            addPrimary(QStringLiteral("Cobrar ") + monto(total), {}, Accion::cobrar);
            addSecondary(QStringLiteral("Crear pedido"), kIconEnviar, Accion::enviar);
        }
        break;
    case OrderModality::agendar:
        addPrimary(QStringLiteral("Cobrar ") + monto(total), {}, Accion::cobrar);
        addSecondary(wide_ ? QStringLiteral("Agendar") : QStringLiteral("Agendar reserva"), kIconAgendar, Accion::enviar);
        break;
    }
}

// The same rules; the differences are read from wide_ where they fall.
void CartCtaFooter::buildTabletCtas() { buildMobileCtas(); }
