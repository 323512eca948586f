/*
 * Shows a customer's points and turns a round-down, a typed number or a preset into one report of
 * three values: apply or not, round-down or not, and how many points. The controls never store the
 * choice; they call onCanjeChanged_, and the drawing follows in_, which changes only in setInputs.
 * Limits and proposals are worked out from the cart each time they are needed. No cart signal is
 * connected here, so a change in the cart shows at the next setInputs.
 */
#include "presentation/screens/cart/tab_puntos.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/toggle_switch.h"

namespace {
// The first four chips take their numbers from here by position. The literal 4 in the click
// handler and in render must follow the length of this array.
constexpr int kPresets[] = {10, 25, 50, 100};

// A card tinted in `color`.
void tarjeta(UiSuperficie* s, QRgb color) { s->setColores(AppTheme::withAlpha(color, 0.08), AppTheme::withAlpha(color, 0.25)); }
}  // namespace

// With a balance of 80 and a total of 45.30, the ceiling is 46 and so is the result; with a
// balance of 30 it is 30. A negative balance or total gives 0.
int TabPuntos::maximo(int saldo, double totalPrevioPuntos) {
    // Rounding to cents comes before ceil, so that floating-point residue such as 45.0000001 does
    // not raise the ceiling to 46.
    const int techo = int(std::ceil(MoneyText::round(totalPrevioPuntos, 2)));
    return std::max(0, std::min(saldo, techo));
}

