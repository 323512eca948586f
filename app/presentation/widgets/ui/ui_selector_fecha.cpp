/*
 * Sets up a date field with a calendar of its own for the popup, styled by a static method that
 * needs no field and so serves other calendars too.
 */
#include "presentation/widgets/ui/ui_selector_fecha.h"
#include "core/theme/app_tokens.h"

#include <QtGui/QTextCharFormat>
#include <QtWidgets/QCalendarWidget>

#include "core/theme/app_theme.h"
#include "core/utils/formato.h"

UiSelectorFecha::UiSelectorFecha(const QDate& fecha, QWidget* parent) : QDateEdit(fecha, parent) {
    setLocale(Formato::locale());
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Must precede setCalendarWidget, which Qt refuses with a warning while the popup is off.
    setCalendarPopup(true);
    setMinimumHeight(AppTokens::kTouchMin);
    auto* cal = new QCalendarWidget(this);
    prepararCalendario(cal);
    setCalendarWidget(cal);
}

void UiSelectorFecha::prepararCalendario(QCalendarWidget* cal) {
    const AppTheme& t = AppTheme::current();
    // The locale goes first: a locale change makes the calendar take that locale's first weekday,
    // which would undo the Monday set below.
    cal->setLocale(Formato::locale());
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setGridVisible(false);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    cal->setMinimumSize(300, 280);
    QTextCharFormat cabecera;
    cabecera.setForeground(t.mutedText);
    cabecera.setFontWeight(QFont::Bold);
    cabecera.setBackground(Qt::transparent);
    cal->setHeaderTextFormat(cabecera);
    // Weekends look like any other day.
    QTextCharFormat dia;
    // Without a format of their own, Qt draws Saturdays and Sundays in red.
    dia.setForeground(t.text);
    cal->setWeekdayTextFormat(Qt::Saturday, dia);
    cal->setWeekdayTextFormat(Qt::Sunday, dia);
}
