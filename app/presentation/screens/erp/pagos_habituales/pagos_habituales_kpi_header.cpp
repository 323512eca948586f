#include "presentation/screens/erp/pagos_habituales/pagos_habituales_kpi_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* indicador(const QString& nombre, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(56);
    return l;
}

// Red or amber and outlined while it counts something; grey otherwise.
void pintar(QLabel* l, int n, const QString& leyenda, const QString& color, const QString& fondo, bool resaltar) {
    l->setText(u"<b style='font-size:18px'>%1</b><br>%2"_s.arg(n).arg(leyenda));
    const bool activo = resaltar && n > 0;
    l->setStyleSheet(AppPalette::hoja(activo ? u"QLabel{background:%1;color:%2;border:1px solid %2;border-radius:12px;}"_s.arg(fondo, color)
                                             : u"QLabel{background:@slate50;color:%1;border:1px solid @slate200;border-radius:12px;}"_s.arg(
                                                   resaltar ? u"@slate500"_s : color)));
}

}  // namespace

PagosHabitualesKpiHeader::PagosHabitualesKpiHeader(PagosHabitualesProvider& pagos, QWidget* parent)
    : QFrame(parent), pagos_(pagos) {
    setObjectName(u"PagosHabitualesKpiHeader"_s);
    setStyleSheet(AppPalette::hoja(u"#PagosHabitualesKpiHeader{background:@white;border:1px solid @slate200;border-radius:16px;}"
                                   "#PagosHabitualesKpiHeader QLabel#caption{color:@slate500;font-size:11px;font-weight:700;}"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    auto* fila = new QHBoxLayout;
    auto* caption = new QLabel(u"COMPROMISO MENSUAL ESTIMADO"_s, this);
    caption->setObjectName(u"caption"_s);
    fila->addWidget(caption, 1);
    activos_ = new QLabel(this);
    activos_->setObjectName(u"activos"_s);
    activos_->setStyleSheet(AppPalette::hoja(u"QLabel{background:@blue50;color:@primary;border-radius:8px;padding:2px 8px;font-size:11px;font-weight:700;}"_s));
    fila->addWidget(activos_);
    col->addLayout(fila);
    total_ = new QLabel(this);
    total_->setObjectName(u"compromiso"_s);
    total_->setStyleSheet(AppPalette::hoja(u"QLabel{font-size:28px;font-weight:800;color:@gray900;}"_s));
    col->addWidget(total_);
    auto* indicadores = new QHBoxLayout;
    indicadores->setSpacing(8);
    vencidos_ = indicador(u"kpiVencidos"_s, this);
    porVencer_ = indicador(u"kpiPorVencer"_s, this);
    alDia_ = indicador(u"kpiAlDia"_s, this);
    indicadores->addWidget(vencidos_);
    indicadores->addWidget(porVencer_);
    indicadores->addWidget(alDia_);
    col->addLayout(indicadores);
    render();
}

void PagosHabitualesKpiHeader::render() {
    int activos = 0;
    for (const PagoHabitual& p : pagos_.pagos()) activos += p.activo;
    activos_->setText(u"%1 activos"_s.arg(activos));
    total_->setText(Money::formatGrouped(pagos_.totalCompromisoMensual()));
    pintar(vencidos_, pagos_.countVencidos(), u"Vencidos"_s, u"@danger"_s, u"@red50"_s, true);
    pintar(porVencer_, pagos_.countPorVencer(), u"Por vencer"_s, u"@amber700"_s, u"@amber50"_s, true);
    pintar(alDia_, pagos_.countAlDia(), u"Al día"_s, u"@success"_s, u"@green50"_s, false);
}
