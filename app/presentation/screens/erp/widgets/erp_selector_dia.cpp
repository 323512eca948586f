/*
 * Shows a calendar limited to a range and turns the way it closes into an optional date. elegir()
 * creates the body, presents it and waits; the buttons and the calendar end that wait through
 * finish(), with 1 for accepted and 0 for cancelled. The date itself is not passed along with the
 * code but read from the calendar afterwards.
 */
#include "presentation/screens/erp/widgets/erp_selector_dia.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/present_adaptive.h"

#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_selector_fecha.h"

using namespace Qt::StringLiterals;

ErpSelectorDia::ErpSelectorDia(QDate inicial, QDate minimo, QDate maximo, QWidget* parent) : AdaptiveContent(parent) {
    setObjectName(u"ErpSelectorDia"_s);
    UiEstilo::paginaOscura(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    calendario_ = new QCalendarWidget(this);
    calendario_->setLocale(AppLocale::locale());
    calendario_->setFirstDayOfWeek(Qt::Monday);
    calendario_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario_->setDateRange(minimo, maximo);
    // Brings a starting date outside the range to its nearest end: with a minimum of 1 January
    // 2020, 31 December 2019 opens on 1 January 2020. std::clamp needs minimo to be no later than
    // maximo.
    calendario_->setSelectedDate(std::clamp(inicial, minimo, maximo));
    UiSelectorFecha::prepararCalendario(calendario_);
    col->addWidget(calendario_);
    auto* botones = new QHBoxLayout;
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    auto* aceptar = new QPushButton(u"Aceptar"_s, this);
    aceptar->setObjectName(u"aceptarDia"_s);
    botones->addStretch();
    botones->addWidget(cancelar);
    botones->addWidget(aceptar);
    col->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, [this] { finish(0); });
    connect(aceptar, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        finish(1);
    });
    // Qt emits activated on a double click or Enter, which accepts the day at once; a single click
    // only selects it and leaves the answer to the button.
    connect(calendario_, &QCalendarWidget::activated, this, [this] {
        Haptics::medium();
        finish(1);
    });
}

QDate ErpSelectorDia::elegido() const { return calendario_->selectedDate(); }

QCoro::Task<std::optional<QDate>> ErpSelectorDia::elegir(QWidget* context, QDate inicial, QDate minimo, QDate maximo) {
    auto* body = new ErpSelectorDia(inicial, minimo, maximo);
    QPointer<ErpSelectorDia> guard(body);
    const AdaptiveOptions opciones{.dialogMaxWidth = 420};
    const int code = co_await presentAdaptive(context, body, opciones);
    // The guard covers a body destroyed during the wait, whose calendar could no longer be read.
    // Codes other than 1 count as no choice.
    if (code != 1 || !guard) co_return std::nullopt;
    co_return guard->elegido();
}

