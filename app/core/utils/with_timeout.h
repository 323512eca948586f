#pragma once
// Awaits a task for at most `limit`: none when the time ran out (the task goes on
// and its result is dropped). The task's exception passes through.

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QtCore/QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace with_timeout_detail {
template <typename T>
struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QTimer timer;
};

template <typename T>
QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State<T>> state) {
    try {
        state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->timer.start(0);  // wakes the waiter on the next turn
}
}  // namespace with_timeout_detail

template <typename T>
QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    auto state = std::make_shared<with_timeout_detail::State<T>>();
    state->timer.setSingleShot(true);
    state->timer.start(limit);
    with_timeout_detail::run<T>(std::move(task), state);
    if (!state->done) co_await qCoro(&state->timer, &QTimer::timeout);
    if (!state->done) co_return std::nullopt;
    state->timer.stop();
    if (state->error) std::rethrow_exception(state->error);
    co_return std::move(state->value);
}
