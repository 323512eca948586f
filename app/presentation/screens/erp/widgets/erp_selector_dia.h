#pragma once
// The console's day picker: a calendar limited to a range of dates, opening on
// one; answers the chosen date, none when dismissed.

#include <QtCore/QDate>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/adaptive_content.h"

class QCalendarWidget;

class ErpSelectorDia : public AdaptiveContent {
    Q_OBJECT
public:
    // The first selectable day of every console picker.
    static QDate primerDia() { return QDate(2020, 1, 1); }

    static QCoro::Task<std::optional<QDate>> elegir(QWidget* context, QDate inicial, QDate minimo, QDate maximo);

    ErpSelectorDia(QDate inicial, QDate minimo, QDate maximo, QWidget* parent = nullptr);
    QCalendarWidget* calendario() const { return calendario_; }
    QDate elegido() const;

private:
    QCalendarWidget* calendario_ = nullptr;
};

