/*
 * Lets the user page through years and pick a month, writing the choice straight to the shared
 * finance provider. The constructor builds the widgets once, and refrescar() then recomputes their
 * state from three inputs: the year on display, the provider's reference date and the clock.
 * Paging changes only the local year; choosing a month sets the provider's granularity and
 * reference date and closes the picker. The chosen month therefore reaches the rest of the
 * application through the provider, not through a return value.
 */
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_picker_widgets.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {
const char* const kMeses[12] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
}

// The order of the tests decides overlaps: the reference month wins even if it is also the current
// or a future one. With reference March 2024 and today in May 2024, March is seleccionado, May
// actual, June futuro and January normal.
ModalFiltroMes::EstadoMes ModalFiltroMes::estadoDe(int y, int m, const QDateTime& referencia, const QDateTime& ahora) {
    const QDate r = referencia.date(), hoy = ahora.date();
    if (y == r.year() && m == r.month()) return EstadoMes::seleccionado;
    if (y == hoy.year() && m == hoy.month()) return EstadoMes::actual;
    if (y > hoy.year() || (y == hoy.year() && m > hoy.month())) return EstadoMes::futuro;
    return EstadoMes::normal;
}

ModalFiltroMes::ModalFiltroMes(ErpProvider& erp, QWidget* parent) : AdaptiveContent(parent), erp_(erp) {
    setObjectName(u"ModalFiltroMes"_s);
    UiEstilo::paginaOscura(this);
    // Opens on the year of the active reference date, which need not be the current year.
    anio_ = erp_.state().fechaReferencia.date().year();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(
        new UiTextoColor(u"Seleccionar Mes"_s, QColor::fromRgba(AppPalette::kSlate50), 17, QFont::Bold, this), 1);
    QPushButton* anterior = ErpPicker::chevron(AppGlyphs::chevronLeft(), this);
    anterior->setObjectName(u"anioAnterior"_s);
    cabecera->addWidget(anterior);
    anioL_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate100), 15, QFont::Bold, this);
    anioL_->setObjectName(u"anioMostrado"_s);
    cabecera->addWidget(anioL_);
    siguiente_ = ErpPicker::chevron(AppGlyphs::chevronRight(), this);
    siguiente_->setObjectName(u"anioSiguiente"_s);
    cabecera->addWidget(siguiente_);
    col->addLayout(cabecera);
    connect(anterior, &QPushButton::clicked, this, &ModalFiltroMes::anioAnterior);
    connect(siguiente_, &QPushButton::clicked, this, &ModalFiltroMes::anioSiguiente);

    auto* grid = new QGridLayout;
    grid->setSpacing(AppTheme::kSpaceS);
    for (int m = 1; m <= 12; ++m) {
        auto* b = new QPushButton(QString::fromLatin1(kMeses[m - 1]), this);
        b->setObjectName(u"mes"_s + QString::number(m));
        b->setMinimumHeight(48);
        connect(b, &QPushButton::clicked, this, [this, m] { elegirMes(m); });
        meses_[m - 1] = b;
        // Four months per row: July, m = 7, lands in row 6 / 4 = 1 and column 6 % 4 = 2.
        grid->addWidget(b, (m - 1) / 4, (m - 1) % 4);
    }
    col->addLayout(grid);
    mesActual_ = ErpPicker::botonTexto(u"Ir al Mes Actual"_s, this);
    mesActual_->setObjectName(u"irMesActual"_s);
    col->addWidget(mesActual_, 0, Qt::AlignHCenter);
    connect(mesActual_, &QPushButton::clicked, this, &ModalFiltroMes::irAlMesActual);
    // Must come last, since it touches the year label, both buttons and all twelve cells.
    refrescar();
}

void ModalFiltroMes::refrescar() {
    const QDateTime ahora = Clock::now();
    const QDateTime ref = erp_.state().fechaReferencia;
    anioL_->setText(QString::number(anio_));
    // Paging stops at the current year; past years have no limit.
    siguiente_->setEnabled(anio_ < ahora.date().year());
    for (int m = 1; m <= 12; ++m) {
        const EstadoMes e = estadoDe(anio_, m, ref, ahora);
        QPushButton* b = meses_[m - 1];
        b->setEnabled(e != EstadoMes::futuro);
        b->setProperty("estado", int(e));
        ErpPicker::marcarCelda(b, e == EstadoMes::seleccionado, e == EstadoMes::actual);
    }
    // Hidden only when the current year is on display and the reference date is in the current
    // month. Paging back to last year brings it up again even if the reference has not moved.
    mesActual_->setVisible(anio_ != ahora.date().year() || ref.date().year() != ahora.date().year() ||
                           ref.date().month() != ahora.date().month());
}

void ModalFiltroMes::anioAnterior() {
    Haptics::selection();
    --anio_;
    refrescar();
}

void ModalFiltroMes::anioSiguiente() {
    // Repeats the button's limit because this method is public and can be called without a click.
    if (anio_ >= Clock::now().date().year()) return;
    Haptics::selection();
    ++anio_;
    refrescar();
}

void ModalFiltroMes::elegirMes(int mes) {
    // The disabled cell already blocks clicks; this covers direct calls with a future month.
    if (estadoDe(anio_, mes, erp_.state().fechaReferencia, Clock::now()) == EstadoMes::futuro) return;
    Haptics::medium();
    erp_.setFiltroPeriodo(ErpPeriodoFiltro::mes);
    // The reference is normalised to midnight on the 1st, so picking May 2024 stores 2024-05-01
    // 00:00.
    erp_.setFechaReferencia(QDateTime(QDate(anio_, mes, 1), QTime(0, 0)));
    finish(1);
}

void ModalFiltroMes::irAlMesActual() {
    Haptics::selection();
    const QDate hoy = Clock::now().date();
    erp_.setFiltroPeriodo(ErpPeriodoFiltro::mes);
    // Works from today's date and ignores the year on display, so it gives the same result
    // wherever the user has paged to.
    erp_.setFechaReferencia(QDateTime(QDate(hoy.year(), hoy.month(), 1), QTime(0, 0)));
    finish(1);
}

QCoro::Task<> ModalFiltroMes::show(QWidget* context, ErpProvider& erp) {
    const AdaptiveOptions opciones{.dialogMaxWidth = 420};
    co_await presentAdaptive(context, new ModalFiltroMes(erp), opciones);
}
