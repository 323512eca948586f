/*
 * Builds the card once, in the constructor, and from then on only repaints it: render() reads the
 * counts and the pending amount from the provider, and the provider's changed signal runs it
 * again. The three counter tiles come from indicador(), which returns their widget pointers along
 * with an accent colour, and pintar() uses these to switch a tile between its quiet and its
 * coloured look. The provider is held by reference, so it has to outlive the widget.
 */
#include "presentation/screens/erp/recordatorios/recordatorios_kpi_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

RecordatoriosKpiHeader::RecordatoriosKpiHeader(ErpRecordatoriosProvider& recordatorios, QWidget* parent)
    : QFrame(parent), recordatorios_(recordatorios) {
    UiEstilo::propiedad(this, "card", true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(8);
    auto* fila = new QHBoxLayout;
    auto* titulo = new UiTextoColor(u"ALERTAS Y VENCIMIENTOS PENDIENTES"_s, AppTheme::dark().mutedText, this);
    UiEstilo::fuente(titulo, AppTokens::kTextCaption, QFont::Bold);
    // Ignoring the width hint lets the title take whatever is left beside the count; with its
    // natural width it would hold the whole card wide.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulo->setWordWrap(true);  // a phone's width takes it on two lines beside the count
    fila->addWidget(titulo, 1);
    auto* tareas = new UiTextoColor(QString(), QColor::fromRgba(AppTheme::kBrightBlue), this);
    tareas->setObjectName(u"recordatoriosTareas"_s);
    tareas->setFondo(0.15);
    UiEstilo::fuente(tareas, AppTokens::kTextLabel, QFont::Bold);
    // The member is a plain QLabel pointer, so calls that belong to UiTextoColor, such as
    // setFondo, go through the local variable.
    tareas_ = tareas;
    fila->addWidget(tareas_);
    v->addLayout(fila);
    total_ = new QLabel(this);
    total_->setObjectName(u"recordatoriosTotal"_s);
    total_->setTextFormat(Qt::RichText);
    v->addWidget(total_);
    auto* linea = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate700), {}, 0, this);
    linea->setFixedHeight(1);
    v->addWidget(linea);
    auto* indicadores = new QHBoxLayout;
    indicadores->setSpacing(8);
    vencidos_ = indicador(0xE193, AppPalette::kRed500, u"Vencidos"_s);
    hoy_ = indicador(0xE250, AppPalette::kAmber500, u"Para hoy"_s);
    alta_ = indicador(0xE0D2, AppPalette::kOrange500, u"Prioridad alta"_s);
    for (Indicador* i : {&vencidos_, &hoy_, &alta_}) indicadores->addWidget(i->marco, 1);
    v->addLayout(indicadores);
    connect(&recordatorios_, &ErpRecordatoriosProvider::changed, this, &RecordatoriosKpiHeader::render);
    // The signal covers later changes only; this first call fills the labels, which are created
    // empty.
    render();
}

// Builds one tile with an empty number and no accent applied yet; the colour is stored in the
// result so that pintar() can choose it on every repaint.
RecordatoriosKpiHeader::Indicador RecordatoriosKpiHeader::indicador(char32_t glifo, QRgb color, const QString& etiqueta) {
    auto* marco = new UiSuperficie(AppTheme::dark().background, QColor::fromRgba(AppPalette::kSlate700),
                                   AppTokens::kRadiusM, this);
    marco->setObjectName(u"indicador"_s);
    auto* v = new QVBoxLayout(marco);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(2);
    auto* fila = new QHBoxLayout;
    auto* icono = new UiIcono(ErpIcono{glifo}.texto(), 16, marco);
    auto* numero = new UiTextoColor(QString(), AppTheme::dark().text, marco);
    numero->setObjectName(u"indicadorNumero"_s);
    UiEstilo::fuente(numero, AppTokens::kTextTitle, QFont::Bold);
    fila->addWidget(icono);
    fila->addWidget(numero);
    fila->addStretch(1);
    v->addLayout(fila);
    auto* nombre = new UiTextoColor(etiqueta, AppTheme::dark().mutedText, marco);
    UiEstilo::fuente(nombre, AppTokens::kTextCaption);
    v->addWidget(nombre);
    return {marco, icono, numero, glifo, color};
}

// Sets both looks in full each time, because the same tile goes back and forth between them. With
// n = 0 the icon is muted, the figure "0" has the normal text colour and the frame is slate; with
// n = 3 icon and figure take the accent, over a 12% fill and a 50% border of it.
void RecordatoriosKpiHeader::pintar(Indicador& i, int n) {
    const bool activo = n > 0;
    const QColor color = activo ? QColor::fromRgba(i.color) : AppTheme::dark().mutedText;
    i.icono->setColor(color);
    i.numero->setText(QString::number(n));
    i.numero->setColor(activo ? color : AppTheme::dark().text);
    if (activo) i.marco->setColores(AppTheme::withAlpha(i.color, 0.12), AppTheme::withAlpha(i.color, 0.5));
    else
        i.marco->setColores(AppTheme::dark().background, QColor::fromRgba(AppPalette::kSlate700));
}

void RecordatoriosKpiHeader::render() {
    tareas_->setText(QString::number(recordatorios_.countPendientes()) + u" tareas"_s);
    const double total = recordatorios_.totalMontoPendiente();
    total_->setVisible(total > 0);
    // Both values go into one arg() call, which replaces %1 and %2 in a single pass, so a percent
    // sign inside the amount could not be taken for a placeholder.
    total_->setText(
        u"<span style='font-size:24px; font-weight:bold;'>%1</span> <span style='color:%2;'>estimado por liquidar</span>"_s
            .arg(Formato::dinero(total), AppTheme::dark().mutedText.name()));
    pintar(vencidos_, recordatorios_.countVencidos());
    pintar(hoy_, recordatorios_.countVenceHoy());
    pintar(alta_, recordatorios_.countAltaPrioridad());
}
