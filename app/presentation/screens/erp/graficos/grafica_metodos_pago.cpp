/*
 * Shows how the expenses split between payment methods, one row each with icon, name, amount,
 * percentage and a bar. mostrar() takes the sums and the overall total from the provider, discards
 * the previous rows and builds new ones, or hides the whole panel. Nothing here listens to the
 * provider, so the caller must run mostrar() again when the figures change.
 */
#include "presentation/screens/erp/graficos/grafica_metodos_pago.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/providers/erp/erp_graficos_provider.h"
#include "presentation/screens/erp/graficos/erp_barra_fraccion.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Matching ignores case, so "EFECTIVO" and "efectivo" give the same icon; an unknown or empty
// method falls back to the wallet.
QString iconoMetodo(const QString& metodo) {
    const QString m = metodo.toLower();
    if (m == u"efectivo"_s) return AppGlyphs::cash();
    if (m == u"tarjeta"_s) return AppGlyphs::card();
    if (m == u"transferencia"_s) return AppGlyphs::repeat();
    return AppGlyphs::wallet();
}

}  // namespace

GraficaMetodosPago::GraficaMetodosPago(QWidget* parent) : UiSuperficie(QColor::fromRgba(AppTheme::kPanelRaised), {}, 16, parent) {
    setObjectName(u"GraficaMetodosPago"_s);
    filas_ = new QVBoxLayout(this);
    filas_->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    filas_->setSpacing(AppTheme::kSpaceS);
}

QString GraficaMetodosPago::montoYPorcentaje(double monto, double total) {
    // A zero or negative total yields 0 instead of a division by zero; 50 of 150 gives 0.3333,
    // shown as 33.3%.
    const double f = total > 0 ? monto / total : 0;
    return Formato::dinero(monto) + u" ("_s + Formato::numero(f * 100, 1) + u"%)"_s;
}

void GraficaMetodosPago::mostrar(const ErpGraficosProvider& g) {
    // takeAt() hands over the layout item but doesn't delete its widget, so both are disposed of
    // here. Unparenting takes a row out of this widget's children at once, while deleteLater()
    // waits for the event loop.
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const auto metodos = g.gastosPorMetodo();
    const double total = g.totalGastos();
    setVisible(!metodos.isEmpty() && total > 0);
    // isHidden() reports the flag just set. isVisible() would also be false while a parent is not
    // yet shown, and the rows would then be skipped.
    if (isHidden()) return;
    auto* tituloMetodos = new UiTextoColor(u"DISTRIBUCIÓN DE EGRESOS POR MÉTODO DE PAGO"_s,
                                           QColor::fromRgba(AppPalette::kSlate300), 12, QFont::Bold, this);
    tituloMetodos->setWordWrap(true);
    filas_->addWidget(tituloMetodos);
    for (const auto& [metodo, monto] : metodos) {
        auto* fila = new QWidget(this);
        fila->setObjectName(u"filaMetodo"_s);
        fila->setAccessibleName(metodo.toUpper());
        auto* col = new QVBoxLayout(fila);
        col->setContentsMargins(0, 2, 0, 2);
        col->setSpacing(4);
        auto* h = new QHBoxLayout;
        h->addWidget(
            new UiTextoColor(iconoMetodo(metodo), QColor::fromRgba(AppPalette::kSlate300), AppGlyphs::font(16), fila));
        h->addWidget(
            new UiTextoColor(metodo.toUpper(), QColor::fromRgba(AppPalette::kSlate50), 13, QFont::DemiBold, fila), 1);
        QLabel* m = new UiTextoColor(montoYPorcentaje(monto, total), QColor::fromRgba(AppPalette::kSlate200), 12,
                                     QFont::DemiBold, fila);
        m->setObjectName(u"montoMetodo"_s);
        h->addWidget(m);
        col->addLayout(h);
        col->addWidget(
            new ErpBarraFraccion(total > 0 ? monto / total : 0, QColor::fromRgba(AppTheme::kBrightBlue), 6, fila));
        filas_->addWidget(fila);
    }
}
