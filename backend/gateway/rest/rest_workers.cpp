#include "backend/gateway/rest/rest_workers.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <coroutine>
#include <exception>
#include <optional>

namespace gateway {

struct RestWorkers::Worker {
    QThread thread;
    QObject* context = nullptr;  // lives in `thread`; owns what the handler needs
    Handler handler;
    const RestWorkers* owner = nullptr;
};

namespace {
thread_local const void* tWorker = nullptr;  // the worker this thread runs, if any
}  // namespace

// One request handed to a worker and its answer handed back.
struct RestWorkers::Job {
    HttpRequest request;
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    std::coroutine_handle<> waiter;
    QPointer<QObject> home;  // the caller's thread, where the waiter resumes
};

namespace {
// Waits for the job's answer. Holds the job by pointer: awaiters may be copied.
struct EsperaRespuesta {
    std::shared_ptr<RestWorkers::Job> job;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { job->waiter = h; }
    void await_resume() const noexcept {}
};
}  // namespace

RestWorkers::RestWorkers(const Settings& settings, int threads, HandlerFactory makeHandler, QObject* parent)
    : QObject(parent) {
    const int pool = int(settings.number(QStringLiteral("COBALU_GATEWAY_DB_POOL"), 24, 1));
    for (int i = 0; i < threads; ++i) {
        auto w = std::make_unique<Worker>();
        w->owner = this;
        Settings own = settings;
        own.values.insert(QStringLiteral("COBALU_GATEWAY_DB_POOL"), QString::number(std::max(1, pool / threads)));
        w->thread.setObjectName(QStringLiteral("rest-%1").arg(i));
        w->thread.start();
        w->context = new QObject;
        w->context->moveToThread(&w->thread);
        // Built on the worker's thread: its sockets belong to that thread's event loop.
        Worker* raw = w.get();
        QMetaObject::invokeMethod(
            w->context,
            [raw, own, makeHandler] {
                tWorker = raw;
                raw->handler = makeHandler(own, raw->context);
            },
            Qt::BlockingQueuedConnection);
        workers_.push_back(std::move(w));
    }
}

RestWorkers::~RestWorkers() {
    for (auto& w : workers_) {
        QObject* context = w->context;
        QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        w->thread.quit();
        w->thread.wait();
    }
}

// On the worker's thread: answers the job and hands it back to the caller's thread.
QCoro::Task<> RestWorkers::run(Worker* w, std::shared_ptr<Job> job) {
    try {
        job->response = co_await w->handler(job->request);
    } catch (...) {
        job->failure = std::current_exception();
    }
    std::shared_ptr<Job> done = job;
    QObject* home = done->home.data();
    if (home) QMetaObject::invokeMethod(home, [done] { done->waiter.resume(); }, Qt::QueuedConnection);
}

RestWorkers::Worker* RestWorkers::current() const {
    auto* w = static_cast<Worker*>(const_cast<void*>(tWorker));
    return w && w->owner == this ? w : nullptr;
}

RestWorkers::Worker* RestWorkers::next() { return workers_[next_++ % workers_.size()].get(); }

QObject* RestWorkers::home() {
    const Worker* here = current();
    return here ? here->context : next()->context;
}

QList<QObject*> RestWorkers::homes() const {
    QList<QObject*> out;
    for (const auto& w : workers_) out << w->context;
    return out;
}

QCoro::Task<HttpResponse> RestWorkers::handle(const HttpRequest& request) {
    if (Worker* here = current()) co_return co_await here->handler(request);
    Worker* w = next();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->home = this;
    QMetaObject::invokeMethod(w->context, [w, job] { run(w, job); });
    // A named awaiter: a temporary one in a co_await is destroyed twice by this compiler.
    EsperaRespuesta espera{job};
    co_await espera;
    if (job->failure) std::rethrow_exception(job->failure);
    co_return std::move(*job->response);
}

}  // namespace gateway
