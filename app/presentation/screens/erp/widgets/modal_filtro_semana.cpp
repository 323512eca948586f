/*
 * Lists the weeks that touch a month and makes the chosen one the finance provider's active
 * period. The month on display is local state; each change of it goes through refrescar(), which
 * discards the week buttons and builds new ones from calcularSemanasDelMes(). The provider's
 * reference date decides which row is marked, and the clock decides which are disabled. Choosing a
 * week writes to the provider and closes the picker, so show() has no result to pass on.
 */
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_picker_widgets.h"
#include "presentation/utils/erp_periodo.h"

#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kDiaMs = 24LL * 60 * 60 * 1000;
}

// Steps in sevens from the week start that lunesDe() gives for the 1st, as long as a week begins
// no later than the last day of the month. For May 2024, whose 1st is a Wednesday, a start on
// Monday 29 April yields weeks beginning 29 April and 6, 13, 20 and 27 May. The outer weeks may
// thus reach into neighbouring months and be listed under both.
QList<ErpSemana> ModalFiltroSemana::calcularSemanasDelMes(const QDate& mes) {
    const QDateTime f(QDate(mes.year(), mes.month(), 1), QTime(0, 0));
    const QDateTime l(QDate(mes.year(), mes.month(), mes.daysInMonth()), QTime(0, 0));
    QList<ErpSemana> semanas;
    for (QDateTime c = ErpPeriodo::lunesDe(f); c <= l; c = c.addMSecs(7 * kDiaMs))
        semanas.append({c, c.addMSecs(6 * kDiaMs), ErpPeriodo::numeroSemana(c.date())});
    return semanas;
}

ModalFiltroSemana::ModalFiltroSemana(ErpProvider& erp, QWidget* parent) : AdaptiveContent(parent), erp_(erp) {
    setObjectName(u"ModalFiltroSemana"_s);
    UiEstilo::paginaOscura(this);
    const QDate r = erp_.state().fechaReferencia.date();
    // Kept on the 1st so that addMonths() never has to shorten the day for a shorter month, as it
    // would from the 31st.
    mes_ = QDate(r.year(), r.month(), 1);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    auto* cabecera = new QHBoxLayout;
    // The title wraps before the month switcher pushes a phone wider.
    QLabel* titulo =
        new UiTextoColor(u"Seleccionar Semana"_s, QColor::fromRgba(AppPalette::kSlate50), 17, QFont::Bold, this);
    titulo->setWordWrap(true);
    cabecera->addWidget(titulo, 1);
    QPushButton* anterior = ErpPicker::chevron(AppGlyphs::chevronLeft(), this);
    cabecera->addWidget(anterior);
    mesL_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate100), 14, QFont::Bold, this);
    mesL_->setObjectName(u"mesMostrado"_s);
    cabecera->addWidget(mesL_);
    siguiente_ = ErpPicker::chevron(AppGlyphs::chevronRight(), this);
    cabecera->addWidget(siguiente_);
    col->addLayout(cabecera);
    connect(anterior, &QPushButton::clicked, this, &ModalFiltroSemana::mesAnterior);
    connect(siguiente_, &QPushButton::clicked, this, &ModalFiltroSemana::mesSiguiente);
    leyenda_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate400), 13, QFont::Normal, this);
    col->addWidget(leyenda_);
    lista_ = new QWidget(this);
    new QVBoxLayout(lista_);
    lista_->layout()->setContentsMargins(0, 0, 0, 0);
    lista_->layout()->setSpacing(AppTheme::kSpaceS);
    col->addWidget(lista_);
    // Needs the labels, the next button and the list's layout in place, so it runs last.
    refrescar();
}

