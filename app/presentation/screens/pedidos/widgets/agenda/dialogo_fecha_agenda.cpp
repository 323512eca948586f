/*
 * Builds a modal calendar dialog in code and suspends the caller until it closes, then hands back
 * the chosen day or nothing.
 */
#include "presentation/screens/pedidos/widgets/agenda/dialogo_fecha_agenda.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

// Requires desde <= hasta, since std::clamp is undefined otherwise. An initial day outside the
// range moves to the nearest limit: 2 March with a range from 5 March starts on the 5th. A null
// context gives a dialog without a parent.
QCoro::Task<std::optional<QDate>> DialogoFechaAgenda::elegir(QWidget* context, QDate inicial, QDate desde, QDate hasta) {
    auto* d = new QDialog(context ? context->window() : nullptr);
    d->setObjectName(u"DialogoFechaAgenda"_s);
    d->setWindowTitle(u"Elegir fecha"_s);
    d->setModal(true);
    auto* col = new QVBoxLayout(d);
    auto* cal = new QCalendarWidget(d);
    cal->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    cal->setFirstDayOfWeek(Qt::Sunday);
    cal->setMinimumDate(desde);
    cal->setMaximumDate(hasta);
    cal->setSelectedDate(std::clamp(inicial, desde, hasta));
    col->addWidget(cal);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* no = new QPushButton(u"Cancelar"_s, d);
    no->setProperty("variant", u"text"_s);
    auto* si = new QPushButton(u"Aceptar"_s, d);
    QObject::connect(no, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(si, &QPushButton::clicked, d, &QDialog::accept);
    // Double-clicking a day or pressing Enter on it accepts at once, without the Aceptar button.
    QObject::connect(cal, &QCalendarWidget::activated, d, &QDialog::accept);
    fila->addWidget(no);
    fila->addWidget(si);
    col->addLayout(fila);
    const int r = co_await Navigator::navigatorKey()->showDialog(d);
    const QDate elegida = cal->selectedDate();
    // Any result but Accepted counts as cancelled, including closing the window, even if another
    // day was highlighted.
    if (r != QDialog::Accepted) co_return std::nullopt;
    co_return elegida;
}