// Lays out two alternatives, the notice and the content, and leaves it to render to show one of
// them. Texts that depend on the ticket are left blank here.
TabPuntos::TabPuntos(CartProvider& cart, QLineEdit* puntosCtrl, OnCanje onCanjeChanged, QWidget* parent)
    : QWidget(parent), cart_(&cart), puntosCtrl_(puntosCtrl), onCanjeChanged_(std::move(onCanjeChanged)) {
    setObjectName(QStringLiteral("TabPuntos"));
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);

    aviso_ = new QWidget(this);
    aviso_->setObjectName(QStringLiteral("puntosAviso"));
    {
        auto* c = new QVBoxLayout(aviso_);
        c->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceXl, AppTheme::kSpaceL, AppTheme::kSpaceL);
        auto* titulo = new QLabel(QStringLiteral("Cliente no identificado"), aviso_);
        titulo->setFont(t.font(16, QFont::Bold));
        titulo->setAlignment(Qt::AlignCenter);
        auto* texto = new QLabel(QStringLiteral("Para consultar puntos acumulados, redondear la cuenta o aplicar canjes, "
                                                "identifica al cliente con su número de teléfono en el carrito."),
                                 aviso_);
        texto->setWordWrap(true);
        texto->setAlignment(Qt::AlignCenter);
        texto->setProperty("role", QStringLiteral("muted"));
        c->addWidget(titulo);
        c->addWidget(texto);
    }
    col->addWidget(aviso_);

    contenido_ = new QWidget(this);
    auto* cc = new QVBoxLayout(contenido_);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(AppTheme::kSpaceM);
    // Balance header.
    auto* header = new UiSuperficie({}, {}, 14, contenido_);
    header->setObjectName(QStringLiteral("puntosHeader"));
    tarjeta(header, AppTheme::kViolet);
    {
        auto* h = new QVBoxLayout(header);
        h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
        auto* fila = new QHBoxLayout;
        saldo_ = new QLabel(header);
        saldo_->setObjectName(QStringLiteral("puntosSaldo"));
        saldo_->setFont(t.font(22, QFont::ExtraBold));
        UiEstilo::colorTexto(saldo_, QColor(AppTheme::kViolet));
        valor_ = new UiPildora(QString(), QColor(AppTheme::kViolet), header);
        valor_->setTamanoTexto(12);
        valor_->setOpacidadFondo(0.15);
        fila->addWidget(saldo_);
        fila->addStretch(1);
        fila->addWidget(valor_);
        h->addLayout(fila);
        cliente_ = new QLabel(header);
        cliente_->setProperty("role", QStringLiteral("muted"));
        h->addWidget(cliente_);
    }
    cc->addWidget(header);
    sinPuntos_ = AjustesUi::nota(AppTheme::kWarning, contenido_);
    sinPuntos_->setText(QStringLiteral("El cliente no cuenta con puntos acumulados para canjear."));
    cc->addWidget(sinPuntos_);

    // Groups everything that spends points, so render can hide it in one call when the balance is
    // zero.
    canje_ = new QWidget(contenido_);
    auto* kc = new QVBoxLayout(canje_);
    kc->setContentsMargins(0, 0, 0, 0);
    kc->setSpacing(AppTheme::kSpaceS);
    redondeoCard_ = new UiSuperficie({}, {}, 14, canje_);
    redondeoCard_->setObjectName(QStringLiteral("puntosRedondeo"));
    {
        auto* r = new QHBoxLayout(redondeoCard_);
        r->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
        auto* textos = new QVBoxLayout;
        auto* titulo = new QLabel(QStringLiteral("Redondear ticket con puntos"), redondeoCard_);
        titulo->setFont(t.font(14, QFont::Bold));
        redondeoTexto_ = new QLabel(redondeoCard_);
        redondeoTexto_->setWordWrap(true);
        redondeoTexto_->setProperty("role", QStringLiteral("muted"));
        textos->addWidget(titulo);
        textos->addWidget(redondeoTexto_);
        r->addLayout(textos, 1);
        switch_ = new ToggleSwitch(redondeoCard_);
        switch_->setObjectName(QStringLiteral("puntosRedondeoSwitch"));
        // The handler only reports the wish; the on or off position is set by render from in_.
        connect(switch_, &ToggleSwitch::toggleRequested, this, [this](bool wanted) {
            if (!cart_) return;
            Haptics::light();
            if (wanted) {
                // Asked again at the moment of the tap, so the points match the ticket as it
                // stands and not the text drawn earlier.
                const int pts = cart_->calcularPuntosParaRedondeo().puntos;
                // setText does not emit textEdited, so onTexto stays out of it. Were it to run, it
                // would report the same number as a custom amount and drop the round-down flag.
                puntosCtrl_->setText(QString::number(pts));
                if (onCanjeChanged_) onCanjeChanged_(true, true, pts);
            } else {
                puntosCtrl_->clear();
                if (onCanjeChanged_) onCanjeChanged_(false, false, 0);
            }
        });
        r->addWidget(switch_, 0, Qt::AlignVCenter);
    }
    kc->addWidget(redondeoCard_);
    kc->addWidget(AjustesUi::caption(QStringLiteral("O gastar cantidad personalizada:"), canje_));
    {
        auto* fila = new QHBoxLayout;
        // The field is created outside the tab; as a child of canje_ it hides together with the
        // other spending controls.
        puntosCtrl_->setParent(canje_);
        fila->addWidget(puntosCtrl_, 1);
        auto* sufijo = new QLabel(QStringLiteral("pts"), canje_);
        sufijo->setProperty("role", QStringLiteral("muted"));
        fila->addWidget(sufijo);
        kc->addLayout(fila);
        // textEdited covers the user's typing only. The switch, the chips and the remove button
        // write the field themselves and then make their own report.
        connect(puntosCtrl_, &QLineEdit::textEdited, this, &TabPuntos::onTexto);
    }
    for (int n : kPresets) {
        QPushButton* b = AjustesUi::chip(QStringLiteral("%1 pts").arg(n), canje_);
        presets_ << b;
    }
    // The fifth chip spends the maximum. Its label holds a number that varies, so render writes
    // it.
    presets_ << AjustesUi::chip(QString(), canje_);
    for (int i = 0; i < presets_.size(); ++i) {
        connect(presets_[i], &QPushButton::clicked, this, [this, i] {
            if (!cart_) return;
            // A fixed chip sends its number unclamped and relies on render to hide those above the
            // maximum. The last one recomputes the maximum on the tap instead of reading its
            // label.
            const int n = i < 4 ? kPresets[i] : maximo(cart_->state().puntosSaldo, cart_->totalPrevioPuntos());
            Haptics::selection();
            puntosCtrl_->setText(QString::number(n));
            // The false flag turns a round-down chosen earlier into a plain redemption.
            if (onCanjeChanged_) onCanjeChanged_(true, false, n);
        });
    }
    kc->addLayout(AjustesUi::rejilla(presets_, 3));
    auto* resumenCard = new UiSuperficie({}, {}, 14, canje_);
    resumenCard_ = resumenCard;
    resumenCard_->setObjectName(QStringLiteral("puntosResumenCard"));
    tarjeta(resumenCard, AppTheme::kSuccess);
    {
        auto* r = new QHBoxLayout(resumenCard_);
        r->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
        resumen_ = new QLabel(resumenCard_);
        resumen_->setObjectName(QStringLiteral("puntosResumen"));
        resumen_->setWordWrap(true);
        UiEstilo::colorTexto(resumen_, QColor(AppTheme::kSuccess));
        UiEstilo::fuente(resumen_, AppTokens::kTextLabel, QFont::DemiBold);
        r->addWidget(resumen_, 1);
        quitar_ = new QPushButton(QStringLiteral("Quitar"), resumenCard_);
        quitar_->setProperty("variant", QStringLiteral("text"));
        quitar_->setCursor(Qt::PointingHandCursor);
        connect(quitar_, &QPushButton::clicked, this, [this] {
            Haptics::light();
            // Clearing by code does not reach onTexto, so the withdrawal has to be reported
            // explicitly on the next line.
            puntosCtrl_->clear();
            if (onCanjeChanged_) onCanjeChanged_(false, false, 0);
        });
        r->addWidget(quitar_, 0, Qt::AlignVCenter);
    }
    kc->addWidget(resumenCard_);
    cc->addWidget(canje_);
    col->addWidget(contenido_);
    col->addStretch(1);
}

