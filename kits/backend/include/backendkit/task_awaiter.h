#pragma once
// Lets request builders be awaited directly: the awaiter owns the task it waits on.

#include <QCoro/QCoroTask>

#include <coroutine>
#include <utility>

namespace backendkit::detail {

template <typename T>
class OwningTaskAwaiter {
public:
    explicit OwningTaskAwaiter(QCoro::Task<T> task)
        : task_(std::move(task)), awaiter_(task_.operator co_await()) {}

    bool await_ready() { return awaiter_.await_ready(); }
    void await_suspend(std::coroutine_handle<> handle) { awaiter_.await_suspend(handle); }
    decltype(auto) await_resume() { return awaiter_.await_resume(); }

private:
    QCoro::Task<T> task_;
    decltype(std::declval<const QCoro::Task<T>&>().operator co_await()) awaiter_;
};

}  // namespace backendkit::detail
