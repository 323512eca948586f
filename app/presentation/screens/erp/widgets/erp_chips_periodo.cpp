/*
 * Draws one chip per granularity and passes the tapped one to ErpProvider as its period filter.
 * The chip's index ties everything together: it selects the label, the enum value and the
 * highlight. tocar moves the highlight and sets the filter first, and only then decides whether a
 * picker opens.
 */
#include "presentation/screens/erp/widgets/erp_chips_periodo.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"

#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {
// Same order and length as etiquetas(), since tocar looks up the value by the chip's index.
constexpr ErpPeriodoFiltro kGranularidades[5] = {ErpPeriodoFiltro::dia, ErpPeriodoFiltro::semana, ErpPeriodoFiltro::mes,
                                                 ErpPeriodoFiltro::anio, ErpPeriodoFiltro::periodo};
}

const QStringList& ErpChipsPeriodo::etiquetas() {
    static const QStringList e{u"Día"_s, u"Semana"_s, u"Mes"_s, u"Año"_s, u"Período"_s};
    return e;
}

ErpChipsPeriodo::ErpChipsPeriodo(ErpProvider& erp, QWidget* parent) : QWidget(parent), erp_(erp) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(AppTheme::kSpaceS);
    for (int i = 0; i < etiquetas().size(); ++i) {
        auto* b = new QPushButton(etiquetas()[i], this);
        b->setObjectName(u"chipPeriodo"_s);
        b->setMinimumHeight(34);
        b->setMinimumWidth(0);
        // Ignoring the text's width lets the equal stretch give all chips the same share of the
        // row.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("chip", true);
        UiEstilo::compacto(b);
        connect(b, &QPushButton::clicked, this, [this, i] { tocar(i); });
        chips_.append(b);
        fila->addWidget(b, 1);
    }
    pintar();
}

void ErpChipsPeriodo::pintar() {
    for (int i = 0; i < chips_.size(); ++i)
        UiEstilo::colorContorno(chips_[i], i == resaltado_ ? QColor::fromRgba(AppTheme::kBrightBlue) : QColor());
}

void ErpChipsPeriodo::tocar(int indice) {
    const int antes = resaltado_;
    resaltado_ = indice;
    pintar();
    const ErpPeriodoFiltro f = kGranularidades[indice];
    erp_.setFiltroPeriodo(f);
    // The highlight starts at 2, so a first tap on "Mes" already counts as a second one and opens
    // the month picker. "Día" and "Año" have no picker: a repeated tap just sets the filter again.
    if (indice != antes && f != ErpPeriodoFiltro::periodo) return;
    if (f == ErpPeriodoFiltro::mes) (void)ModalFiltroMes::show(this, erp_);
    else if (f == ErpPeriodoFiltro::semana) (void)ModalFiltroSemana::show(this, erp_);
    else if (f == ErpPeriodoFiltro::periodo) (void)ModalFiltroPeriodo::show(this, erp_);
}
