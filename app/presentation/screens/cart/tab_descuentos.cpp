/*
 * Shows one of three discount forms under a row of kind chips: amount, percentage or coupon. Taps
 * never switch the form directly: they call back to the owner, which answers with `setInputs`, and
 * that call selects the chip, shows the matching body and refreshes the previews. The three text
 * fields come from the owner and are placed into the bodies; shortcut chips write into them.
 * Coupon validation follows the same loop, its progress, error and result arriving as inputs.
 */
#include "presentation/screens/cart/tab_descuentos.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/utils/money_text.h"

namespace {
// The percentage chips are created in this order, and `setInputs` matches chip to value by index.
constexpr int kPorcentajes[] = {5, 10, 15, 20, 25, 50};
}

// All three fields in `campos` must be set, although they default to null: each is reparented here
// without a check. Until the first `setInputs` no kind is selected, no body has been hidden and
// the percentage chips are blank.
TabDescuentos::TabDescuentos(Campos campos, std::function<void(int)> onTipoChanged,
                             std::function<void()> onValidarCupon, QWidget* parent)
    : QWidget(parent), campos_(campos), onTipoChanged_(std::move(onTipoChanged)),
      onValidarCupon_(std::move(onValidarCupon)) {
    setObjectName(QStringLiteral("TabDescuentos"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);

    const QString nombres[3] = {QStringLiteral("Monto ($)"), QStringLiteral("Porcentaje (%)"), QStringLiteral("Cupón")};
    QList<QPushButton*> tipos;
    for (int i = 0; i < 3; ++i) {
        tipos_[i] = AjustesUi::chip(nombres[i], this);
        connect(tipos_[i], &QPushButton::clicked, this, [this, i] {
            // `tipo_` holds the kind last given to `setInputs`, so tapping the chip already
            // selected gives neither pulse nor callback.
            if (i == tipo_) return;
            Haptics::selection();
            if (onTipoChanged_) onTipoChanged_(i);
        });
        tipos << tipos_[i];
    }
    col->addLayout(AjustesUi::rejilla(tipos, 3));

    // Fixed amount.
    cuerpos_[0] = new QWidget(this);
    {
        auto* c = new QVBoxLayout(cuerpos_[0]);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(AppTheme::kSpaceS);
        c->addWidget(AjustesUi::caption(QStringLiteral("Descuento en dinero directo ($):"), cuerpos_[0]));
        campos_.monto->setParent(cuerpos_[0]);
        c->addWidget(campos_.monto);
        QList<QPushButton*> chips;
        for (int v : {10, 20, 50, 100}) {
            QPushButton* b = AjustesUi::chip(QStringLiteral("-$%1").arg(v), cuerpos_[0]);
            // The label carries the minus sign but the field gets the plain number: "-$20" writes
            // "20".
            connect(b, &QPushButton::clicked, this, [this, v] {
                Haptics::selection();
                campos_.monto->setText(QString::number(v));
            });
            chips << b;
        }
        c->addLayout(AjustesUi::rejilla(chips, 4));
    }
    // Percentage.
    cuerpos_[1] = new QWidget(this);
    {
        auto* c = new QVBoxLayout(cuerpos_[1]);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(AppTheme::kSpaceS);
        c->addWidget(AjustesUi::caption(QStringLiteral("Porcentaje de descuento sobre subtotal (%):"), cuerpos_[1]));
        campos_.porcentaje->setParent(cuerpos_[1]);
        c->addWidget(campos_.porcentaje);
        for (int p : kPorcentajes) {
            // Created without text, because the label includes a preview that needs the subtotal.
            QPushButton* b = AjustesUi::chip(QString(), cuerpos_[1]);
            connect(b, &QPushButton::clicked, this, [this, p] {
                Haptics::selection();
                campos_.porcentaje->setText(QString::number(p));
            });
            porcentajeChips_ << b;
        }
        c->addLayout(AjustesUi::rejilla(porcentajeChips_, 3));
    }
    // Coupon.
    cuerpos_[2] = new QWidget(this);
    {
        auto* c = new QVBoxLayout(cuerpos_[2]);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(AppTheme::kSpaceS);
        c->addWidget(AjustesUi::caption(QStringLiteral("Ingresa el código del cupón promocional:"), cuerpos_[2]));
        auto* row = new QHBoxLayout;
        row->setSpacing(AppTheme::kSpaceS);
        campos_.cupon->setParent(cuerpos_[2]);
        row->addWidget(campos_.cupon, 1);
        validar_ = new UiBoton(QStringLiteral("Validar"), cuerpos_[2]);
        validar_->setObjectName(QStringLiteral("validarCupon"));
        validar_->setMinimumSize(96, 44);
        validar_->setCursor(Qt::PointingHandCursor);
        // The code is not passed along; the owner reads it from its own field.
        connect(validar_, &QPushButton::clicked, this, [this] {
            if (onValidarCupon_) onValidarCupon_();
        });
        row->addWidget(validar_);
        c->addLayout(row);
        error_ = new QLabel(cuerpos_[2]);
        error_->setObjectName(QStringLiteral("cuponError"));
        error_->setWordWrap(true);
        UiEstilo::colorTexto(error_, QColor(AppTheme::kDanger));
        UiEstilo::fuente(error_, AppTokens::kTextLabel, QFont::DemiBold);
        c->addWidget(error_);
        cuponCard_ = AjustesUi::nota(AppTheme::kSuccess, cuerpos_[2]);
        cuponCard_->setObjectName(QStringLiteral("cuponCard"));
        c->addWidget(cuponCard_);
    }
    // All bodies share the column. A hidden widget takes no room in a layout, so the visible one
    // sits right under the chips and the stretch takes the rest.
    for (QWidget* w : cuerpos_) col->addWidget(w);
    col->addStretch(1);
}

// Safe to repeat with the same values, as it only sets state and creates nothing. A kind outside 0
// to 2 would select no chip and hide every body.
void TabDescuentos::setInputs(const Inputs& in) {
    tipo_ = in.tipoDescuento;
    for (int i = 0; i < 3; ++i) {
        AjustesUi::setChipSeleccionado(tipos_[i], i == tipo_);
        cuerpos_[i]->setVisible(i == tipo_);
    }
    for (int i = 0; i < porcentajeChips_.size(); ++i) {
        // With a subtotal of 240, the 15% chip previews a discount of 36.
        const int p = kPorcentajes[i];
        porcentajeChips_[i]->setText(QStringLiteral("%1% (-$").arg(p) + MoneyText::number(in.subtotal * p / 100.0, 0) +
                                     QStringLiteral(")"));
    }
    // Disabled, with a spinner in place of the label, while the lookup runs.
    validar_->setOcupado(in.validandoCupon);
    error_->setVisible(in.cuponError.has_value());
    // Without an error the text is emptied too, so an old message does not linger in the hidden
    // label.
    error_->setText(in.cuponError.value_or(QString()));
    cuponCard_->setVisible(in.cupon.has_value());
    // The discount is worked out again from the current subtotal on each call, so the card follows
    // changes to the order. Without a coupon the card is hidden and keeps its old text.
    if (in.cupon) {
        cuponCard_->setText(QStringLiteral("Cupón: ") + in.cupon->codigo + QStringLiteral(" (") + in.cupon->nombre +
                            QStringLiteral(")\nDescuento: -") + MoneyText::pesos(in.cupon->calcularDescuento(in.subtotal), 2));
    }
}
