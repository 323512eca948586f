/*
 * Shows the opening float in large type above four preset chips and a note. The amount itself
 * lives with the owner: setMonto only paints the text it is given, and a chip emits onPreset
 * without changing the label. The owner therefore has to answer a preset with setMonto.
 */
#include "presentation/screens/caja/apertura_fondo_display.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;


AperturaFondoDisplay::AperturaFondoDisplay(QWidget* parent) : QFrame(parent) {
    setObjectName(u"AperturaFondoDisplay"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* titulo = new QLabel(u"FONDO INICIAL DE EFECTIVO"_s, this);
    UiEstilo::colorTexto(titulo, AppTheme::current().mutedText);
    UiEstilo::fuente(titulo, 12, 700, 1);
    col->addWidget(titulo);
    valor_ = new QLabel(u"$0"_s, this);
    valor_->setObjectName(u"fondoValor"_s);
    UiEstilo::fuente(valor_, 44, 800);
    col->addWidget(valor_);
    auto* sub = new UiTexto(u"Efectivo físico disponible en caja para dar cambio"_s, UiEstilo::Rol::muted, this);
    col->addWidget(sub);
    col->addSpacing(6);
    auto* cap = new UiTexto(u"Accesos rápidos de fondo:"_s, UiEstilo::Rol::caption, this);
    col->addWidget(cap);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    const QList<QPair<QString, double>> presets{
        {u"$0 (Sin fondo)"_s, 0}, {u"$200"_s, 200}, {u"$500"_s, 500}, {u"$1000"_s, 1000}};
    for (const auto& [etiqueta, monto] : presets) {
        auto* chip = new QPushButton(etiqueta, this);
        chip->setObjectName(u"preset_"_s + QString::number(monto, 'f', 0));
        // Without focus, a tap on a chip leaves the keyboard with the widget that had it.
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setCursor(Qt::PointingHandCursor);
        UiEstilo::propiedad(chip, "chip", true);
        // Four to a phone row.
        UiEstilo::compacto(chip);
        // The amount is copied into the lambda, since monto names an element of the local list,
        // which is gone by the time of a click.
        connect(chip, &QPushButton::clicked, this, [this, m = monto] { emit onPreset(m); });
        chips->addWidget(chip);
    }
    chips->addStretch();
    col->addLayout(chips);
    auto* nota = new UiAviso(UiEstilo::Tono::warning, this);
    nota->setText(u"Este importe se sumará a los ingresos en efectivo para cuadrar el arqueo al cierre del turno."_s);
    col->addWidget(nota);
    col->addStretch();
}

void AperturaFondoDisplay::setMonto(const QString& monto) {
    valor_->setText(fmt(monto));
    // Shrunk to fit long amounts.
    const int largo = int(valor_->text().size());
    // Chosen from the formatted text, signs and commas included: "$1,500" has 6 characters and
    // gets 44 px, "$12,345.50" has 10 and gets 36, and 12 or more get 30.
    const int px = largo <= 8 ? 44 : largo <= 11 ? 36 : 30;
    UiEstilo::fuente(valor_, px, 800);
}

QString AperturaFondoDisplay::fmt(const QString& monto) {
    if (monto.isEmpty()) return u"$0"_s;
    bool ok = false;
    double v = monto.toDouble(&ok);
    // Half-typed text such as "." doesn't parse and is shown as zero; infinity and NaN do parse,
    // so they need the second test.
    if (!ok || !std::isfinite(v)) v = 0;
    return Formato::dineroCompacto(v);
}
