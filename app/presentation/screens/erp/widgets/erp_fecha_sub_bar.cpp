/*
 * Moves the console's active period backwards or forwards and opens the picker that fits the
 * current granularity. The bar keeps no period of its own: clicks and pickers act on ErpProvider,
 * whose changed signal leads to refrescar(), and that reads the label and the enabled buttons back
 * from the provider. The full label is kept in the tooltip while the visible text may be cut to
 * the width, so a resize also goes through refrescar().
 */
#include "presentation/screens/erp/widgets/erp_fecha_sub_bar.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_picker_widgets.h"
#include "presentation/screens/erp/widgets/erp_selector_anio.h"
#include "presentation/screens/erp/widgets/erp_selector_dia.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "presentation/utils/erp_icon_helper.h"

#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

ErpFechaSubBar::ErpFechaSubBar(ErpProvider& erp, QWidget* parent) : QWidget(parent), erp_(erp) {
    setObjectName(u"ErpFechaSubBar"_s);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, AppTheme::kSpaceXs, 0, AppTheme::kSpaceXs);
    h->setSpacing(AppTheme::kSpaceS);
    anterior_ = ErpPicker::chevron(AppGlyphs::chevronLeft(), this);
    anterior_->setObjectName(u"periodoAnterior"_s);
    anterior_->setToolTip(u"Período anterior"_s);
    h->addWidget(anterior_);
    centro_ = new QPushButton(this);
    centro_->setObjectName(u"periodoCentro"_s);
    centro_->setMinimumHeight(38);
    centro_->setCursor(Qt::PointingHandCursor);
    UiEstilo::variante(centro_, UiEstilo::Variante::secondary);
    UiEstilo::compacto(centro_);
    auto* c = new QHBoxLayout(centro_);
    c->setContentsMargins(AppTheme::kSpaceM, 0, AppTheme::kSpaceM, 0);
    c->setSpacing(6);
    icono_ =
        new UiTextoColor(AppGlyphs::calendar(), QColor::fromRgba(AppTheme::kBrightBlue), AppGlyphs::font(15), centro_);
    c->addWidget(icono_);
    etiqueta_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate50), 14, QFont::Bold, centro_);
    etiqueta_->setObjectName(u"etiquetaPeriodo"_s);
    etiqueta_->setAlignment(Qt::AlignCenter);
    c->addWidget(etiqueta_, 1);
    c->addWidget(new UiTextoColor(AppGlyphs::chevronDown(), QColor::fromRgba(AppPalette::kSlate400),
                                  AppGlyphs::font(13), centro_));
    h->addWidget(centro_, 1);
    siguiente_ = ErpPicker::chevron(AppGlyphs::chevronRight(), this);
    siguiente_->setObjectName(u"periodoSiguiente"_s);
    h->addWidget(siguiente_);

    connect(anterior_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        erp_.retrocederPeriodo();
    });
    connect(siguiente_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        erp_.avanzarPeriodo();
    });
    // The task is dropped on purpose: a QCoro task starts at once and runs on to its end without
    // being awaited.
    connect(centro_, &QPushButton::clicked, this, [this] { (void)abrirSelectorSegunFiltro(); });
    connect(&erp_, &ErpProvider::changed, this, &ErpFechaSubBar::refrescar);
    // The first fill is made by hand, since changed reports only later changes.
    refrescar();
}

// The room for the label depends on the width, so the text has to be cut again from the full
// version.
void ErpFechaSubBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    refrescar();
}

// Reads the tooltip because the label's own text may end in an ellipsis.
QString ErpFechaSubBar::etiqueta() const { return etiqueta_->toolTip(); }

// With filtroTodos there is no period to step through, so both arrows are disabled and the
// calendar glyph gives way to infinity. Otherwise going back stays possible, and going forward
// depends on puedeAvanzarPeriodo().
void ErpFechaSubBar::refrescar() {
    const bool todos = erp_.state().filtroTodos;
    anterior_->setEnabled(!todos);
    const bool puede = !todos && erp_.puedeAvanzarPeriodo();
    siguiente_->setEnabled(puede);
    siguiente_->setToolTip(puede ? u"Período siguiente"_s : u"Límite alcanzado (actualidad)"_s);
    icono_->setText(todos ? AppGlyphs::infinity() : AppGlyphs::calendar());
    const QString texto = erp_.etiquetaRangoActivo();
    etiqueta_->setToolTip(texto);
    // Takes off both chevrons and 90 px for the rest of the row, but never goes below 80. With
    // chevrons of 38 px, a bar of 400 leaves 400 - 76 - 90 = 234; one of 200 would leave 34 and
    // gets 80.
    const int ancho = std::max(80, width() - 2 * anterior_->width() - 90);
    etiqueta_->setText(etiqueta_->fontMetrics().elidedText(texto, Qt::ElideRight, ancho));
}

// Waits for the picker of the active granularity. The day and year pickers return a value that is
// stored here; the other three receive the provider itself. Both dates are read once before the
// wait, so the limits and the initial choice rest on the same moment.
QCoro::Task<> ErpFechaSubBar::abrirSelectorSegunFiltro() {
    Haptics::selection();
    QPointer<ErpFechaSubBar> self(this);
    const QDateTime ahora = Clock::now();
    const QDateTime ref = erp_.state().fechaReferencia;
    switch (erp_.state().filtroPeriodo) {
    case ErpPeriodoFiltro::dia: {
        // A reference date in the future is brought back to today, so the initial day is not later
        // than the last one offered.
        const std::optional<QDate> d = co_await ErpSelectorDia::elegir(this, std::min(ref.date(), ahora.date()),
                                                                       ErpSelectorDia::primerDia(), ahora.date());
        // The bar may have been destroyed during the wait, so self is tested before erp_ is
        // reached through it. An empty result leaves the period alone; a chosen day is stored at
        // midnight.
        if (self && d) erp_.setFechaReferencia(QDateTime(*d, QTime(0, 0)));
        break;
    }
    case ErpPeriodoFiltro::semana: co_await ModalFiltroSemana::show(this, erp_); break;
    case ErpPeriodoFiltro::mes: co_await ModalFiltroMes::show(this, erp_); break;
    case ErpPeriodoFiltro::anio: {
        const int actual = ahora.date().year();
        // A reference later than now starts on the current year, which is also the last one
        // offered.
        const std::optional<int> a = co_await ErpSelectorAnio::elegir(this, ref > ahora ? actual : ref.date().year(), actual);
        // A year is stored as its first day at midnight: 2023 becomes 1 January 2023, 00:00.
        if (self && a) erp_.setFechaReferencia(QDateTime(QDate(*a, 1, 1), QTime(0, 0)));
        break;
    }
    case ErpPeriodoFiltro::periodo: co_await ModalFiltroPeriodo::show(this, erp_); break;
    }
}
