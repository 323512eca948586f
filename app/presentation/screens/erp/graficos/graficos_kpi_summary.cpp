/*
 * Builds four empty cards in a two by two grid and later fills them with income, expenses, net and
 * margin from the provider. The constructor stores each card's changing widgets next to its title,
 * in display order. mostrar() reaches the cards by position, while the two read functions search
 * by title, so a change to the order or the titles must be carried through to both.
 */
#include "presentation/screens/erp/graficos/graficos_kpi_summary.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/providers/erp/erp_graficos_provider.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

GraficosKpiSummary::GraficosKpiSummary(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(AppTheme::kSpaceS);
    const QStringList titulos{u"TOTAL INGRESOS"_s, u"TOTAL EGRESOS"_s, u"UTILIDAD NETA"_s, u"MARGEN OPERATIVO"_s};
    for (int i = 0; i < titulos.size(); ++i) {
        auto* t = new UiSuperficie(QColor::fromRgba(AppTheme::kPanelRaised), {}, 14, this);
        t->setObjectName(u"kpiErp"_s);
        auto* col = new QVBoxLayout(t);
        col->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
        col->setSpacing(4);
        auto* fila = new QHBoxLayout;
        fila->addWidget(new UiTextoColor(titulos[i], QColor::fromRgba(AppPalette::kSlate400), 11, QFont::Bold, t), 1);
        auto* mosaico = new UiSuperficie({}, {}, AppTokens::kRadiusS, t);
        mosaico->setFixedSize(28, 28);
        auto* enMosaico = new QHBoxLayout(mosaico);
        enMosaico->setContentsMargins(0, 0, 0, 0);
        auto* icono = new UiIcono(QString(), 16, mosaico);
        enMosaico->addWidget(icono, 0, Qt::AlignCenter);
        fila->addWidget(mosaico);
        col->addLayout(fila);
        QLabel* valor = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate50), 17, QFont::Bold, t);
        // With the Ignored policy the layout disregards the width of the text, so a long amount
        // can't force its card wider. The tool tip set in poner() still gives the amount whole.
        valor->setMinimumWidth(0);
        valor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        col->addWidget(valor);
        QLabel* sub = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate400), 11, QFont::Normal, t);
        sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        col->addWidget(sub);
        // Card 2 lands in row 1, column 0, and card 3 beside it.
        grid->addWidget(t, i / 2, i % 2);
        tarjetas_.append({titulos[i], Tarjeta{icono, mosaico, valor, sub}});
    }
}

// Rewrites one card in place. The index isn't checked: it must be 0 to 3, in the order of the
// constructor's titles.
void GraficosKpiSummary::poner(int i, const QString& glifo, QRgb color, const QString& valor,
                               const QString& subtitulo) {
    Tarjeta& t = tarjetas_[i].second;
    t.icono->setSimbolo(glifo);
    t.icono->setColor(QColor::fromRgba(color));
    // The tile behind the icon takes the icon's own colour at an alpha of 0.18, so one argument
    // tints both.
    t.mosaico->setColores(AppTheme::withAlpha(color, 0.18));
    t.valor->setText(valor);
    t.valor->setToolTip(valor);
    t.subtitulo->setText(subtitulo);
}

void GraficosKpiSummary::mostrar(const ErpGraficosProvider& g) {
    const double neto = g.balanceNeto();
    poner(0, AppGlyphs::trendingUp(), AppPalette::kEmerald500, Formato::dinero(g.totalIngresos()),
          u"Entradas acumuladas"_s);
    poner(1, AppGlyphs::trendingDown(), AppPalette::kRed500, Formato::dinero(g.totalGastos()), u"Gastos y compras"_s);
    // A net of exactly 0 counts as a surplus; icon, colour and subtitle all turn on the same test.
    poner(2, neto >= 0 ? AppGlyphs::trendingUp() : AppGlyphs::trendingDown(),
          neto >= 0 ? AppTheme::kBrightBlue : AppPalette::kRed500, Formato::dinero(neto),
          neto >= 0 ? u"Superávit operativo"_s : u"Déficit operativo"_s);
    poner(3, AppGlyphs::piggyBank(), AppPalette::kViolet500, Formato::numero(g.margenUtilidad(), 1) + u" %"_s,
          u"Rendimiento sobre ventas"_s);
}

// Reads the tool tip, where poner() puts the same string as in the label. An unknown title gives
// an empty string, and so does a card before the first mostrar().
QString GraficosKpiSummary::valor(const QString& titulo) const {
    for (const auto& [t, k] : tarjetas_)
        if (t == titulo) return k.valor->toolTip();
    return {};
}

QString GraficosKpiSummary::subtitulo(const QString& titulo) const {
    for (const auto& [t, k] : tarjetas_)
        if (t == titulo) return k.subtitulo->text();
    return {};
}
