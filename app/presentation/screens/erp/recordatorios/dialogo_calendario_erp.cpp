/*
 * Builds a dark calendar dialog and turns the user's choice into an optional day. The caller
 * awaits elegir, which creates the dialog, hands it to the navigator and waits for its result.
 * Accepting, by the button or straight from the calendar, yields the selected day; any other
 * ending yields nothing. The constructor does all the setup, so the range and start day must be
 * known beforehand.
 */
#include "presentation/screens/erp/recordatorios/dialogo_calendario_erp.h"

#include <QtCore/QPointer>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_selector_fecha.h"

using namespace Qt::StringLiterals;

DialogoCalendarioErp::DialogoCalendarioErp(QDate inicio, QDate minimo, QDate maximo, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"DialogoCalendarioErp"_s);
    UiEstilo::temaOscuro(this);
    auto* v = new QVBoxLayout(this);
    calendario_ = new QCalendarWidget(this);
    calendario_->setObjectName(u"calendarioErp"_s);
    calendario_->setLocale(QLocale(u"es_MX"_s));
    UiSelectorFecha::prepararCalendario(calendario_);
    // The kit's calendar takes the application's colours; this one lies on a dark dialog.
    const AppTheme oscuro = AppTheme::dark();
    // Starts from the calendar's current header format, so only the text colour changes and the
    // rest of the format stays.
    QTextCharFormat cabecera = calendario_->headerTextFormat();
    cabecera.setForeground(oscuro.mutedText);
    calendario_->setHeaderTextFormat(cabecera);
    QTextCharFormat finDeSemana;
    finDeSemana.setForeground(oscuro.text);
    calendario_->setWeekdayTextFormat(Qt::Saturday, finDeSemana);
    calendario_->setWeekdayTextFormat(Qt::Sunday, finDeSemana);
    calendario_->setDateRange(minimo, maximo);
    // std::clamp needs minimo to be no later than maximo; callers must pass them in that order.
    calendario_->setSelectedDate(std::clamp(inicio, minimo, maximo));
    v->addWidget(calendario_);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, this);
    auto* aceptar = new UiBoton(u"Aceptar"_s, UiEstilo::Variante::primary, this);
    aceptar->setObjectName(u"aceptarCalendario"_s);
    botones->addWidget(cancelar);
    botones->addWidget(aceptar);
    v->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    // activated comes from a double click or Enter on a day, which accepts without the button.
    connect(calendario_, &QCalendarWidget::activated, this, &QDialog::accept);
}

QCoro::Task<std::optional<QDate>> DialogoCalendarioErp::elegir(QWidget* context, QDate inicio, QDate minimo,
                                                               QDate maximo) {
    auto* d = new DialogoCalendarioErp(inicio, minimo, maximo, context ? context->window() : nullptr);
    QPointer<DialogoCalendarioErp> guard(d);
    const int r = co_await Navigator::navigatorKey()->showDialog(d);
    // The dialog may be gone after the wait, and the day is read from its calendar, so the guard
    // is checked first.
    if (r != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->calendario_->selectedDate();
}
