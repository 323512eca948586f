/*
 * Switches one value field between two kinds of input, each with its own caption, hint and
 * presets. A tap on a kind chip only reports the kind through the callback; the chips, texts and
 * presets change when the owner answers with `setInputs`. Presets write into the field, so the
 * owner learns of them through its text.
 */
#include "presentation/screens/cart/selector_monto_porcentaje.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/utils/money_text.h"

SelectorMontoPorcentaje::SelectorMontoPorcentaje(QLineEdit* valorCtrl, Tipo monto, Tipo porcentaje,
                                                 std::function<void(int)> onTipoChanged, QWidget* parent)
    : QWidget(parent), valorCtrl_(valorCtrl), defs_{std::move(monto), std::move(porcentaje)},
      onTipoChanged_(std::move(onTipoChanged)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    tipos_[0] = AjustesUi::chip(QStringLiteral("Monto ($)"), this);
    tipos_[1] = AjustesUi::chip(QStringLiteral("Porcentaje (%)"), this);
    for (int i = 0; i < 2; ++i) {
        connect(tipos_[i], &QPushButton::clicked, this, [this, i] {
            if (i == tipo_) return;
            Haptics::selection();
            if (onTipoChanged_) onTipoChanged_(i);
        });
    }
    col->addLayout(AjustesUi::rejilla({tipos_[0], tipos_[1]}, 2));
    col->addSpacing(AppTheme::kSpaceXs);
    caption_ = AjustesUi::caption(QString(), this);
    col->addWidget(caption_);
    // The field joins this widget's tree, and Qt destroys it with that tree.
    valorCtrl_->setParent(this);
    col->addWidget(valorCtrl_);
    presetsBox_ = new QWidget(this);
    col->addWidget(presetsBox_);
}

void SelectorMontoPorcentaje::setInputs(int tipo, double subtotal) {
    const Tipo& d = defs_[tipo == 1 ? 1 : 0];
    // Rebuilds only on a change of kind. A preset click can lead back here through
    // `TabCargoExtra::render`, and the clicked chip must outlive its own handler. The initial -1
    // makes the first call build the presets.
    if (tipo != tipo_) {
        tipo_ = tipo;
        for (int i = 0; i < 2; ++i) AjustesUi::setChipSeleccionado(tipos_[i], i == tipo_);
        caption_->setText(d.caption);
        valorCtrl_->setPlaceholderText(d.hint);
        // The presets of the new kind replace the old ones.
        qDeleteAll(presets_);
        presets_.clear();
        // A widget takes a new layout only once the old one is gone; on the first call this
        // deletes null.
        delete presetsBox_->layout();
        for (const Preset& p : d.presets) {
            QPushButton* b = AjustesUi::chip(QString(), presetsBox_);
            const int v = p.valor;
            connect(b, &QPushButton::clicked, this, [this, v] {
                Haptics::selection();
                valorCtrl_->setText(QString::number(v));
            });
            presets_ << b;
        }
        // Percentage presets carry a label and a preview: one per row, whole on a phone.
        QGridLayout* g = AjustesUi::rejilla(presets_, tipo_ == 1 ? 1 : 3);
        presetsBox_->setLayout(g);
    }
    // Runs on every call because the subtotal may have moved: at 250, a 10% preset previews 25.
    for (int i = 0; i < presets_.size(); ++i) {
        const Preset& p = d.presets[i];
        presets_[i]->setText(tipo_ == 1 ? p.etiqueta + QStringLiteral(" (+$") + MoneyText::number(subtotal * p.valor / 100.0, 1) +
                                              QStringLiteral(")")
                                        : QStringLiteral("+$%1").arg(p.valor));
    }
}
