#pragma once
// Floor-plan writes whose failure the screen does not show: awaited, and a
// failure is one log line.

#include <QtCore/QDebug>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include "domain/errors/error_text.h"

namespace tareas_plano {

template <typename T>
QCoro::Task<> sinAviso(QCoro::Task<T> tarea, QString prefijo) {
    try {
        co_await std::move(tarea);
    } catch (const std::exception& e) {
        qWarning().noquote() << prefijo + errorText(e);
    }
}

}  // namespace tareas_plano
