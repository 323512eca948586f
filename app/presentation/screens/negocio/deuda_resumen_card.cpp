/*
 * Turns a debt and its limit into a state with text, colour, ratio and amount, and paints the card
 * from it. The static estado does the reckoning and touches no widget; setValores calls it and
 * spreads the result over the labels, the pill, the bar and the border. The constructor builds the
 * widgets and finishes with a first setValores.
 */
#include "presentation/screens/negocio/deuda_resumen_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/money.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace {
// Ungrouped amounts, as the balance screens write them.
QString pesos(double v) { return Money::format(v); }
}  // namespace

// The tests run from the most to the least serious state, and the first that fits wins. With a
// limit of 1000, a debt of 1000 is exceeded, 750 is close to the limit, 200 is up to date and -50
// is a credit.
DeudaResumenCard::Estado DeudaResumenCard::estado(double deuda, double limite) {
    Estado e;
    const double debe = deuda >= 0 ? deuda : 0;
    // The ratio stops at 1, so 1500 of 1000 still gives a full bar. A limit of zero or less gives
    // 0 and avoids the division.
    e.ratio = limite > 0 ? std::clamp(debe / limite, 0.0, 1.0) : 0;
    const double favor = deuda < 0 ? -deuda : 0;
    if (limite > 0 && debe >= limite) {
        // Each branch replaces the whole struct. The right side is built before it is assigned, so
        // the ratio worked out above survives, while the amount is left empty until the end.
        e = {u"Límite Excedido"_s, AppPalette::kRed500, e.ratio, true, {}};
    } else if (e.ratio >= 0.75) {
        e = {u"Próximo al límite"_s, AppPalette::kAmber500, e.ratio, false, {}};
    } else if (favor > 0) {
        e = {u"Saldo a favor"_s, AppTheme::kPrimaryBlue, e.ratio, false, {}};
    } else {
        e = {u"Al corriente"_s, AppPalette::kEmerald500, e.ratio, false, {}};
    }
    // A credit is written with its minus sign, so it has to be filled in after the branches.
    e.monto = (favor > 0 ? pesos(-favor) : pesos(debe)) + u" MXN"_s;
    return e;
}

DeudaResumenCard::DeudaResumenCard(QWidget* parent) : UiSuperficie(AppTheme::current().surface, {}, AppTokens::kRadius, parent) {
    setObjectName(u"deudaResumen"_s);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(10);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    icono_ = new UiIcono(AppGlyphs::card(), 22, this);
    // The same 44 pixels as the disc that setValores draws behind the icon.
    icono_->setFixedSize(44, 44);
    fila->addWidget(icono_, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* titulo = new QLabel(u"Deuda con Cobalu"_s, this);
    titulo->setFont(t.font(16, QFont::Bold));
    textos->addWidget(titulo);
    auto* linea = new QLabel(u"Margen de servicio digital retenido en caja"_s, this);
    linea->setWordWrap(true);
    UiEstilo::rol(linea, UiEstilo::Rol::muted);
    textos->addWidget(linea);
    fila->addLayout(textos, 1);
    col->addLayout(fila);
    // The state in a pill: a dot and the text in the state colour.
    pastilla_ = new UiSuperficie({}, {}, 10, this);
    auto* enPastilla = new QHBoxLayout(pastilla_);
    enPastilla->setContentsMargins(10, 3, 10, 3);
    enPastilla->setSpacing(6);
    punto_ = new UiIcono(AppGlyphs::circle(), 10, pastilla_);
    enPastilla->addWidget(punto_);
    insignia_ = new QLabel(pastilla_);
    insignia_->setObjectName(u"estadoDeuda"_s);
    UiEstilo::fuente(insignia_, AppTokens::kTextLabel, QFont::Bold);
    enPastilla->addWidget(insignia_);
    // Aligned left so the pill keeps to the width of its text instead of filling the card.
    col->addWidget(pastilla_, 0, Qt::AlignLeft);
    monto_ = new QLabel(this);
    monto_->setObjectName(u"montoDeuda"_s);
    monto_->setFont(t.font(30, QFont::Black));
    col->addWidget(monto_);
    barra_ = new QProgressBar(this);
    barra_->setObjectName(u"usoDeuda"_s);
    // A thousand steps for the range 0 to 1 let the bar move by tenths of a percent.
    barra_->setRange(0, 1000);
    barra_->setTextVisible(false);
    barra_->setFixedHeight(10);
    col->addWidget(barra_);
    auto* pie = new QHBoxLayout;
    limite_ = new QLabel(this);
    limite_->setObjectName(u"limiteDeuda"_s);
    UiEstilo::rol(limite_, UiEstilo::Rol::muted);
    limite_->setWordWrap(true);
    uso_ = new QLabel(this);
    uso_->setObjectName(u"porcentajeDeuda"_s);
    UiEstilo::fuente(uso_, AppTokens::kTextBody, QFont::Bold);
    pie->addWidget(limite_, 1);
    pie->addWidget(uso_);
    col->addLayout(pie);
    setValores(0, 1000);
}

// Can be called any number of times: every property that depends on the state is set on each call,
// so nothing of an earlier state remains.
void DeudaResumenCard::setValores(double deuda, double limite) {
    const Estado e = estado(deuda, limite);
    const QColor c = QColor::fromRgba(e.color);
    const QColor tinte = AppTheme::withAlpha(e.color, 0.12);
    // An exceeded limit draws the card's border in the state colour.
    setColores(AppTheme::current().surface, e.excedido ? c : QColor::fromRgba(AppPalette::kSlate200));
    setAnchoBorde(e.excedido ? 2 : 1);
    icono_->setColor(c);
    icono_->setDisco(tinte, 44);
    pastilla_->setColores(tinte);
    punto_->setColor(c);
    insignia_->setText(e.texto);
    UiEstilo::colorTexto(insignia_, c);
    monto_->setText(e.monto);
    // The amount takes the state colour only past the limit; in the other states it keeps the
    // normal text colour.
    UiEstilo::colorTexto(monto_, e.excedido ? c : AppTheme::current().text);
    // A debt of 333 against 1000 sets the bar to 333, and the text below rounds the same ratio to
    // 33%.
    barra_->setValue(static_cast<int>(std::lround(e.ratio * 1000)));
    UiEstilo::colorRelleno(barra_, c);
    limite_->setText(u"Límite permitido: "_s + pesos(limite) + u" MXN"_s);
    uso_->setText(QString::number(std::lround(e.ratio * 100)) + u"% utilizado"_s);
    UiEstilo::colorTexto(uso_, c);
}
