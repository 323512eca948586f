#include "presentation/screens/caja/apertura_fondo_display.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace {

QString agrupar(QString entero) {
    for (int i = int(entero.size()) - 3; i > 0; i -= 3) entero.insert(i, u',');
    return entero;
}

QString css(QRgb c) { return QColor::fromRgba(c).name(); }

}  // namespace

AperturaFondoDisplay::AperturaFondoDisplay(QWidget* parent) : QFrame(parent) {
    setObjectName(u"AperturaFondoDisplay"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* titulo = new QLabel(u"FONDO INICIAL DE EFECTIVO"_s, this);
    titulo->setStyleSheet(u"color: %1; font-size: 12px; font-weight: bold; letter-spacing: 1px;"_s.arg(css(AppTheme::kMuted)));
    col->addWidget(titulo);
    valor_ = new QLabel(u"$0"_s, this);
    valor_->setObjectName(u"fondoValor"_s);
    valor_->setStyleSheet(u"color: %1; font-size: 44px; font-weight: 800;"_s.arg(css(AppTheme::kInk)));
    col->addWidget(valor_);
    auto* sub = new QLabel(u"Efectivo físico disponible en caja para dar cambio"_s, this);
    sub->setProperty("role", u"muted"_s);
    sub->setWordWrap(true);
    col->addWidget(sub);
    col->addSpacing(6);
    auto* cap = new QLabel(u"Accesos rápidos de fondo:"_s, this);
    cap->setProperty("role", u"caption"_s);
    col->addWidget(cap);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    const QList<QPair<QString, double>> presets{
        {u"$0 (Sin fondo)"_s, 0}, {u"$200"_s, 200}, {u"$500"_s, 500}, {u"$1000"_s, 1000}};
    for (const auto& [etiqueta, monto] : presets) {
        auto* chip = new QPushButton(etiqueta, this);
        chip->setObjectName(u"preset_"_s + QString::number(monto, 'f', 0));
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(u"QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px; "
                            u"padding: 6px 10px; font-weight: 600; }"_s
                                .arg(AppTheme::withAlpha(AppTheme::kBrightBlue, 0.08).name(QColor::HexArgb),
                                     css(AppTheme::kPrimaryBlue),
                                     AppTheme::withAlpha(AppTheme::kBrightBlue, 0.3).name(QColor::HexArgb)));
        connect(chip, &QPushButton::clicked, this, [this, m = monto] { emit onPreset(m); });
        chips->addWidget(chip);
    }
    chips->addStretch();
    col->addLayout(chips);
    auto* nota = new QLabel(
        u"Este importe se sumará a los ingresos en efectivo para cuadrar el arqueo al cierre del turno."_s, this);
    nota->setWordWrap(true);
    nota->setStyleSheet(u"color: %1; background: %2; border-radius: 10px; padding: 10px; font-size: 12px;"_s.arg(
        css(AppTheme::kMuted), AppTheme::withAlpha(AppTheme::kWarning, 0.08).name(QColor::HexArgb)));
    col->addWidget(nota);
    col->addStretch();
}

void AperturaFondoDisplay::setMonto(const QString& monto) {
    valor_->setText(fmt(monto));
    // Shrunk to fit long amounts.
    const int largo = int(valor_->text().size());
    const int px = largo <= 8 ? 44 : largo <= 11 ? 36 : 30;
    valor_->setStyleSheet(u"color: %1; font-size: %2px; font-weight: 800;"_s.arg(css(AppTheme::kInk)).arg(px));
}

QString AperturaFondoDisplay::fmt(const QString& monto) {
    if (monto.isEmpty()) return u"$0"_s;
    bool ok = false;
    double v = monto.toDouble(&ok);
    if (!ok || !std::isfinite(v)) v = 0;
    const double centavos = std::round(v * 100);
    const qint64 entero = qint64(centavos) / 100;
    const int resto = int(qint64(centavos) % 100);
    QString out = u"$"_s + agrupar(QString::number(entero));
    if (resto != 0) out += u"."_s + QString::number(resto).rightJustified(2, u'0');
    return out;
}