void ModalFiltroSemana::refrescar() {
    const QDateTime ahora = Clock::now();
    const QDate hoy = ahora.date();
    mesL_->setText(AppLocale::locale().toString(mes_, u"MMM yyyy"_s).toUpper());
    leyenda_->setText(u"Semanas de "_s + ErpPeriodo::mesConMayuscula(mes_));
    // Enabled only while the month on display is before the current one. The year is compared
    // first, so December 2023 still allows a step when today is in January 2024.
    siguiente_->setEnabled(mes_.year() < hoy.year() || (mes_.year() == hoy.year() && mes_.month() < hoy.month()));
    // The old rows are destroyed once control returns to the event loop, and the layout drops them
    // then. filas_ is cleared at once so that no later refresh meets dangling pointers.
    for (QPushButton* b : filas_) b->deleteLater();
    filas_.clear();
    const QDateTime ref = erp_.state().fechaReferencia;
    for (const ErpSemana& s : calcularSemanasDelMes(mes_)) {
        // Covers the start day up to, but not including, midnight after the last day. For 6 to 12
        // May, a reference of 12 May 18:00 matches and 13 May 00:00 does not. The strict
        // comparison with one second earlier lets in a reference equal to the start, which is the
        // value elegirSemana() stores.
        const bool seleccionada = ref > s.inicio.addSecs(-1) && ref < s.fin.addMSecs(kDiaMs);
        // Judged by the first day, so the current week stays selectable although it ends after
        // today.
        const bool futura = s.inicio.date() > hoy;
        auto* b = new QPushButton(lista_);
        b->setObjectName(u"semana"_s);
        b->setAccessibleName(u"Semana "_s + QString::number(s.numeroSemana));
        b->setProperty("seleccionada", seleccionada);
        b->setMinimumHeight(56);
        b->setEnabled(!futura);
        ErpPicker::marcarCelda(b, seleccionada, false);
        auto* h = new QHBoxLayout(b);
        h->setContentsMargins(AppTheme::kSpaceM, 4, AppTheme::kSpaceM, 4);
        auto* badge = new UiChip(u"S"_s + QString::number(s.numeroSemana), UiEstilo::Tono::neutral, b);
        h->addWidget(badge);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        const QRgb tinta = futura ? AppPalette::kSlate600 : AppPalette::kSlate50;
        textos->addWidget(new UiTextoColor(u"Semana "_s + QString::number(s.numeroSemana), QColor::fromRgba(tinta), 14,
                                           QFont::DemiBold, b));
        textos->addWidget(new UiTextoColor(AppLocale::locale().toString(s.inicio.date(), u"d MMM"_s) + u" - "_s +
                                               AppLocale::locale().toString(s.fin.date(), u"d MMM"_s),
                                           QColor::fromRgba(futura ? AppPalette::kSlate600 : AppPalette::kSlate300), 12,
                                           QFont::Normal, b));
        h->addLayout(textos, 1);
        // The trailing mark is a check for the selected week and a chevron for other selectable
        // ones; future weeks get none.
        if (seleccionada)
            h->addWidget(
                new UiTextoColor(AppGlyphs::check(), QColor::fromRgba(AppPalette::kWhite), AppGlyphs::font(18), b));
        else if (!futura)
            h->addWidget(new UiTextoColor(AppGlyphs::chevronRight(), QColor::fromRgba(AppPalette::kSlate400),
                                          AppGlyphs::font(18), b));
        // The lambda needs its own copy, because `s` refers to an element of a temporary list that
        // ends with the loop.
        const ErpSemana semana = s;
        connect(b, &QPushButton::clicked, this, [this, semana] { elegirSemana(semana); });
        lista_->layout()->addWidget(b);
        filas_.append(b);
    }
    // A month can span four to six weeks, so the height has to be fitted again after each rebuild.
    adjustSize();
}

void ModalFiltroSemana::mesAnterior() {
    Haptics::selection();
    mes_ = mes_.addMonths(-1);
    refrescar();
}

void ModalFiltroSemana::mesSiguiente() {
    // Relies on the enabled state that refrescar() last computed, so the limit is defined in one
    // place and also holds for direct calls.
    if (!siguiente_->isEnabled()) return;
    Haptics::selection();
    mes_ = mes_.addMonths(1);
    refrescar();
}

void ModalFiltroSemana::elegirSemana(const ErpSemana& semana) {
    // Applies the same rule as the disabled rows, for calls that do not come from a click.
    if (semana.inicio.date() > Clock::now().date()) return;
    Haptics::medium();
    erp_.setFiltroPeriodo(ErpPeriodoFiltro::semana);
    // The week is stored as its first day, even where that day belongs to the previous month, such
    // as 29 April for the first week of May 2024.
    erp_.setFechaReferencia(semana.inicio);
    finish(1);
}

QCoro::Task<> ModalFiltroSemana::show(QWidget* context, ErpProvider& erp) {
    const AdaptiveOptions opciones{.dialogMaxWidth = 440};
    co_await presentAdaptive(context, new ModalFiltroSemana(erp), opciones);
}
