/*
 * Runs the task inside a small detached coroutine that stores its result or exception in shared
 * state and then ends the race. The caller waits in esperar and afterwards throws TiempoAgotado,
 * rethrows the task's own exception or returns its value. Shared ownership keeps that state alive
 * for a task that finishes after the caller has gone.
 */
#pragma once
// Awaits a task for at most a given time. The task keeps running after the
// limit (its result is then dropped); the caller gets TiempoAgotado.
//
//   co_await TimeLimit::run(kds_.publicarTicket(...), std::chrono::seconds(3));

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

struct TiempoAgotado : std::runtime_error {
    TiempoAgotado() : std::runtime_error("tiempo agotado") {}
};

// Meeting point of task and timer. `error` is filled before terminar, so whoever sees `terminado`
// can read it.
class TimeLimitRace : public QObject {
    Q_OBJECT
public:
    bool terminado = false;
    std::exception_ptr error;
    void terminar() {
        if (terminado) return;
        terminado = true;
        emit listo();
    }
signals:
    void listo();
};

namespace TimeLimit {

// Resumes when either the task ends or the limit passes.
QCoro::Task<bool> esperar(std::shared_ptr<TimeLimitRace> carrera, std::chrono::milliseconds limite);

inline QCoro::Task<> run(QCoro::Task<> tarea, std::chrono::milliseconds limite) {
    auto carrera = std::make_shared<TimeLimitRace>();
    auto ok = std::make_shared<bool>(false);
    // Everything is passed as parameters, which the coroutine keeps in its own frame; captures
    // would die with the temporary lambda at the end of this statement.
    [](QCoro::Task<> t, std::shared_ptr<TimeLimitRace> c, std::shared_ptr<bool> hecho) -> QCoro::Task<> {
        try {
            co_await std::move(t);
            *hecho = true;
        } catch (...) {
            c->error = std::current_exception();
        }
        // Outside the try, so success and failure both end the race.
        c->terminar();
    }(std::move(tarea), carrera, ok);
    const bool aTiempo = co_await esperar(carrera, limite);
    // Checked before `error`, which is only meaningful once the task has ended.
    if (!aTiempo) throw TiempoAgotado();
    if (carrera->error) std::rethrow_exception(carrera->error);
}

template <typename T>
QCoro::Task<T> run(QCoro::Task<T> tarea, std::chrono::milliseconds limite) {
    auto carrera = std::make_shared<TimeLimitRace>();
    auto valor = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<TimeLimitRace> c, std::shared_ptr<std::optional<T>> v) -> QCoro::Task<> {
        try {
            v->emplace(co_await std::move(t));
        } catch (...) {
            c->error = std::current_exception();
        }
        c->terminar();
    }(std::move(tarea), carrera, valor);
    const bool aTiempo = co_await esperar(carrera, limite);
    if (!aTiempo) throw TiempoAgotado();
    if (carrera->error) std::rethrow_exception(carrera->error);
    // In time and without an error means the value was stored, so both dereferences hold.
    co_return std::move(**valor);
}

}  // namespace TimeLimit
