#pragma once
// REST requests answered on worker threads: each worker has its own event loop,
// database pool and catalogue, so requests are built, sent to the database and
// read back in parallel. A connection whose request goes to a worker moves to
// that worker's thread (home()), which then reads the request, answers it and
// writes the answer without waking another thread. The pool of
// COBALU_GATEWAY_DB_POOL connections is shared out among the workers.

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/settings.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace gateway {

class RestWorkers : public QObject {
    Q_OBJECT
public:
    // `makeHandler` runs on each worker's thread with that worker's settings and
    // returns the function that answers a request there.
    using Handler = std::function<QCoro::Task<HttpResponse>(const HttpRequest&)>;
    using HandlerFactory = std::function<Handler(const Settings& settings, QObject* context)>;

    RestWorkers(const Settings& settings, int threads, HandlerFactory makeHandler, QObject* parent = nullptr);
    ~RestWorkers() override;

    // Answers on the calling thread when it is one of these workers, else on the
    // next worker; exceptions of the handler are rethrown here.
    QCoro::Task<HttpResponse> handle(const HttpRequest& request);

    // The object a connection served here belongs to: the calling worker's own,
    // or the next worker's when called from elsewhere.
    QObject* home();

    int size() const { return int(workers_.size()); }
    // Each worker's object, in the worker's thread; connections served there are its children.
    QList<QObject*> homes() const;

    struct Job;

private:
    struct Worker;
    static QCoro::Task<> run(Worker* w, std::shared_ptr<Job> job);
    Worker* current() const;  // the calling thread's worker, if it is one of these
    Worker* next();
    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<size_t> next_ = 0;
};

}  // namespace gateway
