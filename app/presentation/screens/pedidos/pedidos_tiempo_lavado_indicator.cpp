/*
 * Shows the average wash time and wash count for one measuring period, with a button that names
 * the period. The figures come from the provider's state, while the period and the administrator
 * flag are arguments of render(). Picking a period tells the provider first and then the callback;
 * the button's text changes only at the next render() with the new period. The labels are empty
 * until the first render().
 */
#include "presentation/screens/pedidos/pedidos_tiempo_lavado_indicator.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_tokens.h"
#include "core/theme/pedidos_palette.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/providers/pedidos/pedidos_provider.h"

using namespace Qt::StringLiterals;

QString PedidosTiempoLavadoIndicator::etiqueta(PeriodoMedicionLavado p) {
    switch (p) {
    case PeriodoMedicionLavado::dia: return u"Día"_s;
    case PeriodoMedicionLavado::semana: return u"Semana"_s;
    case PeriodoMedicionLavado::mes: return u"Mes"_s;
    case PeriodoMedicionLavado::seisMeses: return u"6 Meses"_s;
    }
    // Falls back to the day for a value outside the enumerators.
    return u"Día"_s;
}

PedidosTiempoLavadoIndicator::PedidosTiempoLavadoIndicator(PedidosProvider& pedidos,
                                                           std::function<void(PeriodoMedicionLavado)> elegirPeriodo,
                                                           QWidget* parent)
    : UiSuperficie(QColor(Qt::white), PedidosPalette::bordeCielo(), 14, parent), pedidos_(pedidos),
      elegir_(std::move(elegirPeriodo)) {
    setObjectName(u"pedidosLavado"_s);
    setFixedHeight(44);
    setMaximumWidth(460);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(12, 4, 8, 4);
    fila->setSpacing(AppTokens::kSpaceS);
    auto* reloj = new UiIcono(AppGlyphs::clock(), 16, this);
    reloj->setColor(PedidosPalette::cielo());
    fila->addWidget(reloj);
    texto_ = new QLabel(this);
    texto_->setObjectName(u"pedidosLavadoTexto"_s);
    periodo_ = new QToolButton(this);
    periodo_->setToolTip(u"Cambiar período de medición"_s);
    // A click anywhere on the button opens the menu, with no separate arrow area.
    periodo_->setPopupMode(QToolButton::InstantPopup);
    periodo_->setMenu(new QMenu(periodo_));
    fila->addWidget(texto_, 1);
    fila->addWidget(periodo_);
}

void PedidosTiempoLavadoIndicator::render(PeriodoMedicionLavado periodo, bool esAdmin) {
    // Without a car wash the whole card hides and its old texts are left as they were.
    setVisible(pedidos_.hayAutolavado());
    if (!pedidos_.hayAutolavado()) return;
    const std::optional<EstadisticaTiempoLavado>& e = pedidos_.state().estadisticasLavado;
    // If the provider has no statistics yet, m keeps its default values and the same formatting
    // below still applies.
    MetricaPeriodoLavado m;
    if (e) {
        switch (periodo) {
        case PeriodoMedicionLavado::dia: m = e->dia; break;
        case PeriodoMedicionLavado::semana: m = e->semana; break;
        case PeriodoMedicionLavado::mes: m = e->mes; break;
        case PeriodoMedicionLavado::seisMeses: m = e->seisMeses; break;
        }
    }
    // Both numbers must be above zero for an average to show: 5 washes with 0 seconds give "--"
    // followed by the count of 5.
    const QString promedio = m.totalLavados > 0 && m.promedioSegundos > 0 ? m.tiempoLegible() : u"--"_s;
    // Passing both values to one arg() call fills the markers in a single pass, so text inserted
    // for %1 is never searched for %2.
    texto_->setText(u"<b>LAVADO PROM:</b> %1 (%2)"_s.arg(promedio, Formato::entero(m.totalLavados)));
    periodo_->setText(etiqueta(periodo));
    periodo_->setIcon(esAdmin ? AppIcons::icon(AppGlyphs::chevronDown(), PedidosPalette::textoSuave(), 14) : QIcon());
    periodo_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Reversing the direction puts the arrow after the text instead of before it.
    periodo_->setLayoutDirection(Qt::RightToLeft);
    periodo_->setEnabled(esAdmin);
    QMenu* menu = periodo_->menu();
    // The entries are rebuilt on each render so that the check mark follows periodo; for other
    // users the menu stays empty and the button disabled.
    menu->clear();
    if (!esAdmin) return;
    for (PeriodoMedicionLavado p : {PeriodoMedicionLavado::dia, PeriodoMedicionLavado::semana,
                                    PeriodoMedicionLavado::mes, PeriodoMedicionLavado::seisMeses}) {
        QAction* a = menu->addAction(etiqueta(p));
        a->setCheckable(true);
        a->setChecked(p == periodo);
        connect(a, &QAction::triggered, this, [this, p] {
            Haptics::selection();
            pedidos_.setPeriodoLavado(p);
            // The callback may be empty, in which case only the provider learns of the choice.
            if (elegir_) elegir_(p);
        });
    }
}
