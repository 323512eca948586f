#pragma once
// Waits for the next emission of a signal, woken exactly once. A signal emitted
// again before the wait is resumed (a socket notifier fires while data keeps
// coming) posts nothing more, so no wake-up can reach a wait that already ended.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <coroutine>
#include <memory>

template <typename Obj, typename Signal>
struct SenalUnaVez {
    Obj* obj;
    Signal signal;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto conn = std::make_shared<QMetaObject::Connection>();
        QPointer<QObject> contexto(obj);
        *conn = QObject::connect(obj, signal, obj, [h, conn, contexto](auto&&...) {
            if (!*conn) return;
            QObject::disconnect(*conn);
            *conn = QMetaObject::Connection();
            // Resumed from the event loop, outside the emission.
            if (contexto) QTimer::singleShot(0, contexto.data(), [h] { h.resume(); });
        });
    }
    void await_resume() const noexcept {}
};

template <typename Obj, typename Signal>
SenalUnaVez<Obj, Signal> senalUnaVez(Obj* obj, Signal signal) {
    return {obj, signal};
}
