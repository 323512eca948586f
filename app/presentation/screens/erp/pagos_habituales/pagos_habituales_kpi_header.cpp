/*
 * Shows the estimated monthly commitment, the number of active templates and three due-state
 * counters. The constructor creates the labels without values and ends with render(), which reads
 * the figures from the provider. The header does not connect to the provider, so its owner must
 * call render() after the data changes, and the provider must outlive it. indicador() builds a
 * tile and pintar() later fills and colours it, relying on the widget structure that indicador()
 * set up.
 */
#include "presentation/screens/erp/pagos_habituales/pagos_habituales_kpi_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {


// The icon, count and caption on a tile; the object name goes on the text.
QLabel* indicador(const QString& nombre, const QString& icono, QWidget* parent) {
    // The tile is the direct parent of the returned label. The constructor and pintar() reach it
    // through parentWidget(), so no widget may be put in between.
    auto* caja = new UiSuperficie({}, {}, AppTokens::kRadiusM, parent);
    caja->setMinimumHeight(56);
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(AppTokens::kSpaceS, AppTokens::kSpaceS, AppTokens::kSpaceS, AppTokens::kSpaceS);
    col->setSpacing(2);
    auto* glifo = new UiIcono(icono, 16, caja);
    // pintar() finds the icon by this name and uses the result directly, so both strings must
    // change together.
    glifo->setObjectName(u"icono"_s);
    col->addWidget(glifo, 0, Qt::AlignHCenter);
    auto* l = new UiTextoColor(QString(), {}, caja);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    col->addWidget(l);
    return l;
}

// Red or amber and outlined while it counts something; grey otherwise.
void pintar(QLabel* l, int n, const QString& leyenda, QRgb color, QRgb fondo, bool resaltar) {
    // The number replaces %1 and the caption %2, giving for example a large 3 above "Vencidos".
    l->setText(u"<b style='font-size:18px'>%1</b><br>%2"_s.arg(n).arg(leyenda));
    // With resaltar, a count of 3 gives coloured ink on a tinted, outlined tile, and 0 turns
    // everything grey. Without it the ink keeps its colour at any count and the tile stays
    // neutral.
    const bool activo = resaltar && n > 0;
    const QColor tinta = QColor::fromRgba(activo || !resaltar ? color : AppPalette::kSlate500);
    // The casts hold only for labels made by indicador(), which creates a UiTextoColor inside a
    // UiSuperficie; any other label passed here would be undefined behaviour.
    static_cast<UiTextoColor*>(l)->setColor(tinta);
    l->parentWidget()->findChild<UiIcono*>(u"icono"_s)->setColor(tinta);
    auto* caja = static_cast<UiSuperficie*>(l->parentWidget());
    if (activo) caja->setColores(QColor::fromRgba(fondo), QColor::fromRgba(color));
    else caja->setColores(QColor::fromRgba(AppPalette::kSlate50), QColor::fromRgba(AppPalette::kSlate200));
}

}  // namespace

PagosHabitualesKpiHeader::PagosHabitualesKpiHeader(PagosHabitualesProvider& pagos, QWidget* parent)
    : UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kSlate200), AppTokens::kRadiusM + 4, parent), pagos_(pagos) {
    setObjectName(u"PagosHabitualesKpiHeader"_s);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    auto* fila = new QHBoxLayout;
    auto* caption = new UiTextoColor(u"COMPROMISO MENSUAL ESTIMADO"_s, QColor::fromRgba(AppPalette::kSlate500), this);
    caption->setObjectName(u"caption"_s);
    UiEstilo::fuente(caption, AppTokens::kTextCaption, QFont::Bold);
    fila->addWidget(caption, 1);
    // Kept as a UiTextoColor in a local because setFondo() is needed here, while the member is a
    // plain QLabel.
    auto* activos = new UiTextoColor(QString(), QColor::fromRgba(AppTheme::kPrimaryBlue), this);
    activos->setObjectName(u"activos"_s);
    activos->setFondo(0.08);
    UiEstilo::fuente(activos, AppTokens::kTextCaption, QFont::Bold);
    activos_ = activos;
    fila->addWidget(activos_);
    col->addLayout(fila);
    total_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kGray900), this);
    total_->setObjectName(u"compromiso"_s);
    UiEstilo::fuente(total_, AppTokens::kTextDisplay, QFont::ExtraBold);
    col->addWidget(total_);
    auto* indicadores = new QHBoxLayout;
    indicadores->setSpacing(8);
    vencidos_ = indicador(u"kpiVencidos"_s, AppGlyphs::warning(), this);
    porVencer_ = indicador(u"kpiPorVencer"_s, AppGlyphs::clock(), this);
    alDia_ = indicador(u"kpiAlDia"_s, AppGlyphs::check(), this);
    // The row gets the tiles and not the labels, which already sit in their tile's layout.
    for (QLabel* l : {vencidos_, porVencer_, alDia_}) indicadores->addWidget(l->parentWidget());
    col->addLayout(indicadores);
    // Gives the labels and tiles their first text and colours; it has to come after all of them
    // exist, since render() uses every one.
    render();
}

// Reads every figure again from the provider and can be called any number of times, as it only
// changes existing widgets.
void PagosHabitualesKpiHeader::render() {
    int activos = 0;
    // Each true adds 1 to the sum, so two active templates out of three give "2 activos".
    for (const PagoHabitual& p : pagos_.pagos()) activos += p.activo;
    activos_->setText(u"%1 activos"_s.arg(activos));
    total_->setText(Formato::dinero(pagos_.totalCompromisoMensual()));
    pintar(vencidos_, pagos_.countVencidos(), u"Vencidos"_s, AppTheme::kDanger, AppPalette::kRed50, true);
    pintar(porVencer_, pagos_.countPorVencer(), u"Por vencer"_s, AppPalette::kAmber700, AppPalette::kAmber50, true);
    // Being up to date calls for no attention, so this counter is not highlighted: green ink, even
    // at zero, on the neutral tile.
    pintar(alDia_, pagos_.countAlDia(), u"Al día"_s, AppTheme::kSuccess, AppPalette::kGreen50, false);
}
