/*
 * Shows a block for each business group with its net amount and two bars, income above expenses.
 * mostrar rebuilds the card from nothing on each call: it empties `filas_`, takes the results per
 * group from ErpGraficosProvider and adds the blocks in the order of the list it is given. The
 * bars share one scale, the maximum found by escala, so their lengths compare across groups and
 * not just within one.
 */
#include "presentation/screens/erp/graficos/grafica_comparativa_grupos.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/providers/erp/erp_graficos_provider.h"
#include "presentation/screens/erp/graficos/erp_barra_fraccion.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

GraficaComparativaGrupos::GraficaComparativaGrupos(QWidget* parent) : UiSuperficie(QColor::fromRgba(AppTheme::kPanelRaised), {}, 16, parent) {
    setObjectName(u"GraficaComparativaGrupos"_s);
    filas_ = new QVBoxLayout(this);
    filas_->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    filas_->setSpacing(AppTheme::kSpaceS);
}

// The largest single income or expense among the groups. Incomes of 500 and 200 with expenses of
// 300 and 800 give 800. When there are no groups or all amounts are zero it returns 1, so that
// mostrar can divide by it.
double GraficaComparativaGrupos::escala(const ErpGraficosProvider& g) {
    double m = 0;
    for (const auto& [id, r] : g.rendimientoPorGrupo()) m = std::max({m, r.ingresos, r.gastos});
    return m == 0 ? 1 : m;
}

void GraficaComparativaGrupos::mostrar(const ErpGraficosProvider& g, const QList<GrupoNegocio>& grupos) {
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            // Deleting a block takes its labels and bars with it, as they are its children.
            w->deleteLater();
        } else if (QLayout* l = item->layout()) {
            while (QLayoutItem* x = l->takeAt(0)) {
                if (x->widget()) x->widget()->deleteLater();
                delete x;
            }
        }
        delete item;
    }
    const auto rendimiento = g.rendimientoPorGrupo();
    setVisible(!grupos.isEmpty() && !rendimiento.isEmpty());
    // isHidden reads the flag that setVisible has just set. isVisible would also be false while
    // the page itself is not yet shown, as during the screen's constructor, and the blocks would
    // then not be built.
    if (isHidden()) return;
    const double escalaMax = escala(g);
    filas_->addWidget(new UiTextoColor(u"RENDIMIENTO POR CENTRO DE COSTOS"_s, QColor::fromRgba(AppPalette::kSlate300),
                                       12, QFont::Bold, this));
    for (const GrupoNegocio& grupo : grupos) {
        // Matched by id; a group without results keeps the default ErpRendimientoGrupo and still
        // gets its block.
        ErpRendimientoGrupo r;
        for (const auto& [id, x] : rendimiento)
            if (id == grupo.idGrupo) r = x;
        auto* bloque = new QWidget(this);
        bloque->setObjectName(u"bloqueGrupo"_s);
        bloque->setAccessibleName(grupo.nombre);
        auto* col = new QVBoxLayout(bloque);
        col->setContentsMargins(0, AppTheme::kSpaceXs, 0, AppTheme::kSpaceXs);
        col->setSpacing(4);
        auto* cab = new QHBoxLayout;
        cab->addWidget(
            new UiTextoColor(grupo.nombre, QColor::fromRgba(AppPalette::kSlate50), 14, QFont::DemiBold, bloque), 1);
        const double neto = r.ingresos - r.gastos;
        // A net of exactly zero counts as positive and is drawn in blue: 500 - 500 is blue, 500 -
        // 501 orange.
        QLabel* netoL = new UiTextoColor(u"Neto: "_s + Formato::dinero(neto),
                                         QColor::fromRgba(neto >= 0 ? AppTheme::kBrightBlue : AppPalette::kOrange500),
                                         13, QFont::Bold, bloque);
        netoL->setObjectName(u"netoGrupo"_s);
        cab->addWidget(netoL);
        col->addLayout(cab);
        // The first pass builds the income row, the second the expense row. The fixed label width
        // makes the bars start at the same position in both.
        for (const bool ingresos : {true, false}) {
            auto* fila = new QHBoxLayout;
            QLabel* e = new UiTextoColor(ingresos ? u"Ingresos"_s : u"Egresos"_s,
                                         QColor::fromRgba(AppPalette::kSlate400), 11, QFont::Normal, bloque);
            e->setFixedWidth(60);
            fila->addWidget(e);
            const double v = ingresos ? r.ingresos : r.gastos;
            // With a scale of 800, an amount of 200 fills a quarter of the bar.
            fila->addWidget(new ErpBarraFraccion(
                                v / escalaMax,
                                QColor::fromRgba(ingresos ? AppPalette::kEmerald500 : AppPalette::kRed500), 8, bloque),
                            1);
            QLabel* m = new UiTextoColor(Formato::dinero(v), QColor::fromRgba(AppPalette::kSlate200), 11,
                                         QFont::DemiBold, bloque);
            // Reserves room for the amount, so short figures leave the bars ending at the same
            // place; a longer one can still widen it.
            m->setMinimumWidth(80);
            m->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fila->addWidget(m);
            col->addLayout(fila);
        }
        filas_->addWidget(bloque);
    }
}
