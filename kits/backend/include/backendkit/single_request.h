#pragma once
// A table request that must match exactly one row; awaiting it gives the row.

#include "backendkit/request_plan.h"
#include "backendkit/task_awaiter.h"

namespace backendkit {

class SingleRequest {
public:
    SingleRequest(detail::ContextPtr context, detail::RequestPlan plan);

    SingleRequest timeout(std::chrono::milliseconds limit) const;

    QCoro::Task<QJsonObject> execute() const;
    auto operator co_await() const { return detail::OwningTaskAwaiter<QJsonObject>(execute()); }

    const detail::RequestPlan& plan() const { return plan_; }

private:
    detail::ContextPtr context_;
    detail::RequestPlan plan_;
};

}  // namespace backendkit
