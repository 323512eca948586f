#pragma once
// REST requests answered on worker threads: each worker has its own event loop,
// database pool and catalogue, so requests are built, sent to the database and
// read back in parallel while the server's thread only reads and writes HTTP.
// The pool of COBALU_GATEWAY_DB_POOL connections is shared out among the
// workers. With no workers requests run on the calling thread.

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/settings.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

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

    // Answers on the next worker; exceptions of the handler are rethrown here.
    QCoro::Task<HttpResponse> handle(const HttpRequest& request);

    int size() const { return int(workers_.size()); }

    struct Job;

private:
    struct Worker;
    static QCoro::Task<> run(Worker* w, std::shared_ptr<Job> job);
    std::vector<std::unique_ptr<Worker>> workers_;
    size_t next_ = 0;
};

}  // namespace gateway
