#pragma once
// Helpers shared by every test: awaiting coroutines, screenshots, time zone,
// clock and temporary folders.

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QEventLoop>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

class QWidget;

namespace testing_support {

struct AwaitTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::optional<T>* out, std::exception_ptr* error, bool* done) {
    try {
        out->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}
inline QCoro::Task<> driveVoid(QCoro::Task<> task, std::exception_ptr* error, bool* done) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}
bool spinUntil(const bool& done, std::chrono::milliseconds timeout);
}  // namespace detail

// Runs the event loop until the task finishes; rethrows its exception.
// Throws AwaitTimeout when it does not finish in time.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    std::optional<T> out;
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::drive<T>(std::move(task), &out, &error, &done);
    if (!detail::spinUntil(done, timeout)) throw AwaitTimeout("la tarea no terminó a tiempo");
    if (error) std::rethrow_exception(error);
    return std::move(*out);
}

inline void await(QCoro::Task<> task, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::driveVoid(std::move(task), &error, &done);
    if (!detail::spinUntil(done, timeout)) throw AwaitTimeout("la tarea no terminó a tiempo");
    if (error) std::rethrow_exception(error);
}

// Processes events until the predicate holds or the time runs out. The bound
// only ends a wait that failed: a passing test returns at its event, so it is
// wide enough for a loaded two-core machine running the whole suite.
bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Processes events for the given time.
void pump(std::chrono::milliseconds time);

// Waits (1.5 s at most) until no finite animation runs under a shown window,
// so a screenshot shows where a fade or slide ends.
void settleAnimations();

// Saves a screenshot of the widget to <build>/screenshots/<name>.png and returns the path.
QString grabToPng(QWidget* widget, const QString& name);

// Sets TZ for the scope of the object (e.g. "America/Mexico_City", "UTC").
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& tz);
    ~ScopedTimeZone();
private:
    QByteArray previous_;
    bool hadPrevious_;
};

// A temporary folder that is also the application's data/config location while it lives.
class TempAppDirs {
public:
    TempAppDirs();
    QString path() const { return dir_.path(); }
private:
    QTemporaryDir dir_;
};

}  // namespace testing_support
