#include "presentation/screens/erp/recordatorios/dialogo_calendario_erp.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/erp/erp_modulos_estilo.h"

using namespace Qt::StringLiterals;
namespace est = erp_modulos_estilo;

DialogoCalendarioErp::DialogoCalendarioErp(QDate inicio, QDate minimo, QDate maximo, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"DialogoCalendarioErp"_s);
    setProperty("erpModulo", true);
    setStyleSheet(est::hoja() + AppPalette::hoja(uR"(
        QDialog { background: @panelRaised; }
        QCalendarWidget QWidget { background: @panelRaised; color: @white; alternate-background-color: @panel; }
        QCalendarWidget QAbstractItemView:enabled { selection-background-color: @brightBlue; selection-color: @white; }
        QCalendarWidget QAbstractItemView:disabled { color: @slate600; }
        QCalendarWidget QToolButton { color: @white; background: transparent; font-weight: bold; }
    )"_s));
    auto* v = new QVBoxLayout(this);
    calendario_ = new QCalendarWidget(this);
    calendario_->setObjectName(u"calendarioErp"_s);
    calendario_->setLocale(QLocale(u"es_MX"_s));
    calendario_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario_->setDateRange(minimo, maximo);
    calendario_->setSelectedDate(std::clamp(inicio, minimo, maximo));
    v->addWidget(calendario_);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setProperty("erpTexto", true);
    auto* aceptar = new QPushButton(u"Aceptar"_s, this);
    aceptar->setObjectName(u"aceptarCalendario"_s);
    aceptar->setProperty("erpAccion", true);
    botones->addWidget(cancelar);
    botones->addWidget(aceptar);
    v->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(calendario_, &QCalendarWidget::activated, this, &QDialog::accept);
}

QCoro::Task<std::optional<QDate>> DialogoCalendarioErp::elegir(QWidget* context, QDate inicio, QDate minimo,
                                                               QDate maximo) {
    auto* d = new DialogoCalendarioErp(inicio, minimo, maximo, context ? context->window() : nullptr);
    QPointer<DialogoCalendarioErp> guard(d);
    const int r = co_await Navigator::navigatorKey()->showDialog(d);
    if (r != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->calendario_->selectedDate();
}
