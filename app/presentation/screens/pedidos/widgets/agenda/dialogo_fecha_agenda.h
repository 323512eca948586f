#pragma once
// A Spanish month calendar to pick one day within a range; none when cancelled.

#include <QtCore/QDate>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

class DialogoFechaAgenda {
public:
    static QCoro::Task<std::optional<QDate>> elegir(QWidget* context, QDate inicial, QDate desde, QDate hasta);
};
