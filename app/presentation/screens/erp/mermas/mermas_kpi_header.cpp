/*
 * Shows three summary cards fed by the provider and rearranges them by width. The constructor
 * creates the cards, places them and connects the provider's changed signal to render, which reads
 * the totals afresh each time, so no figure is stored here. resizeEvent updates unaFila_ when the
 * width crosses the limit, then runs colocar for the grid and render for the captions that depend
 * on the layout.
 */
#include "presentation/screens/erp/mermas/mermas_kpi_header.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/screens/erp/mermas/merma_card.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

MermasKpiHeader::MermasKpiHeader(ErpMermasProvider& mermas, QWidget* parent) : QWidget(parent), mermas_(mermas) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(10);
    perdida_ = crear(AppGlyphs::trendingDown(), QColor::fromRgba(AppPalette::kRed500));     // trending-down
    unidades_ = crear(AppGlyphs::packageMinus(), QColor::fromRgba(AppPalette::kAmber500));  // package-minus
    causa_ = crear(AppGlyphs::warning(), QColor::fromRgba(AppPalette::kCyan500));           // alert-triangle
    // These three captions are the same in both layouts, so they are set once; the others are
    // written by render.
    perdida_.titulo->setText(u"PÉRDIDA ECONÓMICA"_s);
    perdida_.pie->setText(u"Impacto total en costo operativo"_s);
    unidades_.pie->setText(u"Productos dados de baja"_s);
    // colocar works on the three frames, so it must come after they are created. unaFila_ starts
    // as true, which makes the first placement a single row until a resize changes it.
    colocar();
    connect(&mermas_, &ErpMermasProvider::changed, this, &MermasKpiHeader::render);
    // The signal reports only later changes; this call draws what the provider already holds.
    render();
}

MermasKpiHeader::Tarjeta MermasKpiHeader::crear(const QString& icono, const QColor& color) {
    auto* marco = new QFrame(this);
    UiEstilo::propiedad(marco, "card", true);
    auto* v = new QVBoxLayout(marco);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(4);
    auto* mosaico = new UiIcono(icono, 16, color, marco);
    mosaico->setMosaico(AppTheme::withAlpha(color.rgba(), 0.16), 32, 8);
    v->addWidget(mosaico);
    auto* titulo = new UiTextoColor(QString(), AppTheme::dark().mutedText, marco);
    UiEstilo::fuente(titulo, AppTokens::kTextCaption, QFont::Bold);
    auto* valor = new UiTextoColor(QString(), AppTheme::dark().text, marco);
    auto* pie = new UiTextoColor(QString(), AppTheme::dark().mutedText, marco);
    UiEstilo::fuente(pie, AppTokens::kTextCaption);
    for (QLabel* l : std::initializer_list<QLabel*>{titulo, valor, pie}) {
        l->setWordWrap(false);
        l->setMinimumWidth(0);
        // With the Ignored policy the text width has no say in the column width, so the stretches
        // alone share out the space and a long amount cannot push its neighbours aside.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        v->addWidget(l);
    }
    // The order must match the fields of Tarjeta, as the struct is filled by position.
    return {marco, titulo, valor, pie};
}

void MermasKpiHeader::colocar() {
    // The frames leave the grid before being added again, so each one holds a single position and
    // no cell of the former layout stays behind.
    for (QWidget* w : {perdida_.marco, unidades_.marco, causa_.marco}) grid_->removeWidget(w);
    if (unaFila_) {
        grid_->addWidget(perdida_.marco, 0, 0);
        grid_->addWidget(unidades_.marco, 0, 1);
        grid_->addWidget(causa_.marco, 0, 2);
        for (int c = 0; c < 3; ++c) grid_->setColumnStretch(c, 1);
    } else {
        // The loss card spans both columns of the first row, and the other two share the second.
        grid_->addWidget(perdida_.marco, 0, 0, 1, 2);
        grid_->addWidget(unidades_.marco, 1, 0);
        grid_->addWidget(causa_.marco, 1, 1);
        grid_->setColumnStretch(0, 1);
        grid_->setColumnStretch(1, 1);
        // Clears the stretch left by the one-row layout. A grid column with stretch claims width
        // even when empty, so the third would otherwise keep a share of the space.
        grid_->setColumnStretch(2, 0);
    }
}

void MermasKpiHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool fila = event->size().width() >= 600;
    // Only crossing the limit rebuilds the grid: going from 700 to 650 stops here, while going
    // from 600 to 599 continues with two rows.
    if (fila == unaFila_) return;
    unaFila_ = fila;
    colocar();
    render();
}

void MermasKpiHeader::render() {
    // Shortens a text to the label's present width and keeps the whole of it in the tooltip. The
    // floor of 40 pixels matters when the label is still very narrow: a width of 12 is treated as
    // 40. It measures with the label's current font, so callers set the font first.
    const auto elidir = [](QLabel* l, const QString& t) {
        l->setToolTip(t);
        l->setText(l->fontMetrics().elidedText(t, Qt::ElideRight, qMax(40, l->width())));
    };
    perdida_.valor->setColor(QColor::fromRgba(AppPalette::kRed500));
    UiEstilo::fuente(perdida_.valor, 18, QFont::Bold);
    elidir(perdida_.valor, Formato::dinero(mermas_.totalPerdidaMermas()));
    unidades_.titulo->setText(unaFila_ ? u"UNIDADES DESPERDICIADAS"_s : u"UNIDADES"_s);
    UiEstilo::fuente(unidades_.valor, 18, QFont::Bold);
    elidir(unidades_.valor, Formato::cifra(mermas_.totalUnidadesMermadas()));
    causa_.titulo->setText(u"CAUSA PRINCIPAL"_s);
    causa_.pie->setText(unaFila_ ? u"Mayor costo acumulado"_s : u"Mayor volumen de merma"_s);
    const std::optional<ErpMotivoMerma> motivo = mermas_.motivoPrevalente();
    // Without a main reason the value turns grey and shows a fallback text, the shorter one in the
    // two-row layout; the optional is read only when it has a value.
    const QColor color = motivo ? MermaCard::acentoMotivo(*motivo) : QColor::fromRgba(AppPalette::kSlate500);
    causa_.valor->setColor(color);
    UiEstilo::fuente(causa_.valor, 15, QFont::Bold);
    elidir(causa_.valor, motivo ? motivo->etiqueta() : (unaFila_ ? u"Sin mermas"_s : u"N/D"_s));
}
