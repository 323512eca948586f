/*
 * Builds the extra charge form around two text fields handed in by the owner, and keeps its
 * summary in step with them. Both edits and `setInputs` end in `render`, which refreshes the
 * selector, the concept chips and the note from the field texts plus the stored subtotal and kind.
 * Chips only write into the fields, so typing and tapping take the same path. A change of kind
 * goes to the owner's callback and comes back through `setInputs`.
 */
#include "presentation/screens/cart/tab_cargo_extra.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/screens/cart/selector_monto_porcentaje.h"
#include "presentation/screens/cart/tab_propina.h"
#include "presentation/utils/money_text.h"

TabCargoExtra::TabCargoExtra(QLineEdit* valorCtrl, QLineEdit* conceptoCtrl, std::function<void(int)> onTipoChanged,
                             QWidget* parent)
    : QWidget(parent), valorCtrl_(valorCtrl), conceptoCtrl_(conceptoCtrl) {
    setObjectName(QStringLiteral("TabCargoExtra"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    // Amount presets have no label, since the selector builds their text from the value, as in
    // "+$25".
    SelectorMontoPorcentaje::Tipo monto{QStringLiteral("Importe del cargo en dinero directo ($):"),
                                        QStringLiteral("Ej. 25"),
                                        {{{}, 10}, {{}, 15}, {{}, 20}, {{}, 25}, {{}, 50}, {{}, 100}}};
    SelectorMontoPorcentaje::Tipo porcentaje{QStringLiteral("Porcentaje de cargo sobre el subtotal (%):"),
                                             QStringLiteral("Ej. 5"),
                                             {{QStringLiteral("3% (comisión)"), 3},
                                              {QStringLiteral("5%"), 5},
                                              {QStringLiteral("10%"), 10},
                                              {QStringLiteral("15%"), 15}}};
    selector_ = new SelectorMontoPorcentaje(valorCtrl_, std::move(monto), std::move(porcentaje),
                                            std::move(onTipoChanged), this);
    col->addWidget(selector_);

    col->addWidget(AjustesUi::caption(QStringLiteral("Concepto o motivo (opcional para el ticket):"), this));
    conceptoCtrl_->setParent(this);
    // Applied before the signals are connected, so cutting a longer text that is already in the
    // field does not call `render`.
    conceptoCtrl_->setMaxLength(kMaxConcepto);
    col->addWidget(conceptoCtrl_);
    // The labels hold accented letters, hence the UTF-8 conversion below. A tap copies the label
    // into the field as the concept.
    for (const char* c : {"Comisión tarjeta", "Servicio", "Empaque", "Envío extra", "Cargo administrativo"}) {
        const QString etiqueta = QString::fromUtf8(c);
        QPushButton* b = AjustesUi::chip(etiqueta, this);
        connect(b, &QPushButton::clicked, this, [this, etiqueta] {
            Haptics::selection();
            conceptoCtrl_->setText(etiqueta);
        });
        conceptos_ << b;
    }
    col->addLayout(AjustesUi::rejilla(conceptos_, 2));
    resumen_ = AjustesUi::nota(AppTheme::kInfo, this);
    resumen_->setObjectName(QStringLiteral("cargoResumen"));
    col->addWidget(resumen_);
    col->addStretch(1);

    // Connected last because `render` uses the selector and the summary label, which must exist by
    // then. The constructor does not render: the note stays without text until `setInputs` or an
    // edit.
    connect(valorCtrl_, &QLineEdit::textChanged, this, &TabCargoExtra::render);
    connect(conceptoCtrl_, &QLineEdit::textChanged, this, &TabCargoExtra::render);
}

void TabCargoExtra::setInputs(double subtotal, int tipo) {
    subtotal_ = subtotal;
    tipo_ = tipo;
    render();
}

void TabCargoExtra::render() {
    selector_->setInputs(tipo_, subtotal_);
    // Trimmed and compared without case, so " servicio " lights the "Servicio" chip, while
    // "Servicio 2" lights none.
    const QString concepto = conceptoCtrl_->text().trimmed();
    for (QPushButton* b : conceptos_)
        AjustesUi::setChipSeleccionado(b, concepto.compare(b->text(), Qt::CaseInsensitive) == 0);
    // Shares the tip tab's calculation, so both tabs read the field in the same way. Only a result
    // above zero gets the charge message; otherwise the note turns grey and says there is no
    // charge.
    const double cargo = TabPropina::calcular(valorCtrl_->text(), tipo_, subtotal_);
    if (cargo > 0) {
        AjustesUi::pintarNota(resumen_, AppTheme::kInfo);
        resumen_->setText(QStringLiteral("Se cobrará: +$") + MoneyText::number(cargo, 2) + QStringLiteral(" ") +
                          (concepto.isEmpty() ? QStringLiteral("(Cargo extra)") : QStringLiteral("(") + concepto + QStringLiteral(")")) +
                          QStringLiteral("\nEste importe se sumará al total a pagar y se imprimirá en el ticket de caja."));
    } else {
        AjustesUi::pintarNota(resumen_, AppTheme::kMuted);
        resumen_->setText(QStringLiteral("Sin cargo extra configurado. Ingresa un monto o porcentaje si deseas agregar un cargo a este pedido."));
    }
}