void TabPuntos::setInputs(const Inputs& in) {
    in_ = in;
    render();
}

// Typing always ends a round-down, since both reports pass false for it. With a maximum of 46,
// "500" reports 46 while the field keeps what was typed; "", "0" and "abc" withdraw the
// redemption.
void TabPuntos::onTexto(const QString& texto) {
    if (!cart_ || !onCanjeChanged_) return;
    bool ok = false;
    // A number too large for an int also leaves ok false, and so counts as no redemption.
    const int v = texto.trimmed().toInt(&ok);
    const int max = maximo(cart_->state().puntosSaldo, cart_->totalPrevioPuntos());
    // The max < 1 test also protects the clamp below, whose behaviour is undefined when the upper
    // bound is under the lower one.
    if (!ok || v < 1 || max < 1) onCanjeChanged_(false, false, 0);
    else onCanjeChanged_(true, false, std::clamp(v, 1, max));
}

// Works from the outside in and stops at the first level that hides the rest: no customer, then no
// balance. Widgets below that point keep their old values while hidden.
void TabPuntos::render() {
    if (!cart_) return;
    const CartState& s = cart_->state();
    const bool conCliente = s.clienteId.has_value();
    aviso_->setVisible(!conCliente);
    contenido_->setVisible(conCliente);
    if (!conCliente) return;
    const int saldo = s.puntosSaldo;
    saldo_->setText(QString::number(saldo) + QStringLiteral(" pts"));
    // The balance is printed directly as money, so one point is worth one peso: 80 points read as
    // $80.00.
    valor_->setTexto(QStringLiteral("Valor: $") + MoneyText::number(saldo, 2) + QStringLiteral(" MXN"));
    // An empty name is treated like a missing one and gives way to the phone number, then to a
    // fixed text.
    QString nombre = s.clienteNombre.value_or(QString());
    if (nombre.isEmpty()) nombre = s.clienteTelefono.value_or(QStringLiteral("Cliente asignado"));
    cliente_->setText(nombre);
    sinPuntos_->setVisible(saldo <= 0);
    canje_->setVisible(saldo > 0);
    if (saldo <= 0) return;

    // The proposal is needed twice: for the card's text and switch here, and for the discount in
    // the summary below.
    const CartProvider::PropuestaRedondeo p = cart_->calcularPuntosParaRedondeo();
    if (p.puntos < 1) {
        redondeoTexto_->setText(QStringLiteral("La cuenta no tiene centavos o ya está redondeada."));
    } else {
        redondeoTexto_->setText(QStringLiteral("Usa %1 pts (-").arg(p.puntos) + MoneyText::pesos(p.descuento, 2) +
                                QStringLiteral(") para redondear a ") + MoneyText::pesos(p.nuevoTotal, 0));
    }
    // Both flags are required, so a custom redemption leaves the switch off although points are
    // being applied.
    switch_->setOn(in_.esRedondeo && in_.aplicar);
    switch_->setEnabled(p.puntos >= 1);
    if (in_.esRedondeo) tarjeta(redondeoCard_, AppTheme::kSuccess);
    else redondeoCard_->setColores(Qt::white, AppTheme::withAlpha(AppTheme::kMuted, 0.30));

    const int max = maximo(saldo, cart_->totalPrevioPuntos());
    puntosCtrl_->setPlaceholderText(QStringLiteral("Ej. 50 (máx: %1)").arg(max));
    for (int i = 0; i < 4; ++i) presets_[i]->setVisible(max >= kPresets[i]);
    presets_[4]->setVisible(max > 0);
    presets_[4]->setText(QStringLiteral("Todos (%1 pts)").arg(max));

    const bool hay = in_.aplicar && in_.puntos > 0;
    resumenCard_->setVisible(hay);
    // One point against a proposed discount of 0.30 shows 0.30, the smaller of the two. If the
    // cart no longer proposes a round-down, the points count at full value, as they do for a
    // custom redemption.
    if (hay) {
        // A round-down takes off what it proposed (the cents), which the ticket charges too.
        const double descuento = in_.esRedondeo && p.puntos >= 1 ? std::min<double>(in_.puntos, p.descuento) : in_.puntos;
        // The second line names the round-down or gives the balance left: 80 points less 50 leaves
        // 30.
        resumen_->setText(QStringLiteral("Descuento: -") + MoneyText::pesos(descuento, 2) +
                          QStringLiteral(" MXN (%1 pts)\n").arg(in_.puntos) +
                          (in_.esRedondeo ? QStringLiteral("Concepto: Redondeo de cuenta con puntos")
                                          : QStringLiteral("Saldo restante del cliente: %1 pts").arg(saldo - in_.puntos)));
    }
}
