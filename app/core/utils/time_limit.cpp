/*
 * Waits on one signal that both the task's end and a timer emit, then tells which of them came
 * first.
 */
#include "core/utils/time_limit.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QTimer>

QCoro::Task<bool> TimeLimit::esperar(std::shared_ptr<TimeLimitRace> carrera, std::chrono::milliseconds limite) {
    // A task that ended before the wait has already emitted its signal; waiting now would last
    // until the timer.
    if (carrera->terminado) co_return true;
    QTimer reloj;
    reloj.setSingleShot(true);
    bool vencido = false;
    QObject::connect(&reloj, &QTimer::timeout, carrera.get(), [&vencido, c = carrera.get()] {
        // Marks the timeout before emitting, because the emit may resume the waiting coroutine at
        // once.
        vencido = true;
        emit c->listo();
    });
    reloj.start(limite);
    co_await qCoro(carrera.get(), &TimeLimitRace::listo);
    co_return !vencido && carrera->terminado;
}
